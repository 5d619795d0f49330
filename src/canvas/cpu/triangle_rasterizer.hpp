#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/cpu/raster_instruction_set.hpp"
#include "canvas/painter.hpp"

namespace Vinesnap::Rendering::Canvas {

class RasterImage;
class RasterWorkers;

// Premultiplied RGBA rows a rasteriser writes into.
struct RasterTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
};

// How a rasteriser may go about its work; none of it changes what is drawn.
struct RasterSettings {
    RasterInstructionSet instructionSet = BestRasterInstructionSet();
    // Threads one draw call may use, the caller's included; 1 draws everything on the caller's.
    int threads = 1;
    RasterWorkers* workers = nullptr; // needed for more than one thread
};

// Fills triangles, rectangles and layers into premultiplied RGBA rows.
//
// Vertices snap to 1/256 pixel; a pixel is covered when its centre lies inside, with the top-left
// rule deciding centres exactly on an edge. Each covered pixel's colour, texel coordinate and
// blend are computed in single precision, one pixel at a time as the plain kernels do it; the SIMD
// kernels and the threads give the same bits. Triangles are set up once per call, then drawn row
// by row: a large call is cut into bands of rows that threads draw at the same time, each band's
// triangles in the order of the call.
//
// The lists a call needs keep their capacity, so a steady frame allocates nothing.
class TriangleRasterizer {
public:
    TriangleRasterizer() = default;
    TriangleRasterizer(const TriangleRasterizer&) = delete;
    TriangleRasterizer& operator=(const TriangleRasterizer&) = delete;

    void SetSettings(const RasterSettings& settings) { settings_ = settings; }
    const RasterSettings& Settings() const { return settings_; }

    // Fills count / 3 triangles into the target under the state (its clip inside the target).
    void Triangles(const RasterTarget& target, const DeviceVertex* vertices, int count, const DrawState& state,
                   const RasterImage* image);
    // Fills the area with one premultiplied colour (no blending).
    void Fill(const RasterTarget& target, const IRect& area, PremulColor color);
    // Composites the area of layer onto target with SrcOver at opacity / 255.
    void Composite(const RasterTarget& target, const RasterTarget& layer, const IRect& area, std::uint8_t opacity);

    // E(p) = a p.x + b p.y + c >= 0 inside (p in 1/256 pixel), with the top-left bias folded into c.
    struct Edge {
        std::int64_t a = 0, b = 0, c = 0;
    };
    // An attribute as a plane over the triangle: value(x, y) = base + dx x + dy y (pixels).
    struct Plane {
        float base = 0, dx = 0, dy = 0;
    };
    // One triangle as its rows need it.
    struct Prepared {
        Edge edges[3];
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1; // pixels whose centres can lie inside, within the clip
        Plane color[4];                       // r, g, b, a
        Plane u, v;
        bool uniformColor = false;
        bool solid = false;           // every covered pixel becomes solidPixel
        std::uint32_t solidPixel = 0; // its bytes in memory order
    };

private:
    struct Call;
    static void DrawBand(void* call, int band);
    static void FillBand(void* call, int band);
    static void CompositeBand(void* call, int band);
    // Bands of the rows of area for a call of about pixels pixels; 1 when one thread should draw it.
    int BandsFor(const IRect& area, double pixels, int& bandRows) const;

    RasterSettings settings_;
    std::vector<Prepared> prepared_;
    std::vector<int> bandStarts_;  // per band, its first entry in bandEntries_
    std::vector<int> bandEntries_; // triangle indices, band by band, in call order
};

} // namespace Vinesnap::Rendering::Canvas
