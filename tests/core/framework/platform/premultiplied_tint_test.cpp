/*
 * Checks the in-place tint of four-byte pixels: each colour byte becomes tint times the pixel's
 * alpha, the alpha byte stays, and the result counts the bytes handled.
 */
#include "core/framework/platform/premultiplied_tint.hpp"

#include <gtest/gtest.h>

#include <array>

using Vinesnap::Framework::Platform::PremultipliedTint;

TEST(PremultipliedTintTest, PixelsBecomeASilhouetteInTheTintKeepingTheirAlpha) {
    std::array<std::uint8_t, 8> pixels{10, 20, 30, 255, 99, 99, 99, 128};
    EXPECT_EQ(PremultipliedTint::Apply(pixels, {1.0f, 0.5f, 0.0f}), 8u);
    EXPECT_EQ(pixels, (std::array<std::uint8_t, 8>{255, 128, 0, 255, 128, 64, 0, 128}));
}

TEST(PremultipliedTintTest, ATrailingIncompletePixelIsLeftAlone) {
    std::array<std::uint8_t, 6> pixels{1, 2, 3, 100, 7, 8};
    EXPECT_EQ(PremultipliedTint::Apply(pixels, {1, 1, 1}), 4u);
    EXPECT_EQ(pixels[0], 100);
    EXPECT_EQ(pixels[4], 7);
    EXPECT_EQ(pixels[5], 8);
}

TEST(PremultipliedTintTest, TintsOutsideTheUnitRangeStayInsideTheByteRange) {
    std::array<std::uint8_t, 4> pixels{0, 0, 0, 200};
    // The clamp acts on the product, not on the tint: 2.0 x 200 = 400 gives 255, while a tint cut
    // to 1.0 would give 200.
    PremultipliedTint::Apply(pixels, {2.0f, -1.0f, 0.5f});
    EXPECT_EQ(pixels, (std::array<std::uint8_t, 4>{255, 0, 100, 200}));
}
