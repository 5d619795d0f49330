#pragma once

#include "core/framework/core/vertex_types.hpp"

#include <array>
#include <span>

namespace Vinesnap::Framework::Visual {

// The one shared four-vertex buffer every textured quad is drawn through: each draw fills and
// submits it before the next one, so drawing an image allocates nothing. Game thread only.
class QuadVertexCache {
public:
    // Strip order: (x, y) with (s0, t0); (x + w, y) with (s1, t0); (x, y + h) with (s0, t1);
    // (x + w, y + h) with (s1, t1); z 0 and normal (0, 0, 1). Reused by the next call.
    static std::span<const Core::VertexPositionNormalTexture, 4>
    GetTexturedQuad(float x, float y, float w, float h, float s0, float t0, float s1, float t1);

private:
    static inline std::array<Core::VertexPositionNormalTexture, 4> vertices_{};
};

} // namespace Vinesnap::Framework::Visual
