#pragma once

#include <vector>

#include "canvas/blend_mode.hpp"
#include "canvas/color.hpp"
#include "canvas/geometry.hpp"
#include "canvas/painter.hpp"

namespace Vinesnap::Rendering::Canvas {

class Image;

// Triangles collected while their image, blend mode and alpha variant stay the same, drawn as one
// DrawVertices call. The lists keep their capacity, so a steady frame allocates nothing.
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
        if (image_ != nullptr) {
            texCoords_.push_back(texCoord);
        }
        colors_.push_back(color);
    }

    // Starts a batch of another kind; the caller draws or drops the previous one first.
    void Adopt(const Image* image, BlendMode blend, bool alphaVariant) {
        image_ = image;
        blend_ = blend;
        alphaVariant_ = alphaVariant;
    }
    const Image* GetImage() const { return image_; }
    BlendMode Blend() const { return blend_; }
    bool AlphaVariant() const { return alphaVariant_; }

    // Draws the batch as one call and empties it; false when it was empty.
    bool DrawInto(Painter& painter) {
        if (positions_.empty()) {
            return false;
        }
        painter.DrawVertices(positions_.data(), image_ != nullptr ? texCoords_.data() : nullptr, colors_.data(),
                             VertexCount(), Paint{image_, alphaVariant_, blend_});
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
    const Image* image_ = nullptr;
    BlendMode blend_ = BlendMode::SrcOver;
    bool alphaVariant_ = false;
};

} // namespace Vinesnap::Rendering::Canvas
