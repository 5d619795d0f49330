/*
 * Turns a finger's circling around a hook into winding its rope in or out. TryBeginOperating
 * accepts a touch and stores its point, and HandleRotate measures the angle from the stored point
 * to the new one, then stores the new one. A touch must therefore be accepted before its moves are
 * handled. UpdateArmScale fits the arm to the rope's length once a rope has been handled.
 */
#include "core/game/objects/wheel_control.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::Vector;

float WheelControl::MinStep() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 3.0f : 1.0f;
}

float WheelControl::MaxStep() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 6.0f : 4.5f;
}

float WheelControl::MaxRopeLength() {
    return ActivePhysicsConstants::UseMobilePhysicsModel() ? 1500.0f : 1650.0f;
}

bool WheelControl::TryBeginOperating(const Grab& hook, float x, float y, int touch) {
    const bool inside = hook.x - TouchHalfSize <= x && x < hook.x + TouchHalfSize && hook.y - TouchHalfSize <= y &&
                        y < hook.y + TouchHalfSize;
    if (!inside) {
        return false;
    }
    lastTouch = Vector(x, y);
    operatingTouch = touch;
    return true;
}

void WheelControl::HandleRotate(Grab& hook, const Vector& touch) {
    if (touch.x == lastTouch.x && touch.y == lastTouch.y) {
        return;
    }
    ObjectServices::PlaySound("wheel");
    float angle = Grab::GetRotateAngleForStartEndCenter(lastTouch, touch, Vector(hook.x, hook.y));
    // Takes the short way round when the drag crosses the seam of the angle range: -340 becomes
    // 20.
    if (angle > 180.0f) {
        angle -= 360.0f;
    } else if (angle < -180.0f) {
        angle += 360.0f;
    }
    for (Framework::Visual::Image* part : {arm, idleHandle, operatedHandle}) {
        if (part != nullptr) {
            part->rotation += angle;
        }
    }
    const float low = MinStep();
    const float high = MaxStep();
    // Limits the size of the step but keeps its direction: under the mobile model a turn of 1
    // degree gives 3, and one of 40 gives 6.
    const float step = angle > 0.0f ? std::min(std::max(angle, low), high) : std::max(std::min(angle, -low), -high);

    if (Bungee* rope = hook.Rope()) {
        const int length = rope->GetLength();
        if (step > 0.0f && static_cast<float>(length) < MaxRopeLength()) {
            rope->Roll(step);
        } else if (step < 0.0f && rope->PointCount() > MinWoundPoints) {
            rope->RollBack(-step);
        }
        armScaleActive = true;
    }
    lastTouch = touch;
}

void WheelControl::UpdateArmScale(Grab& hook) {
    if (!armScaleActive || arm == nullptr) {
        return;
    }
    const Bungee* rope = hook.Rope();
    // A rope of length 500 gives 350 and a scale of 0.5; from length 1000 on the scale is 0, as it
    // is without a rope.
    const float length = rope != nullptr ? 0.7f * static_cast<float>(rope->GetLength()) : 0.0f;
    const float scale = length != 0.0f ? std::max(0.0f, std::min(1.0f - length / 700.0f, 1.2f)) : 0.0f;
    arm->scaleX = scale;
    arm->scaleY = scale;
}

} // namespace Vinesnap::GameMain
