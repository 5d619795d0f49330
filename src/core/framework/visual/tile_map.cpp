/*
 * Turns a grid of tile ids into one list of quads per texture, cut to the camera view. Setup runs
 * InitWithRowsColumns, then AddTileQuadwithID for the ids in use and the fill method for the
 * cells. Each frame UpdateWithCameraPos empties and refills the drawers, and Draw submits them.
 * The tiles map leads from an id to a drawer index and a quad, so drawers must keep their order.
 * All cells share one tile size, that of the tile added last.
 */
#include "core/framework/visual/tile_map.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Vinesnap::Framework::Visual {

using Core::Rectangle;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct TileMapLog {
    static constexpr LogMessage<int> UnknownTile{"UnknownTile", 1, LogLevel::Warning,
                                                 "Tile id {TileId} has no tile quad; its cells stay empty"};
};

int SaturatingProduct(int a, int b) {
    // The product of two ints fits in 64 bits, so it can be clamped afterwards: 100000 times
    // 100000 gives 2147483647 instead of overflowing.
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>(
        std::clamp<long long>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The map origin moved by whole map sizes to lie within one map size before the camera corner.
float RepeatOrigin(float mapOrigin, int camera, int mapSize) {
    // mapSize must be positive. The remainder keeps the sign of d, which is why a map at or past
    // the camera needs one more size taken off. With size 100 and the camera at 250, an origin of
    // 0 gives d -250, r -50 and result 200; an origin of 300 gives r 50 and also 200.
    const float d = mapOrigin - static_cast<float>(camera);
    const int n = Core::SaturatingToInt(d);
    const int r = n % mapSize;
    return d >= 0 ? static_cast<float>(r - mapSize + camera) : static_cast<float>(r + camera);
}

} // namespace

TileMap::TileMap() = default;

TileMap::~TileMap() = default;

TileMap* TileMap::InitWithRowsColumns(int rowCount, int columnCount) {
    rows = std::max(rowCount, 0);
    columns = std::max(columnCount, 0);
    // Every cell starts as -1, the id of an empty cell.
    matrix_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), -1);
    cameraViewWidth = 2560;
    cameraViewHeight = 1440;
    tileMapWidth = tileMapHeight = 0;
    maxRowsOnScreen = maxColsOnScreen = 0;
    repeatVertically = repeatHorizontally = RepeatNone;
    parallaxRatio = 1;
    tileWidth = tileHeight = 0;
    randomColumns = randomRows = false;
    // The seed is drawn per map, so random tile choice can differ from one map to another.
    randomSeed = RND_RANGE(1000, 2000);
    return this;
}

// Registers a tile id, reusing the drawer that already holds the texture; adding the same id again
// replaces its entry. Repetition modes and camera size should be set beforehand, since they decide
// the capacity a new drawer gets.
void TileMap::AddTileQuadwithID(Texture2D* texture, int quad, int tileId) {
    if (texture == nullptr) {
        return;
    }
    if (texture->HasQuad(quad)) {
        const Rectangle& rect = texture->quadRects[static_cast<std::size_t>(quad)];
        tileWidth = Core::SaturatingToInt(rect.width);
        tileHeight = Core::SaturatingToInt(rect.height);
    } else {
        tileWidth = texture->realWidth;
        tileHeight = texture->realHeight;
    }
    // Has to follow the new tile size and precede the drawer's creation, which takes its capacity
    // from the screen counts worked out here.
    UpdateVars();
    int drawerIndex = -1;
    for (int i = static_cast<int>(drawers.size()) - 1; i >= 0; --i) {
        const ImageMultiDrawer* drawer = drawers[static_cast<std::size_t>(i)].get();
        if (drawer->image != nullptr && drawer->image->texture == texture) {
            drawerIndex = i;
            break;
        }
    }
    if (drawerIndex == -1) {
        auto image = std::make_unique<Image>();
        image->InitWithTexture(texture);
        auto drawer = std::make_unique<ImageMultiDrawer>();
        drawer->InitWithImageandCapacity(std::move(image), SaturatingProduct(maxRowsOnScreen, maxColsOnScreen));
        drawers.push_back(std::move(drawer));
        drawerIndex = static_cast<int>(drawers.size()) - 1;
    }
    tiles[tileId] = TileEntry{drawerIndex, quad};
}

void TileMap::FillStartAtRowColumnRowsColumnswithTile(int row, int column, int rowCount, int columnCount, int tileId) {
    // The start is clipped but the end is still measured from the requested column: column -2 with
    // a count of 5 fills columns 0 to 2.
    for (int c = std::max(column, 0); c < column + columnCount && c < columns; ++c) {
        for (int r = std::max(row, 0); r < row + rowCount && r < rows; ++r) {
            matrix_[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)] =
                tileId;
        }
    }
}

int TileMap::TileAt(int column, int row) const {
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return -1;
    }
    // Cells lie column by column: with 10 rows, column 2 and row 3 is element 23.
    return matrix_[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(row)];
}

void TileMap::UpdateVars() {
    // The 1 added to the tile size keeps a zero size from dividing by zero. For a view of 2560 and
    // tiles of 128, 2560 / 129 is 19, and 2 more makes 21: twenty full widths and one for a tile
    // cut at the edges.
    maxColsOnScreen = cameraViewWidth / (std::max(tileWidth, 0) + 1) + 2;
    maxRowsOnScreen = cameraViewHeight / (std::max(tileHeight, 0) + 1) + 2;
    // Without repetition there are never more cells to show than the grid has.
    if (repeatVertically == RepeatNone) {
        maxRowsOnScreen = std::min(maxRowsOnScreen, rows);
    }
    if (repeatHorizontally == RepeatNone) {
        maxColsOnScreen = std::min(maxColsOnScreen, columns);
    }
    tileMapWidth = SaturatingProduct(tileWidth, columns);
    tileMapHeight = SaturatingProduct(tileHeight, rows);
    width = tileMapWidth;
    height = tileMapHeight;
}

// Works in camera space divided by the parallax ratio: finds the first visible cell, walks the
// cells column by column, and writes each visible piece into the drawer of its texture.
void TileMap::UpdateWithCameraPos(Core::Vector pos) {
    // An empty grid or tile size has nothing to cover (and would divide by zero).
    if (tileWidth <= 0 || tileHeight <= 0 || rows <= 0 || columns <= 0 || tileMapWidth <= 0 || tileMapHeight <= 0) {
        for (const std::unique_ptr<ImageMultiDrawer>& drawer : drawers) {
            drawer->numberOfQuadsToDraw = 0;
        }
        return;
    }
    const float ratio = parallaxRatio != 0 ? parallaxRatio : 1;
    // The camera is rounded to whole pixels after the parallax division; a position of 300 with
    // ratio 2 looks at the map from 150.
    const int camX = Core::RoundHalfEvenToInt(pos.x / ratio);
    const int camY = Core::RoundHalfEvenToInt(pos.y / ratio);
    const Rectangle camera(static_cast<float>(camX), static_cast<float>(camY), static_cast<float>(cameraViewWidth),
                           static_cast<float>(cameraViewHeight));

    float mapX = x;
    float mapY = y;
    if (repeatVertically != RepeatNone) {
        mapY = RepeatOrigin(mapY, camY, tileMapHeight);
    }
    if (repeatHorizontally != RepeatNone) {
        mapX = RepeatOrigin(mapX, camX, tileMapWidth);
    }
    const Rectangle map(mapX, mapY, static_cast<float>(tileMapWidth), static_cast<float>(tileMapHeight));
    const bool touching = map.x <= camera.x + camera.width && camera.x <= map.x + map.width &&
                          map.y <= camera.y + camera.height && camera.y <= map.y + map.height;
    if (!touching) {
        return; // the drawers keep what they hold
    }
    // The result is relative to the map's corner, so dividing it by the tile size gives the first
    // visible cell. With the map at 0, the camera at 300 and tiles of 128, the start column is 2
    // and firstX is 256.
    const Rectangle inMap = RectInRectIntersection(map, camera);
    const int startCol = Core::SaturatingToInt(std::max(inMap.x, 0.0f)) / tileWidth;
    const int startRow = Core::SaturatingToInt(std::max(inMap.y, 0.0f)) / tileHeight;
    const float firstX = mapX + static_cast<float>(startCol) * static_cast<float>(tileWidth);
    const float firstY = mapY + static_cast<float>(startRow) * static_cast<float>(tileHeight);
    for (const std::unique_ptr<ImageMultiDrawer>& drawer : drawers) {
        drawer->numberOfQuadsToDraw = 0;
    }

    int lastCol = startCol + maxColsOnScreen - 1;
    int lastRow = startRow + maxRowsOnScreen - 1;
    // A repeating map may run past its last column or row here; the index is wrapped further down.
    if (repeatHorizontally == RepeatNone) {
        lastCol = std::min(lastCol, columns - 1);
    }
    if (repeatVertically == RepeatNone) {
        lastRow = std::min(lastRow, rows - 1);
    }

    const float cameraRight = static_cast<float>(camX) + static_cast<float>(cameraViewWidth);
    const float cameraBottom = static_cast<float>(camY) + static_cast<float>(cameraViewHeight);
    float tileX = firstX;
    for (int j = startCol; j <= lastCol; ++j) {
        float tileY = firstY;
        for (int k = startRow; k <= lastRow && tileY < cameraBottom; ++k) {
            const Rectangle visible = RectInRectIntersection(
                camera, Rectangle(tileX, tileY, static_cast<float>(tileWidth), static_cast<float>(tileHeight)));
            // j and k fix where a tile is drawn, while a and b choose the cell whose id is used,
            // so the rules below change the picture but not the position.
            int a = j;
            int b = k;
            if (repeatVertically == RepeatEdge) {
                // Compared with y, the map's own position, not with the shifted mapY, so the
                // copies above and below the real map take its first or last row.
                if (tileY < y) {
                    b = 0;
                } else if (tileY >= y + static_cast<float>(tileMapHeight)) {
                    b = rows - 1;
                }
            }
            if (repeatHorizontally == RepeatEdge) {
                if (tileX < x) {
                    a = 0;
                } else if (tileX >= x + static_cast<float>(tileMapWidth)) {
                    a = columns - 1;
                }
            }
            if (randomColumns) {
                // The choice depends only on the position and the seed, so a spot keeps its tile
                // from frame to frame. A sine of -0.5 with seed 1000 and 7 columns gives -500 % 7
                // = -3, hence column 3.
                a = std::abs(Core::SaturatingToInt(FmSin(tileX) * static_cast<float>(randomSeed)) % columns);
            }
            if (randomRows) {
                b = std::abs(Core::SaturatingToInt(FmSin(tileY) * static_cast<float>(randomSeed)) % rows);
            }
            // Wraps an index that ran into the next copy of the map: column 12 of 10 becomes 2.
            if (a >= columns) {
                a %= columns;
            }
            if (b >= rows) {
                b %= rows;
            }
            const int tile = TileAt(a, b);
            const auto entry = tile >= 0 ? tiles.find(tile) : tiles.end();
            // Logged once per map, not once per id, since this runs for each visible cell.
            if (tile >= 0 && entry == tiles.end() && !reportedUnknownTile_) {
                reportedUnknownTile_ = true;
                Log::For("Visual.TileMap").Write(TileMapLog::UnknownTile, tile);
            }
            if (entry != tiles.end() && entry->second.drawerIndex >= 0 &&
                entry->second.drawerIndex < static_cast<int>(drawers.size())) {
                ImageMultiDrawer* drawer = drawers[static_cast<std::size_t>(entry->second.drawerIndex)].get();
                const Texture2D* texture = drawer->image != nullptr ? drawer->image->texture : nullptr;
                if (texture != nullptr) {
                    // How far into the tile the visible piece begins: with the camera at 300, a
                    // tile at 256 and visible.x 0, the first 44 pixels are skipped.
                    float sx = static_cast<float>(camX) - tileX + visible.x;
                    float sy = static_cast<float>(camY) - tileY + visible.y;
                    const int quad = entry->second.quad;
                    if (texture->HasQuad(quad)) {
                        // Moves the offset from the tile to its place in the atlas; an entry for
                        // the whole texture needs no shift.
                        sx += texture->quadRects[static_cast<std::size_t>(quad)].x;
                        sy += texture->quadRects[static_cast<std::size_t>(quad)].y;
                    }
                    Core::Quad2D uv;
                    uv.tlX = uv.blX = sx * texture->invWidth;
                    uv.tlY = uv.trY = sy * texture->invHeight;
                    uv.trX = uv.brX = texture->invWidth * visible.width + sx * texture->invWidth;
                    uv.blY = uv.brY = texture->invHeight * visible.height + sy * texture->invHeight;
                    // The quad is placed from the undivided camera position. With pos 300 and
                    // ratio 2, a tile at map x 200 is 50 from the camera's 150 and is drawn at
                    // 350. The count is the next free slot and grows only on success, so a refused
                    // quad leaves no gap.
                    if (drawer->SetTextureQuadatVertexQuadatIndex(
                            uv,
                            Core::Quad3D::MakeQuad3D(pos.x + visible.x, pos.y + visible.y, 0, visible.width,
                                                     visible.height),
                            drawer->numberOfQuadsToDraw)) {
                        ++drawer->numberOfQuadsToDraw;
                    }
                }
            }
            tileY += static_cast<float>(tileHeight);
        }
        tileX += static_cast<float>(tileWidth);
        if (tileX >= cameraRight) {
            break;
        }
    }
}

void TileMap::Draw() {
    // Drawers go in order of first use, so where tiles overlap, a texture added later lies on top.
    // The element's x and y are already part of the quads.
    for (const std::unique_ptr<ImageMultiDrawer>& drawer : drawers) {
        drawer->Draw();
    }
}

void TileMap::Dispose(bool disposing) {
    if (disposing) {
        matrix_.clear();
        for (const std::unique_ptr<ImageMultiDrawer>& drawer : drawers) {
            drawer->Dispose();
        }
        drawers.clear();
        // Entries hold indices into drawers, so both are cleared together.
        tiles.clear();
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
