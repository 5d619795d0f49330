/*
 * Path commands are flattened into polylines, and the tests check what is made of those: a fill
 * mesh of trapezoids and a coloured fringe along the edges. The helpers supply squares in either
 * winding, compare points exactly and add up the mesh area, so a fill can be judged by its size as
 * well as its vertex count. Each test builds its own input. The last cases probe the largest
 * shapes that short indices can address and the messages thrown beyond them.
 */
#include "core/framework/visual/vector_path.hpp"

#include "core/framework/visual/vector_fringe.hpp"
#include "core/framework/visual/vector_path_mesh.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;

namespace {

constexpr int Move = VectorPathCommand::MoveTo;
constexpr int Line = VectorPathCommand::LineTo;
constexpr int Cubic = VectorPathCommand::CubicTo;
const RGBAColor kRed(1, 0, 0, 1);

// A closed square path from (x, y), clockwise on screen (y down) or the other way round.
std::vector<VectorPathCommand> Square(float x, float y, float size, bool clockwise = true) {
    // The last line returns to the start, so these five commands describe four distinct corners.
    if (clockwise) {
        return {{Move, x, y}, {Line, x + size, y}, {Line, x + size, y + size}, {Line, x, y + size}, {Line, x, y}};
    }
    return {{Move, x, y}, {Line, x, y + size}, {Line, x + size, y + size}, {Line, x + size, y}, {Line, x, y}};
}

// The form expected from flattening a clockwise Square: four corners, with the start not repeated
// at the end.
VectorPolyline SquarePolyline(float x, float y, float size) {
    return {Vector(x, y), Vector(x + size, y), Vector(x + size, y + size), Vector(x, y + size)};
}

// Coordinates are compared exactly, so a NaN never matches. The size check comes first because
// std::equal would otherwise read past the end of a shorter b.
bool Same(const VectorPolyline& a, const VectorPolyline& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Vector& p, const Vector& q) {
               return p.x == q.x && p.y == q.y;
           });
}

// The area the mesh covers: each group of four vertices is one trapezoid.
float FilledArea(const VectorPathMesh& mesh) {
    float area = 0;
    // Writing i + 3 < size keeps an empty mesh out of the loop; size - 3 would wrap around, being
    // unsigned.
    for (std::size_t i = 0; i + 3 < mesh.Vertices.size(); i += 4) {
        const auto& v = mesh.Vertices;
        // Vertices 0 and 1 are the top left and right, 2 and 3 the bottom pair. The mean width
        // times the height gives the area, for the unit square (1 + 1) * 0.5 * 1 = 1.
        area += ((v[i + 1].x - v[i].x) + (v[i + 3].x - v[i + 2].x)) * 0.5f * (v[i + 2].y - v[i].y);
    }
    return area;
}

TEST(VectorPathTest, AClosedSquareHoldsItsStartOnceAndFillsAsOneTrapezoid) {
    const auto commands = Square(0, 0, 1);
    const VectorPolylines polylines = VectorPath::Flatten(commands, 0.1f);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].size(), 4u);
    const VectorPathMesh mesh = VectorPathMesh::Build(polylines, kRed);
    EXPECT_EQ(mesh.Vertices.size(), 4u);
    EXPECT_EQ(mesh.IndexCount, 6);
    // The two triangles share the diagonal from vertex 1 to vertex 2.
    EXPECT_EQ(mesh.Indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(mesh.Vertices[0].color, kRed.ToColor());
    EXPECT_FLOAT_EQ(FilledArea(mesh), 1);
}

TEST(VectorPathTest, OverlapsFollowTheNonzeroRule) {
    struct Case {
        bool sameDirection;
        float area;
    };
    // Two 2 by 2 squares overlap in a 1 by 1 corner. Turning the same way, the overlap winds twice
    // and is filled once: 4 + 4 - 1 = 7. Turning opposite ways, it winds to zero and becomes a
    // hole: 7 - 1 = 6.
    for (const Case c : {Case{true, 7}, Case{false, 6}}) {
        auto commands = Square(0, 0, 2);
        const auto second = Square(1, 1, 2, c.sameDirection);
        commands.insert(commands.end(), second.begin(), second.end());
        const VectorPathMesh mesh = VectorPathMesh::Build(VectorPath::Flatten(commands, 0.1f), kRed);
        EXPECT_FLOAT_EQ(FilledArea(mesh), c.area) << (c.sameDirection ? "same" : "opposite");
    }
}

TEST(VectorPathTest, ATriangleIsCutIntoBandsAtItsCorners) {
    // The path is left open, so filling has to supply the edge back to the start. The corner at y
    // = 2 splits the shape into two bands of four vertices, each with one side of zero width and
    // an area of 4.
    const std::vector<VectorPathCommand> commands = {{Move, 0, 0}, {Line, 4, 2}, {Line, 0, 4}};
    const VectorPathMesh mesh = VectorPathMesh::Build(VectorPath::Flatten(commands, 0.1f), kRed);
    EXPECT_EQ(mesh.Vertices.size(), 8u);
    EXPECT_FLOAT_EQ(FilledArea(mesh), 8);
}

TEST(VectorPathTest, CubicsAreHalvedUntilFlat) {
    // Both control points lie on the chord, so the curve adds nothing but its end point.
    const std::vector<VectorPathCommand> straight = {{Move, 0, 0}, {Cubic, 1, 0, 2, 0, 3, 0}, {Line, 3, 3}};
    const VectorPolylines flat = VectorPath::Flatten(straight, 0.1f);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_TRUE(Same(flat[0], {Vector(0, 0), Vector(3, 0), Vector(3, 3)}));

    // The control points stand 100 units off the chord, which forces repeated halving. The count
    // is only bounded, but the end point must be exact, and a tolerance of 10 must give fewer
    // points than 0.1.
    const std::vector<VectorPathCommand> bulge = {{Move, 0, 0}, {Cubic, 0, 100, 100, 100, 100, 0}};
    const VectorPolylines curved = VectorPath::Flatten(bulge, 0.1f);
    ASSERT_EQ(curved.size(), 1u);
    EXPECT_GT(curved[0].size(), 16u);
    EXPECT_LT(curved[0].size(), 200u);
    EXPECT_TRUE(Same({curved[0].back()}, {Vector(100, 0)}));
    const VectorPolylines coarse = VectorPath::Flatten(bulge, 10);
    EXPECT_LT(coarse[0].size(), curved[0].size());
}

TEST(VectorPathTest, ACloseAddsNothingToTheContourItEnds) {
    auto commands = Square(0, 0, 1);
    // The zeros in a close command are not a point. In the second square, which starts at (5, 5),
    // they would show up as a stray corner.
    commands.push_back({VectorPathCommand::Close, 0, 0});
    const auto second = Square(5, 5, 2);
    commands.insert(commands.end(), second.begin(), second.end());
    commands.push_back({VectorPathCommand::Close, 0, 0});
    const VectorPolylines polylines = VectorPath::Flatten(commands, 0.1f);
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_TRUE(Same(polylines[0], SquarePolyline(0, 0, 1)));
    EXPECT_TRUE(Same(polylines[1], SquarePolyline(5, 5, 2)));
}

TEST(VectorPathTest, ShortContoursAndLinesBeforeAnyMoveAreDropped) {
    // The first two commands have no contour to join. The next contour keeps only two distinct
    // points, since 1.00001 nearly repeats 1 and the command of kind 7 adds none, and two points
    // enclose no area. Only the contour starting at (10, 10) remains.
    const std::vector<VectorPathCommand> commands = {{Line, 5, 5},        {Cubic, 1, 1, 2, 2, 3, 3},
                                                     {Move, 0, 0},        {Line, 1, 0},
                                                     {Line, 1.00001f, 0}, {7, 9, 9},
                                                     {Move, 10, 10},      {Line, 11, 10},
                                                     {Line, 11, 11}};
    const VectorPolylines polylines = VectorPath::Flatten(commands, 0.1f);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_TRUE(Same({polylines[0].front()}, {Vector(10, 10)}));
    const VectorPathMesh empty = VectorPathMesh::Build({}, kRed);
    EXPECT_TRUE(empty.Vertices.empty());
    EXPECT_EQ(empty.IndexCount, 0);
    // Three points in a row pass as a polyline but have no height, so no band comes out.
    const VectorPathMesh flatLine = VectorPathMesh::Build({{Vector(0, 0), Vector(1, 0), Vector(2, 0)}}, kRed);
    EXPECT_EQ(flatLine.IndexCount, 0);
}

TEST(VectorPathTest, ABadToleranceOrCoordinateIsRefused) {
    Vinesnap::Testing::LogCapture logs;
    const auto square = Square(0, 0, 1);
    // NaN needs its own case because it compares false with everything, so a plain test for zero
    // or less would let it through.
    for (const float tolerance : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(VectorPath::Flatten(square, tolerance).empty()) << tolerance;
    }
    EXPECT_EQ(logs.Count("ToleranceRefused"), 3u);
    // One infinite control point discards the whole path, including the valid line after it, and
    // is logged once.
    const std::vector<VectorPathCommand> broken = {
        {Move, 0, 0}, {Cubic, 0, std::numeric_limits<float>::infinity(), 1, 1, 2, 0}, {Line, 0, 5}};
    EXPECT_TRUE(VectorPath::Flatten(broken, 0.1f).empty());
    EXPECT_EQ(logs.Count("CoordinateRefused"), 1u);
}

TEST(VectorPathTest, AShapeNeedingMoreThanAShortIndexBufferFails) {
    VectorPolylines squares;
    for (int i = 0; i < 8191; ++i) {
        // Squares of side 1 placed 2 apart never touch, so each keeps its own four vertices: 8191
        // * 4 = 32764.
        squares.push_back(SquarePolyline(static_cast<float>(i) * 2, 0, 1));
    }
    EXPECT_EQ(VectorPathMesh::Build(squares, kRed).Vertices.size(), 32764u);
    // One more separate square makes 32768 vertices, just past 32767, the largest signed short.
    squares.push_back(SquarePolyline(-10, 0, 1));
    try {
        VectorPathMesh::Build(squares, kRed);
        FAIL() << "32768 vertices were accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "The filled shape does not fit a short index buffer.");
    }
}

TEST(VectorFringeTest, TheFringeLiesOutsideWhicheverWayTheSquareTurns) {
    // A normal turned the same way for every edge points outwards for one winding and inwards for
    // the other, so the fringe must take the winding into account.
    for (const bool clockwise : {true, false}) {
        const VectorPolylines shape = VectorPath::Flatten(Square(0, 0, 10, clockwise), 0.1f);
        VectorFringe fringe;
        fringe.Rebuild(shape, kRed, 2);
        // Six indices for each of four edges. This has to hold before the loop reads vertices up
        // to index 14.
        ASSERT_EQ(fringe.IndexCount, 24) << clockwise;
        for (int edge = 0; edge < 4; ++edge) {
            const auto& inner = fringe.Vertices[std::size_t(edge * 4)];
            // Each edge owns four vertices, the inner pair first and then the outer pair, which
            // fades to a colour of zero at the full width of 2.
            const auto& outer = fringe.Vertices[std::size_t(edge * 4 + 2)];
            EXPECT_EQ(inner.color, kRed.ToColor());
            EXPECT_EQ(outer.color, 0u);
            EXPECT_FALSE(VectorFringe::IsInside(shape, Vector(outer.x, outer.y))) << clockwise << " edge " << edge;
            EXPECT_FLOAT_EQ(std::hypot(outer.x - inner.x, outer.y - inner.y), 2);
        }
    }
}

TEST(VectorFringeTest, RebuildingReusesItsArraysAndLimitsTheEdges) {
    VectorFringe fringe;
    VectorPolylines many;
    for (int i = 0; i < 2047; ++i) {
        many.push_back(SquarePolyline(static_cast<float>(i) * 3, 0, 1));
    }
    // The triangle brings 2047 * 4 = 8188 edges to 8191, which at four vertices an edge is 32764.
    many.push_back({Vector(-5, 0), Vector(-4, 0), Vector(-4, 1)});
    fringe.Rebuild(many, kRed, 1); // 8191 edges
    EXPECT_EQ(fringe.IndexCount, 6 * 8191);
    const std::size_t capacity = fringe.Vertices.size();
    // A smaller shape leaves the vertex array at its earlier size, so old vertices remain behind
    // the new ones and IndexCount alone tells how much is current.
    fringe.Rebuild({SquarePolyline(0, 0, 1)}, kRed, 1);
    EXPECT_EQ(fringe.IndexCount, 24);
    EXPECT_EQ(fringe.Vertices.size(), capacity);

    many.push_back(SquarePolyline(-20, 0, 1));
    try {
        fringe.Rebuild(many, kRed, 1);
        FAIL() << "8195 edges were accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "A fringe of 8195 edges does not fit a short index buffer.");
    }
}

TEST(VectorFringeTest, NormalsAndWindingTests) {
    // With y down, (0, -1) points up, away from a clockwise square whose top edge runs right. An
    // edge of no length must give zero, not the NaN of a division by its length.
    EXPECT_TRUE(Same({VectorFringe::Normal(Vector(0, 0), Vector(2, 0))}, {Vector(0, -1)}));
    EXPECT_TRUE(Same({VectorFringe::Normal(Vector(1, 1), Vector(1, 1))}, {Vector(0, 0)}));
    const VectorPolylines square = {SquarePolyline(0, 0, 10)};
    EXPECT_TRUE(VectorFringe::IsInside(square, Vector(5, 5)));
    EXPECT_FALSE(VectorFringe::IsInside(square, Vector(15, 5)));
}

} // namespace
