#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

class Grab;

// A winder wheel on a hook: turning it lets rope out (clockwise on screen) or winds it in, and its
// arm shrinks as the rope grows.
class WheelControl {
public:
    static constexpr float TouchHalfSize = 110.0f;
    // The wheel never winds its rope below this many points (a wind takes at most one link).
    static constexpr int MinWoundPoints = 4;

    // Bounds of the rope moved per touch move (classic, mobile) and the longest rope let out.
    static float MinStep();
    static float MaxStep();
    static float MaxRopeLength();

    // A touch within the 220 x 220 square around the hook (right and bottom edges outside) starts
    // operating the wheel.
    bool TryBeginOperating(const Grab& hook, float x, float y, int touch);
    void HandleRotate(Grab& hook, const Framework::Core::Vector& touch);
    void UpdateArmScale(Grab& hook);

    // Elements made by the hook; the hook owns them.
    Framework::Visual::Image* wheelImage = nullptr;
    Framework::Visual::Image* arm = nullptr;
    Framework::Visual::Image* idleHandle = nullptr;
    Framework::Visual::Image* operatedHandle = nullptr;
    // -1 while no touch turns the wheel.
    int operatingTouch = -1;
    bool armScaleActive = true;
    Framework::Core::Vector lastTouch;
};

} // namespace Vinesnap::GameMain
