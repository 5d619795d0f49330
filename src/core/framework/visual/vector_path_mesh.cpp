/*
 * Fills contours by sweeping horizontal bands from small y to large. CollectEdges turns the
 * contours into sloped edges, BandBoundaries lists the heights where edges begin or end, and Build
 * finds in each band which pairs of neighbouring edges enclose filled area. A pair stays open
 * while it recurs from band to band, and AppendTrapezoid writes it out once it stops. Edges are
 * referred to by their index, so the edge list must stay unchanged during the sweep.
 */
#include "core/framework/visual/vector_path_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace Vinesnap::Framework::Visual {

using Core::Vector;

std::vector<VectorPathMesh::Edge> VectorPathMesh::CollectEdges(const VectorPolylines& polylines) {
    std::vector<Edge> edges;
    for (const VectorPolyline& polyline : polylines) {
        if (polyline.size() <= 2) {
            continue;
        }
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const Vector& a = polyline[i];
            const Vector& b = polyline[(i + 1) % polyline.size()];
            const float dy = b.y - a.y;
            // Horizontal edges would divide by almost zero below, and the bands already end at the
            // heights of their neighbours.
            if (std::fabs(dy) <= Epsilon) {
                continue;
            }
            Edge edge;
            edge.Start = a;
            edge.InvSlope = (b.x - a.x) / dy;
            edge.Winding = dy > 0 ? 1 : -1;
            edge.MinY = std::min(a.y, b.y);
            edge.MaxY = std::max(a.y, b.y);
            edges.push_back(edge);
        }
    }
    return edges;
}

std::vector<float> VectorPathMesh::BandBoundaries(const std::vector<Edge>& edges) {
    std::vector<float> values;
    values.reserve(edges.size() * 2);
    for (const Edge& edge : edges) {
        values.push_back(edge.MinY);
        values.push_back(edge.MaxY);
    }
    std::sort(values.begin(), values.end());
    std::vector<float> kept;
    for (const float value : values) {
        // Measured against the last height kept: 0, 0.000005 and 10 become 0 and 10, which avoids
        // bands too thin to fill.
        if (kept.empty() || value > kept.back() + Epsilon) {
            kept.push_back(value);
        }
    }
    return kept;
}

void VectorPathMesh::AppendTrapezoid(const Edge& left, const Edge& right, float ya, float yb, std::uint32_t color) {
    if (yb - ya <= Epsilon) {
        return;
    }
    const float leftTop = left.XAt(ya), rightTop = right.XAt(ya);
    const float leftBottom = left.XAt(yb), rightBottom = right.XAt(yb);
    // One end may have no width, which gives a triangle; only a span without positive width at
    // both ends is dropped.
    if (!(leftTop < rightTop) && !(leftBottom < rightBottom)) {
        return;
    }
    // 8191 trapezoids use 32764 vertices; one more would need 32768 and is refused before anything
    // is added.
    if (Vertices.size() + 4 > static_cast<std::size_t>(MaxVertices)) {
        throw std::logic_error("The filled shape does not fit a short index buffer.");
    }
    const auto base = static_cast<std::uint16_t>(Vertices.size());
    Vertices.push_back({leftTop, ya, 0, color});
    Vertices.push_back({rightTop, ya, 0, color});
    Vertices.push_back({leftBottom, yb, 0, color});
    Vertices.push_back({rightBottom, yb, 0, color});
    for (const int offset : {0, 1, 2, 1, 3, 2}) {
        Indices.push_back(static_cast<std::uint16_t>(base + offset));
    }
    IndexCount = static_cast<int>(Indices.size());
}

VectorPathMesh VectorPathMesh::Build(const VectorPolylines& polylines, const Core::RGBAColor& color) {
    VectorPathMesh mesh;
    const std::uint32_t packed = color.ToColor();
    const std::vector<Edge> edges = CollectEdges(polylines);
    const std::vector<float> boundaries = BandBoundaries(edges);

    // Open spans by their pair of edges, with the height at which each opened.
    std::map<std::pair<int, int>, float> open;
    std::vector<Crossing> crossings;
    std::vector<std::pair<int, int>> inside;
    for (std::size_t b = 0; b + 1 < boundaries.size(); ++b) {
        const float y0 = boundaries[b];
        const float y1 = boundaries[b + 1];
        if (!(y1 - y0 > Epsilon)) {
            continue;
        }
        // Edges that meet at a corner on the band's border have the same X there, so their order
        // is taken halfway down, where they have separated.
        const float middle = (y0 + y1) * 0.5f;
        crossings.clear();
        for (std::size_t e = 0; e < edges.size(); ++e) {
            const Edge& edge = edges[e];
            // Since edge ends are boundaries, an edge spans a band completely or not at all. The
            // Epsilon allows for ends that were merged into a nearby boundary.
            if (edge.MinY <= y0 + Epsilon && edge.MaxY >= y1 - Epsilon) {
                crossings.push_back({edge.XAt(middle), static_cast<int>(e), edge.Winding});
            }
        }
        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const Crossing& a, const Crossing& c) { return a.X < c.X; });
        inside.clear();
        int winding = 0;
        // The running sum tells whether the gap to the next crossing is filled. An outer contour
        // with an oppositely wound hole gives windings -1, 1, -1, 1 and sums -1, 0, -1, so the
        // middle gap stays empty.
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].Winding;
            if (winding != 0) {
                inside.emplace_back(crossings[k].EdgeIndex, crossings[k + 1].EdgeIndex);
            }
        }
        // The binary search below relies on this order.
        std::sort(inside.begin(), inside.end());
        // Spans that end here become trapezoids; new ones open at this band's top.
        for (auto it = open.begin(); it != open.end();) {
            if (std::binary_search(inside.begin(), inside.end(), it->first)) {
                ++it;
                continue;
            }
            mesh.AppendTrapezoid(edges[static_cast<std::size_t>(it->first.first)],
                                 edges[static_cast<std::size_t>(it->first.second)], it->second, y0, packed);
            it = open.erase(it);
        }
        for (const auto& key : inside) {
            // Leaves the height of an already open span alone. With one square from y 0 to 10
            // beside another from 0 to 5, the first remains open across the boundary at 5 and
            // becomes a single trapezoid.
            open.try_emplace(key, y0);
        }
    }
    if (!boundaries.empty()) {
        // No later band closes the spans of the last one, so they are ended at the lowest boundary
        // here.
        for (const auto& [key, openY] : open) {
            mesh.AppendTrapezoid(edges[static_cast<std::size_t>(key.first)],
                                 edges[static_cast<std::size_t>(key.second)], openY, boundaries.back(), packed);
        }
    }
    return mesh;
}

} // namespace Vinesnap::Framework::Visual
