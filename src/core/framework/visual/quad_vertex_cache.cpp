/*
 * Rewrites one static array in place and returns a view of it, not a copy, so two results held at
 * once both show the latest quad.
 */
#include "core/framework/visual/quad_vertex_cache.hpp"

namespace Vinesnap::Framework::Visual {

std::span<const Core::VertexPositionNormalTexture, 4>
QuadVertexCache::GetTexturedQuad(float x, float y, float w, float h, float s0, float t0, float s1, float t1) {
    vertices_[0] = {x, y, 0, 0, 0, 1, s0, t0};
    vertices_[1] = {x + w, y, 0, 0, 0, 1, s1, t0};
    vertices_[2] = {x, y + h, 0, 0, 0, 1, s0, t1};
    vertices_[3] = {x + w, y + h, 0, 0, 0, 1, s1, t1};
    return vertices_;
}

} // namespace Vinesnap::Framework::Visual
