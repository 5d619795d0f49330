#pragma once

#include "core/framework/core/vector.hpp"

#include <span>
#include <vector>

namespace Vinesnap::Framework::Visual {

// One command of a vector path. Move-to and line-to use (X1, Y1); cubic-to uses the control
// points (X1, Y1) and (X2, Y2) and the end point (X3, Y3). Other kinds are ignored, a close among
// them: every contour closes by itself.
struct VectorPathCommand {
    static constexpr int MoveTo = 0;
    static constexpr int LineTo = 1;
    static constexpr int CubicTo = 2;
    static constexpr int Close = 3;

    int Kind = MoveTo;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;

    constexpr VectorPathCommand() = default;
    constexpr VectorPathCommand(int kind, float x1, float y1, float x2 = 0, float y2 = 0, float x3 = 0, float y3 = 0)
        : Kind(kind), X1(x1), Y1(y1), X2(x2), Y2(y2), X3(x3), Y3(y3) {}
};

// A closed contour: the edge from the last point back to the first is implied.
using VectorPolyline = std::vector<Core::Vector>;
using VectorPolylines = std::vector<VectorPolyline>;

// Turns path commands into closed polylines, cubic curves halved until they are flat within the
// tolerance (at most 24 times). Only contours of 3 or more points are kept.
class VectorPath {
public:
    VectorPath() = delete;

    // Points closer than this are one point.
    static constexpr float SamePointDistance = 0.0001f;
    static constexpr int MaxSubdivisionDepth = 24;

    // A tolerance of 0 or less (or not a number) or a non-finite coordinate is refused with a log
    // line and gives no contours: either would flatten every curve into millions of points.
    static VectorPolylines Flatten(std::span<const VectorPathCommand> commands, float tolerance);

private:
    static void Subdivide(VectorPolyline& polyline, Core::Vector p0, Core::Vector p1, Core::Vector p2, Core::Vector p3,
                          float tolerance, int depth);
    static bool IsFlatEnough(const Core::Vector& p0, const Core::Vector& p1, const Core::Vector& p2,
                             const Core::Vector& p3, float tolerance);
};

} // namespace Vinesnap::Framework::Visual
