#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::Framework::Physics {

// The level's current gravity as the gravity switch publishes it; every point mass reads it.
// While globalGravity is (0, 0) and globalGravityOff is false, each point falls under its own
// gravity instead.
class GlobalGravity {
public:
    GlobalGravity() = delete;

    static inline Core::Vector globalGravity{0.0f, 0.0f};
    static inline bool globalGravityOff = false;

    // Stores the vector; gravity is off exactly when it is (0, 0).
    static void Publish(const Core::Vector& gravity) {
        globalGravity = gravity;
        globalGravityOff = gravity.x == 0.0f && gravity.y == 0.0f;
    }

    // Back to the start-of-program state (zero vector, gravity on); for tests.
    static void ResetForTesting() {
        globalGravity = Core::Vector(0.0f, 0.0f);
        globalGravityOff = false;
    }
};

} // namespace Vinesnap::Framework::Physics
