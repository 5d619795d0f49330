#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

enum class NightSleepPhase : std::int32_t {
    Awake = 0,
    FallingAsleep = 1,
    Asleep = 2,
    Woken = 3,
};

// What the scene observes in one update of NightSleepState::ObserveAwake.
enum class NightSleepChange : std::int32_t {
    None = 0,
    FellAsleep = 1,
    Woke = 2,
};

// The sleep of one mascot: on night levels it dozes off in the dark and wakes in the light; on day
// levels with several mascots it sleeps after eating. It holds the breathing pulse, the snore timer
// and whether the scene shows the sleep overlays. Every time argument below 0 counts as 0.
class NightSleepState {
public:
    NightSleepPhase State() const { return state_; }
    // Awake or woken.
    bool IsAwake() const;
    float SleepingTime() const { return sleepingTime_; }
    float PulseCountdown() const { return pulseCountdown_; }
    float Pivot() const { return pivot_; }
    float SnoreTimer() const { return snoreTimer_; }
    void SetSnoreTimer(float seconds) { snoreTimer_ = seconds; }
    bool Observed() const { return observed_; }
    bool OverlayShown() const { return overlayShown_; }

    // The first observation always reports a change: woke when lit, fell asleep when dark. Later
    // ones report only a change of light; a lit mascot that woke earlier settles back to awake.
    NightSleepChange ObserveAwake(bool awake, float pulseDelay, float pivot);
    // Falling asleep counts the pulse delay down; at exactly 0 the mascot is asleep and the
    // breathing starts with this frame's time. Asleep, the breathing time runs on.
    void AdvancePulse(float dt);
    // The overlay's recorded visibility; true when it changed. Showing it on an awake mascot is
    // refused unless forced (a mascot asleep after eating is awake by the night's rules).
    bool SetOverlayVisible(bool visible, bool force);
    void StartPostEatPresentation(float snoreTimer);
    // The breathing, the pulse, the snoring and the overlay are reset; the state stays.
    void ClearPresentation();

private:
    NightSleepPhase state_ = NightSleepPhase::Awake;
    float sleepingTime_ = 0;
    float pulseCountdown_ = 0;
    float pivot_ = 0;
    float snoreTimer_ = 0;
    bool observed_ = false;
    bool overlayShown_ = false;
};

} // namespace Vinesnap::GameMain
