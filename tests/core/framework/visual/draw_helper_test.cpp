/*
 * Checks the shapes that DrawHelper computes by reading their numbers rather than comparing
 * pictures. Drawing calls end up in a recording backend, whose draws list keeps the kind, vertices
 * and indices of what was submitted; the builders and point calculators are checked through their
 * results or output arrays. The fixture supplies a fake texture with two quads. The expectations
 * pick vertices by position, so they also fix the order in which a shape lays out its strip or
 * list.
 */
#include "core/framework/visual/draw_helper.hpp"

#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// The tests never pass backend to DrawHelper: its existence alone makes the draws land in its
// records. The texture is declared last and so destroyed first, while the backend and the assets
// it was loaded from are still alive.
class DrawHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Quad 0 covers 100 / 400 = 0.25 of the texture's width and 50 / 100 = 0.5 of its height.
        // Quad 1 is a single pixel, so an area of 91 x 91 needs that many tiles.
        assets.AddImage("images/tiles", 400, 100, {{{0, 0, 100, 50}}, {{200, 0, 1, 1}}});
        texture = assets.LoadTexture("images/tiles");
    }
    FakeAssetPlatform assets;
    RecordingRenderBackend backend;
    std::unique_ptr<Texture2D> texture;
};

} // namespace

TEST_F(DrawHelperTest, TilingCutsTheLastTileInsteadOfSqueezingIt) {
    // A width of 250 over a quad 100 wide gives tiles of 100, 100 and 50. Each tile has four
    // vertices, so the third begins at v[8], at x = 10 + 2 * 100.
    DrawHelper::DrawImageTiledInternal(*texture, 0, 10, 20, 250, 50, true);
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& draw = backend.draws[0];
    EXPECT_EQ(draw.kind, DrawKind::TexturedList);
    EXPECT_EQ(draw.indices.size(), 18u); // three tiles
    const auto& v = draw.vertices;
    EXPECT_FLOAT_EQ(v[8].x, 210);    // third tile, top-left
    EXPECT_FLOAT_EQ(v[9].x, 260);    // 50 wide
    EXPECT_FLOAT_EQ(v[9].u, 0.125f); // the left half of the quad: 50 / 400
    EXPECT_FLOAT_EQ(v[11].v, 0.5f);
}

TEST_F(DrawHelperTest, AnAreaOfTheQuadsOwnSizeDrawsTheQuadOnce) {
    // The extra 0.0005 is within the tolerance for equal sizes; otherwise a sliver of a second
    // tile would turn the draw into a list.
    DrawHelper::DrawImageTiledInternal(*texture, 0, 0, 0, 100.0005f, 50, true);
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].kind, DrawKind::TexturedStrip);
}

TEST_F(DrawHelperTest, TooManyTilesAreRefusedByTheBatchAndDrawnOneByOneOnlyWithFallback) {
    // 91 x 91 tiles of one pixel.
    DrawHelper::DrawImageTiledInternal(*texture, 1, 0, 0, 91, 91, false);
    // 91 * 91 = 8281 tiles are more than one batch takes, and the last argument, false, rules out
    // the fallback.
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_FALSE(DrawHelper::TryDrawImageTiledBatch(*texture, 200, 0, 1, 1, 0, 0, 91, 91));
    DrawHelper::DrawImageTiledInternal(*texture, 1, 0, 0, 91, 91, true);
    EXPECT_EQ(backend.draws.size(), 91u * 91u);
    // The largest batch keeps every index in the 16-bit range.
    backend.ClearRecords();
    EXPECT_TRUE(DrawHelper::TryDrawImageTiledBatch(*texture, 200, 0, 1, 1, 0, 0, 8191, 1));
    // The last of 8191 tiles starts at vertex 4 * 8190 = 32760, so its highest index is 32763.
    EXPECT_EQ(backend.draws[0].indices.back(), 4 * 8190 + 3);
}

TEST_F(DrawHelperTest, EmptySizesAndUnknownQuadsDrawNothing) {
    Vinesnap::Testing::LogCapture logs;
    DrawHelper::DrawImageTiledInternal(*texture, 0, 0, 0, 0, 50, true);
    DrawHelper::DrawImageTiledInternal(*texture, 7, 0, 0, 10, 10, true);
    DrawHelper::DrawImageTiledInternal(*texture, 7, 0, 0, 10, 10, true); // the next frame
    EXPECT_LE(logs.Count("UnknownQuad"), 1u);                            // not a line per frame
    // Here the tile is 0 x 0 while the area is 10 x 10: stepping by the tile size would make no
    // progress.
    DrawHelper::DrawImageTiledFallback(*texture, 0, 0, 0, 0, 0, 0, 10, 10);
    // An empty area counts as handled: the result is true although no draw is submitted.
    EXPECT_TRUE(DrawHelper::TryDrawImageTiledBatch(*texture, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(backend.draws.empty());
}

TEST(DrawHelperPointsTest, BezierOfThreePointsAndOfTooFewPoints) {
    const std::array<Vector, 3> points{Vector(0, 0), Vector(10, 0), Vector(10, 10)};
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.5 * 10 + 0.25 * 10 and y = 0.25 *
    // 10.
    const Vector mid = DrawHelper::CalcPathBezier(points, 3, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 7.5f);
    EXPECT_FLOAT_EQ(mid.y, 2.5f);
    const Vector none = DrawHelper::CalcPathBezier(points, 1, 0.5f);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

// A long rope's curve is the repeated two-point blend, bit for bit: what is drawn does not move
// when the evaluation is made faster.
TEST(DrawHelperPointsTest, BezierOfManyPointsIsTheRepeatedTwoPointBlendExactly) {
    std::vector<Vector> points;
    for (int i = 0; i < 21; ++i) {
        points.emplace_back(13.7f * static_cast<float>(i) + 0.3f,
                            400.0f + 91.1f * std::sin(0.7f * static_cast<float>(i)));
    }
    for (const int count : {2, 5, 21}) {
        for (int k = 0; k <= 80; ++k) {
            const float t = static_cast<float>(k) / 80.0f;
            std::vector<Vector> work(points.begin(), points.begin() + count);
            // Each round blends neighbours and shortens the row by one until work[0] is the curve
            // point; five points take 4 + 3 + 2 + 1 = 10 blends. Going upwards allows overwriting
            // in place, because work[i + 1] still holds the previous round's value when work[i] is
            // written.
            for (int size = count; size > 1; --size) {
                for (int i = 0; i + 1 < size; ++i) {
                    work[static_cast<std::size_t>(i)] = DrawHelper::Calc2PointBezier(
                        work[static_cast<std::size_t>(i)], work[static_cast<std::size_t>(i) + 1], t);
                }
            }
            const Vector got = DrawHelper::CalcPathBezier(points, count, t);
            // There is no tolerance here: an equivalent formula that rounds differently fails.
            ASSERT_EQ(got.x, work[0].x) << count << " points at t = " << t;
            ASSERT_EQ(got.y, work[0].y) << count << " points at t = " << t;
        }
    }
}

TEST(DrawHelperPointsTest, CircleAndArcPoints) {
    std::array<float, 8> circle{};
    DrawHelper::CalcCircle(0, 0, 1, 4, circle);
    // Coordinates alternate x, y. The four points lie a quarter turn apart from angle 0, and the
    // first is not repeated at the end.
    const std::array<float, 8> expected{1, 0, 0, 1, -1, 0, 0, -1};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(circle[i], expected[i], 1e-6f) << i;
    }
    std::array<float, 6> arc{};
    // An arc includes both of its ends, so three points make two steps of 45 degrees, from (5 + 2,
    // 5) to (5, 5 + 2).
    DrawHelper::CalcCurve(5, 5, 2, 0, 3.14159265f / 2, 3, arc);
    EXPECT_NEAR(arc[0], 7, 1e-5f);
    EXPECT_NEAR(arc[4], 5, 1e-5f); // the last point lies at the end angle
    EXPECT_NEAR(arc[5], 7, 1e-5f);
    std::array<float, 2> one{};
    DrawHelper::CalcCurve(0, 0, 3, 1, 2, 1, one); // one point: no step to divide by
    EXPECT_NEAR(one[0], 3 * std::cos(1.0f), 1e-6f);
}

TEST_F(DrawHelperTest, AnArcBandIsOneStripSolidOnItsEdgesAndClearOutside) {
    DrawHelper::DrawAntialiasedCurve2(0, 0, 10, 0, 1, 5, 2, 1, RGBAColor(1, 0, 0, 1));
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& v = backend.draws[0].vertices;
    ASSERT_EQ(v.size(), 6u * 4 + 2);
    EXPECT_EQ(v.front().color, 0u);
    EXPECT_EQ(v.back().color, 0u);
    // Alpha is packed in the top byte and red in the lowest; the 0 at both ends of the strip is
    // fully transparent.
    EXPECT_EQ(v[2].color, 0xFF0000FFu);
    EXPECT_NEAR(std::hypot(v[0].x, v[0].y), 11, 1e-4f); // outer row at radius + fringe
    EXPECT_NEAR(std::hypot(v[6].x, v[6].y), 7, 1e-4f);  // inner row at radius - width - fringe
}

TEST_F(DrawHelperTest, CirclesThatDoNotCrossDrawNoIntersection) {
    // Circles cross when their distance lies strictly between the difference and the sum of the
    // radii. These three miss that range: 10 = 5 + 5, 1 < 10 - 2 and 0 < 5 - 1.
    DrawHelper::DrawCircleIntersection(0, 0, 5, 10, 0, 5, 5, 1, RGBAColor(1, 1, 1, 1)); // touching
    DrawHelper::DrawCircleIntersection(0, 0, 10, 1, 0, 2, 5, 1, RGBAColor(1, 1, 1, 1)); // 2 inside 1
    DrawHelper::DrawCircleIntersection(0, 0, 1, 0, 0, 5, 5, 1, RGBAColor(1, 1, 1, 1));  // concentric
    EXPECT_TRUE(backend.draws.empty());
    DrawHelper::DrawCircleIntersection(0, 0, 5, 8, 0, 5, 5, 1, RGBAColor(1, 1, 1, 1));
    ASSERT_EQ(backend.draws.size(), 1u);
    // The arc of circle 2 faces circle 1.
    EXPECT_LT(backend.draws[0].vertices[13].x, 8);
}

TEST(DrawHelperShapesTest, ASoftLineHasASolidCoreAndClearSides) {
    const auto v = DrawHelper::BuildAntialiasedLineVertices(0, 0, 10, 0, 3, RGBAColor(1, 1, 1, 1));
    ASSERT_EQ(v.size(), 8u);
    // The size 3 reaches to each side of the line. Its outer unit fades from clear at 3 to solid
    // at 2, which leaves a core from 2 to -2.
    EXPECT_FLOAT_EQ(v[0].y, 3);
    EXPECT_FLOAT_EQ(v[2].y, 2);
    EXPECT_FLOAT_EQ(v[4].y, -2);
    EXPECT_FLOAT_EQ(v[7].y, -3);
    EXPECT_EQ(v[0].color, 0u);
    EXPECT_EQ(v[3].color, 0xFFFFFFFFu);
    // Both ends coincide, so there is no direction to normalise, and dividing by the zero length
    // would give NaN.
    const auto still = DrawHelper::BuildAntialiasedLineVertices(1, 1, 1, 1, 3, RGBAColor(1, 1, 1, 1));
    EXPECT_FALSE(std::isnan(still[0].x));
}

TEST_F(DrawHelperTest, APolygonIsClosedEvenAfterALongerOne) {
    // The longer polygon goes first so that anything left over from it would show in the triangle
    // as extra vertices or a wrong closing point.
    const std::array<float, 10> five{0, 0, 1, 0, 2, 1, 1, 2, 0, 1};
    DrawHelper::DrawPolygon(five, 5, RGBAColor(1, 1, 1, 1));
    const std::array<float, 6> three{0, 0, 4, 0, 0, 4};
    DrawHelper::DrawPolygon(three, 3, RGBAColor(0, 0, 0, 1));
    const auto& v = backend.draws.at(1).vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[3].x, v[0].x);
    EXPECT_EQ(v[3].y, v[0].y);
    EXPECT_EQ(backend.draws[1].kind, DrawKind::LineStrip);
    DrawHelper::DrawRect(1, 2, 3, 4, RGBAColor(1, 1, 1, 1));
    EXPECT_EQ(backend.LastDraw().vertices.size(), 5u);
    DrawHelper::DrawSolidRectWOBorder(1, 2, 3, 4, RGBAColor(1, 1, 1, 1));
    EXPECT_EQ(backend.LastDraw().kind, DrawKind::ColoredStrip);
    EXPECT_FLOAT_EQ(backend.LastDraw().vertices[3].x, 4);
    EXPECT_FLOAT_EQ(backend.LastDraw().vertices[3].y, 6);
}

TEST_F(DrawHelperTest, BuiltVerticesStayIntactWhileAnotherShapeIsDrawn) {
    const std::array<float, 8> points{10, 20, 30, 40, 50, 60, 70, 80};
    const std::array<RGBAColor, 4> colours{RGBAColor(1, 0, 0, 1), RGBAColor(0, 1, 0, 1), RGBAColor(0, 0, 1, 1),
                                           RGBAColor(1, 1, 1, 1)};
    // A span owns nothing. If the builder shared its storage with the rectangle drawn next, these
    // four vertices would be overwritten before they are checked.
    const std::span<const VertexPositionColor> built = DrawHelper::BuildColoredVertices(points, colours, 4);
    DrawHelper::DrawSolidRectWOBorder(0, 0, 5, 5, RGBAColor(0, 0, 0, 1));
    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(built[0].x, 10);
    EXPECT_EQ(built[3].y, 80);
    EXPECT_EQ(built[1].color, RGBAColor(0, 1, 0, 1).ToColor());
}

TEST_F(DrawHelperTest, AQuarterPieIsTwoTrianglesFromTheTopThroughTheTopLeftCorner) {
    assets.AddImage("images/square", 100, 100, {{{0, 0, 100, 100}}});
    auto square = assets.LoadTexture("images/square");
    DrawHelper::DrawRadialClippedQuad(*square, 0, 0, 0, 0.25f);
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& draw = backend.draws[0];
    // The corner passed on the way from the top edge to the left edge needs its own vertex, or the
    // pie would be cut straight from (50, 0) to (0, 50). Both triangles share the centre, vertex
    // 0.
    EXPECT_EQ(draw.indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    const auto& v = draw.vertices;
    EXPECT_NEAR(v[0].x, 50, 1e-4f); // centre
    EXPECT_NEAR(v[1].x, 50, 1e-4f); // middle of the top edge
    EXPECT_NEAR(v[1].y, 0, 1e-4f);
    EXPECT_NEAR(v[2].x, 0, 1e-4f); // top-left corner
    EXPECT_NEAR(v[2].y, 0, 1e-4f);
    EXPECT_NEAR(v[3].x, 0, 1e-4f); // middle of the left edge
    EXPECT_NEAR(v[3].y, 50, 1e-4f);
    EXPECT_NEAR(v[3].v, 0.5f, 1e-4f);
    backend.ClearRecords();
    // A share of 0 draws nothing, and a share of 1 draws the whole quad as a plain strip instead
    // of a fan.
    DrawHelper::DrawRadialClippedQuad(*square, 0, 0, 0, 0);
    EXPECT_TRUE(backend.draws.empty());
    DrawHelper::DrawRadialClippedQuad(*square, 0, 0, 0, 1);
    EXPECT_EQ(backend.LastDraw().kind, DrawKind::TexturedStrip);
}
