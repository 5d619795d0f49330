#pragma once

#include <cstdint>

namespace Vinesnap::Framework::Core {

// Vertex records handed to the render back-end. Colours are packed with red in bits 0-7, green
// 8-15, blue 16-23 and alpha 24-31 (RGBAColor::ToColor). Texture coordinates run 0..1.

struct VertexPositionColor {
    float x = 0, y = 0, z = 0;
    std::uint32_t color = 0;
};

struct VertexPositionColorTexture {
    float x = 0, y = 0, z = 0;
    std::uint32_t color = 0;
    float u = 0, v = 0;
};

struct VertexPositionNormalTexture {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 1;
    float u = 0, v = 0;
};

} // namespace Vinesnap::Framework::Core
