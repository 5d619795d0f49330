/*
 * Checks the end-of-level figures, the lines of the level label and the choice of background
 * sections. Each of the three is tested as a plain calculation from arguments to result, mostly
 * through tables. Extreme input gets rows or tests of its own, because a float that is NaN or too
 * large cannot be converted to an integer with a defined result and has to be caught first.
 */
#include "core/game/scene/background_tiling.hpp"
#include "core/game/scene/level_label.hpp"
#include "core/game/scene/level_result.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {
namespace {

TEST(LevelResultTest, ScoreIsStarsTimesThousandPlusTheTimeBonusRoundedUp) {
    struct Case {
        float seconds;
        int stars;
        int score;
    };
    // The bonus is 100 for each second below 30: 12.5 s leaves 17.5 s, so 1750 plus 3000 for three
    // stars. Past 30 s it is zero, not negative. 29.99 s gives 2, because the float lies slightly
    // below 29.99 and the bonus just above 1 is rounded up.
    const Case cases[] = {
        {12.5f, 3, 4750}, {31.0f, 2, 2000}, {12.34f, 3, 4766}, {30.0f, 0, 0}, {0.0f, 0, 3000}, {29.99f, 0, 2},
    };
    for (const Case& c : cases) {
        const LevelResult result = LevelResultCalculator::Calculate(c.seconds, c.stars);
        EXPECT_EQ(result.Score, c.score) << c.seconds << " s, " << c.stars << " stars";
        EXPECT_EQ(result.StarBonus, c.stars * 1000);
        EXPECT_EQ(result.Seconds, c.seconds);
        EXPECT_EQ(result.Stars, c.stars);
    }
    EXPECT_EQ(LevelResultCalculator::Calculate(12.5f, 3).TimeBonus, 1750.0f);
    EXPECT_EQ(LevelResultCalculator::Calculate(31.0f, 2).TimeBonus, 0.0f);
}

TEST(LevelResultTest, AbsurdTimesSaturateInsteadOfOverflowing) {
    // A hugely negative time makes a bonus far beyond the int range, so the score stops at the
    // largest value.
    EXPECT_EQ(LevelResultCalculator::Calculate(-1e30f, 0).Score, std::numeric_limits<std::int32_t>::max());
    // A time that is no number earns no time bonus.
    EXPECT_EQ(LevelResultCalculator::Calculate(std::nanf(""), 3).Score, 3000);
}

TEST(LevelResultTest, PresencePayloadCarriesWholeSeconds) {
    LevelResult result = LevelResultCalculator::Calculate(59.9f, 2);
    const LevelResultRpcPayload payload = LevelResultRpcPayload::From(result);
    // Seconds are cut, not rounded: 59.9 is sent as 59.
    EXPECT_EQ(payload.Seconds, 59);
    EXPECT_EQ(payload.Stars, 2);
    EXPECT_EQ(payload.Score, result.Score);
    // Seconds is overwritten directly, so the conversion in From meets values it must handle
    // itself: NaN becomes 0 and 1e20 the largest int.
    result.Seconds = std::nanf("");
    EXPECT_EQ(LevelResultRpcPayload::From(result).Seconds, 0);
    result.Seconds = 1e20f;
    EXPECT_EQ(LevelResultRpcPayload::From(result).Seconds, std::numeric_limits<std::int32_t>::max());
}

TEST(LevelLabelTest, LinesFollowTheLevelKindAndName) {
    struct Case {
        bool custom;
        std::optional<std::string> name;
        std::optional<std::string> title;
        std::optional<std::string> subtitle;
    };
    // A custom level shows its name or nothing. Other levels show the name above "LEVEL 2 - 7", or
    // without a name the number above "LEVEL". A name of blanks counts as no name.
    const Case cases[] = {
        {true, "Canyon", "Canyon", std::nullopt},  {true, std::nullopt, std::nullopt, std::nullopt},
        {true, "   ", std::nullopt, std::nullopt}, {false, "Canyon", "Canyon", "LEVEL 2 - 7"},
        {false, std::nullopt, "2 - 7", "LEVEL"},   {false, " \t", "2 - 7", "LEVEL"},
    };
    for (const Case& c : cases) {
        const LevelLabelLines lines = LevelLabel::Resolve(c.custom, c.name, "LEVEL", "2 - 7");
        EXPECT_EQ(lines.Title, c.title) << c.name.value_or("<none>");
        EXPECT_EQ(lines.Subtitle, c.subtitle) << c.name.value_or("<none>");
    }
}

TEST(BackgroundTilingTest, SectionsCoverTheViewWithoutTheNextOneAtAnExactBoundary) {
    struct Case {
        float viewStart;
        float viewLength;
        float sectionSize;
        int first;
        int last;
    };
    // A view from 0 to 1024 ends exactly where section 2 starts, so the last is 1. From -600 the
    // first section is -2, since -1.17 is rounded down, and the end at 1960 lies in section 3. A
    // size that is zero, negative, NaN or infinite gives section 0 alone.
    const Case cases[] = {
        {0.0f, 1024.0f, 512.0f, 0, 1},
        {100.0f, 50.0f, 512.0f, 0, 0},
        {-600.0f, 2560.0f, 512.0f, -2, 3},
        {0.0f, 2560.0f, 0.0f, 0, 0},
        {0.0f, 2560.0f, -5.0f, 0, 0},
        {0.0f, 2560.0f, std::nanf(""), 0, 0},
        {0.0f, 2560.0f, INFINITY, 0, 0},
        // Far beyond the int range both ends saturate; the last never lies before the first.
        {1e30f, 1440.0f, 1.0f, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) {
        const SectionRange range = BackgroundTiling::GetSectionRange(0.0f, c.sectionSize, c.viewStart, c.viewLength);
        EXPECT_EQ(range.First, c.first) << c.viewStart << " + " << c.viewLength << " by " << c.sectionSize;
        EXPECT_EQ(range.Last, c.last) << c.viewStart << " + " << c.viewLength;
    }
}

} // namespace
} // namespace Vinesnap::GameMain
