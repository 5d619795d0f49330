/*
 * Covers the mover that carries a level object along a path and turns it. A path is text, either
 * comma-separated offsets or a circle, and it is turned into points around a start position.
 * Factories refuse malformed or oversized paths with a null result and a logged warning. Update
 * then walks the points in a loop, with target naming the point being approached. Level speeds
 * depend on process-wide physics flags, which the fixture clears after each test.
 */
#include "core/framework/helpers/mover.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::Mover;

namespace {

const Vector Start(100.0f, 200.0f);

class MoverTest : public ::testing::Test {
protected:
    void TearDown() override { ActivePhysicsConstants::ClearFlags(); }

    static std::unique_ptr<Mover> Make(std::string_view path, float speed = 30.0f, float turn = 0.0f) {
        return Mover::FromPath(path, speed, turn, Start, 0.0f);
    }

    // A level element such as <star x="..." path="..."/> read from text.
    static std::unique_ptr<Mover> FromElement(const char* xml) {
        // The document dies when this helper returns, so the mover must have read all it needs
        // from the element by then.
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml));
        return Mover::FromXml(document.first_child(), Start, 15.0f);
    }
};

} // namespace

TEST_F(MoverTest, APointListStartsAtTheStartAndAddsThreeTimesEachPair) {
    // Each pair is an offset from the start, not from the point before it. The pair 10,20 gives
    // (100 + 30, 200 + 60) = (130, 260). The trailing comma adds no entry, and the start itself is
    // point 0, which makes three points.
    const auto mover = Make("10,0,10,20,");
    ASSERT_NE(mover, nullptr);
    ASSERT_EQ(mover->pointCount, 3);
    EXPECT_EQ(mover->capacity, 100);
    EXPECT_EQ(mover->path[0].x, 100.0f);
    EXPECT_EQ(mover->path[1].x, 130.0f);
    EXPECT_EQ(mover->path[1].y, 200.0f);
    EXPECT_EQ(mover->path[2].x, 130.0f);
    EXPECT_EQ(mover->path[2].y, 260.0f);
    EXPECT_EQ(mover->pos.x, 100.0f);
    EXPECT_EQ(mover->target, 1);
}

TEST_F(MoverTest, EmptyEntriesAndUnreadableNumbersReadAsZero) {
    // Splits into the pairs (1.5, 0), (0, 2) and (0, 1). An empty entry and the letter x read as
    // 0, while blanks around a number are ignored. 3e38 is a valid float, but three times it is
    // not, so it reads as 0 as well.
    const auto mover = Make(" 1.5 ,, x,2,3e38,1");
    ASSERT_NE(mover, nullptr);
    ASSERT_EQ(mover->pointCount, 4);
    EXPECT_EQ(mover->path[3].x, 100.0f); // too large to scale: read as 0
    EXPECT_EQ(mover->path[3].y, 203.0f);
    EXPECT_EQ(mover->path[1].x, 104.5f);
    EXPECT_EQ(mover->path[1].y, 200.0f);
    EXPECT_EQ(mover->path[2].x, 100.0f);
    EXPECT_EQ(mover->path[2].y, 206.0f);
}

TEST_F(MoverTest, ACircleStartsOnItsRimAndTurnsByTheDirectionLetter) {
    // The number is scaled by 3, giving radius 90, and there is one point for every two units of
    // radius, so 45 points in a capacity of 46. Point k lies at k/45 of a full turn, beginning at
    // the right of the centre.
    const auto clockwise = Make("RC30");
    ASSERT_NE(clockwise, nullptr);
    EXPECT_EQ(Mover::CirclePathRadius("RC30"), 90);
    EXPECT_EQ(clockwise->pointCount, 45);
    EXPECT_EQ(clockwise->capacity, 46);
    EXPECT_EQ(clockwise->path[0].x, 190.0f);
    EXPECT_EQ(clockwise->path[0].y, 200.0f);
    EXPECT_GT(clockwise->path[1].y, 200.0f); // y grows downwards: clockwise on screen
    EXPECT_NEAR(clockwise->path[11].x, 100.0f + 90.0f * std::cos(2.0f * 3.14159265f * 11.0f / 45.0f), 1e-3f);
    for (int k = 0; k < clockwise->pointCount; ++k) {
        const float dx = clockwise->path[k].x - Start.x;
        const float dy = clockwise->path[k].y - Start.y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 90.0f, 1e-3f) << k;
    }
    const auto other = Make("RA30");
    ASSERT_NE(other, nullptr);
    EXPECT_LT(other->path[1].y, 200.0f);
}

TEST_F(MoverTest, SmallOrUnreadableCirclesStandStill) {
    struct Case {
        const char* path;
        float x;
        int capacity;
    };
    // The point count is half the scaled radius rounded down, so RC1 gives 3 / 2 = 1. Unreadable
    // or negative radii behave like 0 and leave the mover at the start. They are accepted as
    // paths, not refused.
    const Case cases[] = {
        {"RC1", 103.0f, 2}, // radius 3: one point, on the rim
        {"RC0", 100.0f, 2}, // no point on the circle: the start itself
        {"RC", 100.0f, 2},   {"RCabc", 100.0f, 2}, {"RC 1 ", 103.0f, 2},
        {"RC-5", 100.0f, 2}, {"RC1.5", 100.0f, 2}, // the radius must be a whole number
    };
    for (const Case& c : cases) {
        const auto mover = Make(c.path);
        ASSERT_NE(mover, nullptr) << c.path;
        EXPECT_EQ(mover->pointCount, 1) << c.path;
        // With a single point there is no next one, so target stays at 0 instead of the usual 1.
        EXPECT_EQ(mover->target, 0) << c.path;
        EXPECT_EQ(mover->capacity, c.capacity) << c.path;
        EXPECT_EQ(mover->pos.x, c.x) << c.path;
        mover->Update(1.0f); // and never loops forever over its single point
        EXPECT_EQ(mover->pos.x, c.x) << c.path;
    }
}

TEST_F(MoverTest, MalformedPathsMakeNoMoverAndAWarning) {
    std::string hundredPairs;
    for (int i = 0; i < 100; ++i) {
        hundredPairs += "1,1,";
    }
    // The short entries leave an odd number of values once a trailing comma is dropped. A hundred
    // pairs plus the start make 101 points, one too many. RC3334 scales to 10002 and would need
    // 5001 points, and RC2147483647 no longer fits an int when multiplied by 3.
    const std::string cases[] = {"10",
                                 "1,2,3",
                                 "R",
                                 "x",
                                 ",",
                                 "1,,2,",
                                 hundredPairs,
                                 "RC3334",
                                 "RC99999999",
                                 "RC2147483647",
                                 std::string(100000, ',')};
    for (const std::string& path : cases) {
        // Made anew for each path, so the count of one warning belongs to that path alone.
        Vinesnap::Testing::LogCapture logs;
        EXPECT_EQ(Make(path), nullptr) << path.substr(0, 40);
        EXPECT_EQ(logs.Count("PathRefused"), 1u) << path.substr(0, 40);
    }
}

TEST_F(MoverTest, TheLimitsThemselvesAreAccepted) {
    std::string ninetyNinePairs;
    for (int i = 0; i < 99; ++i) {
        ninetyNinePairs += "1,0,";
    }
    // The start takes one of the 100 places, so 99 pairs fill the list exactly.
    const auto list = Make(ninetyNinePairs);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pointCount, 100);
    EXPECT_EQ(list->path[99].x, 100.0f + 3.0f);

    const auto circle = Make("RC3333"); // 9999 / 2 = 4999 points
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->pointCount, 4999);
}

TEST_F(MoverTest, APathThatDoesNotFitTheRoomIsNotWritten) {
    Mover mover(2, 10.0f, 0.0f);
    // Two pairs and the start need three places where two exist. The path is refused as a whole,
    // leaving pointCount at 0, so a shorter path can still be set afterwards.
    EXPECT_FALSE(mover.SetPathFromStringandStart("1,1,2,2", Start));
    EXPECT_EQ(mover.pointCount, 0);
    EXPECT_TRUE(mover.SetPathFromStringandStart("1,1", Start));
    EXPECT_EQ(mover.pointCount, 2);
    // Points already stored count against the capacity, so a path that fitted a moment ago is now
    // refused.
    EXPECT_FALSE(mover.SetPathFromStringandStart("1,1", Start)); // full
    Mover none(-5, 10.0f, 0.0f);
    // A negative capacity is treated as 0, which leaves no room even for a one-point circle.
    EXPECT_EQ(none.capacity, 0);
    EXPECT_FALSE(none.SetPathFromStringandStart("RC1", Start));
}

TEST_F(MoverTest, LevelSpeedsAreScaledByTheModelAndTruncated) {
    const auto classic = FromElement(R"(<star path="10,0" moveSpeed="25" rotateSpeed="12.7"/>)");
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(classic->moveSpeed[0], 82.0f); // 25 x 3.3 = 82.5
    // The turning speed is truncated like the moving speed, but it is not scaled: 12.7 becomes 12.
    EXPECT_EQ(classic->rotateSpeed, 12.0f);
    EXPECT_EQ(classic->angle, 15.0f);
    EXPECT_EQ(classic->initialAngle, 15.0f);

    ActivePhysicsConstants::SetMobilePhysics(true);
    const auto mobile = FromElement(R"(<star path="10,0" moveSpeed="25"/>)");
    ASSERT_NE(mobile, nullptr);
    // Under mobile physics the factor is 3, so 25 becomes 75.
    EXPECT_EQ(mobile->moveSpeed[1], 75.0f);
    EXPECT_EQ(mobile->rotateSpeed, 0.0f);
}

TEST_F(MoverTest, AnElementWithoutAPathHasNoMover) {
    Vinesnap::Testing::LogCapture logs;
    EXPECT_EQ(FromElement(R"(<star rotateSpeed="90"/>)"), nullptr);
    EXPECT_EQ(FromElement(R"(<star path="" moveSpeed="abc"/>)"), nullptr);
    // A missing or empty path is an ordinary element without movement, so no warning may be
    // logged, not even for the unreadable moveSpeed.
    EXPECT_EQ(logs.Entries().size(), 0u);
}

TEST_F(MoverTest, ALargeStepPassesSeveralPointsAndEndsOnTheRightSegment) {
    // S, S + (30, 0), S + (30, 30), S + (0, 30) at 30 units per second.
    const auto mover = Make("10,0,10,10,0,10");
    ASSERT_NE(mover, nullptr);
    // The step covers 2.5 x 30 = 75 units: 30 to point 1, 30 to point 2 and 15 towards point 3,
    // which leaves x at 130 - 15 = 115.
    mover->Update(2.5f);
    EXPECT_FLOAT_EQ(mover->pos.x, 115.0f);
    EXPECT_FLOAT_EQ(mover->pos.y, 230.0f);
    EXPECT_EQ(mover->target, 3);
    // Of these 30 units, 15 reach point 3 at (100, 230). The other 15 lead back towards the start,
    // giving y 215.
    mover->Update(1.0f); // on to the last point, then straight back towards the first
    EXPECT_EQ(mover->target, 0);
    EXPECT_FLOAT_EQ(mover->pos.x, 100.0f);
    EXPECT_FLOAT_EQ(mover->pos.y, 215.0f);
}

TEST_F(MoverTest, AMoverWithoutSpeedNeverMoves) {
    const auto mover = Make("10,0", 0.0f);
    ASSERT_NE(mover, nullptr);
    mover->Update(5.0f);
    EXPECT_EQ(mover->pos.x, 100.0f);
}

TEST_F(MoverTest, TurningAddsRotateSpeedTimesDtUnlessHeldAtTheStart) {
    const auto mover = Make("10,0", 30.0f, 90.0f);
    ASSERT_NE(mover, nullptr);
    mover->Update(0.5f);
    EXPECT_EQ(mover->angle, 45.0f);
    mover->Update(4.0f);
    EXPECT_EQ(mover->angle, 405.0f); // not wrapped

    const auto held = Make("10,0", 30.0f, 90.0f);
    // With this set, heading back to point 0 puts the angle at its initial value, here 0.
    // Otherwise it would have reached 50 + 1.5 x 90 = 185.
    held->resetAngleAtStart = true;
    held->angle = 50.0f;
    held->Update(1.5f); // reaches point 1 after 1 s and heads back to point 0
    EXPECT_EQ(held->target, 0);
    EXPECT_EQ(held->angle, 0.0f);
}

// The value is changed in place and clamped, so -1 + 10 x 0.5 = 4 stops at 1. The result is true
// only for the step that arrives; a value already at its target returns false.
TEST_F(MoverTest, MoveVariableToTargetStopsExactlyAtTheTarget) {
    struct Case {
        float from, target, speed, dt;
        float to;
        bool arrived;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 1.0f, 0.016f, 1.984f, false}, {0.01f, 0.0f, 1.0f, 0.016f, 0.0f, true},
        {0.0f, 0.0f, 1.0f, 0.016f, 0.0f, false},   {-1.0f, 1.0f, 10.0f, 0.5f, 1.0f, true},
        {-1.0f, 1.0f, 1.0f, 0.5f, -0.5f, false},
    };
    for (const Case& c : cases) {
        float value = c.from;
        EXPECT_EQ(Mover::MoveVariableToTarget(value, c.target, c.speed, c.dt), c.arrived) << c.from;
        EXPECT_FLOAT_EQ(value, c.to) << c.from;
    }
}
