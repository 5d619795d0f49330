#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/visual/vector_path.hpp"

#include <cstdint>
#include <vector>

namespace Vinesnap::Framework::Visual {

// A shape of closed contours filled in one colour by the nonzero winding rule, as an indexed
// triangle list: the shape is cut into horizontal bands at every edge end and each band into
// trapezoids between the edges; a span whose two edges run on unchanged across bands stays one
// trapezoid. Immutable once built; 16-bit indices.
class VectorPathMesh {
public:
    static constexpr int MaxVertices = 32767;
    // Edges flatter than this are horizontal; band boundaries closer than this merge.
    static constexpr float Epsilon = 0.00001f;

    struct Edge {
        Core::Vector Start; // the first end point in contour order
        float InvSlope = 0; // dx / dy
        int Winding = 0;    // +1 going down (towards larger y), else -1
        float MinY = 0, MaxY = 0;

        float XAt(float y) const { return Start.x + InvSlope * (y - Start.y); }
    };

    std::vector<Core::VertexPositionColor> Vertices;
    std::vector<std::uint16_t> Indices;
    int IndexCount = 0;

    // Throws std::logic_error "The filled shape does not fit a short index buffer." when the mesh
    // would need more than MaxVertices vertices.
    static VectorPathMesh Build(const VectorPolylines& polylines, const Core::RGBAColor& color);

private:
    struct Crossing {
        float X;
        int EdgeIndex;
        int Winding;
    };

    static std::vector<Edge> CollectEdges(const VectorPolylines& polylines);
    static std::vector<float> BandBoundaries(const std::vector<Edge>& edges);
    void AppendTrapezoid(const Edge& left, const Edge& right, float ya, float yb, std::uint32_t color);
};

} // namespace Vinesnap::Framework::Visual
