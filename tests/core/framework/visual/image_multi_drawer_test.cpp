/*
 * Fills a two-slot drawer from a small sheet and checks both its stored arrays and what reaches
 * the recording backend. Each slot holds one quad as four vertices, joined by six indices into two
 * triangles. Writing past the end grows the arrays up to MaxQuads, and Draw then sends a chosen
 * number of slots, shifted by the drawer's position.
 */
#include "core/framework/visual/image_multi_drawer.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class ImageMultiDrawerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Quad 0 is 10 x 10 without an offset; quad 1 is 20 x 10 with offset (2, 3), so a test can
        // tell whether the offset was added.
        assets.AddImage("images/sheet", 100, 100, {{{0, 0, 10, 10}}, {{10, 0, 20, 10}, {2, 3}}});
        texture = assets.LoadTexture("images/sheet");
        image.InitWithTexture(texture.get());
        drawer.InitWithImageandCapacity(&image, 2);
    }
    FakeAssetPlatform assets;
    RecordingRenderBackend backend;
    std::unique_ptr<Texture2D> texture;
    Image image;
    ImageMultiDrawer drawer;
};

} // namespace

TEST_F(ImageMultiDrawerTest, SlotsAreIndexedAsTwoTrianglesEach) {
    // Slot n uses 4n + {0, 1, 2, 3, 2, 1}, so slot 1 starts at 4 and ends at 5.
    EXPECT_EQ(drawer.indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}));
}

TEST_F(ImageMultiDrawerTest, GrowingKeepsTheQuadsStoredSoFar) {
    ASSERT_TRUE(drawer.MapTextureQuadAtXYatIndex(1, 100, 200, 1));
    // Index 6 lies outside capacity 2, so the arrays grow to 7 slots: 7 x 6 = 42 indices, with
    // slot 6 starting at vertex 6 x 4 = 24.
    ASSERT_TRUE(drawer.MapTextureQuadAtXYatIndex(0, 5, 5, 6));
    EXPECT_EQ(drawer.capacity, 7);
    EXPECT_FLOAT_EQ(drawer.vertices[1].tlX, 102); // offset (2, 3) applied
    EXPECT_FLOAT_EQ(drawer.vertices[1].tlY, 203);
    EXPECT_FLOAT_EQ(drawer.vertices[1].brX, 122);
    EXPECT_FLOAT_EQ(drawer.texCoordinates[1].tlX, 0.1f);
    EXPECT_EQ(drawer.indices.size(), 42u);
    EXPECT_EQ(drawer.indices[36], 24);
}

TEST_F(ImageMultiDrawerTest, SlotsBeyondTheSixteenBitRangeAreRefused) {
    EXPECT_FALSE(drawer.SetTextureQuadatVertexQuadatIndex(Quad2D(), Quad3D(), ImageMultiDrawer::MaxQuads));
    EXPECT_FALSE(drawer.SetTextureQuadatVertexQuadatIndex(Quad2D(), Quad3D(), -1));
    // The sheet has only quads 0 and 1, so quad 5 is refused even though slot 0 exists.
    EXPECT_FALSE(drawer.MapTextureQuadAtXYatIndex(5, 0, 0, 0));
    EXPECT_EQ(drawer.capacity, 2);
    EXPECT_TRUE(drawer.SetTextureQuadatVertexQuadatIndex(Quad2D(), Quad3D(), ImageMultiDrawer::MaxQuads - 1));
    // The last slot ends on its second vertex, 4n + 1 = 65533, which makes n 16383. Its highest
    // vertex is 65535, the largest value a 16-bit index can hold.
    EXPECT_EQ(drawer.indices.back(), 65535 - 2);
    drawer.ResizeCapacity(ImageMultiDrawer::MaxQuads + 10);
    EXPECT_EQ(drawer.capacity, ImageMultiDrawer::MaxQuads);
}

TEST_F(ImageMultiDrawerTest, TheQuadCountChoosesWhatIsDrawnRelativeToTheDrawPosition) {
    drawer.MapTextureQuadAtXYatIndex(0, 0, 0, 0);
    drawer.MapTextureQuadAtXYatIndex(0, 50, 0, 1);
    drawer.x = 10;
    drawer.y = 20;
    drawer.numberOfQuadsToDraw = 0;
    drawer.Draw();
    EXPECT_TRUE(backend.draws.empty());
    drawer.numberOfQuadsToDraw = 1;
    drawer.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].indices.size(), 6u);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].x, 10);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].y, 20);
    EXPECT_EQ(backend.draws[0].texture, texture.get());
    // Minus one draws both slots, 2 x 6 indices, and vertex 4 opens the second at 10 + 50 = 60.
    drawer.numberOfQuadsToDraw = -1;
    drawer.Draw();
    EXPECT_EQ(backend.draws[1].indices.size(), 12u);
    EXPECT_FLOAT_EQ(backend.draws[1].vertices[4].x, 60);
    // The shift to the draw position must not stay behind in the model-view matrix, or later
    // drawing would move too.
    EXPECT_EQ(backend.Matrices().ModelView(), Matrix4x4::Identity());
}
