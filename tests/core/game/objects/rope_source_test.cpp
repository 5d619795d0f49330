/*
 * Checks the two sources that create ropes: one that catches a candy coming within its radius, and
 * a gun that fires a rope at it. The reach depends on the physics model, so tests pick the model
 * before building a source. A source that has attached goes through a timed fade, driven by
 * Update, before it is spent.
 */
#include "core/game/objects/rope_source.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/game/level_test.hpp"
#include "support/log_capture.hpp"

#include <cmath>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::GameMain::AutoRadiusSource;
using Vinesnap::GameMain::GunSource;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::Testing::LogCapture;

namespace {

using RopeSourceTest = Vinesnap::Testing::LevelTest;

// The counts fit half the radius, cut to a whole number and raised to an even one: 30 gives 15,
// then 16; 101.9 gives 50. Small radii stop at 8.
TEST_F(RopeSourceTest, ReachCircleHasAnEvenNumberOfPointsAtLeastEight) {
    const struct {
        float radius;
        int points;
    } cases[] = {{0.0f, 8}, {16.0f, 8}, {30.0f, 16}, {100.0f, 50}, {101.9f, 50}, {105.0f, 52}};
    for (const auto& c : cases) {
        const AutoRadiusSource source(c.radius, Vector(10.0f, 20.0f));
        EXPECT_EQ(source.pointCount, c.points) << c.radius;
        // Two floats per point, x then y.
        ASSERT_EQ(source.circlePoints.size(), static_cast<std::size_t>(2 * c.points));
        // The first point lies to the right of the centre.
        EXPECT_FLOAT_EQ(source.circlePoints[0], 10.0f + c.radius);
        EXPECT_FLOAT_EQ(source.circlePoints[1], 20.0f);
    }
}

struct ReachCase {
    bool mobile;
    float allowance;
};

class RopeSourceReachTest : public RopeSourceTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(RopeSourceReachTest, CatchesACandyWithinRadiusPlusTheAllowance) {
    ActivePhysicsConstants::SetMobilePhysics(GetParam().mobile);
    const float allowance = GetParam().allowance;
    const AutoRadiusSource source(90.0f, Vector(0.0f, 0.0f));
    // The limit itself counts as in range: with radius 90 and allowance 42, a distance of 132 is
    // caught and 132.01 is not.
    EXPECT_TRUE(source.InRange(Vector(0.0f, 0.0f), Vector(90.0f + allowance, 0.0f)));
    EXPECT_FALSE(source.InRange(Vector(0.0f, 0.0f), Vector(90.0f + allowance + 0.01f, 0.0f)));
    EXPECT_EQ(source.AttachRopeLength(), 90.0f + allowance);
    // Without a radius attribute the reach is the allowance alone.
    const AutoRadiusSource bare(0.0f, Vector(0.0f, 0.0f));
    EXPECT_TRUE(bare.InRange(Vector(0.0f, 0.0f), Vector(0.0f, allowance)));
    EXPECT_FALSE(bare.InRange(Vector(0.0f, 0.0f), Vector(0.0f, allowance + 0.5f)));
}

INSTANTIATE_TEST_SUITE_P(Models, RopeSourceReachTest,
                         ::testing::Values(ReachCase{false, 42.0f}, ReachCase{true, 45.0f}));

TEST_F(RopeSourceTest, SpentSourceFadesItsCircleForTwoThirdsOfASecond) {
    AutoRadiusSource source(90.0f, Vector(0.0f, 0.0f));
    EXPECT_TRUE(source.CanAttach());
    source.MarkAttached();
    int steps = 0;
    // CanAttach stays true during the fade and turns false at its end. The bound of 1000 keeps a
    // fade that never ends from hanging the test.
    while (source.CanAttach() && steps < 1000) {
        EXPECT_TRUE(source.ShouldDrawCircle());
        source.Update(0.016f);
        ++steps;
    }
    EXPECT_EQ(steps, 42); // 1 / 1.5 s = 41.7 steps of 0.016 s
    EXPECT_FALSE(source.ShouldDrawCircle());
    EXPECT_FALSE(source.fading);
}

// A radius that is too large is cut to the maximum, while NaN becomes 0; each logs one warning.
TEST_F(RopeSourceTest, AbsurdReachIsCappedWithAWarning) {
    LogCapture logs;
    const AutoRadiusSource huge(1.0e12f, Vector(0.0f, 0.0f));
    EXPECT_EQ(huge.radius, AutoRadiusSource::MaxRadius);
    EXPECT_EQ(huge.pointCount, 5000);
    const AutoRadiusSource broken(std::nanf(""), Vector(0.0f, 0.0f));
    EXPECT_EQ(broken.radius, 0.0f);
    EXPECT_EQ(logs.Count("ReachOutOfRange"), 2u);
}

// The distance is used as it is unless it is shorter than one link. The floor follows the level's
// rest length, hence 105 first and 90 after the change.
TEST_F(RopeSourceTest, GunRopeReachesTheCandyButIsAtLeastOneLink) {
    EXPECT_FLOAT_EQ(GunSource::RopeLengthFor(Vector(0.0f, 0.0f), Vector(0.0f, 500.0f)), 500.0f);
    EXPECT_FLOAT_EQ(GunSource::RopeLengthFor(Vector(0.0f, 0.0f), Vector(0.0f, 150.0f)), 150.0f);
    EXPECT_FLOAT_EQ(GunSource::RopeLengthFor(Vector(0.0f, 0.0f), Vector(0.0f, 40.0f)), 105.0f);
    LevelContext::SetRopeRestLength(90.0f);
    EXPECT_FLOAT_EQ(GunSource::RopeLengthFor(Vector(0.0f, 0.0f), Vector(0.0f, 40.0f)), 90.0f);
}

TEST_F(RopeSourceTest, FiredCupTurnsWithTheCandy) {
    GunSource gun;
    // The candy straight below the gun: the direction candy to gun points up (-90 degrees).
    gun.Fire(Vector(100.0f, 100.0f), Vector(100.0f, 400.0f), 30.0f);
    EXPECT_TRUE(gun.fired);
    EXPECT_NEAR(gun.launchAngle, 0.0f, 1e-4);
    EXPECT_NEAR(gun.cupAngle, 0.0f, 1e-4);
    // The cup turns by the change in the candy's rotation, 75 - 30 = 45; the candy's move from x
    // 100 to 120 adds nothing.
    gun.TrackFiredCup(Vector(120.0f, 400.0f), 75.0f);
    EXPECT_NEAR(gun.cupAngle, 45.0f, 1e-4);
}

} // namespace
