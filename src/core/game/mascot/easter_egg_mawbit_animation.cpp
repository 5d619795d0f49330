/*
 * Computes the face's pose from the time alone and runs the clock that picks that time. Start,
 * Update and Stop each leave a finished frame for the drawing code to read. A cancel freezes the
 * current frame as a snapshot, and later updates fade the snapshot instead of moving the clock on.
 */
#include "core/game/mascot/easter_egg_mawbit_animation.hpp"

#include "core/framework/visual/easing.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Visual::Easing;

namespace {

constexpr float kSmallest = 0.1f;
constexpr float kFullScale = 6.0f;

} // namespace

float EasterEggMawbitAnimation::Scale(float a) {
    if (a < 600) {
        return Easing::OutBack(a, kSmallest, kFullScale - kSmallest, 600, 1.5f);
    }
    if (a < 2800) {
        return kFullScale;
    }
    // Just after the shrink ends the curve rises a hair again, as the easing does past its end.
    return std::max(kFullScale - Easing::OutExpo(a - 2800, 0, kFullScale - kSmallest, 800), kSmallest);
}

float EasterEggMawbitAnimation::Squash(float a) {
    if (a > 600 && a < 1600) {
        return Easing::InOutBack(a - 600, 0, 0.1f, 1000, 6);
    }
    if (a >= 1600 && a < 2800) {
        // Eases the 0.1 back out; both halves give 0.1 at 1600, so the stretch does not jump.
        return 0.1f - Easing::InOutBack(a - 1600, 0, 0.1f, 1200, 2);
    }
    return 0;
}

float EasterEggMawbitAnimation::EyeOffset(float a) {
    if (a <= 700) {
        return 0;
    }
    if (a < 1000) {
        return -Easing::OutExpo(a - 700, 0, 25, 300);
    }
    if (a < 1600) {
        // Sweeps 50 units from -25 to 25, joining the glance left to the glance right.
        return Easing::InOutExpo(a - 1000, 0, 50, 600) - 25;
    }
    if (a <= 1700) {
        return 25;
    }
    if (a < 2300) {
        return 25 - Easing::InOutExpo(a - 1700, 0, 25, 600);
    }
    return 0;
}

EasterEggMawbitFrame EasterEggMawbitAnimation::Evaluate(float t) {
    EasterEggMawbitFrame frame;
    if (t < FadeInMs) {
        frame.ScaleX = frame.ScaleY = kSmallest;
        // At 50 ms the alpha is 50 / 200 = 0.25.
        frame.Alpha = t / FadeInMs;
        return frame;
    }
    const float a = t - FadeInMs;
    const float s = Scale(a);
    const float drop = a >= 2800 ? Easing::OutExpo(a - 2800, 0, 750, 800) : 0.0f;
    frame.FaceVisible = true;
    frame.ScaleX = s;
    frame.ScaleY = s + Squash(a);
    frame.EyeOffset = EyeOffset(a);
    // At full scale the face stands at (750, 500); at scale 0.1 it is near (1242, 1483), below the
    // 1440-high design frame, so it seems to rise from the bottom edge.
    frame.FaceX = 1250 - (s / kFullScale) * 500;
    frame.FaceY = drop + 1500 - (s / kFullScale) * 1000;
    // The fade starts 3600 ms into the face's time: at 3700 the alpha is 0.5.
    frame.Alpha = a > 3600 ? std::clamp(1 - (a - 3600) / 200, 0.0f, 1.0f) : 1.0f;
    return frame;
}

void EasterEggMawbitAnimation::Start() {
    clock_ = 0;
    cancelling_ = false;
    running_ = true;
    // Set at once, so a draw before the first update does not show an old frame.
    frame_ = Evaluate(0);
}

void EasterEggMawbitAnimation::Update(float seconds) {
    if (!running_) {
        return;
    }
    const float ms = seconds * 1000;
    if (cancelling_) {
        fadeClock_ += ms;
        const float k = 1 - fadeClock_ / CancelFadeMs;
        if (k > 0) {
            frame_ = snapshot_;
            // Scaled from the snapshot, since scaling the last frame would compound the fade; 100
            // ms in, the alpha is half the snapshot's.
            frame_.Alpha = snapshot_.Alpha * k;
        } else {
            Stop();
        }
        return;
    }
    clock_ += ms;
    if (clock_ < DurationMs) {
        frame_ = Evaluate(clock_);
    } else {
        Stop();
    }
}

bool EasterEggMawbitAnimation::Cancel() {
    // A second cancel is refused, as it would restart the fade.
    if (!running_ || cancelling_ || clock_ < CancelFromMs || clock_ >= CancelUntilMs) {
        return false;
    }
    cancelling_ = true;
    fadeClock_ = 0;
    snapshot_ = frame_;
    return true;
}

void EasterEggMawbitAnimation::Stop() {
    running_ = false;
    cancelling_ = false;
    // The clock keeps its last value until the next start.
    frame_ = EasterEggMawbitFrame{};
}

} // namespace Vinesnap::GameMain
