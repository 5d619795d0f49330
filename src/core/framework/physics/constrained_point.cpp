/*
 * Moves point masses by Verlet steps and pulls them towards the distances their constraints ask
 * for. A step sums gravity and forces, takes the displacement from the last two positions and
 * writes pos; SatisfyConstraints then shifts pos directly, so its corrections show up as velocity
 * in the next step. Every constraint is recorded twice, in its holder's constraints_ and as one
 * entry in its target's referrers_, and the methods that add, retarget or remove constraints must
 * change both. Destruction depends on that pairing to unlink the point in both directions.
 */
#include "core/framework/physics/constrained_point.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/global_gravity.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Physics {

using Core::MathHelper;
using Core::Vector;

ConstrainedPoint::ConstrainedPoint() = default;

ConstrainedPoint::~ConstrainedPoint() {
    // A watcher forgets the point first, while its constraints still stand.
    const std::vector<PointWatcher*> watchers = std::move(watchers_);
    // Walks the local list, so a watcher that calls Unwatch from PointDestroyed edits the emptied
    // member and not the range being walked.
    for (PointWatcher* watcher : watchers) {
        watcher->PointDestroyed(*this);
    }
    ClearOwnConstraints();
    DetachReferrers();
}

void ConstrainedPoint::Watch(PointWatcher& watcher) {
    if (std::find(watchers_.begin(), watchers_.end(), &watcher) == watchers_.end()) {
        watchers_.push_back(&watcher);
    }
}

void ConstrainedPoint::Unwatch(const PointWatcher& watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &watcher), watchers_.end());
}

void ConstrainedPoint::ResetAll() {
    MaterialPoint::ResetAll();
    // With no previous position the next step starts from rest, so moving pos after a reset does
    // not turn into velocity. Constraints that other points hold towards this one stay.
    prevPos = MathHelper::UndefinedVector;
    ClearOwnConstraints();
}

void ConstrainedPoint::AddConstraintwithRestLengthofType(ConstrainedPoint* other, float restLength,
                                                         ConstraintType type) {
    if (other == nullptr) {
        return;
    }
    constraints_.push_back(Constraint{other, restLength, type});
    // One entry per constraint, duplicates included: RemoveReferrer takes out a single entry for
    // each constraint dropped, so the counts stay equal.
    other->AddReferrer(this);
}

void ConstrainedPoint::RemoveConstraint(const ConstrainedPoint* other) {
    const auto it =
        std::find_if(constraints_.begin(), constraints_.end(), [other](const Constraint& c) { return c.cp == other; });
    if (it == constraints_.end()) {
        return;
    }
    // Copied before the erase, which invalidates the iterator.
    ConstrainedPoint* target = it->cp;
    constraints_.erase(it);
    target->RemoveReferrer(this);
}

void ConstrainedPoint::ChangeConstraintFromTowithRestLength(const ConstrainedPoint* from, ConstrainedPoint* to,
                                                            float restLength) {
    if (to == nullptr) {
        return;
    }
    // Retargets in place, so the constraint keeps its type and its position in the relaxation
    // order. A match needs from to be a live target, because its referrer entry is removed.
    for (Constraint& c : constraints_) {
        if (c.cp == from) {
            c.cp->RemoveReferrer(this);
            c.cp = to;
            c.restLength = restLength;
            to->AddReferrer(this);
            return;
        }
    }
}

void ConstrainedPoint::ChangeRestLengthToFor(float restLength, const ConstrainedPoint* other) {
    for (Constraint& c : constraints_) {
        if (c.cp == other) {
            c.restLength = restLength;
            return;
        }
    }
}

bool ConstrainedPoint::HasConstraintTo(const ConstrainedPoint* other) const {
    return std::any_of(constraints_.begin(), constraints_.end(),
                       [other](const Constraint& c) { return c.cp == other; });
}

float ConstrainedPoint::RestLengthFor(const ConstrainedPoint* other) const {
    for (const Constraint& c : constraints_) {
        if (c.cp == other) {
            return c.restLength;
        }
    }
    return -1.0f;
}

void ConstrainedPoint::SetRestLengthAt(std::size_t index, float restLength) {
    if (index < constraints_.size()) {
        constraints_[index].restLength = restLength;
    }
}

void ConstrainedPoint::Update(float dt) {
    // Both models agree at dt = 0.016, where the scale is 0.000256. At dt = 0.032 the classic
    // scale is 0.001024 and the mobile one 0.000512.
    const float scale = ActivePhysicsConstants::UseMobilePhysicsModel() ? dt * 0.016f : dt * dt;
    Step(dt, scale);
}

void ConstrainedPoint::Qcpupdate(float dt, float speedFactor) {
    Step(dt, dt * 0.016f * speedFactor);
}

void ConstrainedPoint::Step(float dt, float accelerationScale) {
    if (disposed_) {
        return;
    }
    // A step that is not a number would poison the position for good; treat it as a step of 0.
    if (!std::isfinite(dt)) {
        dt = 0.0f;
        // The callers computed the scale from the same dt, so it has to be cleared as well.
        accelerationScale = 0.0f;
    }
    a = Vector();
    if (!disableGravity && !GlobalGravity::globalGravityOff) {
        const Vector& global = GlobalGravity::globalGravity;
        if (global.x == 0.0f && global.y == 0.0f) {
            a = MathHelper::VectAdd(a, gravity);
        } else {
            // The global vector is an acceleration and needs the weight to become a force, while
            // the point's own gravity already includes it. Both are divided by the weight again
            // below.
            a = MathHelper::VectAdd(a, MathHelper::VectMult(global, weight_));
        }
    }
    // The clamp keeps an index set too high inside the array; -1 skips the loop.
    const int lastForce = std::min(highestForceIndex, MaxForces - 1);
    for (int i = 0; i <= lastForce; ++i) {
        a = MathHelper::VectAdd(a, forces[static_cast<std::size_t>(i)]);
    }
    a = MathHelper::VectMult(a, invWeight_);
    accelStep = MathHelper::VectMult(a, accelerationScale);
    // On the first step pos - prevPos becomes zero, so only the acceleration moves the point.
    if (prevPos.x == MathHelper::UndefinedCoordinate) {
        prevPos = pos;
    }
    // For prevPos.y = 100, pos.y = 103, a.y = 784 and a classic step of 0.016, accelStep.y is
    // about 0.2 and posDelta.y about 3.2, so v.y is about 200 and pos.y ends near 106.2.
    posDelta = MathHelper::VectAdd(MathHelper::VectSub(pos, prevPos), accelStep);
    // Velocity is displacement per second; a step of 0 has none (rather than infinity or NaN).
    v = dt == 0.0f ? Vector() : MathHelper::VectMult(posDelta, 1.0f / dt);
    prevPos = pos;
    pos = MathHelper::VectAdd(pos, posDelta);
}

void ConstrainedPoint::SatisfyConstraints() {
    if (disposed_) {
        return;
    }
    // The point's own constraints are skipped while it is pinned; those that neighbours hold
    // towards it still act on the neighbours.
    if (IsPinned()) {
        pos = pin;
        return;
    }
    const std::size_t count = constraints_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Constraint& c = constraints_[i];
        ConstrainedPoint& other = *c.cp;
        Vector d = MathHelper::VectSub(other.pos, pos);
        if (d.x == 0.0f && d.y == 0.0f) {
            if (c.restLength == 0.0f) {
                continue;
            }
            // Coinciding points give no direction, so the diagonal stands in to let them separate.
            d = Vector(1.0f, 1.0f);
        }
        const float dist = MathHelper::VectLength(d);
        bool acts = false;
        switch (c.type) {
        case ConstraintType::Distance:
            acts = true;
            break;
        case ConstraintType::MaxDistance:
            acts = dist > c.restLength;
            break;
        case ConstraintType::MinDistance:
            acts = dist < c.restLength;
            break;
        }
        if (!acts) {
            continue;
        }
        // With d = (10, 0), rest length 8 and both weights 1, k = 2 / (10 * 2) = 0.1: each end
        // moves 1 and the distance becomes 8. Below a distance of 1 the divisor stops shrinking,
        // which softens the push: from 0.5 with the same rest length one pass reaches 4.25.
        const float k = (dist - c.restLength) / (std::max(dist, 1.0f) * (invWeight_ + other.invWeight_));
        pos = MathHelper::VectAdd(pos, MathHelper::VectMult(d, invWeight_ * k));
        // A pinned other end keeps its place and its share is not handed to this point, so the
        // example above would end at a distance of 9.
        if (!other.IsPinned()) {
            other.pos = MathHelper::VectSub(other.pos, MathHelper::VectMult(d, other.invWeight_ * k));
        }
    }
}

void ConstrainedPoint::Dispose(bool disposing) {
    if (disposing) {
        // Constraints that others hold towards this point remain, and can still move it, until
        // their holders drop them or the point is destroyed.
        ClearOwnConstraints();
        disposed_ = true;
    }
    MaterialPoint::Dispose(disposing);
}

void ConstrainedPoint::ClearOwnConstraints() {
    for (const Constraint& c : constraints_) {
        c.cp->RemoveReferrer(this);
    }
    constraints_.clear();
}

void ConstrainedPoint::DetachReferrers() {
    // Own constraints are already gone, so no entry of referrers_ is this point itself.
    for (ConstrainedPoint* referrer : referrers_) {
        auto& list = referrer->constraints_;
        // Removes all of the referrer's constraints towards this point at once; a referrer listed
        // twice finds nothing left the second time.
        list.erase(std::remove_if(list.begin(), list.end(), [this](const Constraint& c) { return c.cp == this; }),
                   list.end());
    }
    referrers_.clear();
}

void ConstrainedPoint::RemoveReferrer(const ConstrainedPoint* referrer) {
    const auto it = std::find(referrers_.begin(), referrers_.end(), referrer);
    if (it != referrers_.end()) {
        referrers_.erase(it);
    }
}

} // namespace Vinesnap::Framework::Physics
