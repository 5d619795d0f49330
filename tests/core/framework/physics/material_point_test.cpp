/*
 * Checks the state a single point carries: its weight with the inverse and gravity derived from
 * it, its motion after an impulse, and what a reset clears. SetWeight is the centre of the first
 * tests, since it recomputes gravity from the physics model active at that moment. The shared
 * fixture clears the model flags before and after each test, so a switch made in one test does not
 * reach the next.
 */
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/physics/material_point.hpp"
#include "core/framework/physics/physics_test.hpp"
#include "support/log_capture.hpp"

#include <limits>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::MaterialPoint;

using MaterialPointTest = Vinesnap::Testing::PhysicsTest;

TEST_F(MaterialPointTest, NewPointWeighsOneAndFallsUnderClassicGravity) {
    MaterialPoint point;
    EXPECT_EQ(point.Weight(), 1.0f);
    EXPECT_EQ(point.InvWeight(), 1.0f);
    EXPECT_EQ(point.gravity.y, 784.0f);
    EXPECT_EQ(point.highestForceIndex, -1);
}

TEST_F(MaterialPointTest, GravityFollowsTheModelAtTheTimeOfSetWeight) {
    MaterialPoint point;
    ActivePhysicsConstants::SetMobilePhysics(true);
    EXPECT_EQ(point.gravity.y, 784.0f); // made before the switch: keeps the old gravity
    // Gravity is stored already multiplied by the weight: 4704 for weight 2 is 2352 per unit of
    // weight in the mobile model, against 784 in the classic one.
    point.SetWeight(2.0f);
    EXPECT_EQ(point.gravity.y, 4704.0f);
    EXPECT_EQ(point.InvWeight(), 0.5f);
}

TEST_F(MaterialPointTest, NonPositiveOrNonFiniteWeightsAreRefusedWithAWarning) {
    Vinesnap::Testing::LogCapture logs;
    MaterialPoint point;
    // A weight other than the default shows that a refusal keeps the last accepted values (0.5,
    // inverse 2, gravity 392) instead of going back to 1.
    point.SetWeight(0.5f);
    const float refused[] = {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (const float weight : refused) {
        EXPECT_FALSE(point.SetWeight(weight)) << weight;
        EXPECT_EQ(point.Weight(), 0.5f);
        EXPECT_EQ(point.InvWeight(), 2.0f);
        EXPECT_EQ(point.gravity.y, 392.0f);
    }
    EXPECT_EQ(logs.Count("WeightRefused"), std::size(refused));
}

TEST_F(MaterialPointTest, ZeroImpulseChangesNothingAndAnImpulseBecomesVelocity) {
    ConstrainedPoint point;
    point.disableGravity = true;
    point.pos = Vector(5.0f, 5.0f);
    point.Update(0.016f);
    point.ApplyImpulseDelta(Vector(0.0f, 0.0f), 0.016f);
    EXPECT_EQ(point.pos.x, 5.0f);

    // The impulse moves the point at once by 10 x 0.016 = 0.16. The later updates repeat that
    // shift without a new impulse, giving 5.32 and then 5.48, and 0.16 / 0.016 gives back the
    // velocity of 10.
    point.ApplyImpulseDelta(Vector(10.0f, 0.0f), 0.016f);
    EXPECT_FLOAT_EQ(point.pos.x, 5.16f);
    point.Update(0.016f);
    EXPECT_FLOAT_EQ(point.pos.x, 5.32f);
    point.Update(0.016f);
    EXPECT_FLOAT_EQ(point.pos.x, 5.48f);
    EXPECT_NEAR(point.v.x, 10.0f, 1e-4f);
}

// The reset clears motion, forces and constraints, while weight, disableGravity and pin survive.
// Code that reuses a point must therefore release an old pin itself.
TEST_F(MaterialPointTest, ResetAllStopsThePointButKeepsItsWeight) {
    ConstrainedPoint other;
    ConstrainedPoint point;
    point.SetWeight(3.0f);
    point.disableGravity = true;
    point.pin = Vector(1.0f, 2.0f);
    point.pos = Vector(7.0f, 8.0f);
    point.highestForceIndex = 0;
    point.forces[0] = Vector(1.0f, 1.0f);
    point.Update(0.016f);
    point.AddConstraintwithRestLengthofType(&other, 10.0f, Vinesnap::Framework::Physics::ConstraintType::Distance);

    point.ResetAll();
    EXPECT_EQ(point.pos.x, 0.0f);
    EXPECT_EQ(point.v.x, 0.0f);
    EXPECT_EQ(point.highestForceIndex, -1);
    EXPECT_EQ(point.forces[0].x, 0.0f);
    EXPECT_EQ(point.prevPos.x, 2147483648.0f);
    EXPECT_TRUE(point.Constraints().empty());
    EXPECT_EQ(point.Weight(), 3.0f);
    EXPECT_TRUE(point.disableGravity);
    EXPECT_EQ(point.pin.x, 1.0f);
}
