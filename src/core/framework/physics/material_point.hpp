#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"

#include <array>

namespace Vinesnap::Framework::Physics {

// A point mass in design units and seconds. The Verlet step itself lives in ConstrainedPoint, which
// is what every body of the game is made of.
class MaterialPoint : public FrameworkTypes {
public:
    static constexpr int MaxForces = 10;
    // Gravity per unit of weight, in design units per second squared.
    static constexpr float ClassicGravityPerWeight = 784.0f;
    static constexpr float MobileGravityPerWeight = 2352.0f;

    MaterialPoint();
    ~MaterialPoint() override = default;

    // Sets the weight, its inverse and the point's own gravity for the physics model in force now.
    // A weight that is not a positive finite number is refused with a warning: the point keeps its
    // weight and the answer is false.
    bool SetWeight(float weight);
    float Weight() const { return weight_; }
    float InvWeight() const { return invWeight_; }

    // Back to rest: no forces, zero motion. Weight, gravity and disableGravity stay.
    virtual void ResetAll();

    // Moves the point by impulse x dt; through the Verlet step this becomes velocity. (0, 0) is a
    // no-op.
    void ApplyImpulseDelta(const Core::Vector& impulse, float dt);

    using FrameworkTypes::Dispose;
    void Dispose(bool disposing) override;

    std::array<Core::Vector, MaxForces> forces{};
    // Index of the last used slot of forces; -1 when none is used.
    int highestForceIndex = -1;
    // Neither the point's own nor the global gravity acts while set.
    bool disableGravity = false;
    Core::Vector pos;
    // Displacement of the last step.
    Core::Vector posDelta;
    // Velocity of the last step (posDelta / dt; 0 for a step of 0).
    Core::Vector v;
    // Displacement the acceleration contributed to the last step.
    Core::Vector accelStep;
    // Acceleration of the last step.
    Core::Vector a;
    // The point's own gravity force, fixed by SetWeight.
    Core::Vector gravity;

protected:
    // The base reset without any override: what the constructor runs.
    void ResetMotion();

    float weight_ = 1.0f;
    float invWeight_ = 1.0f;
};

} // namespace Vinesnap::Framework::Physics
