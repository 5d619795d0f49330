#pragma once

#include <algorithm>
#include <cmath>

namespace Vinesnap::Rendering::Canvas {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A rectangle from (left, top) to (right, bottom), right and bottom exclusive.
struct Rect {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

    static constexpr Rect FromXYWH(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
};

// Whole pixels from (x0, y0) to (x1, y1), exclusive; empty when x1 <= x0 or y1 <= y0.
struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    constexpr bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
    constexpr int Width() const { return x1 - x0; }
    constexpr int Height() const { return y1 - y0; }
    constexpr IRect Intersect(const IRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    friend constexpr bool operator==(const IRect&, const IRect&) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
constexpr IRect Union(const IRect& a, const IRect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A 3 x 3 matrix in the column-vector convention: x' = (sx x + kx y + tx) / w,
// y' = (ky x + sy y + ty) / w with w = p0 x + p1 y + p2. The 2-D game only uses affine matrices;
// the projective row is carried so that a 4 x 4 engine matrix maps onto it without loss.
struct Matrix {
    float sx = 1, kx = 0, tx = 0;
    float ky = 0, sy = 1, ty = 0;
    float p0 = 0, p1 = 0, p2 = 1;

    static constexpr Matrix Identity() { return {}; }
    static constexpr Matrix Scale(float x, float y) { return {x, 0, 0, 0, y, 0, 0, 0, 1}; }
    static constexpr Matrix Translate(float x, float y) { return {1, 0, x, 0, 1, y, 0, 0, 1}; }

    constexpr bool IsAffine() const { return p0 == 0 && p1 == 0 && p2 == 1; }

    // this x other: other is applied to a point first.
    constexpr Matrix operator*(const Matrix& o) const {
        return {
            sx * o.sx + kx * o.ky + tx * o.p0, sx * o.kx + kx * o.sy + tx * o.p1, sx * o.tx + kx * o.ty + tx * o.p2,
            ky * o.sx + sy * o.ky + ty * o.p0, ky * o.kx + sy * o.sy + ty * o.p1, ky * o.tx + sy * o.ty + ty * o.p2,
            p0 * o.sx + p1 * o.ky + p2 * o.p0, p0 * o.kx + p1 * o.sy + p2 * o.p1, p0 * o.tx + p1 * o.ty + p2 * o.p2};
    }

    Point Map(Point p) const {
        const float x = sx * p.x + kx * p.y + tx;
        const float y = ky * p.x + sy * p.y + ty;
        if (IsAffine()) {
            return {x, y};
        }
        const float w = p0 * p.x + p1 * p.y + p2;
        return w != 0.0f ? Point{x / w, y / w} : Point{x, y};
    }

    // The factor by which the matrix scales lengths on average (the square root of the area scale).
    float MeanScale() const { return std::sqrt(std::fabs(sx * sy - kx * ky)); }

    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
};

} // namespace Vinesnap::Rendering::Canvas
