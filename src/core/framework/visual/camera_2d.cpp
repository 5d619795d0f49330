/*
 * Moves a tracked position towards a target and applies zoom and offset to the renderer.
 * MoveToXYImmediate fixes the velocity once, and Update then spends it step by step until arrival.
 * Update leaves offset alone, so a gradual move does not by itself shift what is drawn.
 */
#include "core/framework/visual/camera_2d.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"

namespace Vinesnap::Framework::Visual {

using Core::MathHelper;
using Core::Vector;

void Camera2D::MoveToXYImmediate(float x, float y, bool immediate) {
    target = Vector(x, y);
    if (immediate) {
        position = target;
        offset = target;
        return;
    }
    const Vector toTarget = MathHelper::VectSub(target, position);
    if (speedMode == SpeedModeProportional) {
        velocity = MathHelper::VectMult(toTarget, speed);
    } else if (speedMode == SpeedModeConstant) {
        // Already there: no direction to normalise, so no motion (rather than a NaN velocity).
        velocity = toTarget.x == 0.0f && toTarget.y == 0.0f
                       ? Vector()
                       : MathHelper::VectMult(MathHelper::VectNormalize(toTarget), speed);
    }
}

void Camera2D::Update(float dt) {
    if (MathHelper::VectEqual(position, target)) {
        return;
    }
    position = MathHelper::VectAdd(position, MathHelper::VectMult(velocity, dt));
    // A changed sign on either axis snaps both. From 90 towards 100 at velocity 200, a 0.1 s step
    // reaches 110, so the position becomes 100.
    if (!MathHelper::SameSign(velocity.x, target.x - position.x) ||
        !MathHelper::SameSign(velocity.y, target.y - position.y)) {
        position = target;
    }
}

void Camera2D::ApplyFit(const CameraFit& fit) {
    zoom = fit.zoom;
    offset = Vector(fit.offsetX, fit.offsetY);
}

void Camera2D::ApplyCameraTransformation() const {
    Core::Renderer::Scale(zoom, zoom);
    Core::Renderer::Translate(-offset.x, -offset.y);
}

void Camera2D::CancelCameraTransformation() const {
    // Undoes the steps in reverse order; zoom must not be zero here.
    Core::Renderer::Translate(offset.x, offset.y);
    Core::Renderer::Scale(1.0f / zoom, 1.0f / zoom);
}

} // namespace Vinesnap::Framework::Visual
