/*
 * Checks the trail of ants from its text to its drawing, then the rules by which ants take and
 * carry a candy. The text becomes numbers, pairs of numbers become points, and neighbouring points
 * become segments. An ant has just an offset along the whole trail, from which its position,
 * heading, size and colour follow; Update adds to the offset, then wraps it on a closed loop or
 * lets the ant go at the end of an open trail. The conveyor and candy rules at the end are plain
 * functions of their arguments and need no fixture.
 */
#include "core/game/objects/ants_path.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/ant_candy_interaction.hpp"
#include "core/game/objects/ant_conveyor_logic.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <chrono>
#include <string>
#include <vector>

using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::GameMain::AntCandyInteraction;
using Vinesnap::GameMain::AntConveyorLogic;
using Vinesnap::GameMain::AntsPath;
using Vinesnap::GameMain::AntsPathSegment;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// Seconds per update. At the usual speed of 100 an ant moves 1.6 units each time.
constexpr float Step = 0.016f;
// A square loop of side 100 from the element's position.
constexpr const char* Square = "100,0,100,100,0,100,0,0";

class AntsPathTest : public Vinesnap::Testing::LevelTest {
protected:
    // The shared random source is seeded so that each run is the same. The textures have to be
    // there before a trail is built, since the trail takes the hole's width from them.
    void SetUp() override {
        LevelTest::SetUp();
        MathHelper::SeedSharedRandom(5);
        // Six frames, then the hole (quad 6), all 32 x 32.
        textures.Add("obj_ant", 7);
    }

    GameTextures textures;
};

// The expected values include the leading 0, 0 of the element's own position, which the parser
// puts before the numbers of the text.
struct ParseCase {
    const char* name;
    const char* text;
    std::vector<float> values;
    std::size_t segments;
};

class AntsPathParseTest : public AntsPathTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(AntsPathParseTest, ReadsFiniteNumbersAndSkipsOtherPieces) {
    const AntsPath trail(Vector(0, 0), GetParam().text, 100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(trail.pathValues, GetParam().values);
    EXPECT_EQ(trail.segments.size(), GetParam().segments);
}

// Pieces that are not finite numbers are dropped one at a time, before pairs are formed.
// "abc,1,2,3" therefore keeps 1, 2, 3 and pairs them as (1, 2); the 3 stays in the values but has
// no partner and gives no segment. An empty text leaves the origin alone, so there is no segment.
INSTANTIATE_TEST_SUITE_P(
    AntsPathTexts, AntsPathParseTest,
    ::testing::Values(ParseCase{"Empty", "", {0, 0}, 0}, ParseCase{"ZeroPair", "0,0", {0, 0, 0, 0}, 1},
                      ParseCase{"LeadingPlus", "+5,3", {0, 0, 5, 3}, 1},
                      ParseCase{"Blanks", " 3 , 4 ", {0, 0, 3, 4}, 1},
                      ParseCase{"Exponent", "1.5e1,-2", {0, 0, 15, -2}, 1},
                      ParseCase{"WordShiftsThePairs", "abc,1,2,3", {0, 0, 1, 2, 3}, 1},
                      ParseCase{"NotANumber", "nan,1,2", {0, 0, 1, 2}, 1},
                      ParseCase{"InfiniteAndOverflowing", "inf,-infinity,1e999,1,2", {0, 0, 1, 2}, 1},
                      ParseCase{"DoubleSign", "+-5,1,2", {0, 0, 1, 2}, 1},
                      ParseCase{"EmptyPieces", "1,,2,3,4", {0, 0, 1, 2, 3, 4}, 2}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST_F(AntsPathTest, PathNumbersAreRelativeToTheElementAndScaled) {
    const AntsPath trail(Vector(10, 20), "100,0", 50.0f, 7.0f, 9.0f, 2.0f);
    ASSERT_EQ(trail.segments.size(), 1u);
    const AntsPathSegment& segment = *trail.segments[0];
    // Position times scale plus offset: 10 * 2 + 7 = 27 and, for y, 20 * 2 + 9 = 49. The path
    // number is scaled as well, so the end lies at 27 + 100 * 2 = 227.
    EXPECT_EQ(segment.start.x, 27.0f);
    EXPECT_EQ(segment.start.y, 49.0f);
    EXPECT_EQ(segment.end.x, 227.0f);
    EXPECT_EQ(segment.length, 200.0f);
    // 13.5 at scale 1, doubled here. The speed below is not scaled.
    EXPECT_EQ(segment.halfWidth, 27.0f);
    EXPECT_EQ(segment.velocity.x, 50.0f);
    EXPECT_EQ(segment.path, &trail);
    EXPECT_TRUE(segment.enabled);
}

TEST_F(AntsPathTest, ZeroPairGivesOneSegmentOfNoLengthAndNoAnts) {
    const AntsPath trail(Vector(0, 0), "0,0", 100.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(trail.segments.size(), 1u);
    const AntsPathSegment& segment = *trail.segments[0];
    EXPECT_EQ(segment.length, 0.0f);
    // A segment of no length has no direction, so the speed of 100 gives no movement, and dividing
    // by the length must not leave a NaN.
    EXPECT_EQ(segment.velocity.x, 0.0f);
    EXPECT_EQ(segment.velocity.y, 0.0f);
    EXPECT_EQ(AntsPath::SegmentDirection(segment).x, 0.0f);
    // Even its own point, with the extension, does not count as on the segment.
    EXPECT_FALSE(segment.ContainsPoint(Vector(0, 0), true));
    EXPECT_EQ(trail.antCount, 0);
    EXPECT_TRUE(trail.ants.empty());
}

TEST_F(AntsPathTest, ClosedLoopKeepsWhiteFullSizeAntsCirclingWithoutHoles) {
    AntsPath trail(Vector(0, 0), Square, 100.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(trail.isClosed);
    // On a loop the first and last segments are linked to each other, so going on from the last
    // one leads back to the first.
    EXPECT_EQ(trail.segments.front()->previous, trail.segments.back().get());
    EXPECT_EQ(trail.segments.back()->next, trail.segments.front().get());
    EXPECT_EQ(trail.startHole, nullptr);
    EXPECT_EQ(trail.totalLength, 400.0f);
    // One ant per 35 units: 400 / 35 = 11.4, rounded down.
    ASSERT_EQ(trail.antCount, 11);
    // 300 updates cover 480 units, more than the loop's 400, so each ant passes the closing point
    // at least once.
    for (int update = 0; update < 300; ++update) {
        trail.Update(Step);
    }
    ASSERT_EQ(trail.ants.size(), 11u);
    for (const AntsPath::Ant& ant : trail.ants) {
        EXPECT_GE(ant.offset, 0.0f);
        EXPECT_LT(ant.offset, 400.0f);
        EXPECT_EQ(ant.sprite->color.a, 1.0f);
        EXPECT_EQ(ant.sprite->color.r, 1.0f);
        EXPECT_FLOAT_EQ(ant.sprite->scaleY, ant.sizeFactor);
        // Mirrored.
        EXPECT_FLOAT_EQ(ant.sprite->scaleX, -ant.sizeFactor);
        EXPECT_GE(ant.sizeFactor, 0.8f);
        EXPECT_LE(ant.sizeFactor, 1.2f);
    }
    RecordingRenderBackend backend;
    trail.Draw();
    // One draw for each ant and none for holes.
    EXPECT_EQ(backend.draws.size(), 11u);
}

TEST_F(AntsPathTest, HugeStepOnAClosedLoopWrapsInOneGo) {
    // One step covers about 1.6e28 units. Taking off 400 at a time would never end, since 400 is
    // lost in the rounding of a float that large, so the wrap has to use a remainder. The time
    // limit only serves to catch such a loop.
    AntsPath trail(Vector(0, 0), Square, 1e30f, 0.0f, 0.0f, 1.0f);
    const auto started = std::chrono::steady_clock::now();
    trail.Update(Step);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    for (const AntsPath::Ant& ant : trail.ants) {
        EXPECT_GE(ant.offset, 0.0f);
        EXPECT_LT(ant.offset, 400.0f);
    }
}

TEST_F(AntsPathTest, TrailIsCappedAtTwoThousandAntsWithAWarning) {
    LogCapture logs;
    const AntsPath trail(Vector(0, 0), "1e9,0", 100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(trail.antCount, AntsPath::MaxAnts);
    EXPECT_EQ(trail.ants.size(), 2000u);
    const auto warnings = logs.WithName("TooManyAnts");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Category, "Game.Ants");
    EXPECT_EQ(warnings[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
    // The warning reports the number wanted before the cap: 1e9 / 35, rounded down.
    EXPECT_EQ(warnings[0].Field("Count"), "28571428");
    // Below the cap nothing is said.
    logs.Clear();
    const AntsPath small(Vector(0, 0), "350,0", 100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(logs.Count("TooManyAnts"), 0u);
}

// The size and alpha expected at one offset along the trail.
struct FadeCase {
    float offset;
    float scale;
    float alpha;
};

class AntsPathFadeTest : public AntsPathTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(AntsPathFadeTest, AntsFadeAndShrinkWithinFifteenOfAHole) {
    // 350 long; the hole is 32 wide, so ants start 16 before the first point.
    const AntsPath trail(Vector(0, 0), "350,0", 100.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_FALSE(trail.isClosed);
    ASSERT_EQ(trail.startHoleHalfWidth, 16.0f);
    // The fade runs over 15 units from each end. At -8.5 an ant is 7.5 past the start at -16, half
    // way, so its alpha is 0.5 and its scale 0.2 + 0.8 * 0.5 = 0.6. At 344 it is 6 before the end
    // at 350, which gives 6 / 15 = 0.4.
    EXPECT_FLOAT_EQ(trail.ScaleForOffset(GetParam().offset), GetParam().scale);
    const auto colour = trail.ColorForOffset(GetParam().offset);
    EXPECT_FLOAT_EQ(colour.a, GetParam().alpha);
    // The colour channels fall together with the alpha.
    EXPECT_FLOAT_EQ(colour.g, GetParam().alpha);
}

INSTANTIATE_TEST_SUITE_P(AntsPathHoles, AntsPathFadeTest,
                         ::testing::Values(FadeCase{-16.0f, 0.2f, 0.0f}, FadeCase{-8.5f, 0.6f, 0.5f},
                                           FadeCase{-1.0f, 1.0f, 1.0f}, FadeCase{175.0f, 1.0f, 1.0f},
                                           FadeCase{335.0f, 1.0f, 1.0f}, FadeCase{344.0f, 0.2f + 0.8f * 6 / 15, 0.4f},
                                           FadeCase{350.0f, 0.2f, 0.0f}));

TEST_F(AntsPathTest, OpenTrailHasHolesAndSpawnsOneAntPerThirtyFiveUnits) {
    AntsPath trail(Vector(0, 0), "350,0", 100.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_NE(trail.startHole, nullptr);
    ASSERT_NE(trail.endHole, nullptr);
    EXPECT_EQ(trail.startHole->x, -16.0f);
    EXPECT_EQ(trail.endHole->x, 350.0f);
    // 350 / 35 = 10 ants, the hindmost of them in the start hole and still invisible.
    ASSERT_EQ(trail.ants.size(), 10u);
    EXPECT_EQ(trail.ants.front().offset, -16.0f);
    EXPECT_EQ(trail.ants.front().sprite->color.a, 0.0f);
    // 21 updates move the ants 33.6 units, just short of the 35 that let the next one out.
    for (int update = 0; update < 21; ++update) {
        trail.Update(Step);
    }
    EXPECT_EQ(trail.ants.size(), 10u);
    // The hindmost ant is now 35 in: one more comes out 35 behind it.
    trail.Update(Step);
    ASSERT_EQ(trail.ants.size(), 11u);
    // After 22 updates the hindmost ant is at 19.2. The new one is placed 35 behind it, at -15.8,
    // and not at the hole's -16, so the spacing stays even whatever the step.
    EXPECT_NEAR(trail.ants.back().offset, -16.0f + 22 * 1.6f - 35.0f, 1e-3f);
    // The foremost reaches the end hole and goes.
    for (int update = 0; update < 10; ++update) {
        trail.Update(Step);
    }
    EXPECT_EQ(trail.ants.size(), 10u);
    RecordingRenderBackend backend;
    trail.Draw();
    // Ten ants and the two holes.
    EXPECT_EQ(backend.draws.size(), 12u);
}

TEST_F(AntsPathTest, EmptiedOpenTrailSpawnsNothing) {
    AntsPath trail(Vector(0, 0), "350,0", 100.0f, 0.0f, 0.0f, 1.0f);
    // One step of 1000 units carries all the ants past the end at 350. New ants are spaced from
    // the hindmost one, so with none left nothing more comes out.
    trail.Update(10.0f);
    EXPECT_TRUE(trail.ants.empty());
    for (int update = 0; update < 100; ++update) {
        trail.Update(Step);
    }
    EXPECT_TRUE(trail.ants.empty());
}

TEST_F(AntsPathTest, PositionsContinueBeyondBothEnds) {
    const AntsPath trail(Vector(0, 0), "100,0,100,100", 100.0f, 0.0f, 0.0f, 1.0f);
    // Offsets outside the trail continue the first or last segment in a straight line: the trail
    // is 200 long, so 250 is 50 past (100, 100), at y 150.
    EXPECT_EQ(trail.PositionForOffset(-10.0f).x, -10.0f);
    EXPECT_EQ(trail.PositionForOffset(150.0f).y, 50.0f);
    EXPECT_EQ(trail.PositionForOffset(250.0f).y, 150.0f);
    EXPECT_EQ(trail.SegmentForOffset(99.0f), trail.segments[0].get());
    // An offset right on a corner belongs to the segment that starts there; the end of the last
    // segment belongs to none.
    EXPECT_EQ(trail.SegmentForOffset(100.0f), trail.segments[1].get());
    EXPECT_EQ(trail.SegmentForOffset(200.0f), nullptr);
    // Without segments there is nothing to continue, so the position stays at the origin and the
    // angle at 0.
    const AntsPath none(Vector(0, 0), "", 100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(none.PositionForOffset(5.0f).x, 0.0f);
    EXPECT_EQ(none.AngleDegForOffset(5.0f), 0.0f);
}

TEST_F(AntsPathTest, HeadingTurnsHalfWayAtEachCorner) {
    const AntsPath trail(Vector(0, 0), Square, 100.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(trail.AngleDegForOffset(50.0f), 0.0f);
    EXPECT_FLOAT_EQ(trail.AngleDegForOffset(100.0f), 45.0f);
    // The turn is spread from 15 before the corner to 15 after it: 92.5 is a quarter of the way
    // from 85 to 115, and a quarter of 90 is 22.5.
    EXPECT_FLOAT_EQ(trail.AngleDegForOffset(92.5f), 22.5f);
    // Last side (270) toward the first (0) across the closing corner, the short way round.
    EXPECT_FLOAT_EQ(trail.AngleDegForOffset(392.5f), 270.0f + 90.0f * 0.25f);
    // The angle takes the shorter way and is not brought back into 0 to 360: from 350 to 10 means
    // up to 370, half way at 360. Going from 0 to 190 means 170 backwards, hence -170 below.
    EXPECT_FLOAT_EQ(AntsPath::LerpAngleDeg(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(AntsPath::LerpAngleDeg(10.0f, 350.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(AntsPath::LerpAngleDeg(0.0f, 180.0f, 1.0f), 180.0f);
    EXPECT_FLOAT_EQ(AntsPath::LerpAngleDeg(0.0f, 190.0f, 1.0f), -170.0f);
}

TEST_F(AntsPathTest, SegmentContainsPointsWithinItsHalfWidthAndExtendedBeyondItsEnds) {
    AntsPathSegment segment;
    // A segment can be set up alone, without a trail. At scale 1 its half width is 13.5.
    segment.SetupWithStartPointEndPointSpeed(Vector(0, 0), Vector(100, 0), 10.0f, 1.0f);
    struct Case {
        Vector point;
        bool plain;
        bool extended;
    };
    // The extension adds the half width beyond both ends and keeps square corners: (113.5, 5) is
    // inside although it is about 14.4 from the end point, so a rounded cap would have left it
    // out.
    const Case cases[] = {{{50, 13.5f}, true, true},   {{50, -13.6f}, false, false}, {{0, 0}, true, true},
                          {{100, 0}, true, true},      {{-5, 0}, false, true},       {{-13.5f, 0}, false, true},
                          {{-13.6f, 0}, false, false}, {{113.5f, 5}, false, true},   {{113.6f, 0}, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(segment.ContainsPoint(c.point, false), c.plain) << c.point.ToString();
        EXPECT_EQ(segment.ContainsPoint(c.point, true), c.extended) << c.point.ToString();
    }
    const Vector nearest =
        AntsPathSegment::GetPointOnSegmentFromPointtoPointnearestToPoint(Vector(0, 0), Vector(100, 0), Vector(150, 9));
    // The foot of the perpendicular would be at x 150, beyond the segment, so the end point is the
    // nearest.
    EXPECT_EQ(nearest.x, 100.0f);
    EXPECT_EQ(nearest.y, 0.0f);
    // When both ends are the same, that point is the answer, without a division by the zero
    // length.
    EXPECT_EQ(
        AntsPathSegment::GetPointOnSegmentFromPointtoPointnearestToPoint(Vector(3, 4), Vector(3, 4), Vector(9, 9)).x,
        3.0f);
}

TEST(AntConveyorLogic, FollowEasesForPointOneFiveSecondsThenLocks) {
    const Vector current(0, 0);
    const Vector target(100, 0);
    // Until 0.15 s each call covers 30 percent of what is left, whatever the time: 30 of 100 here.
    EXPECT_FLOAT_EQ(AntConveyorLogic::ComputeCarrierFollowPosition(current, target, 0.1f, 2.0f).x, 30.0f);
    EXPECT_EQ(AntConveyorLogic::ComputeCarrierFollowPosition(current, target, 0.15f, 2.0f).x, 100.0f);
    // Within the snap distance of 2 the position locks onto the target at once, even at time 0.
    // From 97.9 the 2.1 left is just too much, so it still eases, to 98.53.
    EXPECT_EQ(AntConveyorLogic::ComputeCarrierFollowPosition(Vector(98, 0), target, 0.0f, 2.0f).x, 100.0f);
    EXPECT_FLOAT_EQ(AntConveyorLogic::ComputeCarrierFollowPosition(Vector(97.9f, 0), target, 0.0f, 2.0f).x,
                    97.9f + 2.1f * 0.3f);
}

TEST(AntConveyorLogic, TouchZoneExcludesItsRightAndBottomEdges) {
    const Vector centre(100, 100);
    // The zone is a square of 30 each way: 70 <= x < 130, and the same for y. Two zones side by
    // side therefore never both claim a point on their shared edge.
    EXPECT_TRUE(AntConveyorLogic::IsPointInCarrierTouchZone(Vector(70, 70), centre, 30.0f));
    EXPECT_FALSE(AntConveyorLogic::IsPointInCarrierTouchZone(Vector(130, 100), centre, 30.0f));
    EXPECT_FALSE(AntConveyorLogic::IsPointInCarrierTouchZone(Vector(100, 130), centre, 30.0f));
    EXPECT_TRUE(AntConveyorLogic::IsPointInCarrierTouchZone(Vector(129.9f, 129.9f), centre, 30.0f));
}

TEST(AntCandyInteraction, AntsTakeOnlyAFreeCandyOnAnEnabledSegment) {
    // The one set accepted here: the first, second and fifth flags true, the others false.
    EXPECT_TRUE(AntCandyInteraction::CanAttach(true, true, false, false, true, false, false, false, false));
    // Each flag alone refuses.
    const bool refusing[9][9] = {
        {false, true, false, false, true, false, false, false, false},
        {true, false, false, false, true, false, false, false, false},
        {true, true, true, false, true, false, false, false, false},
        {true, true, false, true, true, false, false, false, false},
        {true, true, false, false, false, false, false, false, false},
        {true, true, false, false, true, true, false, false, false},
        {true, true, false, false, true, false, true, false, false},
        {true, true, false, false, true, false, false, true, false},
        {true, true, false, false, true, false, false, false, true},
    };
    // Row i is the accepted set with flag i turned round, so a rule dropped from CanAttach shows
    // up in its own row. A new flag needs a new column and a new row.
    for (const auto& f : refusing) {
        EXPECT_FALSE(AntCandyInteraction::CanAttach(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]));
    }
}

} // namespace
