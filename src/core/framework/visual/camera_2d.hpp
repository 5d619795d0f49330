#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"
#include "core/framework/visual/layout_math.hpp"

namespace Vinesnap::Framework::Visual {

// The game scene's camera: a zoom, the world point drawn at the screen's top-left (offset), and a
// tracked position that moves in a straight line towards a target.
class Camera2D : public FrameworkTypes {
public:
    // Constant speed towards the target.
    static constexpr int SpeedModeConstant = 0;
    // Velocity proportional to the distance at the time of the move: arrives 1 / speed s later.
    static constexpr int SpeedModeProportional = 1;

    Camera2D() = default;
    Camera2D(float cameraSpeed, int cameraSpeedMode) : speedMode(cameraSpeedMode), speed(cameraSpeed) {}

    // Sets the target. Immediately: position and offset jump there. Otherwise the velocity is set
    // for the speed mode (another mode keeps the velocity it had).
    void MoveToXYImmediate(float x, float y, bool immediate);
    // Moves the position by velocity x dt and snaps onto the target when it would pass it.
    void Update(float dt);
    void ApplyFit(const CameraFit& fit);

    // Before drawing the world: a world point p is drawn at (p - offset) x zoom.
    void ApplyCameraTransformation() const;
    // After drawing the world: undoes ApplyCameraTransformation.
    void CancelCameraTransformation() const;

    Core::Vector ScreenToWorld(float x, float y) const { return Core::Vector(ScreenToWorldX(x), ScreenToWorldY(y)); }
    float ScreenToWorldX(float x) const { return x / zoom + offset.x; }
    float ScreenToWorldY(float y) const { return y / zoom + offset.y; }

    // World to screen factor.
    float zoom = 1.0f;
    int speedMode = SpeedModeConstant;
    float speed = 0.0f;
    Core::Vector position;
    // The world point at the screen's top-left, used for drawing and pointer conversion.
    Core::Vector offset;
    Core::Vector target;
    // World units per second.
    Core::Vector velocity;
};

} // namespace Vinesnap::Framework::Visual
