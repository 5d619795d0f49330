/*
 * Checks the per-level state that LevelContext keeps in statics, such as the rope link length and
 * a cached rocket size, along with the physics flags and gravity that its Reset also clears.
 */
#include "core/game/objects/level_context.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/global_gravity.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::GlobalGravity;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::Testing::LogCapture;

namespace {

class LevelContextTest : public ::testing::Test {
protected:
    // Static state outlives a test, so it is reset for whatever runs next.
    void TearDown() override { LevelContext::Reset(); }
};

TEST_F(LevelContextTest, ResetLeavesNothingOfThePreviousLevel) {
    ActivePhysicsConstants::SetMobilePhysics(true);
    ActivePhysicsConstants::SetRocketPhysics(true);
    GlobalGravity::Publish(Vector(0.0f, 0.0f));
    LevelContext::SetRopeRestLength(90.0f);
    LevelContext::RopeDrawing().lightIndex = 7;
    LevelContext::CacheRocketQuadHalfLength(64.0f);

    LevelContext::Reset();
    EXPECT_FALSE(ActivePhysicsConstants::UseMobilePhysicsModel());
    EXPECT_FALSE(ActivePhysicsConstants::UseRocketPhysicsModel());
    EXPECT_FALSE(GlobalGravity::globalGravityOff);
    EXPECT_EQ(GlobalGravity::globalGravity.y, 0.0f);
    EXPECT_EQ(LevelContext::RopeDrawing().lightIndex, 0);
    // Reset dropped the stored 90, so this read takes the length of the default model.
    EXPECT_EQ(LevelContext::RopeRestLength(), 105.0f);
    // A negative length stands for nothing cached.
    EXPECT_LT(LevelContext::CachedRocketQuadHalfLength(), 0.0f);
}

TEST_F(LevelContextTest, LinkLengthComesFromTheModelAtFirstUseAndStaysUntilSetAgain) {
    LevelContext::Reset();
    ActivePhysicsConstants::SetMobilePhysics(true);
    EXPECT_EQ(LevelContext::RopeRestLength(), 90.0f);
    // The read above stored 90, so dropping the model flag no longer changes the length.
    ActivePhysicsConstants::ClearFlags();
    EXPECT_EQ(LevelContext::RopeRestLength(), 90.0f);
    LevelContext::SetRopeRestLength(105.0f);
    EXPECT_EQ(LevelContext::RopeRestLength(), 105.0f);
}

TEST_F(LevelContextTest, LinkLengthThatIsNotAPositiveNumberIsRefused) {
    LogCapture logs;
    LevelContext::SetRopeRestLength(105.0f);
    // NaN fails ordered comparisons and infinity is greater than 0, so a plain test for <= 0 would
    // let both through.
    for (const float bad : {0.0f, -90.0f, std::nanf(""), INFINITY}) {
        LevelContext::SetRopeRestLength(bad);
    }
    EXPECT_EQ(LevelContext::RopeRestLength(), 105.0f);
    EXPECT_EQ(logs.Count("RopeRestLengthRefused"), 4u);
}

} // namespace
