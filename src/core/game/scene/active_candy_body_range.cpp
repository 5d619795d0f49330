/*
 * Steps through the candies with two indexes, candy_ and body_, over a body list fetched for each
 * candy. LoadCandy fetches the first list; SkipIneligible then moves on until it stands on an
 * eligible body or has passed the last candy, so the iterator rests either on a usable body or at
 * the end.
 */
#include "core/game/scene/active_candy_body_range.hpp"

namespace Vinesnap::GameMain {

bool ActiveCandyBodyRange::Iterator::Eligible(const CandyContext& candy, const CandyBody& body) const {
    if (kind_ == AnyKind) {
        return true;
    }
    if (!CandyBodyEligibility::Allows(body.Role, kind_)) {
        return false;
    }
    return !(body.Role == CandyBodyRole::Whole && candy.IsFlying() && FlyingCandyIgnores(kind_));
}

void ActiveCandyBodyRange::Iterator::LoadCandy() {
    body_ = 0;
    bodies_ = CandyBodyList();
    if (!AtEnd() && (*candies_)[candy_] != nullptr) {
        bodies_ = (*candies_)[candy_]->Lifecycle.ActiveBodies();
    }
    SkipIneligible();
}

void ActiveCandyBodyRange::Iterator::SkipIneligible() {
    while (!AtEnd()) {
        if (const CandyContext* candy = (*candies_)[candy_].get()) {
            // body_ is not reset here, so after ++ the walk resumes behind the body just visited.
            for (; body_ < bodies_.size(); ++body_) {
                if (bodies_[body_] != nullptr && Eligible(*candy, *bodies_[body_])) {
                    return;
                }
            }
        }
        // The next candy's bodies of this moment.
        ++candy_;
        body_ = 0;
        bodies_ = CandyBodyList();
        if (!AtEnd() && (*candies_)[candy_] != nullptr) {
            bodies_ = (*candies_)[candy_]->Lifecycle.ActiveBodies();
        }
    }
}

std::size_t ActiveCandyBodyRange::size() const {
    std::size_t count = 0;
    // end() holds no list and so counts as at the end; the comparison turns equal once this walk
    // has run out too.
    for (auto it = begin(); it != end(); ++it) {
        ++count;
    }
    return count;
}

void ActiveCandyBodyRange::CopyTo(std::vector<CandyBody*>& into) const {
    into.clear();
    for (CandyBody* body : *this) {
        into.push_back(body);
    }
}

} // namespace Vinesnap::GameMain
