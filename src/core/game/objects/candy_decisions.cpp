/*
 * Runs two scans over views supplied by the caller and changes nothing: one stops at the first
 * candy near enough to the mouth, the other at the first edible candy not yet eaten.
 */
#include "core/game/objects/candy_decisions.hpp"

namespace Vinesnap::GameMain {

bool CandyDecisions::ShouldOpenMouth(const Framework::Core::Vector& mouth, std::span<const CandyView> views,
                                     float distance) {
    // Squares are compared to spare a root: with distance 100, an offset of (60, 80) gives exactly
    // 10000 and does not count.
    const float limit = distance * distance;
    for (const CandyView& view : views) {
        if (!view.CanOpenMouth()) {
            continue;
        }
        const float dx = view.Position.x - mouth.x;
        const float dy = view.Position.y - mouth.y;
        if (dx * dx + dy * dy < limit) {
            return true;
        }
    }
    return false;
}

bool CandyDecisions::AllEaten(std::span<const CandyOutcomeView> outcomes) {
    if (outcomes.empty()) {
        return false;
    }
    for (const CandyOutcomeView& outcome : outcomes) {
        if (!outcome.CanBeEaten) {
            continue;
        }
        if (outcome.Presence != CandyPresence::Removed || outcome.RemovalReason != CandyRemovalReason::Eaten) {
            return false;
        }
    }
    return true;
}

} // namespace Vinesnap::GameMain
