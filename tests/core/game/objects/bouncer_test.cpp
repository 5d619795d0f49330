/*
 * Checks a bar-shaped level object: the corners of its collision quad in two sizes, at two angles
 * and under both physics models, its bounce animation, and how position and quad shift together on
 * a belt or a path. The fixture registers a picture before a test builds a bar through Make, since
 * the build yields null without one. The parameterised suites derive from that fixture and so get
 * its textures and recorder too. The corner test picks the physics model before building, because
 * the half sizes it expects differ between the models.
 */
#include "core/game/objects/bouncer.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/log_capture.hpp"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

using ::testing::ElementsAreArray;
using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::Mover;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::Bouncer;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingObjectServices;

namespace {

class BouncerTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The animation test reaches quads 0 to 4 for size 1 and 5 to 9 for size 2, so ten quads
        // are enough for both.
        textures.Add("obj_bouncer", 10);
    }

    // Places the bar at (600, 400), the centre from which the corner expectations are computed.
    // When init refuses the size or finds no picture, the unique_ptr frees the unfinished object
    // and the caller gets null, so tests assert on the result before using it.
    std::unique_ptr<Bouncer> Make(int size, float angle) {
        auto bouncer = std::make_unique<Bouncer>();
        if (bouncer->InitWithPosXYWidthAndAngle(600.0f, 400.0f, size, angle) == nullptr) {
            return nullptr;
        }
        return bouncer;
    }

    GameTextures textures;
    RecordingObjectServices services;
};

// Neighbouring floats near 600 lie about 0.00006 apart, so a thousandth leaves room for rounding
// in the turned corners yet still catches a real shift.
void ExpectNear(const Vector& actual, const Vector& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// One bar and its expected extents. Size 1 without mobile physics has halves 97 and 5, so unturned
// it spans x 503 to 697 and y 395 to 405; the mobile bar is shorter and thicker, 530 to 670 by 385
// to 415.
struct CornerCase {
    float angle;
    int size;
    bool mobile;
    // Half the bar's length and half its thickness, along and across the unturned bar.
    float halfLength;
    float halfThickness;
};

class BouncerCornerTest : public BouncerTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(BouncerCornerTest, CollisionQuadIsTheBarTurnedAboutItsCentre) {
    const CornerCase& c = GetParam();
    ActivePhysicsConstants::SetMobilePhysics(c.mobile);
    const auto bouncer = Make(c.size, c.angle);
    ASSERT_NE(bouncer, nullptr);
    EXPECT_EQ(bouncer->isWide, c.size == 2);
    // At rest a bar shows the first of its size's five frames.
    EXPECT_EQ(bouncer->drawQuad, c.size == 2 ? 5 : 0);
    EXPECT_FALSE(bouncer->Bouncing());
    const float w = c.halfLength;
    const float h = c.halfThickness;
    // The cases hold literal angles, so the exact comparison is reliable. Any other angle falls
    // into the quarter-turn branch, so a case with, say, 45 degrees would need expectations of its
    // own.
    if (c.angle == 0.0f) {
        ExpectNear(bouncer->topLeft, Vector(600.0f - w, 400.0f - h));
        ExpectNear(bouncer->topRight, Vector(600.0f + w, 400.0f - h));
        ExpectNear(bouncer->bottomLeft, Vector(600.0f - w, 400.0f + h));
        ExpectNear(bouncer->bottomRight, Vector(600.0f + w, 400.0f + h));
    } else {
        // A quarter turn clockwise on screen: the bar stands 2h wide and 2w tall.
        ExpectNear(bouncer->topLeft, Vector(600.0f + h, 400.0f - w));
        // Corners keep the names they had on the unturned bar. With y pointing down, the turn
        // takes an offset (dx, dy) to (-dy, dx): the top right (97, -5) becomes (5, 97), which
        // lands at (605, 497).
        ExpectNear(bouncer->topRight, Vector(600.0f + h, 400.0f + w));
        ExpectNear(bouncer->bottomLeft, Vector(600.0f - h, 400.0f - w));
        ExpectNear(bouncer->bottomRight, Vector(600.0f - h, 400.0f + w));
    }
    EXPECT_NEAR(bouncer->angleRadians, c.angle * 3.14159265f / 180.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Bouncer, BouncerCornerTest,
    ::testing::Values(CornerCase{0.0f, 1, false, 97.0f, 5.0f}, CornerCase{0.0f, 2, false, 151.0f, 5.0f},
                      CornerCase{90.0f, 1, false, 97.0f, 5.0f}, CornerCase{90.0f, 2, false, 151.0f, 5.0f},
                      CornerCase{0.0f, 1, true, 70.0f, 15.0f}, CornerCase{0.0f, 2, true, 120.0f, 15.0f},
                      CornerCase{90.0f, 1, true, 70.0f, 15.0f}, CornerCase{90.0f, 2, true, 120.0f, 15.0f}));

// The picture is registered here, so the size alone is what makes the build fail.
TEST_F(BouncerTest, OnlySizesOneAndTwoMakeABar) {
    EXPECT_EQ(Make(0, 0.0f), nullptr);
    EXPECT_EQ(Make(3, 0.0f), nullptr);
    EXPECT_EQ(Make(-1, 0.0f), nullptr);
}

// Uses plain locals instead of the fixture, whose SetUp would register the picture. Size 1 is a
// valid size, so the missing picture is the only reason for the null, and it is logged once.
TEST(BouncerMissingAtlasTest, NoAtlasMakesNoBarAndSaysSo) {
    GameTextures textures;
    LogCapture logs;
    Bouncer bouncer;
    EXPECT_EQ(bouncer.InitWithPosXYWidthAndAngle(1.0f, 2.0f, 1, 0.0f), nullptr);
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
}

class BouncerAnimationTest : public BouncerTest, public ::testing::WithParamInterface<int> {};

TEST_P(BouncerAnimationTest, BounceShowsFiveFramesAndEndsOnTheRestQuad) {
    const int size = GetParam();
    const auto bouncer = Make(size, 30.0f);
    ASSERT_NE(bouncer, nullptr);
    const int rest = size == 2 ? 5 : 0;
    ASSERT_EQ(bouncer->TimelinesCount(), 1);
    ASSERT_NE(bouncer->GetTimeline(0), nullptr);
    EXPECT_EQ(bouncer->GetTimeline(0)->loopType, Timeline::LoopNone);

    bouncer->PlayTimeline(0);
    // The first entry is read straight after PlayTimeline, before time passes, so six updates give
    // seven entries. For size 2 they are 5, 6, 7, 8, 9, 5, 5; the repeated last value shows that
    // the bar stays at rest once the timeline has stopped.
    std::vector<int> shown{bouncer->drawQuad};
    for (int step = 0; step < 6; ++step) {
        bouncer->Update(0.04f);
        shown.push_back(bouncer->drawQuad);
    }
    EXPECT_THAT(shown, ElementsAreArray({rest, rest + 1, rest + 2, rest + 3, rest + 4, rest, rest}));
    EXPECT_EQ(bouncer->GetTimeline(0)->state, Timeline::StateStopped);
}

INSTANTIATE_TEST_SUITE_P(Bouncer, BouncerAnimationTest, ::testing::Values(1, 2));

TEST_F(BouncerTest, BeltMovesBelowAThousandthOfAUnitLeaveTheQuadWhereItWas) {
    const auto bouncer = Make(1, 0.0f);
    ASSERT_NE(bouncer, nullptr);
    const Vector before = bouncer->topLeft;

    // 600.0009 is a distinct float, not one that rounds to 600, so the exact comparison proves
    // that the small move was dropped.
    bouncer->SetBindPoint(Vector(600.0009f, 400.0f));
    EXPECT_EQ(bouncer->x, 600.0f);
    EXPECT_EQ(bouncer->topLeft.x, before.x);

    // x is back at 600, so only y differs. Its 0.0011 exceeds the threshold, and position and quad
    // both take the full move.
    bouncer->SetBindPoint(Vector(600.0f, 400.0011f));
    EXPECT_EQ(bouncer->y, 400.0011f);
    EXPECT_EQ(bouncer->topLeft.y, before.y + 0.0011f);
    EXPECT_EQ(bouncer->BindPoint().y, 400.0011f);
}

TEST_F(BouncerTest, BarOnAPathCarriesItsCollisionQuad) {
    const auto bouncer = Make(1, 0.0f);
    ASSERT_NE(bouncer, nullptr);
    bouncer->SetMover(Mover::FromPath("100,0", 300.0f, 0.0f, Vector(600.0f, 400.0f), 0.0f));
    ASSERT_NE(bouncer->GetMover(), nullptr);
    for (int step = 0; step < 10; ++step) {
        bouncer->Update(0.016f, false);
    }
    EXPECT_GT(bouncer->x, 600.0f);
    // Measured from wherever the path has brought the bar, so the check holds for any distance
    // travelled; 97 and 5 are the half sizes of a size 1 bar.
    ExpectNear(bouncer->topLeft, Vector(bouncer->x - 97.0f, bouncer->y - 5.0f));

    // Held, the bar and its quad stay.
    const float x = bouncer->x;
    bouncer->Update(0.016f, true);
    EXPECT_EQ(bouncer->x, x);
}

TEST_F(BouncerTest, AnswersTheBeltAsAPlainBouncer) {
    const auto bouncer = Make(1, 0.0f);
    ASSERT_NE(bouncer, nullptr);
    EXPECT_EQ(bouncer->Kind(), LevelObjectKind::Bouncer);
    EXPECT_EQ(bouncer->CollisionRadius(), 40.0f);
    ASSERT_NE(bouncer->AsSideSwitchAware(), nullptr);
    ASSERT_NE(bouncer->AsBindAware(), nullptr);
    // Called through the bind-aware view, yet the flag is read on the bar itself, so both must
    // refer to the same object.
    bouncer->AsBindAware()->WillBind();
    EXPECT_TRUE(bouncer->IsDrawnByTransporter);
    EXPECT_TRUE(services.sounds.empty());
}

} // namespace
