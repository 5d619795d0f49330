#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

enum class TargetFeedingPhase : std::int32_t {
    Waiting = 0,
    MouthOpen = 1,
    Chewing = 2,
    AsleepAfterEating = 3,
};

// The feeding of one mascot: its mouth opens for a near candy, closes once no candy has been near
// for a while, chews what it ate and, with several mascots on a day level, falls asleep after.
// Every time argument below 0 counts as 0.
class TargetFeedingState {
public:
    TargetFeedingPhase Phase() const { return phase_; }
    float MouthCountdown() const { return mouthCountdown_; }
    // Chewing or asleep after eating.
    bool IsFed() const;

    // From waiting only: the mouth opens for `seconds`.
    bool TryOpenMouth(float seconds);
    // With the mouth open: counts down; at 0 a candy still near re-arms the countdown, otherwise
    // the mouth closes (true).
    bool AdvanceMouthClose(float dt, bool stillNear, float rearmSeconds);
    // Open mouth to chewing.
    bool TryBeginChewing();
    // Chewing to asleep after eating.
    bool TryFallAsleep();

private:
    TargetFeedingPhase phase_ = TargetFeedingPhase::Waiting;
    float mouthCountdown_ = 0;
};

} // namespace Vinesnap::GameMain
