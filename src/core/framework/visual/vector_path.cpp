/*
 * Flattens path commands into closed contours for filling and outlining. Flatten first validates
 * the tolerance and all the commands, then walks them once, with a current point carried from
 * command to command and the last polyline as the open contour. Curves go through Subdivide, which
 * halves them until IsFlatEnough agrees and appends end points only. A last pass drops repeated
 * closing points and contours too small to enclose an area.
 */
#include "core/framework/visual/vector_path.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/diagnostics/log.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Visual {

using Core::Vector;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct VectorPathLog {
    static constexpr LogMessage<float> ToleranceRefused{
        "ToleranceRefused", 1, LogLevel::Warning,
        "A vector path cannot be flattened with the tolerance {Tolerance}; it gives no contours"};
    static constexpr LogMessage<int> CoordinateRefused{
        "CoordinateRefused", 2, LogLevel::Warning,
        "Vector path command {Index} has a coordinate that is not a finite number; the path gives no contours"};
};

bool Near(const Vector& a, const Vector& b) {
    return Core::MathHelper::VectDistance(a, b) < VectorPath::SamePointDistance;
}

Vector Mid(const Vector& a, const Vector& b) {
    return Vector((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

// Compares with the last point only, so a contour may still pass through the same place twice at
// different times.
void AppendUnlessNear(VectorPolyline& polyline, const Vector& point) {
    if (polyline.empty() || !Near(polyline.back(), point)) {
        polyline.push_back(point);
    }
}

// Checks only the coordinates that the kind uses; a line-to with a bad X3 still passes.
bool UsesFiniteCoordinates(const VectorPathCommand& command) {
    const auto finite = [](std::initializer_list<float> values) {
        return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
    };
    switch (command.Kind) {
    case VectorPathCommand::MoveTo:
    case VectorPathCommand::LineTo:
        return finite({command.X1, command.Y1});
    case VectorPathCommand::CubicTo:
        return finite({command.X1, command.Y1, command.X2, command.Y2, command.X3, command.Y3});
    default:
        return true;
    }
}

} // namespace

VectorPolylines VectorPath::Flatten(std::span<const VectorPathCommand> commands, float tolerance) {
    VectorPolylines polylines;
    // The negated comparison also catches NaN, for which any comparison is false; isfinite is left
    // to catch infinity.
    if (!(tolerance > 0) || !std::isfinite(tolerance)) {
        Log::For("Visual.VectorPath").Write(VectorPathLog::ToleranceRefused, tolerance);
        return polylines;
    }
    // A separate pass ahead of the building, so a bad command late in the path gives an empty
    // result and not half a shape.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!UsesFiniteCoordinates(commands[i])) {
            Log::For("Visual.VectorPath").Write(VectorPathLog::CoordinateRefused, static_cast<int>(i));
            return polylines;
        }
    }
    Vector current(0, 0);
    for (const VectorPathCommand& command : commands) {
        switch (command.Kind) {
        case VectorPathCommand::MoveTo:
            current = Vector(command.X1, command.Y1);
            polylines.push_back(VectorPolyline{current});
            break;
        case VectorPathCommand::LineTo:
            // Lines and curves ahead of the first move-to have no contour to join and are skipped.
            if (!polylines.empty()) {
                // Moves on even when the point is too near to be stored, so a following curve
                // starts from the exact commanded position.
                current = Vector(command.X1, command.Y1);
                AppendUnlessNear(polylines.back(), current);
            }
            break;
        case VectorPathCommand::CubicTo:
            if (!polylines.empty()) {
                const Vector end(command.X3, command.Y3);
                Subdivide(polylines.back(), current, Vector(command.X1, command.Y1), Vector(command.X2, command.Y2),
                          end, tolerance, 0);
                current = end;
            }
            break;
        default:
            break;
        }
    }
    for (VectorPolyline& polyline : polylines) {
        // A contour that returns to its start holds the start once.
        while (polyline.size() > 1 && Near(polyline.back(), polyline.front())) {
            polyline.pop_back();
        }
    }
    // Has to follow the trimming above, which can bring a contour below three points.
    std::erase_if(polylines, [](const VectorPolyline& polyline) { return polyline.size() < 3; });
    return polylines;
}

// Splits at the curve's midpoint by repeated averaging. The first half is handled by recursion and
// the second by the loop, so points come out in curve order and the call depth stays within
// MaxSubdivisionDepth. The start p0 is not appended, as the contour already ends there or within
// SamePointDistance of it.
void VectorPath::Subdivide(VectorPolyline& polyline, Vector p0, Vector p1, Vector p2, Vector p3, float tolerance,
                           int depth) {
    while (depth < MaxSubdivisionDepth && !IsFlatEnough(p0, p1, p2, p3, tolerance)) {
        const Vector m01 = Mid(p0, p1);
        const Vector m12 = Mid(p1, p2);
        const Vector m23 = Mid(p2, p3);
        const Vector m012 = Mid(m01, m12);
        const Vector m123 = Mid(m12, m23);
        const Vector mid = Mid(m012, m123);
        Subdivide(polyline, p0, m01, m012, mid, tolerance, depth + 1);
        p0 = mid;
        p1 = m123;
        p2 = m23;
        ++depth;
    }
    AppendUnlessNear(polyline, p3);
}

// Measures how far the control points stray from the thirds of the chord, where a straight, evenly
// paced curve has them, and compares squares to avoid a root. For (0,0), (0,4), (8,4), (8,0) the
// sum is 64 + 144 = 208: tolerance 1 allows 16, so it splits, while tolerance 4 allows 256 and it
// passes.
bool VectorPath::IsFlatEnough(const Vector& p0, const Vector& p1, const Vector& p2, const Vector& p3, float tolerance) {
    const float ux = (3 * p1.x - 2 * p0.x - p3.x) * (3 * p1.x - 2 * p0.x - p3.x);
    const float uy = (3 * p1.y - 2 * p0.y - p3.y) * (3 * p1.y - 2 * p0.y - p3.y);
    const float vx = (3 * p2.x - p0.x - 2 * p3.x) * (3 * p2.x - p0.x - 2 * p3.x);
    const float vy = (3 * p2.y - p0.y - 2 * p3.y) * (3 * p2.y - p0.y - 2 * p3.y);
    return std::max(ux, vx) + std::max(uy, vy) <= 16 * tolerance * tolerance;
}

} // namespace Vinesnap::Framework::Visual
