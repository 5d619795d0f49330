/*
 * Checks the costume sticker of the results screen: which costume comes next, where beside the
 * panel it fits, and how it appears. Create ties these together: it takes the next costume, looks
 * for room around the panel and gives back a transparent, slightly smaller sticker that Update
 * brings to full size. The last costume is static state that outlives a sticker, so the fixture
 * resets it before and after each test. Costumes and placement are random, and the seed makes each
 * run repeat.
 */
#include "core/game/seasonal/halloween_sticker.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/game/game_test_support.hpp"

#include <gtest/gtest.h>

#include <set>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::MathHelper;
using Framework::Core::Rectangle;

class HalloweenStickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        HalloweenSticker::ResetForTesting();
        MathHelper::SeedSharedRandom(1031);
        textures.Add("menu_result_screen_halloween", 5, 200, 100);
    }
    void TearDown() override { HalloweenSticker::ResetForTesting(); }

    Vinesnap::Testing::GameTextures textures;
};

// A region is what the panel leaves free on one side, less a gap of 40 units: a panel starting at
// x = 500 has a left region 460 wide.
const Rectangle Area(0, 0, 2000, 1000);

TEST_F(HalloweenStickerTest, TwoResultsScreensInARowNeverShowTheSameCostume) {
    std::set<int> seen;
    int previous = HalloweenSticker::NextCostume();
    seen.insert(previous);
    // With five costumes, 300 draws are ample to see each one, while every draw is compared with
    // the one just before it.
    for (int i = 0; i < 300; ++i) {
        const int costume = HalloweenSticker::NextCostume();
        ASSERT_GE(costume, 0);
        ASSERT_LT(costume, 5);
        ASSERT_NE(costume, previous);
        seen.insert(costume);
        previous = costume;
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(HalloweenSticker::LastCostume(), previous);
}

struct RegionCase {
    const char* name;
    Rectangle panel;
    Rectangle region; // the only one with room
};

TEST_F(HalloweenStickerTest, TheStickerGoesIntoTheRegionAroundThePanelThatHasRoom) {
    const RegionCase cases[] = {
        {"left", {500, 0, 1500, 1000}, {0, 0, 460, 1000}},
        {"right", {0, 0, 1500, 1000}, {1540, 0, 460, 1000}},
        {"above", {0, 500, 2000, 500}, {0, 0, 2000, 460}},
        {"below", {0, 0, 2000, 500}, {0, 540, 2000, 460}},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int attempt = 0; attempt < 20; ++attempt) {
            const auto placement = HalloweenSticker::TryPlace(c.panel, Area, 100, 100, 0);
            ASSERT_TRUE(placement.has_value());
            // The position is the sticker's centre, so at scale 0.8 an untilted sticker 100 wide
            // must keep 40 units from each edge of the region.
            const float half = 50 * placement->Scale;
            EXPECT_GE(placement->Scale, 0.8f);
            EXPECT_LE(placement->Scale, 1.0f);
            EXPECT_GE(placement->Position.x, c.region.x + half);
            EXPECT_LE(placement->Position.x, c.region.x + c.region.width - half);
            EXPECT_GE(placement->Position.y, c.region.y + half);
            EXPECT_LE(placement->Position.y, c.region.y + c.region.height - half);
        }
    }
}

TEST_F(HalloweenStickerTest, ARegionMustHoldTheTiltedStickerAtThreeTenthsOfItsSize) {
    // The panel leaves 30 units on its left for a sticker 100 wide: just enough.
    const Rectangle tight(70, 0, 1930, 1000);
    const auto placement = HalloweenSticker::TryPlace(tight, Area, 100, 100, 0);
    ASSERT_TRUE(placement.has_value());
    EXPECT_FLOAT_EQ(placement->Scale, 0.3f);
    EXPECT_FLOAT_EQ(placement->Position.x, 15) << "an exact fit sits at the region's left edge";

    // One unit less leaves 29 units, a scale of 0.29, and the search gives up instead of shrinking
    // further.
    const Rectangle tooTight(69, 0, 1931, 1000);
    EXPECT_FALSE(HalloweenSticker::TryPlace(tooTight, Area, 100, 100, 0).has_value());

    // Tilted by 45 degrees a 100 x 100 sticker needs 141 units: at 0.3 that is 42.4.
    const Rectangle fortyUnits(80, 0, 1920, 1000);
    EXPECT_TRUE(HalloweenSticker::TryPlace(fortyUnits, Area, 100, 100, 0).has_value());
    // The 40 units would allow 0.4 untilted, but tilted only 40 / 141.4 = 0.28, which is below the
    // limit.
    EXPECT_FALSE(HalloweenSticker::TryPlace(fortyUnits, Area, 100, 100, 45).has_value());
}

// How well a region fits is capped at full size. Without the cap the left one would score 4.6 and
// even 85 units on the right would fall far below four fifths of it.
TEST_F(HalloweenStickerTest, OnlyRegionsFittingAtLeastFourFifthsAsWellAsTheBestAreChosen) {
    // Left fits fully (460 units), right 70 units: 0.7 of the best, never chosen.
    const Rectangle panel(500, 0, 1390, 1000);
    for (int i = 0; i < 50; ++i) {
        const auto placement = HalloweenSticker::TryPlace(panel, Area, 100, 100, 0);
        ASSERT_TRUE(placement.has_value());
        EXPECT_LT(placement->Position.x, 500);
    }
    // Right 85 units: 0.85 of the best, chosen about half the time.
    const Rectangle wider(500, 0, 1375, 1000);
    int right = 0;
    for (int i = 0; i < 200; ++i) {
        right += HalloweenSticker::TryPlace(wider, Area, 100, 100, 0)->Position.x > 1000 ? 1 : 0;
    }
    // A fair choice gives about 100 of 200, with a standard deviation near 7, so these bounds
    // tolerate another seed but not a lopsided choice.
    EXPECT_GT(right, 60);
    EXPECT_LT(right, 140);
}

// An exact fit leaves the centre no room to move, as with the 15 units above, so a range without
// width must still give a usable number. The upper bound itself is not reached.
TEST_F(HalloweenStickerTest, BetweenAnEmptyRangeGivesItsLowerBound) {
    EXPECT_EQ(HalloweenSticker::Between(12, 12), 12);
    EXPECT_EQ(HalloweenSticker::Between(12, 3), 12);
    const float inside = HalloweenSticker::Between(10, 20);
    EXPECT_GE(inside, 10);
    EXPECT_LT(inside, 20);
}

TEST_F(HalloweenStickerTest, NoRoomGivesNoStickerButTheCostumeCountsAsShown) {
    // The panel reaches 100 units past the area on each side, so no region is left.
    const Rectangle everywhere(-100, -100, 2200, 1200);
    EXPECT_EQ(HalloweenSticker::Create(everywhere, Area), nullptr);
    ASSERT_TRUE(HalloweenSticker::LastCostume().has_value());
    // The costume is taken even when no sticker results, so the next screen still avoids it.
    const int shown = *HalloweenSticker::LastCostume();
    EXPECT_NE(HalloweenSticker::NextCostume(), shown);
}

TEST_F(HalloweenStickerTest, TheStickerFadesAndGrowsInOverFourTenthsOfASecondEasingOut) {
    const Rectangle panel(500, 0, 1500, 1000);
    const auto sticker = HalloweenSticker::Create(panel, Area);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(sticker->drawQuad, *HalloweenSticker::LastCostume());
    EXPECT_GE(std::fabs(sticker->rotation), 4);
    EXPECT_LE(std::fabs(sticker->rotation), 15);
    EXPECT_LT(sticker->x, 460);
    EXPECT_FALSE(sticker->touchable);
    EXPECT_EQ(sticker->color.a, 0);
    const float start = sticker->scaleX;

    sticker->Update(0.2f);
    EXPECT_NEAR(sticker->color.a, 0.75f, 0.01f) << "eased out: three quarters there at half time";
    // The sticker starts at 0.85 of its full scale. For a full scale of 1 it is at 0.85 + 0.15 *
    // 0.75 = 0.9625 at half time, because easing out gives 1 - 0.5^2 = 0.75.
    EXPECT_NEAR(sticker->scaleX, start + (start / 0.85f - start) * 0.75f, 1e-3);
    sticker->Update(0.2f);
    EXPECT_FLOAT_EQ(sticker->color.a, 1);
    EXPECT_FLOAT_EQ(sticker->scaleX, start / 0.85f);
    EXPECT_FLOAT_EQ(sticker->color.r, 1);
}

TEST_F(HalloweenStickerTest, AMissingStickerAtlasGivesNoSticker) {
    // The panel leaves the same room on the left as in the test before, so the missing atlas alone
    // decides the result.
    Vinesnap::Testing::GameTextures empty;
    EXPECT_EQ(HalloweenSticker::Create(Rectangle(500, 0, 1500, 1000), Area), nullptr);
}

} // namespace
} // namespace Vinesnap::GameMain
