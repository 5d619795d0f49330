/*
 * Checks the bamboo tube, which takes a candy in at one opening and sends it out at the other, and
 * which a player can turn. A press near the centre starts a quarter turn that Update carries out
 * over time, while a press on the ring around it begins a drag that snaps to a quarter on release.
 * TryCatchCandy records the exit opening that ThrowCandy and ThrowParticlesOut later use, so a
 * catch, or an exit set by hand, comes first. The leaf burst is a particle system owned by a pool.
 */
#include "core/game/objects/bamboo_tube.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/leaf_particles.hpp"
#include "support/recording_render_backend.hpp"

#include <cmath>
#include <limits>
#include <memory>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::AnimationsPool;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::GameMain::BambooTube;
using Vinesnap::GameMain::LeafParticles;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

constexpr float Step = 0.016f;
constexpr float X = 400.0f;
constexpr float Y = 300.0f;

class BambooTubeTest : public Vinesnap::Testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        MathHelper::SeedSharedRandom(9);
        // Socket, two shells, leaf.
        textures.Add("obj_bamboo_tube", 4, 75, 75);
    }

    // Scale 1: the box is 75 wide, the openings 37.5 from the centre.
    std::unique_ptr<BambooTube> MakeTube(float angle = 0.0f, float scale = 1.0f) {
        return BambooTube::InitWithPositionAngle(Vector(X, Y), angle, scale);
    }

    static void Place(ConstrainedPoint& point, const Vector& position, const Vector& previous) {
        point.pos = position;
        point.prevPos = previous;
    }

    static bool Near(const Vector& a, const Vector& b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    }

    GameTextures textures;
};

TEST_F(BambooTubeTest, TubeOpensUpAndRightAndTurnsOnlyItsShells) {
    auto tube = MakeTube();
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->boundingBox.width, 75.0f);
    EXPECT_TRUE(tube->isRotated);
    EXPECT_EQ(tube->scaleX, 0.9f);
    EXPECT_EQ(tube->drawQuad, 0);
    EXPECT_EQ(tube->leftShell->drawQuad, 1);
    EXPECT_EQ(tube->rightShell->drawQuad, 2);
    // Y grows downward, so the upper opening has the smaller y. Each opening lies half the 75 wide
    // box from the centre.
    EXPECT_TRUE(Near(tube->holeA, Vector(X, Y - 37.5f))) << tube->holeA.ToString();
    EXPECT_TRUE(Near(tube->holeB, Vector(X + 37.5f, Y))) << tube->holeB.ToString();
    auto turned = MakeTube(90.0f);
    // A quarter turn moves the upper opening to the right and the right one to the bottom. The
    // tube's own rotation stays 0 because the socket does not turn; its shells carry the angle.
    EXPECT_EQ(turned->rotation, 0.0f);
    EXPECT_EQ(turned->leftShell->rotation, 90.0f);
    EXPECT_TRUE(Near(turned->holeA, Vector(X + 37.5f, Y)));
    EXPECT_TRUE(Near(turned->holeB, Vector(X, Y + 37.5f)));
    RecordingRenderBackend backend;
    turned->Draw();
    EXPECT_EQ(backend.draws.size(), 3u);
}

TEST_F(BambooTubeTest, ScaleBelowATenthIsATenth) {
    // NaN is neither below nor above 0.1, so a simple less-than check would let it through; this
    // case requires the minimum for it too.
    for (const float scale : {0.05f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto tube = MakeTube(0.0f, scale);
        EXPECT_EQ(tube->scale, 0.1f) << scale;
        EXPECT_FLOAT_EQ(tube->boundingBox.width, 7.5f);
    }
    GameTextures none;
    EXPECT_EQ(MakeTube(), nullptr);
}

struct PressCase {
    float distance;
    bool consumed;
    bool turns;
};

class BambooTubePressTest : public BambooTubeTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(BambooTubePressTest, MiddleTurnsRingDragsEdgesDoNeither) {
    auto tube = MakeTube();
    // The result says whether the ring took the press. A press in the middle starts a turn but
    // returns false and keeps no touch index. The limits 25 and 50 themselves belong to no zone.
    EXPECT_EQ(tube->HandleBambooTouchWithIndex(Vector(X + GetParam().distance, Y), 3), GetParam().consumed);
    EXPECT_EQ(tube->isRotating, GetParam().turns);
    EXPECT_EQ(tube->touchIndex, GetParam().consumed ? 3 : -1);
}

// w / 3 = 25 and w / 1.5 = 50.
INSTANTIATE_TEST_SUITE_P(BambooTubeZones, BambooTubePressTest,
                         ::testing::Values(PressCase{0.0f, false, true}, PressCase{24.9f, false, true},
                                           PressCase{25.0f, false, false}, PressCase{25.1f, true, false},
                                           PressCase{49.9f, true, false}, PressCase{50.0f, false, false},
                                           PressCase{80.0f, false, false}));

TEST_F(BambooTubeTest, TapTurnsAQuarterAt360PerSecondAndIgnoresPressesMeanwhile) {
    auto tube = MakeTube();
    EXPECT_FALSE(tube->HandleBambooTouchWithIndex(Vector(X, Y), 0));
    ASSERT_TRUE(tube->isRotating);
    EXPECT_EQ(tube->targetAngle, 90.0f);
    EXPECT_FALSE(tube->HandleBambooTouchWithIndex(Vector(X + 30.0f, Y), 1));
    EXPECT_EQ(tube->touchIndex, -1);
    tube->RotateBambooCounterClockwise();
    EXPECT_EQ(tube->targetAngle, 90.0f);
    // One update turns 360 * 0.016 = 5.76 degrees, so fifteen give 86.4. That is within 5 degrees
    // of 90, yet the tube still turns: the closeness is found at the next update, which sets the
    // angle to the target.
    for (int update = 0; update < 15; ++update) {
        tube->Update(Step);
    }
    EXPECT_TRUE(tube->isRotating);
    EXPECT_FLOAT_EQ(tube->currentAngle, 15 * 360.0f * Step);
    // Within 5 degrees: it lands on the quarter.
    tube->Update(Step);
    EXPECT_FALSE(tube->isRotating);
    EXPECT_EQ(tube->currentAngle, 90.0f);
    EXPECT_TRUE(Near(tube->holeA, Vector(X + 37.5f, Y)));
}

struct DragCase {
    float degrees;
    float target;
};

class BambooTubeDragTest : public BambooTubeTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(BambooTubeDragTest, ReleasedDragSnapsToTheNearestQuarter) {
    auto tube = MakeTube();
    ASSERT_TRUE(tube->HandleBambooTouchWithIndex(Vector(X + 40.0f, Y), 0));
    // In steps of 5 degrees round the centre, as a pointer moves.
    const float steps = std::fabs(GetParam().degrees) / 5.0f;
    for (int i = 1; i <= static_cast<int>(steps); ++i) {
        // The sign of the case sets the direction; with y pointing down a positive angle runs
        // clockwise.
        const float a = std::copysign(5.0f * static_cast<float>(i), GetParam().degrees) * 3.14159265f / 180.0f;
        tube->HandleBambooRotate(Vector(X + 40.0f * std::cos(a), Y + 40.0f * std::sin(a)));
    }
    EXPECT_NEAR(tube->currentAngle, GetParam().degrees, 1e-2f);
    // Cancel returns the target and starts the turn towards it. 70 goes to 90 and 25 back to 0,
    // while the halfway values 45 and -45 go away from zero.
    EXPECT_FLOAT_EQ(tube->HandleBambooCancel(), GetParam().target);
    EXPECT_TRUE(tube->isRotating);
    EXPECT_EQ(tube->touchIndex, -1);
    // The longest way left is 45 degrees, which takes about 8 updates, so 30 are more than enough.
    for (int update = 0; update < 30; ++update) {
        tube->Update(Step);
    }
    EXPECT_EQ(tube->currentAngle, GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(BambooTubeSnaps, BambooTubeDragTest,
                         ::testing::Values(DragCase{45.0f, 90.0f}, DragCase{25.0f, 0.0f}, DragCase{-45.0f, -90.0f},
                                           DragCase{-25.0f, 0.0f}, DragCase{70.0f, 90.0f}, DragCase{160.0f, 180.0f}));

TEST_F(BambooTubeTest, AngleHelpersFoldIntoAHalfTurn) {
    EXPECT_EQ(BambooTube::AngleTo180(190.0f), -170.0f);
    EXPECT_EQ(BambooTube::AngleTo180(180.0f), 180.0f);
    EXPECT_EQ(BambooTube::AngleTo180(-190.0f), 170.0f);
    EXPECT_EQ(BambooTube::AngleTo180(720.0f), 0.0f);
    EXPECT_FLOAT_EQ(BambooTube::GetRotateAngleForStartEndCenter(Vector(1, 0), Vector(0, 1), Vector(0, 0)), 90.0f);
}

TEST_F(BambooTubeTest, OnlyACandyMovingInwardIsCaughtAndLeavesByTheOtherOpening) {
    auto tube = MakeTube();
    // At the upper opening, falling in.
    ConstrainedPoint falling;
    // From 45 to 37 above the centre, so the candy closes in on the tube; the next one goes from
    // 30 to 37 and is refused.
    Place(falling, Vector(X, Y - 37.0f), Vector(X, Y - 45.0f));
    EXPECT_TRUE(tube->IsNearAHole(falling));
    ASSERT_TRUE(tube->TryCatchCandy(&falling));
    EXPECT_TRUE(Near(tube->exitHole, tube->holeB));
    // At the same place moving out.
    ConstrainedPoint rising;
    Place(rising, Vector(X, Y - 37.0f), Vector(X, Y - 30.0f));
    EXPECT_FALSE(tube->TryCatchCandy(&rising));
    // Not yet stepped: the last displacement says where it goes.
    ConstrainedPoint fresh;
    fresh.pos = Vector(X + 37.0f, Y);
    fresh.posDelta = Vector(-3.0f, 0.0f);
    ASSERT_TRUE(tube->TryCatchCandy(&fresh));
    EXPECT_TRUE(Near(tube->exitHole, tube->holeA));
    fresh.posDelta = Vector(3.0f, 0.0f);
    EXPECT_FALSE(tube->TryCatchCandy(&fresh));
    EXPECT_FALSE(tube->TryCatchCandy(nullptr));
    // Out of reach: 17.5 classic, 25 mobile.
    ConstrainedPoint far;
    // 20 above the opening and moving in: too far for 17.5 but within 25. The same tube accepts it
    // after the switch, so the reach is looked up at the time of the call.
    Place(far, Vector(X, Y - 37.5f - 20.0f), Vector(X, Y - 70.0f));
    EXPECT_FALSE(tube->TryCatchCandy(&far));
    ActivePhysicsConstants::SetMobilePhysics(true);
    EXPECT_TRUE(tube->TryCatchCandy(&far));
}

TEST_F(BambooTubeTest, ThrownCandyLeavesOutwardAtSevenAndAHalfPerStepWithNoForces) {
    // Scale 2 doubles both the distance of the openings, now 75 from the centre, and the exit
    // speed, 7.5 * 2 = 15 per step.
    auto tube = MakeTube(0.0f, 2.0f);
    ConstrainedPoint candy;
    Place(candy, Vector(X, Y - 70.0f), Vector(X, Y - 80.0f));
    ASSERT_TRUE(tube->TryCatchCandy(&candy));
    candy.forces[0] = Vector(5.0f, 5.0f);
    candy.highestForceIndex = 0;
    candy.v = Vector(10.0f, 10.0f);
    tube->ThrowCandy(&candy);
    EXPECT_TRUE(Near(candy.pos, Vector(X + 75.0f, Y)));
    EXPECT_TRUE(Near(candy.prevPos, Vector(X + 75.0f - 15.0f, Y)));
    EXPECT_EQ(candy.highestForceIndex, -1);
    EXPECT_EQ(candy.forces[0].x, 0.0f);
    EXPECT_EQ(candy.v.x, 0.0f);
    tube->ThrowCandy(nullptr);
}

TEST_F(BambooTubeTest, ExitAtTheCentreSendsTheCandyStraightUp) {
    auto tube = MakeTube();
    // With the exit at the centre there is no outward direction to work out. The throw falls back
    // to up: prevPos ends 7.5 below pos.
    tube->exitHole = Vector(X, Y);
    ConstrainedPoint candy;
    tube->ThrowCandy(&candy);
    EXPECT_TRUE(Near(candy.pos, Vector(X, Y)));
    EXPECT_TRUE(Near(candy.prevPos, Vector(X, Y + 7.5f)));
}

TEST_F(BambooTubeTest, LeavesBurstAtTheExitAndThePoolRemovesThemWhenDone) {
    auto tube = MakeTube();
    tube->exitHole = tube->holeB;
    AnimationsPool pool;
    tube->ThrowParticlesOut(nullptr);
    tube->ThrowParticlesOut(&pool);
    ASSERT_EQ(pool.ChildsCount(), 1);
    auto* leaves = static_cast<LeafParticles*>(pool.GetChild(0));
    EXPECT_EQ(leaves->particleCount, 5);
    EXPECT_TRUE(leaves->active);
    EXPECT_EQ(leaves->x, X + 37.5f);
    EXPECT_NEAR(leaves->angle, 0.0f, 1e-4f);
    pool.Update(Step);
    RecordingRenderBackend backend;
    pool.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].indices.size(), 30u);
    // The limit, 16 s of updates, ends the loop if the pool does not drop the system. The leaves
    // pointer is not used from here on, as it may dangle once the system is dropped.
    for (int update = 0; update < 1000 && pool.GetChild(0) != nullptr; ++update) {
        pool.Update(Step);
    }
    EXPECT_EQ(pool.GetChild(0), nullptr);
}

TEST_F(BambooTubeTest, LeavesAreStretchedFromTheLeafQuadAndTheirDriftDiesOut) {
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), "obj_bamboo_tube", -1);
    LeafParticles leaves;
    leaves.Init(5, -90.0f, image.get(), -50.0f);
    EXPECT_EQ(leaves.gravityXDecay, 50.0f);
    EXPECT_EQ(leaves.gravity.y, 75.0f);
    EXPECT_EQ(leaves.emissionRate, 100.0f);
    EXPECT_EQ(leaves.life, 5.0f);
    leaves.StartSystem(5);
    for (int i = 0; i < leaves.particleCount; ++i) {
        const auto& leaf = leaves.particles[static_cast<std::size_t>(i)];
        // The least height, 54, is above the greatest width, 48, so a leaf is longer than it is
        // wide although its quad is 75 by 75.
        EXPECT_GE(leaf.width, 24.0f);
        EXPECT_LE(leaf.width, 48.0f);
        EXPECT_GE(leaf.height, 54.0f);
        EXPECT_LE(leaf.height, 78.0f);
    }
    // 125 updates are 2 s, so the drift goes from -50 to -50 + 2 * 10 = -30.
    for (int update = 0; update < 125; ++update) {
        leaves.Update(Step);
    }
    // 10 per second toward 0 over two seconds.
    EXPECT_NEAR(leaves.gravity.x, -30.0f, 1e-2f);
    // Together 425 updates make 6.8 s, more than the 5 s that -50 needs at 10 per second. The
    // exact 0 shows that the drift stops there and does not swing to positive.
    for (int update = 0; update < 300; ++update) {
        leaves.Update(Step);
    }
    EXPECT_EQ(leaves.gravity.x, 0.0f);
}

} // namespace
