/*
 * Keeps two independent tick countdowns and a single slot for a pending chat. AdvanceCadence only
 * reports what is due; the caller must consume a countdown to restart it.
 */
#include "core/game/mascot/target_idle_state.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

// Starting at 3, the calls leave 2, 1 and 0, and the third returns true.
bool Step(int& countdown) {
    if (countdown <= 1) {
        countdown = 0;
        return true;
    }
    --countdown;
    return false;
}

bool Consume(int& countdown, int ticks) {
    if (countdown != 0) {
        return false;
    }
    // Restarting at 0 or less leaves the countdown due, so it can be consumed again at once.
    countdown = std::max(ticks, 0);
    return true;
}

} // namespace

TargetIdleState::TargetIdleState(int blinkTicks, int idleTicks)
    : blinkCountdown_(std::max(blinkTicks, 0)), idleCountdown_(std::max(idleTicks, 0)) {}

void TargetIdleState::SetIdleCountdown(int ticks) {
    idleCountdown_ = std::max(ticks, 0);
}

TargetIdleStep TargetIdleState::AdvanceCadence() {
    TargetIdleStep step;
    step.BlinkDue = Step(blinkCountdown_);
    step.IdleDue = Step(idleCountdown_);
    return step;
}

bool TargetIdleState::ConsumeBlink(int ticks) {
    return Consume(blinkCountdown_, ticks);
}

bool TargetIdleState::ConsumeIdle(int ticks) {
    return Consume(idleCountdown_, ticks);
}

bool TargetIdleState::TryScheduleChat(TargetAnimationState state) {
    if (hasPendingChat_) {
        return false;
    }
    hasPendingChat_ = true;
    pendingChat_ = state;
    return true;
}

bool TargetIdleState::TryConsumeChat(TargetAnimationState& state) {
    if (!hasPendingChat_) {
        // The output is written even on failure, so the caller never keeps a stale state.
        state = TargetAnimationState::IdleLoop;
        return false;
    }
    state = pendingChat_;
    hasPendingChat_ = false;
    return true;
}

} // namespace Vinesnap::GameMain
