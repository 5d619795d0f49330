/*
 * Turns two positions into a pair of opposite greeting directions by comparing their horizontal
 * and vertical distances.
 */
#include "core/game/mascot/chat_greeting.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

ChatGreetingStates ChatGreeting::ResolveStates(float ax, float ay, float bx, float by) {
    const float dx = std::fabs(ax - bx);
    const float dy = std::fabs(ay - by);
    const bool horizontal = dx >= AxisRatio * dy;
    const bool vertical = dy >= AxisRatio * dx;
    ChatGreetingStates result;
    // Both hold when the points coincide, and neither on a diagonal: distances 100 and 60 fail as
    // 100 < 150 and 60 < 250.
    if (horizontal == vertical) {
        return result;
    }
    result.Valid = true;
    if (horizontal) {
        const bool secondOnTheLeft = bx < ax;
        result.First = secondOnTheLeft ? TargetAnimationState::GreetLeft : TargetAnimationState::GreetRight;
        result.Second = secondOnTheLeft ? TargetAnimationState::GreetRight : TargetAnimationState::GreetLeft;
    } else {
        // y grows downward, so the smaller y is higher.
        const bool secondAbove = by < ay;
        result.First = secondAbove ? TargetAnimationState::GreetUp : TargetAnimationState::GreetDown;
        result.Second = secondAbove ? TargetAnimationState::GreetDown : TargetAnimationState::GreetUp;
    }
    return result;
}

} // namespace Vinesnap::GameMain
