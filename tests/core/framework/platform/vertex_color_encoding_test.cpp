/*
 * Checks how packed vertex colours, with alpha in the top byte, are converted between straight and
 * premultiplied form. The blend factors decide whether a colour is converted: explicit colours are
 * divided by their alpha, a renderer tint is multiplied by it. The last test covers the division
 * for a single channel.
 */
#include "core/framework/platform/vertex_color_encoding.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Platform::VertexColorEncoding;

TEST(VertexColorEncodingTest, ExplicitColoursAreUnpremultipliedOnlyUnderPremultipliedBlending) {
    struct Case {
        std::uint32_t colour;
        int source, destination;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x80400000u, 1, 771, 0x80800000u},   // blue 64 at alpha 128 becomes 128
        {0x80FF0000u, 1, 771, 0x80FF0000u},   // clamped at 255
        {0x00FFFFFFu, 1, 771, 0x00000000u},   // transparent becomes 0
        {0xFF123456u, 1, 771, 0xFF123456u},   // opaque is unchanged
        {0x80400000u, 770, 771, 0x80400000u}, // straight alpha passes through
        {0x80400000u, 1, 1, 0x80400000u},
    };
    for (const Case& c : cases) {
        // std::hex stays set on the stream, so std::dec has to come before the factors.
        EXPECT_EQ(VertexColorEncoding::ForExplicitVertex(c.colour, c.source, c.destination), c.expected)
            << std::hex << c.colour << " under " << std::dec << c.source << "," << c.destination;
    }
}

TEST(VertexColorEncodingTest, TintIsPremultipliedOnlyUnderASourceAlphaFactor) {
    // Each colour channel becomes 255 x 128 / 255 = 128, or 0x80, and the alpha itself stays.
    EXPECT_EQ(VertexColorEncoding::ForRendererTint(0x80FFFFFFu, 770), 0x80808080u);
    EXPECT_EQ(VertexColorEncoding::ForRendererTint(0x80FFFFFFu, 1), 0x80FFFFFFu);
    EXPECT_EQ(VertexColorEncoding::ForRendererTint(0x00FFFFFFu, 770), 0x00000000u);
}

TEST(VertexColorEncodingTest, UnpremultiplyRoundsAndNeverDividesByZero) {
    EXPECT_EQ(VertexColorEncoding::Unpremultiply(1, 2), 128); // (255 + 1) / 2
    // 200 x 255 / 100 = 510 does not fit a byte, so it is cut to 255.
    EXPECT_EQ(VertexColorEncoding::Unpremultiply(200, 100), 255);
    EXPECT_EQ(VertexColorEncoding::Unpremultiply(10, 0), 0);
}
