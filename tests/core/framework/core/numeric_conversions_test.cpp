/*
 * Fixes how floating-point values become integers when they do not fit or lie exactly between two
 * integers. Out-of-range input goes to the nearest limit and NaN to 0, which avoids the undefined
 * behaviour of a plain cast.
 */
#include "core/framework/core/numeric_conversions.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace Vinesnap::Framework::Core;

// The fraction is dropped towards zero, so -3.7 gives -3. The minimum is written as -2147483647 -
// 1 because 2147483648 does not fit in an int.
TEST(NumericConversionsTest, SaturatingToIntTruncatesAndClampsInsteadOfOverflowing) {
    struct Case {
        double in;
        std::int32_t out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {12.9, 12},
        {-3.7, -3},
        {-0.5, 0},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {2147483648.0, 2147483647},
        {1e30, 2147483647},
        {inf, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {-2147483648.9, -2147483647 - 1},
        {-1e30, -2147483647 - 1},
        {-inf, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingToInt(c.in), c.out) << c.in;
    }
    // 2^31 is exactly representable as a float and already saturates.
    EXPECT_EQ(SaturatingToInt(2147483648.0f), 2147483647);
    EXPECT_EQ(SaturatingToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(SaturatingToInt64(1e300), std::numeric_limits<std::int64_t>::max());
}

// Ties go to the even side, so 2.5 gives 2 but 3.5 gives 4, while 2.5001 is past the tie and gives
// 3. Saturation still applies, as 3e9 shows.
TEST(NumericConversionsTest, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    struct Case {
        double in;
        std::int32_t out;
    };
    const Case cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7},  {3e9, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEvenToInt(c.in), c.out) << c.in;
    }
    EXPECT_EQ(RoundHalfEvenToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEvenToInt(4.5f), 4);
}
