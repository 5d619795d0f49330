/*
 * Tracks the two halves of a candy and the merge that joins them. A merge goes through
 * TryBeginMerge, then TryAdvanceMerge on each step until it returns true, then TryCompleteMerge as
 * the last check. Removing either half resets the merge through the half's pointer to the shared
 * state.
 */
#include "core/game/objects/split_candy_state.hpp"

#include "core/framework/helpers/mover.hpp"

namespace Vinesnap::GameMain {

CandyHalf::CandyHalf(SplitCandyState& splitState, std::unique_ptr<CandyBody> halfBody)
    : split(&splitState), body_(std::move(halfBody)) {}

bool CandyHalf::TryRemove(CandyRemovalReason reason) {
    // A second removal is refused, so the first reason stays recorded.
    if (reason == CandyRemovalReason::Eaten || removed) {
        return false;
    }
    removed = true;
    removalReason = reason;
    split->CancelMerge();
    return true;
}

SplitCandyState::SplitCandyState(std::unique_ptr<CandyBody> firstBody, std::unique_ptr<CandyBody> secondBody)
    : first(*this, std::move(firstBody)), second(*this, std::move(secondBody)) {}

CandyBodyList SplitCandyState::SurvivingBodies() const {
    CandyBodyList bodies;
    if (first.IsPresent()) {
        bodies.Add(first.Body());
    }
    if (second.IsPresent()) {
        bodies.Add(second.Body());
    }
    return bodies;
}

bool SplitCandyState::TryBeginMerge(float distance) {
    if (!first.IsPresent() || !second.IsPresent() || mergeState != 0) {
        return false;
    }
    mergeDistance = distance;
    mergeState = 1;
    return true;
}

bool SplitCandyState::TryAdvanceMerge(float speed, float dt) {
    if (mergeState != 1) {
        return false;
    }
    // A link that began with the halves on one spot has nothing to close: it is done at once.
    if (mergeDistance <= 0.0f) {
        mergeDistance = 0.0f;
        return true;
    }
    // From distance 10 at speed 20, a step of 0.1 seconds leaves 8.
    return Framework::Helpers::Mover::MoveVariableToTarget(mergeDistance, 0.0f, speed, dt);
}

bool SplitCandyState::TryCompleteMerge() const {
    // Only a question: the distance is not looked at, and the merge stays running until
    // CancelMerge.
    return first.IsPresent() && second.IsPresent() && mergeState == 1;
}

void SplitCandyState::CancelMerge() {
    mergeState = 0;
    mergeDistance = 0.0f;
}

} // namespace Vinesnap::GameMain
