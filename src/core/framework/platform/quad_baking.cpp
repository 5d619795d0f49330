/*
 * Applies the matrix to a vertex's position up front and pairs it with one packed colour, so that
 * vertices under different transforms can go into one batch.
 */
#include "core/framework/platform/quad_baking.hpp"

namespace Vinesnap::Framework::Platform {

Core::VertexPositionColorTexture QuadBaking::Bake(const Core::VertexPositionNormalTexture& vertex,
                                                  const Core::Matrix4x4& matrix, std::uint32_t colour) {
    Core::VertexPositionColorTexture baked;
    matrix.TransformPoint(vertex.x, vertex.y, vertex.z, baked.x, baked.y, baked.z);
    baked.color = colour;
    baked.u = vertex.u;
    baked.v = vertex.v;
    return baked;
}

} // namespace Vinesnap::Framework::Platform
