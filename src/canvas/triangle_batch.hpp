#pragma once

#include <vector>

#include "canvas/blend_mode.hpp"
#include "canvas/color.hpp"
#include "canvas/geometry.hpp"
#include "canvas/painter.hpp"

namespace Vinesnap::Rendering::Canvas {

// Triangles collected while their paint (image, alpha variant and blend mode) stays the same, drawn
// as one DrawVertices call. The lists keep their capacity, so a steady frame allocates nothing.
class TriangleBatch {
public:
    TriangleBatch() {
        positions_.reserve(4096);
        texCoords_.reserve(4096);
        colors_.reserve(4096);
    }

    bool Empty() const { return positions_.empty(); }
    int VertexCount() const { return static_cast<int>(positions_.size()); }

    // Appends one vertex; the texture coordinate counts only while the batch has an image.
    void Add(Point position, Point texCoord, CanvasColor color) {
        positions_.push_back(position);
        if (paint_.image != nullptr) {
            texCoords_.push_back(texCoord);
        }
        colors_.push_back(color);
    }

    // Starts a batch of another kind; the caller draws or drops the previous one first.
    void Adopt(const Paint& paint) { paint_ = paint; }
    const Image* GetImage() const { return paint_.image; }
    BlendMode Blend() const { return paint_.blend; }
    bool AlphaVariant() const { return paint_.alphaVariant; }

    // Draws the batch as one call and empties it; false when it was empty.
    bool DrawInto(Painter& painter) {
        if (positions_.empty()) {
            return false;
        }
        painter.DrawVertices(positions_.data(), paint_.image != nullptr ? texCoords_.data() : nullptr, colors_.data(),
                             VertexCount(), paint_);
        Drop();
        return true;
    }

    // Empties the batch without drawing it.
    void Drop() {
        positions_.clear();
        texCoords_.clear();
        colors_.clear();
    }

private:
    std::vector<Point> positions_;
    std::vector<Point> texCoords_;
    std::vector<CanvasColor> colors_;
    Paint paint_;
};

} // namespace Vinesnap::Rendering::Canvas
