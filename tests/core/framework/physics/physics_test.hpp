#pragma once

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/global_gravity.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::Testing {

// Starts and ends every physics test in the classic model with no published gravity.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        Framework::ActivePhysicsConstants::ClearFlags();
        Framework::Physics::GlobalGravity::ResetForTesting();
    }
};

} // namespace Vinesnap::Testing
