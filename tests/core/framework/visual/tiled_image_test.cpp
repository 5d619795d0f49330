/*
 * Checks two ways of filling an area with pieces of one texture: a horizontal bar of left cap,
 * repeated middle and right cap, and an image that repeats a single quad in both directions. The
 * fixture sets the bar's three quads up front; a test then chooses a width, draws, and reads the
 * recorded vertices and indices.
 */
#include "core/framework/visual/tiled_image.hpp"

#include "core/framework/visual/horizontally_tiled_image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class TiledImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Left cap 20 x 10, middle 10 x 14, right cap 30 x 12.
        assets.AddImage("images/bar", 100, 100, {{{0, 0, 20, 10}}, {{20, 0, 10, 14}}, {{40, 0, 30, 12}}});
        texture = assets.LoadTexture("images/bar");
        bar.InitWithTexture(texture.get());
        bar.SetTileHorizontallyLeftCenterRight(0, 1, 2);
    }
    FakeAssetPlatform assets;
    RecordingRenderBackend backend;
    std::unique_ptr<Texture2D> texture;
    HorizontallyTiledImage bar;
};

} // namespace

TEST_F(TiledImageTest, PiecesAreCentredOnTheTallestOne) {
    EXPECT_EQ(bar.height, 14);
    // Each offset is half the height missing to 14: (14 - 10) / 2 = 2, (14 - 14) / 2 = 0 and (14 -
    // 12) / 2 = 1.
    EXPECT_FLOAT_EQ(bar.tileOffsetsY[0], 2);
    EXPECT_FLOAT_EQ(bar.tileOffsetsY[1], 0);
    EXPECT_FLOAT_EQ(bar.tileOffsetsY[2], 1);
}

TEST_F(TiledImageTest, AWideBarDrawsCapsAroundARepeatedMiddle) {
    bar.width = 100;
    bar.Draw();
    ASSERT_EQ(backend.draws.size(), 3u);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].y, 2);
    const auto& middle = backend.draws[1];
    EXPECT_EQ(middle.kind, DrawKind::TexturedList);
    // The caps take 20 + 30 of the 100 units and leave 50, which is five middle quads at six
    // indices each. The right cap then starts at 20 + 50 = 70.
    EXPECT_EQ(middle.indices.size(), 5u * 6); // 50 units of a 10-wide quad
    EXPECT_FLOAT_EQ(middle.vertices[0].x, 20);
    EXPECT_FLOAT_EQ(backend.draws[2].vertices[0].x, 70);
    EXPECT_FLOAT_EQ(backend.draws[2].vertices[0].y, 1);
}

TEST_F(TiledImageTest, ANarrowBarCutsItsCapsAndDropsTheMiddle) {
    // The caps need 50 units together, so at 40 each side gets 20. The right cap gives up its
    // inner 10 units and keeps its outer end: its source starts at 40 + 10 = 50 and still ends at
    // 70.
    bar.width = 40;
    bar.Draw();
    ASSERT_EQ(backend.draws.size(), 2u);
    const auto& left = backend.draws[0].vertices;
    const auto& right = backend.draws[1].vertices;
    EXPECT_FLOAT_EQ(left[1].x - left[0].x, 20); // all 20 of the left cap
    EXPECT_FLOAT_EQ(right[0].x, 20);
    EXPECT_FLOAT_EQ(right[1].x - right[0].x, 20); // the right 20 of the right cap
    EXPECT_FLOAT_EQ(right[0].u, 50.0f / 100);
    EXPECT_FLOAT_EQ(right[1].u, 70.0f / 100);
}

TEST_F(TiledImageTest, ATiledImageRepeatsItsQuadOverItsArea) {
    TiledImage tiled;
    tiled.InitWithTexture(texture.get());
    tiled.tiledQuad = 1;
    tiled.width = 25;
    tiled.height = 28;
    tiled.x = 3;
    tiled.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    // Width 25 over 10 needs three columns, the last one partial, and height 28 over 14 needs
    // exactly two rows.
    EXPECT_EQ(backend.draws[0].indices.size(), 3u * 2 * 6);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].x, 3);
}
