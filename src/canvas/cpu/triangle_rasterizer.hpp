#pragma once

#include <cstddef>
#include <cstdint>

#include "canvas/painter.hpp"

namespace Vinesnap::Rendering::Canvas {

class RasterImage;

// Premultiplied RGBA rows a rasteriser writes into.
struct RasterTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t rowBytes = 0;
};

// Fills count / 3 triangles into the target under the state (its clip already inside the target).
// Vertices snap to 1/256 pixel; a pixel is covered when its centre lies inside, with the top-left
// rule deciding centres exactly on an edge.
void RasterizeTriangles(const RasterTarget& target, const DeviceVertex* vertices, int count, const DrawState& state,
                        const RasterImage* image);

// Fills the area with one premultiplied colour (no blending).
void FillRect(const RasterTarget& target, const IRect& area, PremulColor color);

// Composites the area of layer onto target with SrcOver at opacity / 255.
void CompositeLayer(const RasterTarget& target, const RasterTarget& layer, const IRect& area, std::uint8_t opacity);

} // namespace Vinesnap::Rendering::Canvas
