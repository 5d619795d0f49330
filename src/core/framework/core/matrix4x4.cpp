/*
 * Multiplies, applies and compares 4 x 4 float matrices for row vectors.
 */
#include "core/framework/core/matrix4x4.hpp"

namespace Vinesnap::Framework::Core {

Matrix4x4 Matrix4x4::Multiply(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

void Matrix4x4::TransformPoint(float x, float y, float z, float& outX, float& outY, float& outZ) const {
    // The fourth column is never read and nothing is divided by w, so this suits affine matrices
    // only.
    outX = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    outY = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    outZ = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Exact comparison without tolerance: 0 equals -0, while a NaN cell makes a matrix
            // unequal even to itself.
            if (a.m[i][j] != b.m[i][j]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace Vinesnap::Framework::Core
