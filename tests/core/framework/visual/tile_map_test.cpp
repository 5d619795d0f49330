/*
 * Checks which cells of a tile map become quads for a given camera position, and where those quads
 * land on screen and in the texture. A map is sized in rows and columns, tile ids are bound to a
 * texture and quad, and rectangles of cells are filled with those ids. UpdateWithCameraPos then
 * rebuilds the quads inside the drawers, and Draw sends them to the backend. Most checks therefore
 * read the drawers directly and need no backend.
 */
#include "core/framework/visual/tile_map.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddImage("images/ground", 512, 512);
        ground = assets.LoadTexture("images/ground");
        // The two quads lie side by side, so a left texture coordinate of 0 or 0.5 tells which of
        // them a cell used.
        assets.AddImage("images/sky", 1024, 1024, {{{0, 0, 512, 512}}, {{512, 0, 512, 512}}});
        sky = assets.LoadTexture("images/sky");
    }
    // A 3 x 3 map of 512 x 512 tiles: ground everywhere except an empty centre.
    TileMap& Grid() {
        map.InitWithRowsColumns(3, 3);
        // Quad -1 stands for the whole image, which makes the tile 512 x 512. The last argument,
        // 0, is the id that the fill calls below refer to; filling with -1 empties a cell again.
        map.AddTileQuadwithID(ground.get(), -1, 0);
        map.FillStartAtRowColumnRowsColumnswithTile(0, 0, 3, 3, 0);
        map.FillStartAtRowColumnRowsColumnswithTile(1, 1, 1, 1, -1);
        return map;
    }
    int Quads(std::size_t drawer = 0) const { return map.drawers.at(drawer)->numberOfQuadsToDraw; }

    FakeAssetPlatform assets;
    std::unique_ptr<Texture2D> ground;
    std::unique_ptr<Texture2D> sky;
    // Declared after the textures, so it is destroyed before them: the map receives raw pointers
    // and leaves ownership with the fixture.
    TileMap map;
};

} // namespace

TEST_F(TileMapTest, OnlyVisibleFilledCellsGetQuads) {
    Grid();
    EXPECT_EQ(map.maxColsOnScreen, 3);
    EXPECT_EQ(map.maxRowsOnScreen, 3);
    EXPECT_EQ(map.width, 1536);
    map.UpdateWithCameraPos(Vector(0, 0));
    EXPECT_EQ(Quads(), 8);
}

TEST_F(TileMapTest, APartlyVisibleCellIsCutToTheView) {
    Grid();
    map.cameraViewWidth = 600;
    map.cameraViewHeight = 100;
    // The view spans x 100 to 700 and y 0 to 100. Column 0 keeps 100 to 512 and column 1 keeps 512
    // to 700, both in the top row, hence two quads. The texture rectangle is cut by the same
    // amounts, so the image is cropped and not squeezed.
    map.UpdateWithCameraPos(Vector(100, 0));
    ASSERT_EQ(Quads(), 2);
    const ImageMultiDrawer& drawer = *map.drawers[0];
    EXPECT_FLOAT_EQ(drawer.vertices[0].tlX, 100);
    EXPECT_FLOAT_EQ(drawer.vertices[0].brX, 512);
    EXPECT_FLOAT_EQ(drawer.texCoordinates[0].tlX, 100.0f / 512);
    EXPECT_FLOAT_EQ(drawer.texCoordinates[0].brX, 1);
    EXPECT_FLOAT_EQ(drawer.texCoordinates[0].brY, 100.0f / 512);
    EXPECT_FLOAT_EQ(drawer.vertices[1].tlX, 512);
    EXPECT_FLOAT_EQ(drawer.vertices[1].brX, 700);
}

TEST_F(TileMapTest, ARepeatingMapIsFoundFarFromItsOrigin) {
    Grid();
    map.repeatHorizontally = TileMap::RepeatMap;
    // The repeat mode was changed after the map was set up, so the derived values are refreshed
    // before the next camera update relies on them.
    map.UpdateVars();
    map.UpdateWithCameraPos(Vector(1536 * 40 + 10, 0));
    // The map origin moves by 40 map widths to 10 before the camera: six columns (two of them
    // with the empty centre cell) of three rows, the first cut by 10 pixels.
    EXPECT_EQ(Quads(), 16);
    EXPECT_FLOAT_EQ(map.drawers[0]->vertices[0].tlX, 1536 * 40 + 10);
    EXPECT_FLOAT_EQ(map.drawers[0]->texCoordinates[0].tlX, 10.0f / 512);
    map.repeatHorizontally = TileMap::RepeatNone;
    map.UpdateVars();
    map.UpdateWithCameraPos(Vector(1536 * 40 + 10, 0));
    EXPECT_GT(Quads(), 0); // out of view: the drawers keep what they had
}

TEST_F(TileMapTest, ParallaxDrawsTheMapPartAtTheCameraScreenOffset) {
    Grid();
    map.cameraViewWidth = 100;
    map.cameraViewHeight = 100;
    map.parallaxRatio = 2;
    // Camera x 1000 divided by the ratio 2 gives map x 500. Column 0 has 512 - 500 = 12 units
    // left, drawn at 1000 to 1012, and column 1 fills the other 88 units up to 1100.
    map.UpdateWithCameraPos(Vector(1000, 0));
    // The camera sees map x 500..600: the end of column 0 and the start of column 1, drawn from
    // the unscaled camera position on.
    ASSERT_EQ(Quads(), 2);
    const ImageMultiDrawer& drawer = *map.drawers[0];
    EXPECT_FLOAT_EQ(drawer.vertices[0].tlX, 1000);
    EXPECT_FLOAT_EQ(drawer.vertices[0].brX, 1012);
    EXPECT_FLOAT_EQ(drawer.texCoordinates[0].tlX, 500.0f / 512);
    EXPECT_FLOAT_EQ(drawer.vertices[1].tlX, 1012);
    EXPECT_FLOAT_EQ(drawer.vertices[1].brX, 1100);
    EXPECT_FLOAT_EQ(drawer.texCoordinates[1].tlX, 0);
}

TEST_F(TileMapTest, TilesOfSeveralTexturesUseOneDrawerEach) {
    map.InitWithRowsColumns(1, 2);
    map.AddTileQuadwithID(sky.get(), 0, 5);
    map.AddTileQuadwithID(sky.get(), 1, 6);
    map.AddTileQuadwithID(ground.get(), -1, 7);
    // Tiles 5 and 6 share the sky texture and so share drawer 0; tile 7 brings a new texture and
    // opens drawer 1. Drawing follows that order, sky before ground.
    EXPECT_EQ(map.drawers.size(), 2u);
    EXPECT_EQ(map.tiles[6].drawerIndex, 0);
    EXPECT_EQ(map.tiles[6].quad, 1);
    map.FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 6);
    map.FillStartAtRowColumnRowsColumnswithTile(0, 1, 1, 5, 7); // cut to the grid
    map.UpdateWithCameraPos(Vector(0, 0));
    EXPECT_EQ(Quads(0), 1);
    EXPECT_EQ(Quads(1), 1);
    EXPECT_FLOAT_EQ(map.drawers[0]->texCoordinates[0].tlX, 0.5f); // quad 1 starts at x 512
    RecordingRenderBackend backend;
    map.Draw();
    ASSERT_EQ(backend.draws.size(), 2u);
    EXPECT_EQ(backend.draws[0].texture, sky.get());
    EXPECT_EQ(backend.draws[1].texture, ground.get());
}

TEST_F(TileMapTest, EmptySizesAndAZeroParallaxDoNotDivideByZero) {
    Grid();
    map.parallaxRatio = 0;
    map.UpdateWithCameraPos(Vector(10, 10));
    // The camera position cannot be divided by a ratio of 0, yet the update must still yield the
    // eight filled cells.
    EXPECT_EQ(Quads(), 8);

    TileMap empty;
    empty.InitWithRowsColumns(0, 0);
    // Nothing is asserted here: the check is that a map without rows or columns gets through the
    // update.
    empty.UpdateWithCameraPos(Vector(0, 0));

    assets.AddImage("images/nothing", 0, 0);
    auto nothing = assets.LoadTexture("images/nothing");
    TileMap zero;
    zero.InitWithRowsColumns(2, 2);
    zero.AddTileQuadwithID(nothing.get(), -1, 0);
    zero.FillStartAtRowColumnRowsColumnswithTile(0, 0, 2, 2, 0);
    // A 0 x 0 tile makes the whole map 0 wide and high. Repeating needs the map size to find the
    // copy under the camera, so this is the case where a division by zero would show.
    zero.repeatVertically = TileMap::RepeatMap;
    zero.repeatHorizontally = TileMap::RepeatMap;
    zero.UpdateVars();
    zero.UpdateWithCameraPos(Vector(5, 5));
    EXPECT_EQ(zero.drawers[0]->numberOfQuadsToDraw, 0);
}

TEST_F(TileMapTest, ACellWithAnUnknownTileIdStaysEmpty) {
    Grid();
    map.FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 42);
    map.UpdateWithCameraPos(Vector(0, 0));
    // The corner was one of the eight filled cells; id 42 has no tile behind it, so seven quads
    // remain.
    EXPECT_EQ(Quads(), 7);
}

TEST_F(TileMapTest, EdgeRepetitionRepeatsTheBorderRowBeyondTheMap) {
    map.InitWithRowsColumns(2, 1);
    map.AddTileQuadwithID(sky.get(), 0, 1);
    map.AddTileQuadwithID(sky.get(), 1, 2);
    map.FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 1); // top row
    map.FillStartAtRowColumnRowsColumnswithTile(1, 0, 1, 1, 2); // bottom row
    map.repeatVertically = TileMap::RepeatEdge;
    map.cameraViewWidth = 512;
    map.cameraViewHeight = 512;
    map.UpdateVars();
    // Two rows of 512 make the map 1024 high, so y 3072 lies well past its end. The bottom row
    // holds sky quad 1, which starts at 512 / 1024 = 0.5.
    map.UpdateWithCameraPos(Vector(0, 1024 * 3)); // far below the map: the bottom row shows
    ASSERT_GT(Quads(), 0);
    EXPECT_FLOAT_EQ(map.drawers[0]->texCoordinates[0].tlX, 0.5f);
}
