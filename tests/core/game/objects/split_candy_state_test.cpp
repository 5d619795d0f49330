/*
 * Checks the merge of two candy halves and what removing a half does to it. A merge is begun with
 * a distance, advanced until that distance is closed and then completed, and the calls report by
 * their result whether they took effect. Both halves belong to the split state, so removing one
 * also ends a running merge.
 */
#include "core/game/objects/split_candy_state.hpp"

#include <gtest/gtest.h>

#include <memory>

using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::CandyBody;
using Vinesnap::GameMain::CandyBodyRole;
using Vinesnap::GameMain::CandyRemovalReason;
using Vinesnap::GameMain::SplitCandyState;

namespace {

class SplitCandyStateTest : public ::testing::Test {
protected:
    SplitCandyState split{std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>(), CandyBodyRole::FirstHalf),
                          std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>(), CandyBodyRole::SecondHalf)};
};

// Advancing before a merge has begun changes nothing. The second begin is refused and must not
// replace the distance of 100.
TEST_F(SplitCandyStateTest, MergeClosesItsDistanceAtTheGivenSpeed) {
    EXPECT_FALSE(split.TryAdvanceMerge(200.0f, 0.016f));
    EXPECT_EQ(split.mergeDistance, 0.0f);
    ASSERT_TRUE(split.TryBeginMerge(100.0f));
    EXPECT_FALSE(split.TryBeginMerge(50.0f));
    // Counting starts at 1 because the call that closes the distance leaves the loop uncounted.
    // After 31 steps of 3.2 about 0.8 is left, and the last step stops at 0 instead of going
    // below.
    int steps = 1;
    while (!split.TryAdvanceMerge(200.0f, 0.016f)) {
        ++steps;
        ASSERT_LT(steps, 100);
    }
    // 100 units at 200 per second: 31.25 steps, so the 32nd reaches 0.
    EXPECT_EQ(steps, 32);
    EXPECT_EQ(split.mergeDistance, 0.0f);
    EXPECT_TRUE(split.TryCompleteMerge());
}

// A distance of 0 is a valid start: the first advance reports it closed.
TEST_F(SplitCandyStateTest, MergeThatBeginsClosedCompletesAtOnce) {
    ASSERT_TRUE(split.TryBeginMerge(0.0f));
    EXPECT_TRUE(split.TryAdvanceMerge(200.0f, 0.016f));
    EXPECT_TRUE(split.TryCompleteMerge());
}

// Being eaten is refused as a reason for a half, which stays present. The first accepted removal
// is final, so a later one neither succeeds nor replaces the stored reason.
TEST_F(SplitCandyStateTest, HalvesAreNeverEatenAndLeaveOnlyOnce) {
    EXPECT_FALSE(split.first.TryRemove(CandyRemovalReason::Eaten));
    EXPECT_TRUE(split.first.IsPresent());
    ASSERT_TRUE(split.TryBeginMerge(80.0f));
    EXPECT_TRUE(split.first.TryRemove(CandyRemovalReason::OffScreen));
    EXPECT_FALSE(split.first.TryRemove(CandyRemovalReason::Hazard));
    EXPECT_EQ(split.first.removalReason, CandyRemovalReason::OffScreen);
    // The running merge is cancelled and cannot start again.
    EXPECT_EQ(split.mergeState, 0);
    EXPECT_EQ(split.mergeDistance, 0.0f);
    EXPECT_FALSE(split.TryBeginMerge(10.0f));
    EXPECT_FALSE(split.TryCompleteMerge());
    const auto survivors = split.SurvivingBodies();
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(survivors[0], split.second.Body());
    split.second.TryRemove(CandyRemovalReason::Spider);
    EXPECT_TRUE(split.SurvivingBodies().empty());
}

} // namespace
