#pragma once

namespace Vinesnap::GameMain {

// One moment of the mascot easter egg. A zeroed frame (alpha 0) draws nothing.
struct EasterEggMawbitFrame {
    float ScaleX = 0, ScaleY = 0;
    float EyeOffset = 0;        // art units the pupils move sideways
    float FaceX = 0, FaceY = 0; // design units
    float Alpha = 0;
    bool FaceVisible = false;
};

} // namespace Vinesnap::GameMain
