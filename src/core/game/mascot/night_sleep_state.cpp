/*
 * Tracks one mascot's sleep as a small state machine driven by its caller. ObserveAwake moves
 * between lit and dark phases and reports the change, while AdvancePulse carries a dozing mascot
 * on to real sleep. The snore timer and overlay flag are only stored here: the caller counts the
 * timer down and shows the overlays.
 */
#include "core/game/mascot/night_sleep_state.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

// The first snore comes this long after the mascot starts falling asleep.
constexpr float kFirstSnoreTimer = 0.9f;

} // namespace

bool NightSleepState::IsAwake() const {
    return state_ == NightSleepPhase::Awake || state_ == NightSleepPhase::Woken;
}

NightSleepChange NightSleepState::ObserveAwake(bool awake, float pulseDelay, float pivot) {
    if (awake) {
        // The state starts as Awake, so observed_ is what lets a first lit observation get past
        // this test and report Woke.
        if (observed_ && IsAwake()) {
            if (state_ == NightSleepPhase::Woken) {
                state_ = NightSleepPhase::Awake;
            }
            return NightSleepChange::None;
        }
        observed_ = true;
        state_ = NightSleepPhase::Woken;
        ClearPresentation();
        return NightSleepChange::Woke;
    }
    if (observed_ && !IsAwake()) {
        return NightSleepChange::None;
    }
    observed_ = true;
    state_ = NightSleepPhase::FallingAsleep;
    sleepingTime_ = 0;
    pulseCountdown_ = std::max(pulseDelay, 0.0f);
    pivot_ = pivot;
    snoreTimer_ = kFirstSnoreTimer;
    overlayShown_ = false;
    return NightSleepChange::FellAsleep;
}

void NightSleepState::AdvancePulse(float dt) {
    const float step = std::max(dt, 0.0f);
    if (state_ == NightSleepPhase::FallingAsleep) {
        pulseCountdown_ = std::max(pulseCountdown_ - step, 0.0f);
        // The exact comparison holds because the countdown is clamped to 0. With 0.05 s left and a
        // step of 0.1 s, the phase becomes Asleep and sleepingTime_ gains the full 0.1 s, not the
        // 0.05 s left over.
        if (pulseCountdown_ == 0) {
            state_ = NightSleepPhase::Asleep;
            sleepingTime_ += step;
        }
    } else if (state_ == NightSleepPhase::Asleep) {
        sleepingTime_ += step;
    }
}

bool NightSleepState::SetOverlayVisible(bool visible, bool force) {
    // Hiding is never refused, so false means either that nothing changed or that an awake mascot
    // was denied its overlay.
    if (visible == overlayShown_ || (visible && IsAwake() && !force)) {
        return false;
    }
    overlayShown_ = visible;
    return true;
}

void NightSleepState::StartPostEatPresentation(float snoreTimer) {
    snoreTimer_ = std::max(snoreTimer, 0.0f);
    // Recording the overlay as hidden lets the next request to show it count as a change. The
    // phase is left alone.
    overlayShown_ = false;
}

void NightSleepState::ClearPresentation() {
    sleepingTime_ = 0;
    pulseCountdown_ = 0;
    snoreTimer_ = 0;
    overlayShown_ = false;
}

} // namespace Vinesnap::GameMain
