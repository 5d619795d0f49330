/*
 * Checks how a colour of four floats is packed into a 32-bit value, read back from one and
 * compared.
 */
#include "core/framework/core/rgba_color.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Vinesnap::Framework::Core::RGBAColor;

// Red sits in the lowest byte and alpha in the highest. 0.5 * 255 = 127.5 is cut to 127 (0x7F),
// not rounded; NaN and negative channels give 0, and 3e10 is held at 0xFF.
TEST(RGBAColorTest, ToColorTruncatesEachChannelIntoItsByte) {
    struct Case {
        RGBAColor color;
        std::uint32_t packed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFF007FFFu},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0xFF000000u},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFFu},
        {{nan, -1.0f, 3e10f, 0.0f}, 0x00FF0000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.ToColor(), c.packed);
    }
}

TEST(RGBAColorTest, WhiteAlphaKeepsOnlyTheAlphaByte) {
    EXPECT_EQ(RGBAColor(0.2f, 0.3f, 0.4f, 0.5f).ToWhiteAlphaColor(), 0x7FFFFFFFu);
}

TEST(RGBAColorTest, FromRendererColorDividesEachByteBy255) {
    const RGBAColor c = RGBAColor::FromRendererColor(0xFF0000FFu);
    EXPECT_TRUE(RGBAColor::RGBAEqual(c, RGBAColor(1, 0, 0, 1)));
}

TEST(RGBAColorTest, NaNChannelsAreNeverEqual) {
    const RGBAColor c(std::nanf(""), 0, 0, 0);
    EXPECT_FALSE(RGBAColor::RGBAEqual(c, c));
}
