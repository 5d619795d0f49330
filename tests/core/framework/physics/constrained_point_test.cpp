/*
 * Checks the motion of one point and the constraints between points. Update adds acceleration to
 * the displacement kept from the previous step, with velocity derived from the result.
 * SatisfyConstraints then moves points directly until their distances fit the rest lengths. The
 * numbers are small enough to work out by hand. The last tests cover lifetime: constraints hold
 * plain pointers to other points, so destroying a point has to remove it from the lists of those
 * that refer to it.
 */
#include "core/framework/physics/constrained_point.hpp"

#include "core/framework/physics/global_gravity.hpp"
#include "core/framework/physics/physics_test.hpp"

#include <cmath>
#include <limits>
#include <memory>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::ConstraintType;
using Vinesnap::Framework::Physics::GlobalGravity;

using ConstrainedPointStepTest = Vinesnap::Testing::PhysicsTest;
using ConstrainedPointRelaxationTest = Vinesnap::Testing::PhysicsTest;
using ConstrainedPointLinkTest = Vinesnap::Testing::PhysicsTest;

namespace {

float Distance(const ConstrainedPoint& p, const ConstrainedPoint& q) {
    return MathHelper::VectDistance(p.pos, q.pos);
}

} // namespace

TEST_F(ConstrainedPointStepTest, OneClassicStepFallsTheSameWhateverTheWeight) {
    // The weight does not appear in the formula, since gravity is an acceleration. With 784 and a
    // 0.016 step the velocity checked below is about 12.5.
    const float expected = 784.0f * (0.016f * 0.016f); // about 0.2007
    for (const float weight : {1.0f, 0.02f, 3.0f}) {
        ConstrainedPoint point;
        point.SetWeight(weight);
        point.pos = Vector(100.0f, 0.0f);
        point.Update(0.016f);
        EXPECT_FLOAT_EQ(point.pos.y, expected) << weight;
        EXPECT_EQ(point.pos.x, 100.0f);
        // The first step has no inherited velocity, so all of its motion is acceleration.
        EXPECT_FLOAT_EQ(point.v.y, expected / 0.016f) << weight;
    }
}

TEST_F(ConstrainedPointStepTest, MobileAndRopeStepsScaleTheAccelerationByTheFixedFrame) {
    ActivePhysicsConstants::SetMobilePhysics(true);
    ConstrainedPoint mobile;
    mobile.Update(0.032f);
    // The time factor is the step times a fixed 0.016, not the step squared: 2352 * 0.000512 is
    // about 1.204.
    EXPECT_EQ(mobile.accelStep.y, 2352.0f * (0.032f * 0.016f));

    ActivePhysicsConstants::ClearFlags();
    ConstrainedPoint link;
    link.Qcpupdate(0.032f, 1.5f);
    // Qcpupdate uses the fixed frame too and multiplies by its second argument, giving about
    // 0.602. The classic step below squares 0.032 and gives about 0.803.
    EXPECT_EQ(link.accelStep.y, 784.0f * (0.032f * 0.016f * 1.5f));
    ConstrainedPoint classic;
    classic.Update(0.032f);
    EXPECT_EQ(classic.accelStep.y, 784.0f * (0.032f * 0.032f));
}

TEST_F(ConstrainedPointStepTest, GravityIsSkippedWhenDisabledOrSwitchedOffAndReplacedWhenPublished) {
    ConstrainedPoint carried;
    carried.disableGravity = true;
    carried.Update(0.016f);
    EXPECT_EQ(carried.pos.y, 0.0f);

    GlobalGravity::Publish(Vector(0.0f, 0.0f));
    EXPECT_TRUE(GlobalGravity::globalGravityOff);
    // Each case takes a fresh point, because a used one would carry its displacement into the next
    // step.
    ConstrainedPoint floating;
    floating.Update(0.016f);
    EXPECT_EQ(floating.pos.y, 0.0f);

    GlobalGravity::Publish(Vector(-784.0f, 0.0f)); // gravity pointing left
    EXPECT_FALSE(GlobalGravity::globalGravityOff);
    ConstrainedPoint sideways;
    // A weight of 2 shows that published gravity, like the default one, does not depend on weight.
    sideways.SetWeight(2.0f);
    sideways.Update(0.016f);
    EXPECT_FLOAT_EQ(sideways.pos.x, -784.0f * (0.016f * 0.016f));
    EXPECT_EQ(sideways.pos.y, 0.0f);
}

// The highest index is inclusive. Slots 0 and 1 add up to (6, 6), and dividing by the weight of 2
// gives (3, 3). With slot 2 counted, x would be 503.
TEST_F(ConstrainedPointStepTest, ForcesAddToTheAccelerationUpToTheHighestIndex) {
    ConstrainedPoint point;
    point.disableGravity = true;
    point.SetWeight(2.0f);
    point.forces[0] = Vector(4.0f, 0.0f);
    point.forces[1] = Vector(2.0f, 6.0f);
    point.forces[2] = Vector(1000.0f, 0.0f); // beyond the highest index: ignored
    point.highestForceIndex = 1;
    point.Update(0.5f);
    EXPECT_EQ(point.a.x, 3.0f);
    EXPECT_EQ(point.a.y, 3.0f);

    point.highestForceIndex = 400; // out of range: read no further than the ten slots
    point.Update(0.5f);
    EXPECT_TRUE(std::isfinite(point.pos.x));
}

TEST_F(ConstrainedPointStepTest, AStepOfZeroGivesZeroVelocityNeverNaN) {
    ConstrainedPoint point;
    point.pos = Vector(0.0f, 0.0f);
    point.Update(0.016f);
    // The ordinary step leaves a displacement of about 0.2, which each of the steps below repeats
    // unchanged.
    const float drift = point.posDelta.y;
    // Velocity is displacement divided by the step, so a zero step would divide by zero. NaN and
    // infinity are treated as a zero step, or they would spread into the position.
    for (const float dt : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const float before = point.pos.y;
        point.Update(dt);
        EXPECT_EQ(point.v.x, 0.0f) << dt;
        EXPECT_EQ(point.v.y, 0.0f) << dt;
        // No acceleration acts, but the point keeps the displacement it had.
        EXPECT_FLOAT_EQ(point.pos.y, before + drift) << dt;
    }
}

TEST_F(ConstrainedPointStepTest, DisposedPointsNeitherStepNorRelax) {
    ConstrainedPoint anchor;
    ConstrainedPoint point;
    point.pos = Vector(50.0f, 0.0f);
    point.AddConstraintwithRestLengthofType(&anchor, 10.0f, ConstraintType::Distance);
    point.Dispose(true);
    EXPECT_TRUE(point.Constraints().empty());
    // A live point would fall here, and its constraint would pull it from 50 towards the anchor.
    // Disposal has ended both.
    point.Update(0.016f);
    point.SatisfyConstraints();
    EXPECT_EQ(point.pos.x, 50.0f);
    EXPECT_EQ(point.pos.y, 0.0f);
}

TEST_F(ConstrainedPointRelaxationTest, CoincidentPointsSeparateDiagonallyUnlessTheRestLengthIsZero) {
    ConstrainedPoint p;
    ConstrainedPoint q;
    p.pos = q.pos = Vector(10.0f, 10.0f);
    p.AddConstraintwithRestLengthofType(&q, 0.0f, ConstraintType::Distance);
    // The points lie exactly one rest length of zero apart, so there is no error to correct.
    p.SatisfyConstraints();
    EXPECT_EQ(p.pos.x, 10.0f);
    EXPECT_EQ(q.pos.x, 10.0f);

    // Now they are 4 too close but have no direction between them, so a fixed diagonal is used
    // instead of dividing by a zero length.
    p.ChangeRestLengthToFor(4.0f, &q);
    p.SatisfyConstraints();
    // d = (1, 1): both points move along the diagonal, in opposite directions.
    EXPECT_LT(p.pos.x, 10.0f);
    EXPECT_EQ(p.pos.x, p.pos.y);
    EXPECT_GT(q.pos.x, 10.0f);
    EXPECT_EQ(q.pos.x, q.pos.y);
}

TEST_F(ConstrainedPointRelaxationTest, OnePassClosesTheWholeErrorBetweenFreePoints) {
    ConstrainedPoint p;
    ConstrainedPoint q;
    p.pos = Vector(0.0f, 0.0f);
    q.pos = Vector(30.0f, 40.0f);
    p.AddConstraintwithRestLengthofType(&q, 20.0f, ConstraintType::Distance);
    // The distance is 50 and the error 30, so each point moves 15 along (0.6, 0.8): p to (9, 12)
    // and q to (21, 28).
    p.SatisfyConstraints();
    EXPECT_FLOAT_EQ(Distance(p, q), 20.0f);
    // Equal weights share the correction equally.
    EXPECT_FLOAT_EQ(p.pos.x, 15.0f - 6.0f);
    EXPECT_FLOAT_EQ(q.pos.x, 15.0f + 6.0f);
}

TEST_F(ConstrainedPointRelaxationTest, TheCorrectionIsSplitByInverseWeight) {
    ConstrainedPoint candy;
    ConstrainedPoint link;
    link.SetWeight(0.02f);
    link.pos = Vector(0.0f, 0.0f);
    candy.pos = Vector(0.0f, 200.0f);
    candy.AddConstraintwithRestLengthofType(&link, 100.0f, ConstraintType::Distance);
    // The inverse weights are 1 and 50, together 51. The candy ends near 198.04 and the link near
    // 98.04, which is 100 apart.
    candy.SatisfyConstraints();
    // The candy takes 1 / 51 of the 100-unit error, the link the rest.
    EXPECT_NEAR(candy.pos.y, 200.0f - 100.0f / 51.0f, 1e-3f);
    EXPECT_NEAR(link.pos.y, 100.0f * 50.0f / 51.0f, 1e-3f);
}

TEST_F(ConstrainedPointRelaxationTest, OneSidedConstraintsActOnlyOnTheirSide) {
    struct Case {
        ConstraintType type;
        float startDistance;
        bool moves;
    };
    // The rest length is 10, so the starts at 5 and 15 lie on either side of it. Type 7 is not in
    // the enumeration and must leave the points where they are.
    const Case cases[] = {
        {ConstraintType::MaxDistance, 5.0f, false},    {ConstraintType::MaxDistance, 15.0f, true},
        {ConstraintType::MinDistance, 5.0f, true},     {ConstraintType::MinDistance, 15.0f, false},
        {ConstraintType::Distance, 5.0f, true},        {ConstraintType::Distance, 15.0f, true},
        {static_cast<ConstraintType>(7), 5.0f, false},
    };
    for (const Case& c : cases) {
        ConstrainedPoint p;
        ConstrainedPoint q;
        q.pos = Vector(c.startDistance, 0.0f);
        p.AddConstraintwithRestLengthofType(&q, 10.0f, c.type);
        p.SatisfyConstraints();
        // Exact comparison works here because a pair that is not corrected keeps its coordinates
        // unchanged.
        EXPECT_EQ(Distance(p, q) != c.startDistance, c.moves)
            << static_cast<int>(c.type) << " from " << c.startDistance;
        if (c.moves) {
            EXPECT_FLOAT_EQ(Distance(p, q), 10.0f);
        }
    }
}

TEST_F(ConstrainedPointRelaxationTest, APinnedPointHoldsAndItsNeighbourClosesTheErrorOverPasses) {
    ConstrainedPoint hook;
    hook.pin = Vector(0.0f, 0.0f);
    hook.pos = Vector(3.0f, 3.0f);
    ConstrainedPoint candy;
    candy.pos = Vector(0.0f, 180.0f);
    // The constraint is added on both sides, so each point has a pass of its own.
    hook.AddConstraintwithRestLengthofType(&candy, 100.0f, ConstraintType::Distance);
    candy.AddConstraintwithRestLengthofType(&hook, 100.0f, ConstraintType::Distance);

    hook.SatisfyConstraints();
    EXPECT_EQ(hook.pos.x, 0.0f); // snapped to its pin, did not pull
    EXPECT_EQ(candy.pos.y, 180.0f);

    candy.SatisfyConstraints();
    EXPECT_FLOAT_EQ(candy.pos.y, 140.0f); // only its own half of the 80-unit error
    // Each round halves what is left: 40, 20, 10 and so on, which is far below the tolerance after
    // 30. The hook goes first, so it is on its pin when the candy measures the distance.
    for (int pass = 0; pass < 30; ++pass) {
        hook.SatisfyConstraints();
        candy.SatisfyConstraints();
    }
    EXPECT_EQ(hook.pos.x, 0.0f);
    EXPECT_EQ(hook.pos.y, 0.0f);
    EXPECT_NEAR(candy.pos.y, 100.0f, 1e-3f);
}

TEST_F(ConstrainedPointLinkTest, LookupsFindTheFirstConstraintToAPoint) {
    ConstrainedPoint p;
    ConstrainedPoint q;
    ConstrainedPoint r;
    // A result of -1 means there is no constraint to that point, since 0 is a valid rest length.
    EXPECT_EQ(p.RestLengthFor(&q), -1.0f);
    EXPECT_FALSE(p.HasConstraintTo(&q));
    p.AddConstraintwithRestLengthofType(&q, 10.0f, ConstraintType::Distance);
    p.AddConstraintwithRestLengthofType(&q, 20.0f, ConstraintType::MaxDistance);
    EXPECT_EQ(p.RestLengthFor(&q), 10.0f);

    p.RemoveConstraint(&q); // only the first of the two
    EXPECT_EQ(p.RestLengthFor(&q), 20.0f);

    // Retargeting replaces the point and the rest length but keeps the type, so the entry is still
    // a MaxDistance one.
    p.ChangeConstraintFromTowithRestLength(&q, &r, 35.0f);
    EXPECT_FALSE(p.HasConstraintTo(&q));
    EXPECT_EQ(p.RestLengthFor(&r), 35.0f);
    EXPECT_EQ(p.Constraints().front().type, ConstraintType::MaxDistance);

    p.ChangeConstraintFromTowithRestLength(&q, &r, 1.0f); // no constraint to q: nothing happens
    p.RemoveConstraint(&q);
    p.ChangeRestLengthToFor(5.0f, &q);
    ASSERT_EQ(p.Constraints().size(), 1u);
    EXPECT_EQ(p.RestLengthFor(&r), 35.0f);
}

TEST_F(ConstrainedPointLinkTest, DestroyingAPointRemovesEveryConstraintTowardsIt) {
    ConstrainedPoint candy;
    candy.pos = Vector(0.0f, 100.0f);
    auto link = std::make_unique<ConstrainedPoint>();
    auto retargeted = std::make_unique<ConstrainedPoint>();
    ConstrainedPoint other;
    candy.AddConstraintwithRestLengthofType(link.get(), 50.0f, ConstraintType::Distance);
    candy.AddConstraintwithRestLengthofType(&other, 50.0f, ConstraintType::Distance);
    // The candy now has two entries for the link with another between them. Removal must find both
    // and keep the middle one.
    candy.AddConstraintwithRestLengthofType(link.get(), 60.0f, ConstraintType::MaxDistance);
    link->AddConstraintwithRestLengthofType(&candy, 50.0f, ConstraintType::Distance);
    // A point can be on its own list, so its destruction must cope with meeting itself.
    link->AddConstraintwithRestLengthofType(link.get(), 0.0f, ConstraintType::Distance); // to itself
    other.AddConstraintwithRestLengthofType(retargeted.get(), 10.0f, ConstraintType::Distance);
    // The reference moves from one point to the other. Destroying retargeted must then leave this
    // entry alone, while destroying link must remove it.
    other.ChangeConstraintFromTowithRestLength(retargeted.get(), link.get(), 10.0f);

    retargeted.reset(); // no longer referenced by anyone
    EXPECT_TRUE(other.HasConstraintTo(link.get()));
    link.reset();

    ASSERT_EQ(candy.Constraints().size(), 1u);
    EXPECT_EQ(candy.Constraints().front().cp, &other);
    EXPECT_TRUE(other.Constraints().empty());
    candy.SatisfyConstraints(); // reads only live points
    other.SatisfyConstraints();
}

TEST_F(ConstrainedPointLinkTest, APointOutlivingItsTargetsCanStillBeDestroyed) {
    auto holder = std::make_unique<ConstrainedPoint>();
    {
        // The two points refer to each other, and the target dies first at the end of the scope.
        // Its destruction must clear the holder's entry, so that disposing of and destroying the
        // holder later does not reach back to it.
        ConstrainedPoint target;
        holder->AddConstraintwithRestLengthofType(&target, 5.0f, ConstraintType::Distance);
        target.AddConstraintwithRestLengthofType(holder.get(), 5.0f, ConstraintType::Distance);
    }
    EXPECT_TRUE(holder->Constraints().empty());
    holder->Dispose(true);
    holder.reset();
}
