/*
 * Pins down the behaviour of a single belt, from the bare wrap arithmetic through the scrolling
 * surface to the belt that carries items. A shift counts toward the start end: an item's position
 * falls by it while the surface offset grows by it. On a 600 belt items live between 18 and 582,
 * and one that passes a margin reappears 564 away. An automatic belt gets its shift from speed
 * times step, a manual one from the pointer, then from coasting and at rest from alignment. A drag
 * needs a press first, and its touch index must match from press to release.
 */
#include "core/game/objects/conveyor_belt.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/belt_fixture.hpp"
#include "core/game/objects/conveyor_belt_visual.hpp"
#include "core/game/objects/transporter_movement.hpp"
#include "support/recording_render_backend.hpp"

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::GameMain::ConveyorBelt;
using Vinesnap::GameMain::ConveyorBeltVisual;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::GameMain::TransporterMovement;
using Vinesnap::GameMain::TransporterMovementResult;
using Vinesnap::Testing::BeltTest;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::TestBeltItem;

namespace {

// Seconds per update. The expected distances follow from it: speed 500 gives 8 per update, speed
// 250 gives 4, and the alignment speed of 240 gives 3.84.
constexpr float Step = 0.016f;
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// ---- TransporterMovement ----

struct MoveCase {
    const char* name;
    float position;
    float shift;
    float length;
    float expectedPosition;
    // Signed: positive for wraps past the start margin, negative for wraps past the far one.
    int expectedWraps;
    // 0 in the half by the start end, 1 in the far half.
    int expectedSide;
    // Taken from the nearer end, so position 350 on a 600 belt gives 250.
    float expectedDistance;
};

class TransporterMovementTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(TransporterMovementTest, MovesAndWrapsPastTheMargins) {
    const MoveCase& c = GetParam();
    // The last argument is the margin at both ends, and the shift is subtracted. For three spans:
    // 300 - 1702 = -1402, and adding 3 x 564 = 1692 gives 290. A position exactly on a margin has
    // not passed it: 19 - 1 = 18 stays, while 18 - 1 = 17 becomes 581.
    const TransporterMovementResult r = TransporterMovement::Move(c.position, c.shift, c.length, 18.0f);
    EXPECT_FLOAT_EQ(r.Position, c.expectedPosition);
    EXPECT_EQ(r.Wraps, c.expectedWraps);
    EXPECT_EQ(r.Side, c.expectedSide);
    // At length 36 the two margins meet and the span is 0, so there is nothing to wrap by: 10 -
    // 100 = -90 is returned as it is, and the distance is negative too.
    EXPECT_FLOAT_EQ(r.DistanceToEnd, c.expectedDistance);
}

// Span of a 600 belt: 564.
INSTANTIATE_TEST_SUITE_P(
    TransporterMovement, TransporterMovementTest,
    ::testing::Values(MoveCase{"NoWrap", 300.0f, 50.0f, 600.0f, 250.0f, 0, 0, 250.0f},
                      MoveCase{"BackwardIntoFarHalf", 250.0f, -100.0f, 600.0f, 350.0f, 0, 1, 250.0f},
                      MoveCase{"OnePastTheStartMargin", 18.0f, 1.0f, 600.0f, 581.0f, 1, 1, 19.0f},
                      MoveCase{"ExactlyOnTheMarginStays", 19.0f, 1.0f, 600.0f, 18.0f, 0, 0, 18.0f},
                      MoveCase{"PastTheFarMarginIsNegative", 580.0f, -5.0f, 600.0f, 21.0f, -1, 0, 21.0f},
                      MoveCase{"ThreeSpansInOneStep", 300.0f, 1702.0f, 600.0f, 290.0f, 3, 0, 290.0f},
                      MoveCase{"ThreeSpansBackward", 300.0f, -1702.0f, 600.0f, 310.0f, -3, 1, 290.0f},
                      MoveCase{"ShortBeltNeverWraps", 10.0f, 100.0f, 36.0f, -90.0f, 0, 0, -90.0f}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST(TransporterMovement, NotANumberGivesNoWrap) {
    const TransporterMovementResult r = TransporterMovement::Move(300.0f, NaN, 600.0f, 18.0f);
    // Comparisons with NaN are false, so neither margin counts as passed. The NaN itself comes
    // through in the position.
    EXPECT_EQ(r.Wraps, 0);
    EXPECT_TRUE(std::isnan(r.Position));
}

TEST(TransporterMovement, HugeAndInfiniteShiftsReturnAtOnceWithSaturatedWraps) {
    // A loop of single wraps would take 1e27 rounds for the first and never end for the second.
    const auto started = std::chrono::steady_clock::now();
    const TransporterMovementResult huge = TransporterMovement::Move(300.0f, 1e30f, 600.0f, 18.0f);
    const TransporterMovementResult infinite = TransporterMovement::Move(300.0f, Inf, 600.0f, 18.0f);
    const TransporterMovementResult backward = TransporterMovement::Move(300.0f, -Inf, 600.0f, 18.0f);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // 1e30 / 564 is about 1.8e27, far beyond an int, and converting such a float directly would be
    // undefined behaviour. The count has to be limited before the conversion.
    EXPECT_EQ(huge.Wraps, std::numeric_limits<int>::max());
    EXPECT_EQ(infinite.Wraps, std::numeric_limits<int>::max());
    // The lower limit is minus the largest int and not the smallest int, so both directions
    // saturate at the same size.
    EXPECT_EQ(backward.Wraps, -std::numeric_limits<int>::max());
}

// ---- ConveyorBeltVisual ----

class ConveyorBeltVisualTest : public BeltTest {};

TEST_F(ConveyorBeltVisualTest, OffsetStaysWithinTheSurfaceForAnyFiniteShiftAndIgnoresOthers) {
    ConveyorBeltVisual surface(64.0f, 100.0f, 0);
    ASSERT_EQ(surface.tileLength, 32.0f);
    surface.Move(110.0f);
    // 110 > 100: one tile back.
    EXPECT_FLOAT_EQ(surface.scrollOffset, 78.0f);
    // 78 - 90 = -12 lies below the surface, so one tile is added and 20 remains; the next move
    // gives -1 and then 31. Jumps by whole tiles do not show, because the pattern repeats every
    // 32.
    surface.Move(-90.0f);
    EXPECT_FLOAT_EQ(surface.scrollOffset, 20.0f);
    surface.Move(-21.0f);
    EXPECT_FLOAT_EQ(surface.scrollOffset, 31.0f);
    // At this size neighbouring floats lie thousands of units apart, so an exact offset means
    // nothing and only the range is checked.
    surface.Move(1e12f);
    EXPECT_GE(surface.scrollOffset, 0.0f);
    EXPECT_LE(surface.scrollOffset, 100.0f);
    // An infinite or NaN shift added to the offset would spoil it for good, so such moves must
    // leave the old value untouched.
    const float kept = surface.scrollOffset;
    surface.Move(Inf);
    surface.Move(-Inf);
    surface.Move(NaN);
    EXPECT_EQ(surface.scrollOffset, kept);
}

TEST_F(ConveyorBeltVisualTest, DrawsASqueezedTileAtTheTopWholeTilesAndASqueezedRest) {
    ConveyorBeltVisual surface(64.0f, 100.0f, 0);
    surface.Move(10.0f);
    RecordingRenderBackend backend;
    surface.Draw();
    // 10 squeezed, whole tiles at 10, 42, then 74..100 squeezed to 26.
    ASSERT_EQ(backend.draws.size(), 4u);
    const auto span = [&](std::size_t i) {
        // Start beyond any real coordinate, so the first vertex replaces both bounds.
        float top = 1e9f;
        float bottom = -1e9f;
        for (const auto& v : backend.draws[i].vertices) {
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        return std::pair{top, bottom};
    };
    EXPECT_NEAR(span(0).first, 0.0f, 0.01f);
    EXPECT_NEAR(span(0).second, 10.0f, 0.01f);
    EXPECT_NEAR(span(1).first, 10.0f, 0.01f);
    EXPECT_NEAR(span(2).first, 42.0f, 0.01f);
    EXPECT_NEAR(span(3).first, 74.0f, 0.01f);
    EXPECT_NEAR(span(3).second, 100.0f, 0.01f);
    // One tile image serves all the draws. The scale that squeezed the last piece has to be put
    // back, or the next whole tile would come out short.
    EXPECT_EQ(surface.Tile()->scaleY, 1.0f);
}

TEST_F(ConveyorBeltVisualTest, ArrowRidesOnEveryTileAndTurnsForTheOtherDirection) {
    ConveyorBeltVisual plain(64.0f, 64.0f, 0);
    EXPECT_EQ(plain.Arrow(), nullptr);
    ConveyorBeltVisual forward(64.0f, 64.0f, 1);
    // The third argument gives the direction: 0 makes no arrow, and the sign decides which way it
    // points.
    ConveyorBeltVisual backward(64.0f, 64.0f, -1);
    ASSERT_NE(forward.Arrow(), nullptr);
    EXPECT_EQ(forward.Arrow()->rotation, 0.0f);
    EXPECT_EQ(backward.Arrow()->rotation, 180.0f);
    EXPECT_EQ(forward.Arrow()->drawQuad, 5);
    // At offset 0 a surface of 64 holds exactly two tiles of 32 with no squeezed pieces, which
    // leaves two tile draws and two arrow draws.
    RecordingRenderBackend backend;
    forward.Draw();
    // Two tiles, each with its arrow.
    EXPECT_EQ(backend.draws.size(), 4u);
}

// ---- ConveyorBelt ----

class ConveyorBeltTest : public BeltTest {};

TEST_F(ConveyorBeltTest, InitializeBuildsTheTwelvePiecesInOrderAndTurnsAboutTheStartEnd) {
    auto belt = MakeBelt(false, 100.0f, 30.0f);
    // Screen y grows downward, so a belt raised by 30 degrees is stored with rotation -30.
    EXPECT_EQ(belt->rotation, -30.0f);
    // Counted from the middle of the 600 wide element: half the length back is the start end, the
    // point that stays put when the belt turns.
    EXPECT_EQ(belt->rotationCenterX, -300.0f);
    EXPECT_EQ(belt->width, 600);
    EXPECT_EQ(belt->height, 80);
    // Leaves 564 units between the margins, the length the side pieces are stretched to below.
    EXPECT_EQ(belt->endMargin, 18.0f);
    ASSERT_EQ(belt->ChildsCount(), 1);
    // The pieces sit in a holder turned by 90 degrees, so the belt's length is the holder's height
    // and the width and height swap.
    BaseElement* holder = belt->GetChild(0);
    EXPECT_EQ(holder->rotation, 90.0f);
    EXPECT_EQ(holder->width, 80);
    EXPECT_EQ(holder->height, 600);
    ASSERT_EQ(holder->ChildsCount(), 12);
    // Quad (or -1 for the surface), y offset, x scale, y scale; the pictures are 32 x 32.
    struct Piece {
        int quad;
        float y;
        // Scales are the wanted size over the 32 of the picture: 564 / 32 fills the length between
        // the margins. A negative scale mirrors the same picture for the opposite side or end.
        float xScale;
        float yScale;
    };
    const Piece expected[] = {{2, 0, 70.0f / 32, 600.0f / 32},
                              {0, 18, 48.0f / 32, 1},
                              {0, -18, 48.0f / 32, 1},
                              {3, 0, -1, 564.0f / 32},
                              {3, 0, 1, 564.0f / 32},
                              {1, 18, 1, 1},
                              {1, 18, -1, 1},
                              {1, -18, -1, -1},
                              {1, -18, 1, -1},
                              {-1, 0, 1, 1},
                              {6, 0, 64.0f / 32, 1},
                              {6, 0, 64.0f / 32, -1}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        BaseElement* child = holder->GetChild(i);
        // The surface is matched by address and leaves the loop body early, because the cast to
        // Image below is unchecked.
        if (expected[i].quad == -1) {
            EXPECT_EQ(child, belt->visual);
            EXPECT_EQ(belt->visual->width, 64);
            EXPECT_EQ(belt->visual->height, 600);
            ASSERT_NE(belt->visual->Arrow(), nullptr);
            continue;
        }
        auto* piece = static_cast<Image*>(child);
        EXPECT_EQ(piece->drawQuad, expected[i].quad);
        EXPECT_FLOAT_EQ(piece->y, expected[i].y);
        EXPECT_FLOAT_EQ(piece->scaleX, expected[i].xScale);
        EXPECT_FLOAT_EQ(piece->scaleY, expected[i].yScale);
        // Each piece is fastened by the same point on itself and on the holder, and y is the
        // offset from there.
        EXPECT_EQ(piece->anchor, piece->parentAnchor);
    }
    // Again: the old pieces go.
    belt->InitializeBelt(0, 0, 0, 300, 40, 0, true, 0);
    // One holder and not two: a second call replaces the first build. The surface is read through
    // the belt again, as the earlier one went with the old pieces.
    EXPECT_EQ(belt->ChildsCount(), 1);
    EXPECT_EQ(belt->visual->Arrow(), nullptr);
}

TEST_F(ConveyorBeltTest, LocalFrameTurnsCounterClockwiseOnScreen) {
    auto belt = MakeBelt(true, 0.0f, 90.0f);
    // Up the screen.
    const Vector far = belt->VecToWorldSpace(100.0f, 0.0f);
    EXPECT_NEAR(far.x, BeltX, 1e-3f);
    EXPECT_NEAR(far.y, BeltY - 100.0f, 1e-3f);
    // The positive side is up the screen on an unturned belt. Turned by 90 degrees it points left,
    // so 10 to the side lowers x by 10.
    const Vector side = belt->VecToWorldSpace(0.0f, 10.0f);
    EXPECT_NEAR(side.x, BeltX - 10.0f, 1e-3f);
    // The same two offsets combined, taken back from the screen: 100 along and 10 to the side.
    const Vector back = belt->ToLocalSpace(Vector(BeltX - 10.0f, BeltY - 100.0f));
    EXPECT_NEAR(back.x, 100.0f, 1e-3f);
    EXPECT_NEAR(back.y, 10.0f, 1e-3f);
}

TEST_F(ConveyorBeltTest, CircleCollidesWithTheStripGrownByItsRadius) {
    auto belt = MakeBelt(true);
    EXPECT_TRUE(belt->CollidesWithCircle(Vector(BeltX - 10.0f, BeltY), 10.0f));
    // Touching counts, as the case above with exactly 10 shows; half a unit more does not. The
    // strip is 80 wide, so to the side the limit is 40 + 10 = 50 from the centre line.
    EXPECT_FALSE(belt->CollidesWithCircle(Vector(BeltX - 10.5f, BeltY), 10.0f));
    EXPECT_TRUE(belt->CollidesWithCircle(Vector(BeltX + 610.0f, BeltY), 10.0f));
    EXPECT_TRUE(belt->CollidesWithCircle(Vector(BeltX + 300.0f, BeltY - 50.0f), 10.0f));
    EXPECT_FALSE(belt->CollidesWithCircle(Vector(BeltX + 300.0f, BeltY + 50.5f), 10.0f));
    // Corners square: beyond the end and beside the strip at once still counts.
    EXPECT_TRUE(belt->CollidesWithCircle(Vector(BeltX - 9.0f, BeltY + 49.0f), 10.0f));
}

struct PressCase {
    // Along the belt from the start end.
    float u;
    // To the side of the centre line, positive up the screen.
    float v;
    bool takes;
};

class ConveyorBeltPressTest : public BeltTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ConveyorBeltPressTest, PressOnTheBorderTakesTheBelt) {
    auto belt = MakeBelt(true);
    // Set by hand, so that a press that misses can be seen to clear it too.
    belt->alignPending = true;
    const PressCase& c = GetParam();
    now = 7.5;
    // The belt is not turned, so the side offset is subtracted because screen y grows downward.
    EXPECT_EQ(belt->OnPointerDown(BeltX + c.u, BeltY - c.v, 2), c.takes);
    EXPECT_EQ(belt->dragTouchIndex, c.takes ? 2 : -1);
    // A miss leaves the time at 0. That matters where belts cross, since the time decides which
    // belt gets a later press.
    EXPECT_EQ(belt->lastTouchTime, c.takes ? 7.5 : 0.0);
    // A manual belt that is free forgets its pending alignment either way.
    EXPECT_FALSE(belt->alignPending);
}

INSTANTIATE_TEST_SUITE_P(ConveyorBeltBorder, ConveyorBeltPressTest,
                         ::testing::Values(PressCase{0.0f, 0.0f, true}, PressCase{600.0f, 0.0f, true},
                                           PressCase{300.0f, 40.0f, true}, PressCase{300.0f, -40.0f, true},
                                           PressCase{0.0f, 40.0f, true}, PressCase{-0.5f, 0.0f, false},
                                           PressCase{600.5f, 0.0f, false}, PressCase{300.0f, 40.5f, false},
                                           PressCase{300.0f, -40.5f, false}));

TEST_F(ConveyorBeltTest, OnlyAFreeManualBeltTakesAPressAndOnlyItsTouchMovesIt) {
    auto automatic = MakeBelt(false, 100.0f);
    EXPECT_FALSE(automatic->OnPointerDown(BeltX + 300.0f, BeltY, 0));
    auto belt = MakeBelt(true);
    auto item = ItemAt(300.0f);
    belt->BindObject(*item);
    ASSERT_TRUE(belt->OnPointerDown(BeltX + 300.0f, BeltY, 1));
    // A second finger is refused while the first holds the belt, even at the same spot.
    EXPECT_FALSE(belt->OnPointerDown(BeltX + 300.0f, BeltY, 2));
    EXPECT_FALSE(belt->OnPointerMove(BeltX + 250.0f, BeltY, 2));
    EXPECT_FALSE(belt->OnPointerUp(BeltX + 250.0f, BeltY, 2));
    // Dragged toward the start by 50: the shift is +50 and the item follows the pointer.
    ASSERT_TRUE(belt->OnPointerMove(BeltX + 250.0f, BeltY, 1));
    EXPECT_FLOAT_EQ(belt->shift, 50.0f);
    EXPECT_FLOAT_EQ(item->position, 250.0f);
    EXPECT_FLOAT_EQ(item->x, BeltX + 250.0f);
    belt->CancelDrag();
    EXPECT_EQ(belt->dragTouchIndex, -1);
    EXPECT_EQ(belt->shift, 0.0f);
    // After the cancel the first touch means nothing to the belt; it would have to press again.
    EXPECT_FALSE(belt->OnPointerMove(BeltX + 200.0f, BeltY, 1));
}

TEST_F(ConveyorBeltTest, ReleaseWithinThreeUnitsStartsAlignmentAtOnceWithoutCoasting) {
    auto belt = MakeBelt(true);
    auto item = ItemAt(40.0f);
    belt->BindObject(*item);
    ASSERT_TRUE(belt->OnPointerDown(BeltX + 300.0f, BeltY, 0));
    // The drag of 20 takes the item from 40 to 20, where it overhangs the start end by half its
    // radius.
    ASSERT_TRUE(belt->OnPointerMove(BeltX + 280.0f, BeltY, 0));
    ASSERT_FLOAT_EQ(item->position, 20.0f);
    // The shift since the last move is 280 - 277 = 3, small enough to count as standing still.
    ASSERT_TRUE(belt->OnPointerUp(BeltX + 277.0f, BeltY, 0));
    EXPECT_EQ(belt->shift, 0.0f);
    EXPECT_TRUE(belt->alignPending);
    EXPECT_EQ(belt->alignDirection, -1);
    belt->Update(Step);
    // 240 units per second back from the start end.
    EXPECT_FLOAT_EQ(item->position, 20.0f + 240.0f * Step);
    // Pending covers a single update. The item, now at 23.84, still overhangs, and a resting belt
    // checks for that again on its next update.
    EXPECT_FALSE(belt->alignPending);
}

TEST_F(ConveyorBeltTest, ReleaseAfterAFastMoveCoastsDecayingByAQuarterAndStops) {
    auto belt = MakeBelt(true);
    auto item = ItemAt(400.0f);
    belt->BindObject(*item);
    ASSERT_TRUE(belt->OnPointerDown(BeltX + 300.0f, BeltY, 0));
    ASSERT_TRUE(belt->OnPointerMove(BeltX + 260.0f, BeltY, 0));
    // The release keeps the shift since the last move, 260 - 220 = 40, for coasting, but does not
    // carry the item: it stays at 360 until the next update.
    ASSERT_TRUE(belt->OnPointerUp(BeltX + 220.0f, BeltY, 0));
    EXPECT_FLOAT_EQ(belt->shift, 40.0f);
    EXPECT_FALSE(belt->alignPending);
    // Only clicks from the coasting are to be counted. The 40 units of the drag still count toward
    // the first of them.
    services.sounds.clear();
    float expectedShift = 40.0f;
    float moved = 0.0f;
    for (int update = 0; update < 10; ++update) {
        belt->Update(Step);
        // The shift is reduced before it is used, so the first coasting update moves 30 and not
        // 40.
        expectedShift *= 0.75f;
        moved += expectedShift;
        EXPECT_FLOAT_EQ(belt->shift, expectedShift) << update;
    }
    // The tenth coast (2.25) is the last; then the belt rests.
    belt->Update(Step);
    // An eleventh coast would be about 1.69; the belt drops it and stops instead of creeping on.
    EXPECT_EQ(belt->shift, 0.0f);
    EXPECT_FALSE(belt->isMoving);
    // The ten coasts add up to about 113.2, which leaves the item near 246.8.
    EXPECT_NEAR(item->position, 360.0f - moved, 1e-3f);
    const float resting = item->position;
    belt->Update(Step);
    EXPECT_EQ(item->position, resting);
    // A click every 45 units of moving shift: 40 + 30, then 22.5 + 16.9 + 12.7.
    ASSERT_EQ(services.sounds.size(), 2u);
    // There is no third click: the count starts from zero after each one, and the last six coasts
    // add up to only about 31. Just the start of the name is compared, so any click variant
    // passes.
    for (const std::string& sound : services.sounds) {
        EXPECT_EQ(sound.rfind("transporter_click", 0), 0u) << sound;
    }
}

struct AlignCase {
    float position;
    // -1 for an overhang at the start end, 1 at the far end. It has the sign of a shift, so -1
    // raises the position.
    int direction;
};

class ConveyorBeltAlignTest : public BeltTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(ConveyorBeltAlignTest, RestingBeltPullsAnOverhangingItemInAt240PerSecond) {
    auto belt = MakeBelt(true);
    auto item = ItemAt(GetParam().position);
    belt->BindObject(*item);
    // No drag and no release come before this: a belt at rest looks for an overhanging item itself
    // and moves it in the same update.
    belt->Update(Step);
    EXPECT_EQ(belt->alignDirection, GetParam().direction);
    const float step = 240.0f * Step;
    EXPECT_FLOAT_EQ(item->position, GetParam().position - static_cast<float>(GetParam().direction) * step);
    int updates = 1;
    // Counts the updates that still move the item; the one that leaves it in place ends the loop.
    // The limit of 100 stops the test if it never comes to rest.
    while (updates < 100) {
        const float before = item->position;
        belt->Update(Step);
        if (item->position == before) {
            break;
        }
        ++updates;
    }
    // Six steps of 3.84 bring the item 20 into the belt to at least its radius of 40.
    EXPECT_EQ(updates, 6);
    // After five steps the item is at 20 + 19.2 = 39.2, still short of 40; the sixth brings it to
    // 43.04. The overshoot is therefore less than one step.
    const float distance = std::min(item->position, Length - item->position);
    EXPECT_GE(distance, 40.0f);
    EXPECT_LT(distance, 40.0f + step);
}

INSTANTIATE_TEST_SUITE_P(ConveyorBeltEnds, ConveyorBeltAlignTest,
                         ::testing::Values(AlignCase{20.0f, -1}, AlignCase{580.0f, 1}));

TEST_F(ConveyorBeltTest, AlignmentFollowsTheItemNearestAnEndTheFirstOfEqualsWinning) {
    auto belt = MakeBelt(true);
    auto farItem = ItemAt(570.0f);
    auto nearItem = ItemAt(30.0f);
    belt->BindObject(*farItem);
    belt->BindObject(*nearItem);
    // Both items are 30 from an end, one at 570 and one at 30, so the one bound first decides and
    // the belt pulls from the far end.
    belt->StartAlignmentIfNeeded();
    EXPECT_TRUE(belt->alignPending);
    EXPECT_EQ(belt->alignDirection, 1);
    // 25 is now closer than 30, so the second item wins and the direction turns round.
    nearItem->position = 25.0f;
    belt->StartAlignmentIfNeeded();
    EXPECT_EQ(belt->alignDirection, -1);
    // Neither item overhangs any more, so the call has to take back the pending alignment and not
    // merely leave it alone.
    nearItem->position = 300.0f;
    farItem->position = 300.0f;
    belt->StartAlignmentIfNeeded();
    EXPECT_FALSE(belt->alignPending);
}

TEST_F(ConveyorBeltTest, TwoItemsAtOnePositionPartTheFirstGoingUp) {
    // Speed 0 keeps the belt from carrying the items, so what movement there is comes from spacing
    // them out.
    auto belt = MakeBelt(false, 0.0f);
    auto first = ItemAt(300.0f);
    auto second = ItemAt(300.0f);
    belt->BindObject(*first);
    belt->BindObject(*second);
    belt->Update(Step);
    // Need 86, gap 0: each moves 10 x 86 x 0.016.
    EXPECT_FLOAT_EQ(first->position, 300.0f + 13.76f);
    EXPECT_FLOAT_EQ(second->position, 300.0f - 13.76f);
    EXPECT_FLOAT_EQ(first->x, BeltX + first->position);
    for (int update = 0; update < 200; ++update) {
        belt->Update(Step);
    }
    EXPECT_TRUE(belt->isSettled);
    // The two come to rest just within the needed distance and are not pushed beyond it.
    EXPECT_GT(first->position - second->position, 85.0f);
    EXPECT_LE(first->position - second->position, 86.0f);
}

TEST_F(ConveyorBeltTest, PushPinsAnItemAtTheMarginOfItsHalf) {
    auto belt = MakeBelt(false, 0.0f);
    auto item = ItemAt(100.0f);
    // The position passed in is the base, not the 100 stored in the item: 25 - 10 = 15 lies below
    // the margin and becomes 18. Likewise 575 + 10 = 585 becomes 582, while 310 is free of both
    // margins.
    belt->PushObject(*item, 25.0f, -10.0f);
    EXPECT_EQ(item->position, 18.0f);
    belt->PushObject(*item, 575.0f, 10.0f);
    EXPECT_EQ(item->position, 582.0f);
    belt->PushObject(*item, 300.0f, 10.0f);
    EXPECT_EQ(item->position, 310.0f);
}

struct ScaleCase {
    LevelObjectKind kind;
    float radius;
    float minScale;
    float maxScale;
    float position;
    // From the smallest scale at the very end up to the largest, which is reached at radius times
    // largest scale from the end and kept from there on.
    float expectedScale;
    // Where it is shown along the belt.
    float expectedU;
};

class ConveyorBeltScaleTest : public BeltTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ConveyorBeltScaleTest, ItemsShrinkTowardTheEndsAndShowAtScaleTimesRadius) {
    const ScaleCase& c = GetParam();
    auto belt = MakeBelt(false, 0.0f);
    TestBeltItem item(c.kind, c.radius, c.minScale, c.maxScale);
    // Five units off the centre line, to show that scaling moves the item along the belt but not
    // sideways.
    item.PlaceAt(BeltX + c.position, BeltY - 5.0f);
    belt->BindObject(item);
    // A shift of 0 carries nothing but still refreshes scale and place. For the star at 582 the
    // distance is 18, the scale 0.15 + 0.5 = 0.65, and it shows 39 from the far end, at 561.
    belt->MoveBoundObjects(0.0f);
    EXPECT_FLOAT_EQ(item.transporterScale, c.expectedScale);
    EXPECT_FLOAT_EQ(item.scaleX, c.expectedScale);
    EXPECT_FLOAT_EQ(item.scaleY, c.expectedScale);
    // The stored position stays the true one; the place on screen is worked out from it and is not
    // written back.
    EXPECT_FLOAT_EQ(item.position, c.position);
    EXPECT_NEAR(item.x, BeltX + c.expectedU, 1e-3f);
    // The lateral offset is kept.
    EXPECT_FLOAT_EQ(item.y, BeltY - 5.0f);
}

// s = d (M - m) / (R M) + m, shown at s R from the nearer end.
INSTANTIATE_TEST_SUITE_P(ConveyorBeltKinds, ConveyorBeltScaleTest,
                         ::testing::Values(ScaleCase{LevelObjectKind::Sock, 90, 0.35f, 0.7f, 300, 0.7f, 300},
                                           ScaleCase{LevelObjectKind::Sock, 90, 0.35f, 0.7f, 63, 0.7f, 63},
                                           ScaleCase{LevelObjectKind::Sock, 90, 0.35f, 0.7f, 18,
                                                     18 * 0.35f / 63 + 0.35f, (18 * 0.35f / 63 + 0.35f) * 90},
                                           ScaleCase{LevelObjectKind::Star, 60, 0.5f, 1.0f, 582, 18 * 0.5f / 60 + 0.5f,
                                                     600 - (18 * 0.5f / 60 + 0.5f) * 60},
                                           ScaleCase{LevelObjectKind::Bomb, 108, 0.5f, 1.0f, 54, 0.75f, 81},
                                           ScaleCase{LevelObjectKind::Bubble, 85, 0.5f, 1.0f, 85, 1.0f, 85}));

TEST_F(ConveyorBeltTest, BindingBeyondAnEndLandsAtTheMarginOnTheCentreLine) {
    auto belt = MakeBelt(false, 0.0f);
    TestBeltItem before(LevelObjectKind::Star, 60.0f);
    before.PlaceAt(BeltX - 50.0f, BeltY + 20.0f);
    TestBeltItem beyond(LevelObjectKind::Star, 60.0f);
    beyond.PlaceAt(BeltX + 650.0f, BeltY - 20.0f);
    TestBeltItem inside(LevelObjectKind::Star, 60.0f);
    inside.PlaceAt(BeltX + 200.0f, BeltY - 20.0f);
    // Three separate cases on one belt: short of the start, past the far end, and properly on it.
    // Nothing is updated in between, so the items do not push each other apart.
    for (TestBeltItem* item : {&before, &beyond, &inside}) {
        belt->BindObject(*item);
        EXPECT_EQ(item->willBindCalls, 1);
        EXPECT_TRUE(item->drawnByTransporter);
    }
    EXPECT_EQ(before.position, 18.0f);
    // Binding shows the item at its plain position. The scaled place of 39 units from the end
    // would come with the next movement.
    EXPECT_FLOAT_EQ(before.x, BeltX + 18.0f);
    EXPECT_FLOAT_EQ(before.y, BeltY);
    EXPECT_EQ(beyond.position, 582.0f);
    EXPECT_FLOAT_EQ(beyond.y, BeltY);
    EXPECT_EQ(inside.position, 200.0f);
    EXPECT_FLOAT_EQ(inside.y, BeltY - 20.0f);
    // Binding twice changes nothing.
    belt->BindObject(inside);
    // A second entry would have the item carried twice per update.
    EXPECT_EQ(belt->items.size(), 3u);
    EXPECT_EQ(inside.willBindCalls, 1);
}

TEST_F(ConveyorBeltTest, ItemsSlideOntoTheCentreLine) {
    auto belt = MakeBelt(false, 0.0f);
    auto item = ItemAt(300.0f);
    item->PlaceAt(BeltX + 300.0f, BeltY - 10.0f);
    belt->BindObject(*item);
    belt->Update(Step);
    // The side offset shrinks by 2 in one update. The second case, 2 off the line, reaches it in
    // one update, so the amount is not a share of the offset.
    EXPECT_FLOAT_EQ(item->y, BeltY - 8.0f);
    item->PlaceAt(BeltX + 300.0f, BeltY + 2.0f);
    belt->Update(Step);
    EXPECT_FLOAT_EQ(item->y, BeltY);
}

TEST_F(ConveyorBeltTest, AnItemWithoutCompanionsOrElementIsStillCarried) {
    auto belt = MakeBelt(false, 500.0f);
    auto item = ItemAt(300.0f);
    // Both flags make the test item answer as one that lacks these parts, so the belt has to cope
    // without them.
    item->companions = false;
    item->element = false;
    belt->BindObject(*item);
    belt->Update(Step);
    // 500 x 0.016 = 8 toward the start.
    EXPECT_FLOAT_EQ(item->position, 292.0f);
    // The call is made through the companions, so without them it does not happen.
    EXPECT_EQ(item->willBindCalls, 0);
    // Not scaled as an element, though the belt tells it its scale.
    EXPECT_EQ(item->scaleX, 1.0f);
    EXPECT_EQ(item->transporterScale, 1.0f);
}

TEST_F(ConveyorBeltTest, WrapPlaysTheDropSoundAndTellsASideSwitchAwareItem) {
    auto belt = MakeBelt(false, -500.0f);
    auto item = ItemAt(580.0f);
    belt->BindObject(*item);
    // Binding may have played a sound of its own; only the wrap is to be counted.
    services.sounds.clear();
    belt->Update(Step);
    EXPECT_EQ(item->sideSwitches, 1);
    // The speed is negative, so 580 + 8 = 588 passes 582 by 6, and the item reappears 6 past the
    // start margin.
    EXPECT_FLOAT_EQ(item->position, 18.0f + 6.0f);
    EXPECT_EQ(services.sounds, std::vector<std::string>{"transporter_drop"});
    services.SetSoundOn(false);
    services.sounds.clear();
    // 24 + 570 = 594 wraps to 30. The item begins and ends in the start half, yet it is told
    // again: the notice follows the wrap and not a comparison of halves.
    belt->MoveBoundObjects(-570.0f);
    EXPECT_EQ(item->sideSwitches, 2);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(ConveyorBeltTest, AutomaticBeltCarriesAndScrollsItsSurfaceAndDraws) {
    auto belt = MakeBelt(false, 250.0f);
    auto item = ItemAt(300.0f);
    belt->BindObject(*item);
    belt->Update(Step);
    EXPECT_FLOAT_EQ(item->position, 296.0f);
    // The surface scrolls by the same 4 units the item was carried, so the item does not seem to
    // slide on it.
    EXPECT_FLOAT_EQ(belt->visual->scrollOffset, 4.0f);
    EXPECT_TRUE(belt->isMoving);
    RecordingRenderBackend backend;
    belt->Draw();
    EXPECT_FALSE(backend.draws.empty());
}

// ---- hooks on a belt ----

TEST_F(ConveyorBeltTest, HookScalesItsPicturesNotItself) {
    auto hook = MakeHook(GrabAxisRequest{});
    // The pictures do not exist until this call, and the scale below needs them to act on.
    hook->CreateAxisVisuals();
    ASSERT_NE(hook->backImage, nullptr);
    ConveyorBelt::ApplyItemScale(*hook, 0.6f);
    EXPECT_EQ(hook->backImage->scaleX, 0.6f);
    EXPECT_EQ(hook->frontImage->scaleY, 0.6f);
    EXPECT_EQ(hook->scaleX, 1.0f);
}

TEST_F(ConveyorBeltTest, HookRidesOnlyWhenItsStickerFollowsOrItStandsStill) {
    auto belt = MakeBelt(false, 500.0f, 0.0f, 300.0f, 200.0f);
    auto still = MakeHook(GrabAxisRequest{});
    GrabAxisRequest stickerRequest;
    stickerRequest.isKickable = true;
    auto stuck = MakeHook(stickerRequest);
    auto kicked = MakeHook(stickerRequest);
    // Taken off its mount, so it no longer follows the belt although it is still bound.
    kicked->Mount()->IsMounted = false;
    GrabAxisRequest railRequest;
    railRequest.moveLength = 200.0f;
    auto rail = MakeHook(railRequest);
    // Bound directly, so even the hook on a rail ends up in the list. Being bound is not enough to
    // ride; the belt decides that again when it moves its items.
    for (auto* hook : {still.get(), stuck.get(), kicked.get(), rail.get()}) {
        belt->BindObject(*hook);
    }
    for (int update = 0; update < 3; ++update) {
        belt->Update(Step);
    }
    // Spaced out as well as carried; the two riding hooks moved, the others stayed.
    EXPECT_NE(still->x, 500.0f);
    EXPECT_NE(stuck->x, 500.0f);
    // Spacing must not move these hooks either, although all four began at one place.
    EXPECT_EQ(kicked->x, 500.0f);
    EXPECT_EQ(kicked->y, 200.0f);
    EXPECT_EQ(rail->x, 500.0f);
}

TEST_F(ConveyorBeltTest, WrapHandlerRunsOnlyForAHookWithAPreAttachedRope) {
    auto belt = MakeBelt(false, -500.0f, 0.0f, 0.0f, 200.0f);
    std::vector<const Vinesnap::GameMain::Grab*> wrapped;
    belt->hookWrappedHandler = [&wrapped](Vinesnap::GameMain::Grab& hook) { wrapped.push_back(&hook); };
    auto roped = MakeHook(GrabAxisRequest{});
    GiveRope(*roped, 300.0f);
    auto bare = MakeHook(GrabAxisRequest{});
    auto reach = MakeHook([] {
        GrabAxisRequest request;
        // A radius makes this a hook that catches the candy within reach, so its rope does not
        // count as attached from the start.
        request.radius = 100.0f;
        return request;
    }());
    // It does carry a rope at the time of the wrap, which shows that having one is not what
    // triggers the handler.
    auto reachRope = reach->MakeRopeTo(&candy, 300.0f);
    reach->SetRope(reachRope);
    for (auto* hook : {roped.get(), bare.get(), reach.get()}) {
        belt->BindObject(*hook);
        // Placed by hand one unit before the far margin, so the small shift below takes all three
        // past it: 581 + 2 = 583 becomes 19.
        hook->SetPositionOnTransporter(581.0f);
    }
    belt->MoveBoundObjects(-2.0f);
    EXPECT_EQ(wrapped, std::vector<const Vinesnap::GameMain::Grab*>{roped.get()});
    // The rope's head jumped with the hook to the start end.
    EXPECT_FLOAT_EQ(roped->Rope()->head->pos.x, roped->x);
    // The belt starts at x = 0, so a small x shows that the hook really went round to the start
    // end.
    EXPECT_LT(roped->x, 100.0f);
}

} // namespace
