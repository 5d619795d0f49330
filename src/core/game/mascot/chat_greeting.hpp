#pragma once

#include "core/game/mascot/target_animation_state.hpp"

namespace Vinesnap::GameMain {

// Which way two mascots greet each other.
struct ChatGreetingStates {
    bool Valid = false;
    TargetAnimationState First = TargetAnimationState::IdleLoop;
    TargetAnimationState Second = TargetAnimationState::IdleLoop;
};

// Two mascots clearly side by side greet left and right, two clearly one above the other up and
// down; two on a diagonal (or at one point) do not chat.
class ChatGreeting {
public:
    ChatGreeting() = delete;

    // A pair is side by side when its horizontal distance is at least this many times the vertical
    // one, and one above the other the other way round.
    static constexpr float AxisRatio = 2.5f;

    // (ax, ay) the first mascot, (bx, by) the second.
    static ChatGreetingStates ResolveStates(float ax, float ay, float bx, float by);
};

} // namespace Vinesnap::GameMain
