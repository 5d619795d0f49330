#pragma once

#include "core/game/mascot/target_animation_state.hpp"

namespace Vinesnap::GameMain {

// What one idle tick has become due.
struct TargetIdleStep {
    bool BlinkDue = false;
    bool IdleDue = false;
};

// The idle cadence of one mascot, counted in idle ticks (one per idle loop): when it blinks, when
// it plays an idle variant, and the greeting it owes the other mascot of a chat greeting.
class TargetIdleState {
public:
    TargetIdleState(int blinkTicks, int idleTicks);

    int BlinkCountdown() const { return blinkCountdown_; }
    int IdleCountdown() const { return idleCountdown_; }
    void SetIdleCountdown(int ticks);
    bool HasPendingChat() const { return hasPendingChat_; }

    // A countdown of 1 or less is due (and becomes 0); one above counts down. A countdown left at
    // 0 is due again at every step until it is consumed.
    TargetIdleStep AdvanceCadence();
    // When the countdown is 0: it restarts at `ticks` (0 or more) and the answer is true.
    bool ConsumeBlink(int ticks);
    bool ConsumeIdle(int ticks);
    // False when a chat is already pending.
    bool TryScheduleChat(TargetAnimationState state);
    // The pending chat, which is then gone; false with IdleLoop when none is pending.
    bool TryConsumeChat(TargetAnimationState& state);

private:
    int blinkCountdown_;
    int idleCountdown_;
    bool hasPendingChat_ = false;
    TargetAnimationState pendingChat_ = TargetAnimationState::IdleLoop;
};

} // namespace Vinesnap::GameMain
