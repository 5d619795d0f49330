#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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
// kernels and the threads give the same bits.
//
// Work is queued, then drawn by Flush: triangles are set up as they come, and the flush cuts the
// queued rows into bands that threads draw at the same time, each band's work in the order it came,
// so every pixel sees its draws in order. The caller flushes before anything reads the targets or
// changes the images the queue samples, and keeps both alive until then.
//
// The lists keep their capacity, so a steady frame allocates nothing.
class TriangleRasterizer {
public:
    TriangleRasterizer() = default;
    TriangleRasterizer(const TriangleRasterizer&) = delete;
    TriangleRasterizer& operator=(const TriangleRasterizer&) = delete;

    void SetSettings(const RasterSettings& settings) { settings_ = settings; }
    const RasterSettings& Settings() const { return settings_; }

    // Queues count / 3 triangles for the target under the state (its clip inside the target).
    void Triangles(const RasterTarget& target, const DeviceVertex* vertices, int count, const DrawState& state,
                   const RasterImage* image);
    // Queues filling the area with one premultiplied colour (no blending).
    void Fill(const RasterTarget& target, const IRect& area, PremulColor color);
    // Queues compositing the area of layer onto target with SrcOver at opacity / 255.
    void Composite(const RasterTarget& target, const RasterTarget& layer, const IRect& area, std::uint8_t opacity);

    // Draws everything queued and empties the queue.
    void Flush();
    // Forgets everything queued.
    void Drop();
    bool HasQueued() const { return !items_.empty(); }
    // Queued triangles; the owner flushes long queues early so that memory stays bounded.
    std::size_t QueuedTriangles() const { return prepared_.size(); }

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
    // How a queued draw shades its triangles.
    struct Draw {
        RasterTarget target;
        const SpanKernels::KernelSet* kernels = nullptr;
        SpanKernels::Shading shading;
    };

    static bool IsDirect(const SpanKernels::Shading& shading, const SpanKernels::Span& span);

private:
    struct Command {
        enum class Kind : std::uint8_t { Triangles, Fill, Composite } kind = Kind::Triangles;
        Draw draw;  // its target, and for triangles how they are shaded
        IRect area; // fills and composites
        std::uint32_t fillPixel = 0;
        RasterTarget layer; // composites
        float opacity = 0;
    };
    // One queued piece of work: a triangle of a draw, or a whole fill or composite.
    struct Item {
        int command;
        int triangle;      // -1 for a fill or a composite
        int y0, y1;        // rows it covers, inclusive
        bool pair = false; // with the next triangle, which has the same planes
        float pixels = 0;  // about what it costs to draw
    };

    void Enqueue(const Item& item, double pixels);
    void Execute(const Item& item, int top, int bottom) const;
    static void DrawBand(void* rasterizer, int piece);
    // Bands of rows for work of about pixels pixels; 1 when one thread should draw it.
    int BandsFor(int rows, double pixels, int& bandRows) const;

    RasterSettings settings_;
    std::vector<Command> commands_;
    std::vector<Prepared> prepared_;
    std::vector<Item> items_;
    double queuedPixels_ = 0;
    int queuedTop_ = std::numeric_limits<int>::max();
    int queuedBottom_ = std::numeric_limits<int>::min();
    // The flush in progress: its bands, and per band its entries in items_.
    int bandTop_ = 0, bandBottom_ = 0, bandRows_ = 1;
    std::vector<int> bandStarts_;
    std::vector<int> bandEntries_;
    // The bands, costliest first: the threads take them in this order, so that the last ones
    // taken are short and no thread is left drawing a long band while the others wait.
    std::vector<int> bandOrder_;
    std::vector<float> bandCost_;
};

} // namespace Vinesnap::Rendering::Canvas
