/*
 * Checks that a seed fixes the random sequence and that doubles stay in the range from 0 up to but
 * excluding 1.
 */
#include "core/framework/core/seeded_random.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Core::SeededRandom;

TEST(SeededRandomTest, XorshiftStarSequenceIsFixedBySeed) {
    SeededRandom random(1);
    EXPECT_EQ(random.NextULong(), 0x47e4ce4b896cdd1dULL);
    EXPECT_EQ(random.NextULong(), 0xabcfa6a8e079651dULL);
    EXPECT_EQ(random.NextULong(), 0xb9d10d8feb731f57ULL);
}

// A xorshift state of 0 would stay 0 for good, so seed 0 has to be swapped for another value.
TEST(SeededRandomTest, ZeroSeedIsReplacedByTheGoldenConstant) {
    SeededRandom zero(0);
    SeededRandom golden(0x9E3779B97F4A7C15ULL);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(zero.NextULong(), golden.NextULong());
    }
}

TEST(SeededRandomTest, NextDoubleUsesTheTop53Bits) {
    SeededRandom random(12345);
    EXPECT_EQ(random.NextDouble(), 0.5950924872394683);
    SeededRandom many(7);
    for (int i = 0; i < 1000; ++i) {
        const double d = many.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}
