#pragma once

#include <vector>

#include "canvas/blend_mode.hpp"
#include "canvas/color.hpp"
#include "canvas/geometry.hpp"
#include "canvas/image.hpp"

namespace Vinesnap::Rendering::Canvas {

class Device;

// A vertex as a back-end rasterises it: position in target pixels (y down), texture coordinate in
// texels of the draw's image, premultiplied colour.
struct DeviceVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    PremulColor color;
};

// Whole pixels that the triangles can touch, within the clip; the clip itself when a vertex is
// not finite. count is at least 1.
IRect TriangleBounds(const DeviceVertex* vertices, int count, const IRect& clip);

// Everything but the vertices that decides how a run of triangles lands on the target.
struct DrawState {
    const Image* image = nullptr; // none: the vertex colour alone
    bool alphaVariant = false;    // the sample's colour is multiplied by its alpha once more
    BlendMode blend = BlendMode::SrcOver;
    IRect clip;
    friend bool operator==(const DrawState&, const DrawState&) = default;
};

// How DrawVertices colours its triangles: vertex colour x image sample, blended by the mode.
struct Paint {
    const Image* image = nullptr;
    bool alphaVariant = false;
    BlendMode blend = BlendMode::SrcOver;
};

// The drawing verbs every back-end offers: batched textured triangles with vertex colours, clear,
// clip rectangles, transparent layers, anti-aliased lines and stretched images. The painter keeps
// matrix, clip and layer state and turns every draw into device triangles; a back-end only
// rasterises them (OnDrawTriangles), clears, and opens and closes layers.
//
// Pipeline of one pixel, the same on every back-end: vertex colours are premultiplied at the
// vertices and interpolated; the image is sampled bilinearly with clamped edges at the
// interpolated texel coordinate (no mipmaps), an Alpha8 image as premultiplied white; the source
// is colour x sample; it is blended in premultiplied space. Triangles have no edge anti-aliasing and
// follow the top-left fill rule, so triangles that share an edge never cover a pixel twice.
class Painter {
public:
    virtual ~Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // The device whose images this painter draws (and that makes images for it, such as glyph
    // atlases).
    Device& GetDevice() const { return device_; }

    // State stack: matrix, clip and (for SaveLayer) a transparent layer.
    void Save();
    // Draws after this go into a transparent layer the size of the clip; the matching Restore
    // composites it onto what lies below with SrcOver at the opacity (0..1).
    void SaveLayer(float opacity);
    // Pops one Save or SaveLayer; nothing when only the base state is left.
    void Restore();
    void RestoreToCount(int count);
    int SaveCount() const { return static_cast<int>(stack_.size()); }

    void SetMatrix(const Matrix& matrix) { top().matrix = matrix; }
    // matrix is applied to points before the current one.
    void Concat(const Matrix& matrix) { top().matrix = top().matrix * matrix; }
    const Matrix& GetMatrix() const { return stack_.back().matrix; }

    // Intersects the clip with the rectangle in local units, without anti-aliasing: under a
    // rotation the clip is the rectangle's bounding box, and its edges snap to whole pixels.
    void ClipRect(const Rect& rect);
    const IRect& DeviceClip() const { return stack_.back().clip; }

    // Replaces every pixel inside the clip with the colour (premultiplied first).
    void Clear(CanvasColor color);

    // count vertices, three per triangle. positions in local units; texCoords in texels of the
    // paint's image (ignored without one; may be none then); colours straight 0xAARRGGBB, one per
    // vertex.
    void DrawVertices(const Point* positions, const Point* texCoords, const CanvasColor* colors, int count,
                      const Paint& paint);
    // A line 1 local unit wide with anti-aliased sides and square-cut ends.
    void DrawLine(Point from, Point to, CanvasColor color, BlendMode blend);

    // The whole image stretched into dst (local units), linear filtering, at the opacity.
    void DrawImageRect(const Image& image, const Rect& dst, BlendMode blend = BlendMode::SrcOver, float opacity = 1.0f);

    // Sends queued work to the target.
    virtual void Flush() {}

protected:
    explicit Painter(Device& device) : device_(device) {}

    // Starts over with the identity matrix and a clip of the whole target (width by height).
    void ResetState(int width, int height);

    virtual void OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) = 0;
    virtual void OnClear(PremulColor color, const IRect& area) = 0;
    virtual void OnBeginLayer(const IRect& bounds) = 0;
    virtual void OnEndLayer(float opacity, const IRect& bounds) = 0;

private:
    struct SavedState {
        Matrix matrix;
        IRect clip;
        bool layer = false;
        float opacity = 1.0f;
    };
    SavedState& top() { return stack_.back(); }

    Device& device_;
    std::vector<SavedState> stack_{SavedState{}};
    std::vector<DeviceVertex> scratch_;
};

} // namespace Vinesnap::Rendering::Canvas
