#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/visual/vector_path.hpp"

#include <cstdint>
#include <vector>

namespace Vinesnap::Framework::Visual {

// A thin strip along every edge of a shape, on its outside, fading from the shape's colour to
// nothing, so that the filled shape has a smooth outline. Rebuilt in place (for example when the
// drawing scale changes the width); its arrays only grow. 16-bit indices.
class VectorFringe {
public:
    static constexpr int MaxEdges = 8191;

    std::vector<Core::VertexPositionColor> Vertices;
    std::vector<std::uint16_t> Indices;
    int IndexCount = 0;

    // Throws std::logic_error "A fringe of <n> edges does not fit a short index buffer." when
    // 4 x the edges exceed 32764. A contour whose outside cannot be told gets no strip.
    void Rebuild(const VectorPolylines& polylines, const Core::RGBAColor& color, float width);

    // The unit vector (dy, -dx) of b - a; (0, 0) when they coincide.
    static Core::Vector Normal(const Core::Vector& a, const Core::Vector& b);
    // Nonzero winding over every edge of every contour.
    static bool IsInside(const VectorPolylines& path, const Core::Vector& point);

private:
    static bool TryOutwardSign(const VectorPolylines& path, const VectorPolyline& polyline, float& sign);
    void EnsureCapacity(std::size_t edges);
};

} // namespace Vinesnap::Framework::Visual
