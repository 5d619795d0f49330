/*
 * Draws short runs of text through a glyph cache onto a software surface and checks where the ink
 * falls, how far the pen advances and how often glyphs are rendered anew. The fixture builds a new
 * device, face, surface and cache for each test, so counters start afresh. The last tests load
 * font faces directly, without drawing.
 */
#include <gtest/gtest.h>

#include "canvas/canvas_test_support.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas/text/font_face.hpp"
#include "canvas/text/glyph_cache.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

using Testing::kTestFontPath;
using Testing::ReadFileBytes;

struct InkBox {
    // Starts inverted, so the first inked pixel sets all four sides; with no ink x1 stays at -1,
    // below x0.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // inclusive rows and columns over half coverage
};

class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        face = FontFace::FromBytes(ReadFileBytes(kTestFontPath), error);
        ASSERT_NE(face, nullptr) << kTestFontPath << ": " << error;
        surface = device.MakeSurface(160, 100);
        // Ink looks at alpha alone, so the surface must hold nothing but the glyphs.
        surface->GetPainter().Clear(kTransparent);
    }

    InkBox Ink() {
        std::vector<std::uint8_t> px(160 * 100 * 4);
        surface->ReadPixels(px.data(), 160 * 4);
        InkBox box;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 160; ++x) {
                // Byte 3 is alpha, and 128 of 255 stands for half coverage only when the text
                // colour is opaque.
                if (px[(y * 160 + x) * 4 + 3] >= 128) {
                    box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
                }
            }
        }
        return box;
    }

    RasterDevice device;
    std::unique_ptr<FontFace> face;
    std::unique_ptr<Surface> surface;
    // Declared last and so destroyed first, while the face, surface and device still exist.
    GlyphCache cache;
};

TEST_F(GlyphCacheTest, FlatBottomedLetterSitsOnTheBaseline) {
    cache.DrawRun(surface->GetPainter(), *face, U"H", {20, 60}, GlyphRunStyle{40, 0, kOpaqueBlack});
    const InkBox box = Ink();
    EXPECT_EQ(box.y1, 59); // the last row above the baseline at y = 60
    EXPECT_GE(box.x0, 20); // a small left side bearing after the pen
    EXPECT_LT(box.x0, 28);
}

TEST_F(GlyphCacheTest, StrokeGrowsTheInkByItsRadiusOnEverySide) {
    cache.DrawRun(surface->GetPainter(), *face, U"H", {20, 60}, GlyphRunStyle{40, 0, kOpaqueBlack});
    const InkBox plain = Ink();
    surface->GetPainter().Clear(kTransparent);
    // Uses the same cache as the plain run, so a glyph stored without its stroke radius would come
    // back unstroked and fail here.
    cache.DrawRun(surface->GetPainter(), *face, U"H", {20, 60}, GlyphRunStyle{40, 3, kOpaqueBlack});
    const InkBox stroked = Ink();
    EXPECT_NEAR(plain.x0 - stroked.x0, 3, 1);
    EXPECT_NEAR(stroked.x1 - plain.x1, 3, 1);
    EXPECT_NEAR(plain.y0 - stroked.y0, 3, 1);
    EXPECT_NEAR(stroked.y1 - plain.y1, 3, 1);
}

TEST_F(GlyphCacheTest, AdvanceIsTheSumOfTheUnhintedWidths) {
    // Colour 0 is transparent: only the returned advance matters.
    const float advance = cache.DrawRun(surface->GetPainter(), *face, U"Ab", {0, 50}, GlyphRunStyle{30, 0, 0});
    EXPECT_FLOAT_EQ(advance, face->AdvanceAt(face->GlyphIndex(U'A'), 30) + face->AdvanceAt(face->GlyphIndex(U'b'), 30));
}

TEST_F(GlyphCacheTest, ScaleAnimationRendersEachGlyphOncePerSizeStep) {
    Painter& painter = surface->GetPainter();
    for (int frame = 0; frame <= 60; ++frame) {
        const float scale = 1.0f + frame / 60.0f;
        painter.SetMatrix(Matrix::Scale(scale, scale));
        cache.DrawRun(painter, *face, U"Vinesnap", {2, 30}, GlyphRunStyle{20, 0, kOpaqueWhite});
    }
    // One octave of scale is twelve size steps (thirteen with both ends).
    EXPECT_LE(cache.AtlasCount(), 13);
    EXPECT_LE(cache.GetStats().misses, 13u * 7u); // "n" appears twice
    // The 61 frames look up 8 * 61 = 488 glyphs. With at most 91 misses at least 397 are hits,
    // above the bound of 384.
    EXPECT_GT(cache.GetStats().hits, 8u * 61u - 13u * 8u);
}

TEST(FontFaceTest, UnreadableBytesGiveNoFaceAndAReason) {
    std::string error;
    EXPECT_EQ(FontFace::FromBytes({}, error), nullptr);
    EXPECT_FALSE(error.empty());
    // Emptied so that the second check cannot pass on the first failure's message.
    error.clear();
    EXPECT_EQ(FontFace::FromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(FontFaceTest, KnowsWhichCharactersItHas) {
    std::string error;
    auto face = FontFace::FromBytes(ReadFileBytes(kTestFontPath), error);
    ASSERT_NE(face, nullptr) << error;
    EXPECT_NE(face->GlyphIndex(U'a'), 0u);
    EXPECT_EQ(face->GlyphIndex(U'\u4E2D'), 0u); // no CJK in this face
    // Measured from the baseline with y downwards, so what rises above it is negative.
    EXPECT_LT(face->AscentAt(100), 0.0f);
    EXPECT_GT(face->DescentAt(100), 0.0f);
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
