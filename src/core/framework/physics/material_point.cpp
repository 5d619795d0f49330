/*
 * Keeps the state of a point mass and ties its weight, inverse weight and gravity force together.
 * Motion is cleared here but not advanced: impulses only shift pos, and the Verlet step of the
 * derived class turns that shift into velocity.
 */
#include "core/framework/physics/material_point.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/diagnostics/log.hpp"

#include <cmath>

namespace Vinesnap::Framework::Physics {

namespace {

using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

struct MaterialPointLog {
    static constexpr LogMessage<float> WeightRefused{
        "WeightRefused", 1, LogLevel::Warning, "Refused point weight {Weight}: a weight must be a positive number"};
};

} // namespace

MaterialPoint::MaterialPoint() {
    SetWeight(1.0f);
    ResetMotion();
}

bool MaterialPoint::SetWeight(float weight) {
    // The negated comparison also refuses NaN, for which every comparison is false.
    if (!(weight > 0.0f) || !std::isfinite(weight)) {
        Diagnostics::Log::For("Physics").Write(MaterialPointLog::WeightRefused, weight);
        return false;
    }
    weight_ = weight;
    invWeight_ = 1.0f / weight;
    const float perWeight =
        ActivePhysicsConstants::UseMobilePhysicsModel() ? MobileGravityPerWeight : ClassicGravityPerWeight;
    // A force, not an acceleration: weight 2 in the classic model gives 1568, which the step
    // multiplies by 0.5 to get 784 again.
    gravity = Core::Vector(0.0f, weight * perWeight);
    return true;
}

void MaterialPoint::ResetMotion() {
    forces.fill(Core::Vector());
    highestForceIndex = -1;
    pos = Core::Vector();
    posDelta = Core::Vector();
    v = Core::Vector();
    accelStep = Core::Vector();
    a = Core::Vector();
}

void MaterialPoint::ResetAll() {
    ResetMotion();
}

void MaterialPoint::ApplyImpulseDelta(const Core::Vector& impulse, float dt) {
    if (impulse.x == 0.0f && impulse.y == 0.0f) {
        return;
    }
    // An impulse of 100 with dt = 0.016 moves pos by 1.6, which a next step of the same length
    // reads as a velocity of 100. Before the first step there is no previous position, so only the
    // shift remains.
    pos = Core::Vector(pos.x + impulse.x * dt, pos.y + impulse.y * dt);
}

void MaterialPoint::Dispose(bool disposing) {
    if (disposing) {
        forces.fill(Core::Vector());
        highestForceIndex = -1;
    }
}

} // namespace Vinesnap::Framework::Physics
