/*
 * Moves a mascot through waiting, open mouth, chewing and sleep. Each transition checks its
 * starting phase and returns false without changes otherwise; the only way back is from open mouth
 * to waiting.
 */
#include "core/game/mascot/target_feeding_state.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

bool TargetFeedingState::IsFed() const {
    return phase_ == TargetFeedingPhase::Chewing || phase_ == TargetFeedingPhase::AsleepAfterEating;
}

bool TargetFeedingState::TryOpenMouth(float seconds) {
    if (phase_ != TargetFeedingPhase::Waiting) {
        return false;
    }
    phase_ = TargetFeedingPhase::MouthOpen;
    mouthCountdown_ = std::max(seconds, 0.0f);
    return true;
}

bool TargetFeedingState::AdvanceMouthClose(float dt, bool stillNear, float rearmSeconds) {
    if (phase_ != TargetFeedingPhase::MouthOpen) {
        return false;
    }
    // Time beyond zero is dropped: opened for 0.5, two steps of 0.3 leave 0.2 and then 0, and a
    // re-arm starts from the full rearmSeconds.
    mouthCountdown_ = std::max(mouthCountdown_ - std::max(dt, 0.0f), 0.0f);
    if (mouthCountdown_ > 0) {
        return false;
    }
    if (stillNear) {
        mouthCountdown_ = std::max(rearmSeconds, 0.0f);
        return false;
    }
    phase_ = TargetFeedingPhase::Waiting;
    return true;
}

bool TargetFeedingState::TryBeginChewing() {
    if (phase_ != TargetFeedingPhase::MouthOpen) {
        return false;
    }
    phase_ = TargetFeedingPhase::Chewing;
    return true;
}

bool TargetFeedingState::TryFallAsleep() {
    if (phase_ != TargetFeedingPhase::Chewing) {
        return false;
    }
    phase_ = TargetFeedingPhase::AsleepAfterEating;
    return true;
}

} // namespace Vinesnap::GameMain
