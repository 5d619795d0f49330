#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"

#include <map>
#include <memory>
#include <vector>

namespace Vinesnap::Framework::Visual {

class ImageMultiDrawer;
class Texture2D;

// Which drawer and quad a tile id uses.
struct TileEntry {
    int drawerIndex = 0;
    int quad = -1; // -1 the whole texture
};

// A grid of tile ids drawn around a camera position, with optional repetition, edge clamping,
// random tile choice and parallax. Each texture is drawn with one indexed list per frame, and only
// the visible part of each visible cell is submitted.
class TileMap : public BaseElement {
public:
    // Repetition modes.
    static constexpr int RepeatNone = 0;
    static constexpr int RepeatMap = 1;
    static constexpr int RepeatEdge = 2; // repeat, cells beyond the map take the edge row or column

    int rows = 0, columns = 0;
    std::vector<std::unique_ptr<ImageMultiDrawer>> drawers; // one per texture, in order of first use
    std::map<int, TileEntry> tiles;
    int cameraViewWidth = 2560, cameraViewHeight = 1440;
    int tileMapWidth = 0, tileMapHeight = 0;
    int maxRowsOnScreen = 0, maxColsOnScreen = 0;
    int randomSeed = 1000;
    int repeatVertically = RepeatNone, repeatHorizontally = RepeatNone;
    // Camera position divisor; 0 counts as 1 (no parallax).
    float parallaxRatio = 1;
    int tileWidth = 0, tileHeight = 0;
    bool randomColumns = false, randomRows = false;

    TileMap();
    ~TileMap() override;
    using FrameworkTypes::Dispose;

    TileMap* InitWithRowsColumns(int rowCount, int columnCount);
    void AddTileQuadwithID(Texture2D* texture, int quad, int tileId);
    // Cells outside the grid are skipped.
    void FillStartAtRowColumnRowsColumnswithTile(int row, int column, int rowCount, int columnCount, int tileId);
    // -1 for an empty cell or one outside the grid.
    int TileAt(int column, int row) const;
    void UpdateVars();
    // Rebuilds the drawers' quads for the camera at pos; called every frame before drawing.
    void UpdateWithCameraPos(Core::Vector pos);
    void Draw() override;

protected:
    void Dispose(bool disposing) override;

private:
    std::vector<int> matrix_; // [column * rows + row]
    bool reportedUnknownTile_ = false;
};

} // namespace Vinesnap::Framework::Visual
