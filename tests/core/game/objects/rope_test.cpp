/*
 * Covers a rope's life: creation, stepping, reeling in and out, cutting, moving its anchor and
 * disposal. A rope is a list of points from head to tail in which a point holds the constraint
 * towards the one before it, and the tests read the rope's shape from those constraints. A candy
 * serves as the tail and is stepped by the test itself, separately from the rope. Lengths and cut
 * times are worked out from the link length of the chosen physics model, 105 for classic and 90
 * for mobile.
 */
#include "core/game/objects/rope.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/game/level_test.hpp"
#include "support/log_capture.hpp"

#include <cmath>
#include <memory>
#include <vector>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::ConstraintType;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::Testing::LogCapture;

namespace {

// Candies belong to the test and ropes refer to them by plain pointer. Declare a candy before its
// ropes, so that the ropes are destroyed first and can still take their constraints off it.
class RopeTest : public Vinesnap::Testing::LevelTest {
protected:
    // A candy point of weight 1 at rest at the position.
    std::unique_ptr<ConstrainedPoint> MakeCandy(float x, float y) {
        auto candy = std::make_unique<ConstrainedPoint>();
        candy->pos = Vector(x, y);
        candy->prevPos = candy->pos;
        return candy;
    }

    // A hook rope: an owned head pinned where it starts, the candy as tail.
    std::unique_ptr<Bungee> MakeHookRope(ConstrainedPoint* candy, float hookX, float hookY, float length) {
        auto rope = std::make_unique<Bungee>();
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, hookX, hookY, candy, candy->pos.x, candy->pos.y, length);
        // The pin holds the hook end in place during steps; without it the head would be free to
        // move with the rest of the chain.
        rope->head->pin = rope->head->pos;
        return rope;
    }

    // Rest length of each point towards the point before it, from the first link on.
    static std::vector<float> RestLengths(const Bungee& rope) {
        std::vector<float> lengths;
        for (std::size_t i = 1; i < rope.parts.size(); ++i) {
            // The later point is asked because it stores the constraint. Entry 0 is thus the link
            // at the head and the last entry the one at the tail.
            lengths.push_back(rope.parts[i]->RestLengthFor(rope.parts[i - 1]));
        }
        return lengths;
    }

    // Indices of points that have no constraint towards the point before them.
    static std::vector<int> Breaks(const Bungee& rope) {
        // A cut rope keeps both chains in the same list, so a break shows up as a missing
        // constraint. The index reported is the first point of the chain on the tail side.
        std::vector<int> breaks;
        for (std::size_t i = 1; i < rope.parts.size(); ++i) {
            if (!rope.parts[i]->HasConstraintTo(rope.parts[i - 1])) {
                breaks.push_back(static_cast<int>(i));
            }
        }
        return breaks;
    }

    // Schedules a cut instead of splitting at once: the chain stays whole until Update has run the
    // fade down far enough and then splits at cutLink. RemovePart is the immediate way.
    static void Cut(Bungee& rope, int link) {
        rope.cutLink = link;
        rope.fadeLeft = Bungee::CutFadeSeconds;
        rope.cutPending = true;
    }
};

// The expected rest lengths run from head to tail; their number plus one is the expected number of
// points.
struct CreationCase {
    bool mobile;
    float length;
    std::vector<float> restLengths;
};

class RopeCreationTest : public RopeTest, public ::testing::WithParamInterface<CreationCase> {};

// For 300 the classic model gives 105 + 105 + 90 and the mobile one 3 x 90 + 30. An exact multiple
// such as 210 gets no empty link at the end, yet length 0 still yields one link of 0, so head and
// tail stay connected.
TEST_P(RopeCreationTest, StartsStraightWithFullLinksAndTheRemainderAtTheTail) {
    const CreationCase& c = GetParam();
    ActivePhysicsConstants::SetMobilePhysics(c.mobile);
    auto candy = MakeCandy(500.0f, 700.0f);
    auto rope = MakeHookRope(candy.get(), 100.0f, 100.0f, c.length);

    EXPECT_EQ(RestLengths(*rope), c.restLengths);
    ASSERT_EQ(rope->parts.size(), c.restLengths.size() + 1);
    EXPECT_EQ(rope->parts.front(), rope->head);
    EXPECT_EQ(rope->parts.back(), candy.get());
    EXPECT_EQ(rope->relaxationTimes, 30);
    // Every point lies on the straight line from the hook to the candy.
    for (const ConstrainedPoint* point : rope->parts) {
        // Cross product with the direction (400, 600) from hook to candy, which is 0 for a point
        // on the line: (300, 400) gives 200 x 600 - 300 x 400 = 0.
        const float cross = (point->pos.x - 100.0f) * 600.0f - (point->pos.y - 100.0f) * 400.0f;
        EXPECT_NEAR(cross, 0.0f, 0.05f);
    }
    // Head and tail are left out, since LinkWeight applies to the points between them.
    for (std::size_t i = 1; i + 1 < rope->parts.size(); ++i) {
        EXPECT_FLOAT_EQ(rope->parts[i]->Weight(), Bungee::LinkWeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RopeCreationTest,
                         ::testing::Values(CreationCase{false, 300.0f, {105, 105, 90}},
                                           CreationCase{false, 120.0f, {105, 15}},
                                           CreationCase{false, 210.0f, {105, 105}},
                                           CreationCase{false, 105.0f, {105}}, CreationCase{false, 60.0f, {60}},
                                           CreationCase{false, 0.0f, {0}},
                                           CreationCase{true, 300.0f, {90, 90, 90, 30}},
                                           CreationCase{true, 0.0f, {0}}));

// The fraction of a length is dropped, so 7.5 gives a total of 7. Steps of 7.5 are exact in a
// float, and so are sums of whole numbers this small, which lets the totals be compared for
// equality.
TEST_F(RopeTest, LinksAddUpToTheLengthAskedFor) {
    for (const bool mobile : {false, true}) {
        ActivePhysicsConstants::SetMobilePhysics(mobile);
        for (float length = 0.0f; length <= 1500.0f; length += 7.5f) {
            auto candy = MakeCandy(0.0f, length);
            auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, length);
            float total = 0.0f;
            for (const float rest : RestLengths(*rope)) {
                total += rest;
            }
            EXPECT_EQ(total, std::floor(length)) << length << (mobile ? " mobile" : " classic");
        }
    }
}

// Too long is capped, while a negative length and NaN both end up as the shortest rope, just head
// and candy. Each case logs one warning.
TEST_F(RopeTest, LengthOutOfRangeIsBroughtIntoRangeWithAWarning) {
    LogCapture logs;
    auto candy = MakeCandy(0.0f, 500.0f);
    auto huge = MakeHookRope(candy.get(), 0.0f, 0.0f, 1.0e9f);
    // The head and a point for every started 105 of the capped length.
    EXPECT_EQ(huge->parts.size(), 1u + static_cast<std::size_t>(std::ceil(Bungee::MaxLength / 105.0f)));
    auto negative = MakeHookRope(candy.get(), 0.0f, 0.0f, -300.0f);
    EXPECT_EQ(negative->parts.size(), 2u);
    auto notANumber = MakeHookRope(candy.get(), 0.0f, 0.0f, std::nanf(""));
    EXPECT_EQ(notANumber->parts.size(), 2u);
    EXPECT_EQ(logs.Count("LengthOutOfRange"), 3u);
    for (const ConstrainedPoint* point : negative->parts) {
        EXPECT_TRUE(std::isfinite(point->pos.x) && std::isfinite(point->pos.y));
    }
}

class RopeSettleTest : public RopeTest, public ::testing::WithParamInterface<bool> {};

// A length of one link leaves just the pinned head and the candy, which makes the resting place
// computable by hand. The candy steps first, so gravity acts before the rope's passes pull it
// back; swapping the two would change the stretch measured at the end of a step.
TEST_P(RopeSettleTest, CandyOnAShortRopeHangsWhereTheRelaxationPutsIt) {
    ActivePhysicsConstants::SetMobilePhysics(GetParam());
    const float rest = LevelContext::RopeRestLength();
    auto candy = MakeCandy(300.0f, 300.0f + rest);
    auto rope = MakeHookRope(candy.get(), 300.0f, 300.0f, rest);
    for (int step = 0; step < 300; ++step) {
        candy->Update(0.016f);
        rope->Update(0.016f, 1.0f);
    }
    // Each step gravity pulls the candy down by g; each of the 30 passes then closes 1/51 of the
    // error (the pinned head takes no share, the head's weight is 0.02). At rest the stretch e
    // satisfies e = (e + g) r with r = (50/51)^30.
    const double g = GetParam() ? 2352.0 * 0.016 * 0.016 : 784.0 * 0.016 * 0.016;
    // The factor is about 0.552, which puts the stretch near 0.25 for the classic model and 0.74
    // for the mobile one.
    const double r = std::pow(50.0 / 51.0, 30.0);
    const double stretch = g * r / (1.0 - r);
    EXPECT_NEAR(candy->pos.y - 300.0f - rest, stretch, 1e-3);
    EXPECT_EQ(candy->pos.x, 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Models, RopeSettleTest, ::testing::Values(false, true));

TEST_F(RopeTest, CandyUnderALongRopeComesToRestJustBelowItsLength) {
    auto candy = MakeCandy(300.0f, 300.0f + 300.0f);
    auto rope = MakeHookRope(candy.get(), 300.0f, 300.0f, 300.0f);
    for (int step = 0; step < 600; ++step) {
        candy->Update(0.016f);
        rope->Update(0.016f, 1.0f);
    }
    // The 600 steps let the motion die out until one more step reproduces the same floats, which
    // is why the comparison below is exact.
    const Vector settled = candy->pos;
    candy->Update(0.016f);
    rope->Update(0.016f, 1.0f);
    // Still: the same place after another step, straight below the hook, stretched a little
    // beyond the rope's 300 by its weight.
    EXPECT_EQ(candy->pos.x, settled.x);
    EXPECT_EQ(candy->pos.y, settled.y);
    EXPECT_NEAR(candy->pos.x, 300.0f, 0.001f);
    EXPECT_GT(candy->pos.y - 300.0f, 300.0f);
    EXPECT_LT(candy->pos.y - 300.0f, 301.5f);
    EXPECT_EQ(rope->head->pos.x, 300.0f);
    EXPECT_EQ(rope->head->pos.y, 300.0f);
}

TEST_F(RopeTest, CandyStartingBesideTheHookSwingsDownAndHangsBelowIt) {
    auto candy = MakeCandy(300.0f + 300.0f, 300.0f);
    auto rope = MakeHookRope(candy.get(), 300.0f, 300.0f, 300.0f);
    float lowest = candy->pos.y;
    for (int step = 0; step < 200; ++step) {
        candy->Update(0.016f);
        rope->Update(0.016f, 1.0f);
        // y grows downwards, so the lowest point is the largest y.
        lowest = std::max(lowest, candy->pos.y);
        // The rope gives only a little under the candy's pull through the swing.
        EXPECT_LE(MathHelper::VectDistance(candy->pos, rope->head->pos), 300.0f + 6.0f) << step;
    }
    // It swings through the bottom of its arc, a rope length below the hook.
    EXPECT_NEAR(lowest - 300.0f, 300.0f, 6.0f);
}

// Reeling out first fills the segment at the tail up to a full link and then inserts new points
// before the tail. An inserted point starts at the position of its neighbour on the head side.
TEST_F(RopeTest, LengtheningAddsFullLinksBesideTheTail) {
    auto candy = MakeCandy(0.0f, 500.0f);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    rope->Roll(50.0f);
    // 90 + 50 = 140 = 105 + 35.
    EXPECT_EQ(RestLengths(*rope), (std::vector<float>{105, 105, 105, 105, 35}));
    const ConstrainedPoint* added = rope->parts[rope->parts.size() - 2];
    const ConstrainedPoint* before = rope->parts[rope->parts.size() - 3];
    EXPECT_EQ(added->pos.x, before->pos.x);
    EXPECT_EQ(added->pos.y, before->pos.y);

    // 35 + 20 = 55 still fits in one link, so no point is added. The next call has 55 + 210 = 265
    // = 105 + 105 + 55 to place, which adds two points.
    rope->Roll(20.0f);
    EXPECT_EQ(RestLengths(*rope), (std::vector<float>{105, 105, 105, 105, 55}));
    rope->Roll(210.0f);
    EXPECT_EQ(RestLengths(*rope), (std::vector<float>{105, 105, 105, 105, 105, 105, 55}));
}

// The field left is what RollBack returns: the part of take that the rope could not give.
struct ShorteningCase {
    bool mobile;
    float tailRest;
    float take;
    std::vector<float> restLengths;
    float left;
};

class RopeShorteningTest : public RopeTest, public ::testing::WithParamInterface<ShorteningCase> {};

TEST_P(RopeShorteningTest, TakesBackLinksAtTheTail) {
    const ShorteningCase& c = GetParam();
    ActivePhysicsConstants::SetMobilePhysics(c.mobile);
    // Read after the model is set, because the rest length depends on it.
    const float rest = LevelContext::RopeRestLength();
    auto candy = MakeCandy(0.0f, 800.0f);
    // Three full links and the given tail segment.
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 3.0f * rest + c.tailRest);
    ASSERT_EQ(RestLengths(*rope), (std::vector<float>{rest, rest, rest, c.tailRest}));

    EXPECT_EQ(rope->RollBack(c.take), c.left);
    EXPECT_EQ(RestLengths(*rope), c.restLengths);
}

// In the last case the three full links give 315 of the 1000, so 685 is returned and the tail
// segment of 90 stays as the one remaining link.
INSTANTIATE_TEST_SUITE_P(Cases, RopeShorteningTest,
                         ::testing::Values(
                             // 105 + (20 - 30) + 1 = 96: the link before the tail goes and the tail takes the rest.
                             ShorteningCase{false, 20.0f, 30.0f, {105, 105, 96}, 0.0f},
                             // Mobile allowance: 90 + (20 - 30) + 3 = 83.
                             ShorteningCase{true, 20.0f, 30.0f, {90, 90, 83}, 0.0f},
                             ShorteningCase{false, 90.0f, 30.0f, {105, 105, 105, 60}, 0.0f},
                             // A full link is taken whole, the tail keeping its segment.
                             ShorteningCase{false, 90.0f, 105.0f, {105, 105, 90}, 0.0f},
                             // Everything up to the head: the last link before the head is never taken.
                             ShorteningCase{false, 90.0f, 1000.0f, {90}, 685.0f}));

TEST_F(RopeTest, ShorteningResetsTheTailsSlackLimits) {
    auto candy = MakeCandy(0.0f, 800.0f);
    ConstrainedPoint anchor;
    // The limit starts at 1, far from the expected value, so that the rewrite by RollBack shows.
    // Taking 10 off the tail's 90 removes no point: the rope keeps five, and the limit becomes 108
    // x 4 = 432.
    candy->AddConstraintwithRestLengthofType(&anchor, 1.0f, ConstraintType::MaxDistance);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    rope->RollBack(10.0f);
    // (105 + 3) x (points - 1).
    EXPECT_EQ(candy->RestLengthFor(&anchor), 108.0f * 4.0f);
}

// splitStep is the number of the Update call, counted from 1, in which the chain comes apart.
struct SplitTimingCase {
    float dt;
    int splitStep;
};

class RopeSplitTimingTest : public RopeTest, public ::testing::WithParamInterface<SplitTimingCase> {};

// The fade starts at 2 s. With steps of 0.016 three leave 1.952, not yet below 1.95, and the
// fourth leaves 1.936. With 0.0224 two leave 1.9552 and the third 1.9328.
TEST_P(RopeSplitTimingTest, ChainSplitsOnceLessThanOnePointNineFiveSecondsOfFadeIsLeft) {
    const SplitTimingCase& c = GetParam();
    auto candy = MakeCandy(0.0f, 405.0f);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    Cut(*rope, 1);
    int step = 0;
    while (rope->cutPending && step < 100) {
        ++step;
        rope->Update(c.dt, 1.0f);
        candy->Update(c.dt);
    }
    EXPECT_EQ(step, c.splitStep);
    // Cutting link 1 adds a loose end at index 2, so the candy's chain begins at index 3.
    EXPECT_EQ(Breaks(*rope), std::vector<int>{3});
}

INSTANTIATE_TEST_SUITE_P(Steps, RopeSplitTimingTest,
                         ::testing::Values(SplitTimingCase{0.016f, 4}, SplitTimingCase{0.016f * 1.4f, 3},
                                           // A level without a rope speed steps with no time; the cut
                                           // still runs on world steps.
                                           SplitTimingCase{0.0f, 4}));

// The fade has to end at exactly 0: BusyLevel::Step, for one, goes on stepping a cut rope for as
// long as fadeLeft differs from 0.
TEST_F(RopeTest, FadeLastsTwoSecondsOfWorldSteps) {
    auto candy = MakeCandy(0.0f, 405.0f);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    Cut(*rope, 2);
    int steps = 0;
    while (rope->fadeLeft > 0.0f && steps < 1000) {
        rope->Update(0.016f, 1.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 125); // 2 s / 0.016 s
    EXPECT_EQ(rope->fadeLeft, 0.0f);
}

// A velocity got by dividing by a step of 0 would be infinite or NaN, so v is checked as well as
// the position. The candy starts about 452 from the hook on a rope of 405, which gives the
// relaxation something to correct, and 200 steps reach past both the split and the end of the fade
// at step 125.
TEST_F(RopeTest, RopeSteppedWithNoTimeStaysFinite) {
    auto candy = MakeCandy(200.0f, 405.0f);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    Cut(*rope, 1);
    for (int step = 0; step < 200; ++step) {
        rope->Update(0.0f, 1.0f);
        candy->Update(0.0f);
    }
    EXPECT_EQ(rope->fadeLeft, 0.0f);
    EXPECT_FALSE(rope->cutPending);
    for (const ConstrainedPoint* point : rope->parts) {
        EXPECT_TRUE(std::isfinite(point->pos.x) && std::isfinite(point->pos.y));
        EXPECT_TRUE(std::isfinite(point->v.x) && std::isfinite(point->v.y));
    }
}

class RopeCutAtLinkTest : public RopeTest, public ::testing::WithParamInterface<int> {};

// Link k joins points k and k + 1. Cutting link 3 of this rope puts the loose end at index 4 and
// the break at 5, leaving five points on the hook side and three on the candy side.
TEST_P(RopeCutAtLinkTest, LeavesTwoChainsOfTheRightSizes) {
    const int link = GetParam();
    auto candy = MakeCandy(0.0f, 630.0f);
    // Seven points: head, five links, tail.
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 630.0f);
    ASSERT_EQ(rope->PointCount(), 7);
    // Copied before the cut, because afterwards this index holds the new loose end.
    const Vector cutPointPos = rope->parts[static_cast<std::size_t>(link + 1)]->pos;
    rope->RemovePart(link);

    ASSERT_EQ(rope->PointCount(), 8);
    ASSERT_EQ(Breaks(*rope), std::vector<int>{link + 2});
    // Hook side: the head up to the cut link plus a new loose end (link + 2 points); candy side:
    // the other 6 - link points of the seven, ending at the candy.
    EXPECT_EQ(rope->PointCount() - (link + 2), 6 - link);
    const ConstrainedPoint* loose = rope->parts[static_cast<std::size_t>(link + 1)];
    EXPECT_EQ(loose->pos.x, cutPointPos.x);
    EXPECT_EQ(loose->pos.y, cutPointPos.y);
    EXPECT_FLOAT_EQ(loose->Weight(), Bungee::LooseWeight);
    EXPECT_TRUE(loose->HasConstraintTo(rope->parts[static_cast<std::size_t>(link)]));
    // The candy keeps its own weight even when the cut is right beside it, while the points
    // between the two ends of the list all become loose, on both sides of the break.
    EXPECT_FLOAT_EQ(candy->Weight(), 1.0f);
    for (std::size_t i = 1; i + 1 < rope->parts.size(); ++i) {
        EXPECT_FLOAT_EQ(rope->parts[i]->Weight(), Bungee::LooseWeight) << i;
    }
}

// 0 is the link at the head and 5 the one at the candy, the two ends of the valid range.
INSTANTIATE_TEST_SUITE_P(Links, RopeCutAtLinkTest, ::testing::Values(0, 1, 3, 5));

TEST_F(RopeTest, CutBeforeTheTailFreesTheCandyButKeepsItsOtherRopes) {
    auto candy = MakeCandy(0.0f, 405.0f);
    auto first = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    auto second = MakeHookRope(candy.get(), 400.0f, 0.0f, 405.0f);
    // The candy is the later point of both last links, so it holds one constraint for each rope.
    ASSERT_EQ(candy->Constraints().size(), 2u);

    // The last link of five points is 5 - 2 = 3, the same index a RopeEntry names for a candy at
    // the tail.
    first->RemovePart(first->PointCount() - 2);
    ASSERT_EQ(candy->Constraints().size(), 1u);
    EXPECT_TRUE(candy->HasConstraintTo(second->parts[second->parts.size() - 2]));
    // The hook side ends in a loose point where the candy was.
    const ConstrainedPoint* loose = first->parts[first->parts.size() - 2];
    EXPECT_EQ(loose->pos.x, candy->pos.x);
    EXPECT_EQ(loose->pos.y, candy->pos.y);
}

TEST_F(RopeTest, SplitAtAnInvalidLinkIsRefusedWithAWarning) {
    LogCapture logs;
    auto candy = MakeCandy(0.0f, 405.0f);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    // Five points have links 0 to 3. Index 4 is a valid point but no link starts there, so it is
    // refused like the others.
    for (const int index : {-1, 4, 5, 100}) {
        rope->RemovePart(index);
    }
    EXPECT_EQ(rope->PointCount(), 5);
    EXPECT_TRUE(Breaks(*rope).empty());
    EXPECT_EQ(logs.Count("CutLinkOutOfRange"), 4u);

    // A pending cut at a bad link warns once and the rope keeps working.
    Cut(*rope, 9);
    // Ten steps run past the split, due at the fourth. The refused cut must clear cutPending too,
    // or the warning would come again on each later step.
    for (int step = 0; step < 10; ++step) {
        rope->Update(0.016f, 1.0f);
    }
    EXPECT_EQ(logs.Count("CutLinkOutOfRange"), 5u);
    EXPECT_FALSE(rope->cutPending);
}

TEST_F(RopeTest, MoveAnchorShiftsTheWholeRopeRigidly) {
    auto candy = MakeCandy(0.0f, 405.0f);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    // One step first, so that the points have moved from their starting places before the shift is
    // measured.
    rope->Update(0.016f, 1.0f);
    std::vector<Vector> before;
    for (const ConstrainedPoint* point : rope->parts) {
        before.push_back(point->pos);
    }
    rope->MoveAnchor(Vector(1000.0f, 50.0f));
    // The hook goes from (0, 0) to (1000, 50), and that offset applies to the whole list, the
    // candy at its end included.
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(rope->parts[i]->pos.x, before[i].x + 1000.0f);
        EXPECT_FLOAT_EQ(rope->parts[i]->pos.y, before[i].y + 50.0f);
    }
    // The pin has to move along with the head, or the next step would hold the head at the old
    // hook.
    EXPECT_EQ(rope->head->pin.x, 1000.0f);
    EXPECT_EQ(rope->head->pin.y, 50.0f);
    // The candy was never stepped: its unknown previous position stays unknown, its pin unset.
    EXPECT_EQ(candy->pin.x, -1.0f);
}

TEST_F(RopeTest, LengthSumsTruncatedSegmentDistances) {
    auto candy = MakeCandy(0.0f, 0.0f);
    auto rope = MakeHookRope(candy.get(), 0.0f, 0.0f, 0.0f);
    rope->head->pos = Vector(0.0f, 0.0f);
    candy->pos = Vector(10.9f, 0.0f);
    EXPECT_EQ(rope->GetLength(), 10);
}

TEST_F(RopeTest, DisposingOneRopeLeavesTheCandysOtherRopes) {
    auto candy = MakeCandy(0.0f, 405.0f);
    auto first = MakeHookRope(candy.get(), 0.0f, 0.0f, 405.0f);
    auto second = MakeHookRope(candy.get(), 400.0f, 0.0f, 405.0f);
    // The explicit Dispose is followed by the destructor at reset, so disposing must leave the
    // rope in a state that can be destroyed. If the candy kept its constraint, the steps below
    // would follow a pointer to a point that is gone.
    first->Dispose(true);
    EXPECT_TRUE(first->parts.empty());
    EXPECT_EQ(first->head, nullptr);
    ASSERT_EQ(candy->Constraints().size(), 1u);
    first.reset();
    for (int step = 0; step < 10; ++step) {
        second->Update(0.016f, 1.0f);
        candy->Update(0.016f);
    }
    EXPECT_TRUE(std::isfinite(candy->pos.y));
}

// Both points are candies and the rope has none of its own, so freeing its own points would not
// undo the link. Dispose has to remove the constraint between the two ends itself.
TEST_F(RopeTest, DisposingALinklessCandyLinkUnlinksTheCandies) {
    auto left = MakeCandy(0.0f, 0.0f);
    auto right = MakeCandy(100.0f, 0.0f);
    auto rope = std::make_unique<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(left.get(), 0.0f, 0.0f, right.get(), 100.0f, 0.0f, 0.0f);
    ASSERT_EQ(rope->PointCount(), 2);
    ASSERT_TRUE(right->HasConstraintTo(left.get()));
    rope->Dispose(true);
    EXPECT_TRUE(right->Constraints().empty());
}

TEST_F(RopeTest, RopeLinkingTwoCandiesOwnsNeitherEnd) {
    auto left = MakeCandy(0.0f, 0.0f);
    auto right = MakeCandy(300.0f, 0.0f);
    auto rope = std::make_unique<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(left.get(), 0.0f, 0.0f, right.get(), 300.0f, 0.0f, 200.0f);
    EXPECT_FALSE(rope->ownsHead);
    EXPECT_FALSE(rope->ownsTail);
    rope->Update(0.016f, 1.0f);
    // The head is not the rope's own point: the rope does not step it (only relaxes it).
    EXPECT_EQ(left->v.x, 0.0f);
    EXPECT_EQ(left->v.y, 0.0f);
    // Destruction without a prior Dispose must unlink the candies as well, and leave both alive
    // because the rope owns neither.
    rope.reset();
    EXPECT_TRUE(left->Constraints().empty());
    EXPECT_TRUE(right->Constraints().empty());
}

} // namespace
