/*
 * Draws small shapes into an 8 by 8 CPU surface and checks single pixels against values that can
 * be worked out by hand. The surface tests clear first, draw through the painter and read the
 * result back with At, so a wrong pixel points at one rule: blending, sampling, clipping, edge
 * coverage, layers or lines. Two tables of cases, one for blend modes and one for edges, run
 * through parameterised tests built on the same device and surface. The last tests cover a surface
 * whose pixels were handed over, extreme vertices and refused sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canvas/cpu/raster_device.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

class RasterPainterTest : public ::testing::Test {
protected:
    // The size is repeated in At and in the loops of the tests, so it cannot be changed here
    // alone.
    void SetUp() override { surface = device.MakeSurface(8, 8); }

    Painter& painter() { return surface->GetPainter(); }

    // Reads the whole surface back for each pixel asked for, which is cheap at 256 bytes. Rows are
    // 32 bytes apart, so pixel (3, 2) starts at byte (2 * 8 + 3) * 4 = 76.
    PremulColor At(int x, int y) {
        std::vector<std::uint8_t> rows(8 * 8 * 4);
        surface->ReadPixels(rows.data(), 8 * 4);
        const std::uint8_t* p = rows.data() + (y * 8 + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // An axis-aligned rectangle as two triangles sharing the diagonal.
    void FillRect(const Rect& r, CanvasColor color, const Paint& paint = {}, const Point* texCoords = nullptr) {
        // The shared diagonal runs from top-right to bottom-left. Texture coordinates passed by a
        // caller must be six points in this same corner order.
        const Point p[6] = {{r.left, r.top},  {r.right, r.top},    {r.left, r.bottom},
                            {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        const CanvasColor c[6] = {color, color, color, color, color, color};
        painter().DrawVertices(p, texCoords, c, 6, paint);
    }

    // The bytes are premultiplied and the rows tight, so rgba must hold w * h * 4 of them.
    std::unique_ptr<Image> MakeImage(int w, int h, std::vector<std::uint8_t> rgba) {
        return device.MakeImage(w, h, PixelFormat::Rgba8Premul, rgba.data(), static_cast<std::size_t>(w) * 4);
    }

    // Declared before the surface, so it is destroyed after the surface it made.
    RasterDevice device;
    std::unique_ptr<Surface> surface;
};

constexpr PremulColor kBlack{0, 0, 0, 255};

// The colours to draw with are straight, while the expected pixel is premultiplied, as it is
// stored.
struct BlendCase {
    const char* name;
    CanvasColor below, drawn; // straight colours
    BlendMode mode;
    PremulColor pixel;
};

// GoogleTest finds this by argument lookup and prints the name of a failing case instead of the
// raw bytes of the struct.
void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RasterBlendTest : public RasterPainterTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(RasterBlendTest, BlendsInPremultipliedSpace) {
    const BlendCase& c = GetParam();
    painter().Clear(c.below);
    // The quad covers the whole surface, so pixel (3, 3) is well away from its outer edges and
    // shows the blend alone.
    FillRect({0, 0, 8, 8}, c.drawn, Paint{nullptr, false, c.mode});
    EXPECT_EQ(At(3, 3), c.pixel);
}

// Half-alpha white becomes 128 in each channel, and over black the alpha is 128 + 255 * 127 / 255
// = 255. Plus gives 100 + 200 = 300, cut to 255, and 200 + 50 = 250. Src keeps the premultiplied
// red, alpha 128 included, and nothing of the white below.
INSTANTIATE_TEST_SUITE_P(Modes, RasterBlendTest,
                         ::testing::Values(BlendCase{"src_over_half_alpha_white_over_black_is_mid_grey",
                                                     kOpaqueBlack,
                                                     ColorArgb(128, 255, 255, 255),
                                                     BlendMode::SrcOver,
                                                     {128, 128, 128, 255}},
                                           BlendCase{"plus_adds_and_saturates_per_channel",
                                                     ColorArgb(255, 100, 200, 0),
                                                     ColorArgb(255, 200, 50, 10),
                                                     BlendMode::Plus,
                                                     {255, 250, 10, 255}},
                                           BlendCase{"src_replaces_the_destination_even_when_translucent",
                                                     kOpaqueWhite,
                                                     ColorArgb(128, 255, 0, 0),
                                                     BlendMode::Src,
                                                     {128, 0, 0, 128}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterPainterTest, VertexColourIsPremultipliedBeforeItMultipliesTheSample) {
    // With one texel and each coordinate at its centre, the sample is the same all over the quad,
    // so only the multiplication is tested. Src keeps the destination out of the result.
    auto image = MakeImage(1, 1, {200, 100, 50, 200});
    const Point uv[6] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    painter().Clear(kTransparent);
    FillRect({0, 0, 8, 8}, ColorArgb(128, 255, 255, 255), Paint{image.get(), false, BlendMode::Src}, uv);
    // (128 / 255) x texel, rounded.
    EXPECT_EQ(At(1, 1), (PremulColor{100, 50, 25, 100}));
}

TEST_F(RasterPainterTest, AlphaVariantMultipliesTheSampleColourByItsAlphaOnceMore) {
    auto image = MakeImage(1, 1, {128, 64, 0, 128});
    const Point uv[6] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    painter().Clear(kTransparent);
    // The second field of Paint turns the variant on. Red becomes 128 * 128 / 255 = 64 and green
    // 64 * 128 / 255 = 32, while alpha stays 128 because only the colour is multiplied again.
    FillRect({0, 0, 8, 8}, kOpaqueWhite, Paint{image.get(), true, BlendMode::Src}, uv);
    EXPECT_EQ(At(2, 2), (PremulColor{64, 32, 0, 128}));
}

TEST_F(RasterPainterTest, BilinearSamplingHitsTexelsAtTheirCentresAndClampsAtTheEdges) {
    auto image = MakeImage(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    painter().Clear(kTransparent);
    // Two texels stretched over four pixels: centres map to u = 0.25, 0.75, 1.25, 1.75.
    const Point uv[6] = {{0, 0}, {2, 0}, {0, 1}, {2, 0}, {2, 1}, {0, 1}};
    FillRect({0, 0, 4, 1}, kOpaqueWhite, Paint{image.get(), false, BlendMode::Src}, uv);
    // Texel centres lie at u = 0.5 and 1.5. The first pixel samples at 0.25, before the first
    // centre, and clamps to black.
    EXPECT_EQ(At(0, 0).r, 0);
    // At u = 0.75 the white texel weighs a quarter: 255 * 0.25 = 63.75, rounded to 64. The next
    // pixel, at 1.25, gets 191.25, rounded to 191.
    EXPECT_EQ(At(1, 0).r, 64);
    EXPECT_EQ(At(2, 0).r, 191);
    EXPECT_EQ(At(3, 0).r, 255);
}

TEST_F(RasterPainterTest, UnscaledImageRectCopiesEveryTexelExactly) {
    // Red rises and green falls by 60 per texel, so the four differ and a swapped row or column
    // shows up.
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < 4; ++i) {
        texels.insert(texels.end(), {std::uint8_t(i * 60), std::uint8_t(255 - i * 60), 7, 255});
    }
    auto image = MakeImage(2, 2, texels);
    painter().Clear(kTransparent);
    // The rectangle has the size of the image and starts on a whole pixel, so each pixel centre
    // meets a texel centre and filtering mixes in no neighbour.
    painter().DrawImageRect(*image, Rect::FromXYWH(3, 4, 2, 2), BlendMode::Src);
    EXPECT_EQ(At(3, 4), (PremulColor{0, 255, 7, 255}));
    EXPECT_EQ(At(4, 4), (PremulColor{60, 195, 7, 255}));
    EXPECT_EQ(At(3, 5), (PremulColor{120, 135, 7, 255}));
    EXPECT_EQ(At(4, 5), (PremulColor{180, 75, 7, 255}));
}

TEST_F(RasterPainterTest, ClipRectConfinesClearsAndTrianglesAndRestoreLiftsIt) {
    painter().Clear(kOpaqueBlack);
    painter().Save();
    // The clip covers pixels 2, 3 and 4 both ways; its right and bottom edges at 5 are outside.
    painter().ClipRect(Rect::FromXYWH(2, 2, 3, 3));
    FillRect({0, 0, 8, 8}, kOpaqueWhite);
    painter().Restore();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(At(x, y).r, inside ? 255 : 0) << x << "," << y;
        }
    }
    // With the clip gone the same fill reaches the corner, which the clip had kept black.
    FillRect({0, 0, 8, 8}, kOpaqueWhite);
    EXPECT_EQ(At(0, 0).r, 255);
}

TEST_F(RasterPainterTest, ClipFollowsTheMatrixScale) {
    painter().Clear(kOpaqueBlack);
    // The matrix is set before the clip, so the clip's corners (1, 1) and (2, 2) are doubled to
    // (2, 2) and (4, 4) in device pixels.
    painter().SetMatrix(Matrix::Scale(2, 2));
    painter().ClipRect(Rect::FromXYWH(1, 1, 1, 1));
    painter().Clear(kOpaqueWhite);
    EXPECT_EQ(painter().DeviceClip(), (IRect{2, 2, 4, 4}));
    EXPECT_EQ(At(2, 2).r, 255);
    // Pixel (4, 4) is just past the exclusive corner of the clip, so the white clear must not
    // reach it.
    EXPECT_EQ(At(4, 4).r, 0);
}

// The two triangles of a translucent quad must never both cover a pixel along their diagonal.
TEST_F(RasterPainterTest, QuadsHaveNoSeamAlongTheirDiagonal) {
    // The third matrix is a rotation, since 0.8 and 0.6 are the cosine and sine of one angle,
    // which tilts the diagonal and the outer edges alike.
    const Matrix matrices[] = {Matrix::Identity(), Matrix::Translate(0.37f, 0.61f),
                               Matrix{0.8f, -0.6f, 3.0f, 0.6f, 0.8f, 1.0f, 0, 0, 1}};
    for (const Matrix& m : matrices) {
        // Each pass starts again from black, so nothing blended under the previous matrix is left
        // in the pixels read below.
        painter().SetMatrix(Matrix::Identity());
        painter().Clear(kOpaqueBlack);
        painter().SetMatrix(m);
        FillRect({0.3f, 0.2f, 6.7f, 5.9f}, ColorArgb(128, 255, 255, 255));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int r = At(x, y).r;
                // White at alpha 128 gives 128 over black when drawn once. A second cover would
                // give 128 + 128 * 127 / 255, about 192, so a double hit cannot pass for a single
                // one.
                EXPECT_TRUE(r == 0 || r == 128) << "pixel " << x << "," << y << " = " << r;
            }
        }
    }
}

// The covered pixels are given as x0 up to but not including x1, and likewise for y. An empty
// range means that no pixel is touched.
struct FillRuleCase {
    const char* name;
    Rect rect;
    IRect covered;
};

void PrintTo(const FillRuleCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterFillRuleTest : public RasterPainterTest, public ::testing::WithParamInterface<FillRuleCase> {};

// Centres exactly on an edge belong to the rectangle only on its left and top sides.
TEST_P(RasterFillRuleTest, CoversExactlyThePixelsWhoseCentresLieInside) {
    const FillRuleCase& c = GetParam();
    painter().Clear(kOpaqueBlack);
    FillRect(c.rect, kOpaqueWhite);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool expected = x >= c.covered.x0 && x < c.covered.x1 && y >= c.covered.y0 && y < c.covered.y1;
            EXPECT_EQ(At(x, y).r, expected ? 255 : 0) << c.name << " pixel " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RasterFillRuleTest,
    ::testing::Values(FillRuleCase{"whole pixels", {1, 1, 3, 3}, {1, 1, 3, 3}},
                      FillRuleCase{"edges on centres", {0.5f, 0.5f, 2.5f, 2.5f}, {0, 0, 2, 2}},
                      FillRuleCase{"narrower than a pixel between centres", {2.6f, 1, 3.4f, 2}, {0, 0, 0, 0}},
                      FillRuleCase{"narrower than a pixel over a centre", {2.4f, 1, 2.6f, 2}, {2, 1, 3, 2}},
                      FillRuleCase{"partly outside", {-3, -3, 2, 2}, {0, 0, 2, 2}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
        // case, so the spaces are replaced. The results must still differ from one another.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for a negative char.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(RasterPainterTest, LayerFadesOverlappingShapesTogether) {
    painter().Clear(kOpaqueBlack);
    // Both rectangles are drawn opaque into the layer, and the half opacity is applied once when
    // it is restored: 255 * 0.5 rounds to 128. Fading each shape on its own would leave about 192
    // where they overlap, at x = 2 and 3.
    painter().SaveLayer(0.5f);
    FillRect({0, 0, 4, 8}, ColorArgb(255, 255, 0, 0));
    FillRect({2, 0, 6, 8}, ColorArgb(255, 255, 0, 0));
    painter().Restore();
    // Inside the overlap the second shape does not show through the first.
    EXPECT_EQ(At(1, 0), (PremulColor{128, 0, 0, 255}));
    EXPECT_EQ(At(3, 0), (PremulColor{128, 0, 0, 255}));
    EXPECT_EQ(At(7, 0), kBlack);
}

TEST_F(RasterPainterTest, LayerOpenedAgainStartsTransparent) {
    const CanvasColor translucentBlue = ColorArgb(128, 0, 0, 255);
    // Works out the expected pixel by fading the same blue over a plain colour, so the test needs
    // no hand-made number for the two roundings.
    auto fadeBlueOver = [&](CanvasColor below) {
        painter().Clear(below);
        painter().SaveLayer(0.5f);
        FillRect({0, 0, 8, 8}, translucentBlue);
        painter().Restore();
        return At(1, 0);
    };
    const PremulColor overRed = fadeBlueOver(ColorArgb(255, 128, 0, 0));

    painter().Clear(kOpaqueBlack);
    painter().SaveLayer(0.5f);
    FillRect({0, 0, 2, 8}, ColorArgb(255, 255, 0, 0)); // (128, 0, 0) once composited
    painter().Restore();
    // Confirms that the first layer left exactly the colour that overRed was computed on; without
    // that the comparison at the end would mean nothing.
    ASSERT_EQ(At(1, 0), (PremulColor{128, 0, 0, 255}));
    painter().SaveLayer(0.5f);
    FillRect({0, 0, 8, 8}, translucentBlue);
    painter().Restore();
    // The second layer held only the blue: nothing of the first is composited again.
    EXPECT_EQ(At(1, 0), overRed);
}

TEST_F(RasterPainterTest, LineOnAPixelRowCoversThatRowOnly) {
    painter().Clear(kOpaqueBlack);
    // The line runs through the pixel centres of row 4, so that row takes the full coverage and
    // the rows beside it none.
    painter().DrawLine({1, 4.5f}, {7, 4.5f}, kOpaqueWhite, BlendMode::SrcOver);
    EXPECT_EQ(At(3, 4).r, 255);
    EXPECT_EQ(At(3, 3).r, 0);
    EXPECT_EQ(At(3, 5).r, 0);
}

TEST_F(RasterPainterTest, LineBetweenRowsSharesItsCoverageHalfAndHalf) {
    painter().Clear(kOpaqueBlack);
    // At y = 4 the line lies on the border of rows 3 and 4, half a pixel from the centres of both.
    // Row 2 is one and a half pixels away and stays black.
    painter().DrawLine({1, 4}, {7, 4}, kOpaqueWhite, BlendMode::SrcOver);
    // Half coverage each, within the rounding of the interpolated ramp.
    EXPECT_NEAR(At(3, 3).r, 128, 1);
    EXPECT_NEAR(At(3, 4).r, 128, 1);
    EXPECT_EQ(At(3, 2).r, 0);
}

TEST_F(RasterPainterTest, SnapshotHandsThePixelsOverAndEmptiesTheSurface) {
    painter().Clear(ColorArgb(255, 10, 20, 30));
    std::unique_ptr<Image> image = surface->Snapshot();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(surface->Width(), 0);
    // The pixels went to the first image, so a second snapshot has nothing to give and returns
    // null.
    EXPECT_EQ(surface->Snapshot(), nullptr);
    std::uint8_t px[4];
    // Reads one pixel, the last of the 8 by 8 image, which shows that the image kept its full size
    // after the surface dropped to zero.
    ASSERT_TRUE(image->ReadPixels({7, 7, 8, 8}, px, 4));
    EXPECT_EQ(px[0], 10);
    EXPECT_EQ(px[2], 30);
    painter().Clear(kOpaqueWhite); // drawing into the emptied surface is harmless
}

TEST_F(RasterPainterTest, NonFiniteVerticesAreSkipped) {
    painter().Clear(kOpaqueBlack);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    FillRect({nan, 0, 8, 8}, kOpaqueWhite);
    // These corners are finite, so the rectangle must still be drawn, although a product of two
    // such coordinates is beyond the range of a float.
    FillRect({0, 0, 1e30f, 1e30f}, kOpaqueWhite);
    EXPECT_EQ(At(7, 7).r, 255); // the huge one still fills the target
}

TEST(RasterDeviceTest, RefusesSizesItCannotHold) {
    RasterDevice device;
    EXPECT_EQ(device.MakeSurface(0, 4), nullptr);
    EXPECT_EQ(device.MakeSurface(4, RasterDevice::kMaxImageSize + 1), nullptr);
    EXPECT_EQ(device.MakeImage(-1, 4, PixelFormat::Alpha8, nullptr, 0), nullptr);
    // An image may be made without initial pixels: null data is accepted when the size is valid.
    EXPECT_NE(device.MakeImage(3, 2, PixelFormat::Alpha8, nullptr, 0), nullptr);
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
