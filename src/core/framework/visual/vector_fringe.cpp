/*
 * Surrounds a filled shape with quads that carry its colour along the contour and zero at the far
 * side. Rebuild counts the edges, refuses too many, grows the arrays, then writes one quad per
 * edge. TryOutwardSign chooses the side for a whole contour by testing points with IsInside
 * against all the contours together, so the strip of a hole lies within the hole. The arrays are
 * reused and never shrink, so IndexCount, not their size, tells how much is current.
 */
#include "core/framework/visual/vector_fringe.hpp"

#include "core/framework/core/math_helper.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Vinesnap::Framework::Visual {

using Core::MathHelper;
using Core::Vector;

Vector VectorFringe::Normal(const Vector& a, const Vector& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) {
        return Vector(0, 0);
    }
    return Vector(dy / length, -dx / length);
}

// Edges crossing the point's height one way with the point on their left-hand test side add 1,
// those the other way subtract 1. Each edge counts its lower-y end but not its higher one, so a
// corner shared by two edges is not counted twice and horizontal edges never count.
bool VectorFringe::IsInside(const VectorPolylines& path, const Vector& point) {
    int winding = 0;
    for (const VectorPolyline& polyline : path) {
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const Vector& b = polyline[i];
            const Vector& c = polyline[(i + 1) % polyline.size()];
            const float cross = (c.x - b.x) * (point.y - b.y) - (c.y - b.y) * (point.x - b.x);
            if (b.y <= point.y) {
                if (point.y < c.y && cross > 0) {
                    ++winding;
                }
            } else if (c.y <= point.y && cross < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

// Needs at least two points, which Rebuild checks first. For a square (0,0), (10,0), (10,10),
// (0,10) the first normal is (0,-1); (5,-0.001) is outside and (5,0.001) inside, so sign is 1.
bool VectorFringe::TryOutwardSign(const VectorPolylines& path, const VectorPolyline& polyline, float& sign) {
    const Vector& p0 = polyline[0];
    const Vector& p1 = polyline[1];
    const Vector n = Normal(p0, p1);
    const Vector middle((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    const bool ahead = IsInside(path, MathHelper::VectAdd(middle, MathHelper::VectMult(n, 0.001f)));
    const bool behind = IsInside(path, MathHelper::VectSub(middle, MathHelper::VectMult(n, 0.001f)));
    // Both probes agree when filled area lies on both sides of the edge, for example; sign is then
    // left untouched.
    if (ahead == behind) {
        return false;
    }
    sign = ahead ? -1.0f : 1.0f;
    return true;
}

void VectorFringe::EnsureCapacity(std::size_t edges) {
    if (Vertices.size() < 4 * edges) {
        Vertices.resize(4 * edges);
    }
    if (Indices.size() < 6 * edges) {
        Indices.resize(6 * edges);
    }
}

void VectorFringe::Rebuild(const VectorPolylines& polylines, const Core::RGBAColor& color, float width) {
    std::size_t edges = 0;
    for (const VectorPolyline& polyline : polylines) {
        if (polyline.size() > 2) {
            edges += polyline.size();
        }
    }
    // Thrown before anything is changed, so an earlier strip survives. At 8191 edges the last base
    // is 32760, which still fits 16 bits.
    if (4 * edges > 4 * static_cast<std::size_t>(MaxEdges)) {
        throw std::logic_error("A fringe of " + std::to_string(edges) + " edges does not fit a short index buffer.");
    }
    EnsureCapacity(edges);
    IndexCount = 0;
    const std::uint32_t packed = color.ToColor();
    std::size_t vertex = 0;
    for (const VectorPolyline& polyline : polylines) {
        float sign = 0;
        if (polyline.size() <= 2 || !TryOutwardSign(polylines, polyline, sign)) {
            continue;
        }
        for (std::size_t i = 0; i < polyline.size(); ++i) {
            const Vector& p = polyline[i];
            const Vector& q = polyline[(i + 1) % polyline.size()];
            const Vector offset = MathHelper::VectMult(Normal(p, q), sign * width);
            // Taken before the four pushes below: base and base + 1 lie on the edge, base + 2 and
            // base + 3 are their offset copies.
            const auto base = static_cast<std::uint16_t>(vertex);
            Vertices[vertex++] = {p.x, p.y, 0, packed};
            Vertices[vertex++] = {q.x, q.y, 0, packed};
            Vertices[vertex++] = {p.x + offset.x, p.y + offset.y, 0, 0};
            Vertices[vertex++] = {q.x + offset.x, q.y + offset.y, 0, 0};
            for (const int k : {0, 1, 2, 1, 3, 2}) {
                Indices[static_cast<std::size_t>(IndexCount++)] = static_cast<std::uint16_t>(base + k);
            }
        }
    }
}

} // namespace Vinesnap::Framework::Visual
