#pragma once

#include "core/game/mascot/easter_egg_mawbit_frame.hpp"

namespace Vinesnap::GameMain {

// The timing of the mascot easter egg, 4 s of its own clock: the screen dims (0-200 ms), the giant
// face grows with an overshoot (200-800), holds while its eyes glance left and right and it
// squashes (800-3000), shrinks and drops away (3000-3800) and everything fades (3800-4000). A
// cancel freezes the face and fades it out in 200 ms.
class EasterEggMawbitAnimation {
public:
    static constexpr float DurationMs = 4000;
    static constexpr float FadeInMs = 200;
    static constexpr float CancelFadeMs = 200;
    // A cancel is taken only between these clock times.
    static constexpr float CancelFromMs = 150;
    static constexpr float CancelUntilMs = 3800;

    void Start();
    // Advances the clock; nothing unless running.
    void Update(float seconds);
    // False (and the animation runs on) outside 150..3800 ms, when not running, or when already
    // cancelling.
    bool Cancel();
    void Stop();

    bool IsRunning() const { return running_; }
    bool IsCancelling() const { return cancelling_; }
    float ClockMs() const { return clock_; }
    const EasterEggMawbitFrame& Frame() const { return frame_; }

    // The frame `ms` milliseconds after the start.
    static EasterEggMawbitFrame Evaluate(float ms);
    // The parts of the curve, in the face's own time (ms after the dim fade-in).
    static float Scale(float faceMs);
    static float Squash(float faceMs);
    static float EyeOffset(float faceMs);

private:
    float clock_ = 0;
    float fadeClock_ = 0;
    bool running_ = false;
    bool cancelling_ = false;
    EasterEggMawbitFrame snapshot_;
    EasterEggMawbitFrame frame_;
};

} // namespace Vinesnap::GameMain
