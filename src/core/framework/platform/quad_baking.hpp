#pragma once

#include "core/framework/core/matrix4x4.hpp"
#include "core/framework/core/vertex_types.hpp"

#include <cstdint>

namespace Vinesnap::Framework::Platform {

// Turns a textured vertex into a transformed, coloured vertex ready for batching.
class QuadBaking {
public:
    // Position = the first three components of (x, y, z, 1) x matrix; colour as given; texture
    // coordinate copied; the normal is dropped.
    static Core::VertexPositionColorTexture Bake(const Core::VertexPositionNormalTexture& vertex,
                                                 const Core::Matrix4x4& matrix, std::uint32_t colour);
};

} // namespace Vinesnap::Framework::Platform
