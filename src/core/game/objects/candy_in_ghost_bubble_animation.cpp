/*
 * Hangs the supporting clouds on the bubble and keeps plain pointers to the first three, which
 * Dispose clears.
 */
#include "core/game/objects/candy_in_ghost_bubble_animation.hpp"

#include "core/game/objects/ghost_cloud.hpp"

namespace Vinesnap::GameMain {

void CandyInGhostBubbleAnimation::AddSupportingCloudsTimelines() {
    const auto clouds = AddGhostBubbleClouds(*this, Framework::Core::Vector(x, y));
    cloudA = clouds[0];
    cloudB = clouds[1];
    cloudC = clouds[2];
}

void CandyInGhostBubbleAnimation::Dispose(bool disposing) {
    // These pointers are dropped only when disposing is true, before the base class does its own
    // part.
    if (disposing) {
        cloudA = nullptr;
        cloudB = nullptr;
        cloudC = nullptr;
        texture = nullptr;
    }
    Animation::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
