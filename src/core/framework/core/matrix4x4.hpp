#pragma once

namespace Vinesnap::Framework::Core {

// A 4 x 4 matrix stored by rows and used with row vectors: a point p becomes p x M, so row 3
// holds the translation. Composing a new transformation T onto M is M = T x M.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr Matrix4x4 Identity() { return Matrix4x4{}; }

    // a x b.
    static Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b);

    // The first three components of (x, y, z, 1) x M.
    void TransformPoint(float x, float y, float z, float& outX, float& outY, float& outZ) const;

    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

} // namespace Vinesnap::Framework::Core
