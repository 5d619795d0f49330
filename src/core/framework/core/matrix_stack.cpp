/*
 * Keeps a current model-view matrix and composes rotations, skews, translations and scales onto it
 * from the left. Push saves a copy of that matrix and Pop brings the latest copy back, so the two
 * calls should be paired around a nested element. The projection is replaced whole and takes no
 * part in composing or stacking.
 */
#include "core/framework/core/matrix_stack.hpp"

#include <cmath>

namespace Vinesnap::Framework::Core {

MatrixStack::MatrixStack() {
    // Element trees nest a few dozen levels at most; reserving keeps steady frames allocation-free.
    stack_.reserve(32);
}

void MatrixStack::LoadIdentity(bool projection) {
    if (projection) {
        projection_ = Matrix4x4::Identity();
    } else {
        modelView_ = Matrix4x4::Identity();
    }
}

void MatrixStack::Push() {
    stack_.push_back(modelView_);
}

void MatrixStack::Pop() {
    if (stack_.empty()) {
        return;
    }
    modelView_ = stack_.back();
    stack_.pop_back();
}

void MatrixStack::RotateDegrees(float angle, float x, float y, float z) {
    const float a = angle * 3.1415927f / 180.0f;
    Matrix4x4 r;
    if (x != 0.0f || y != 0.0f) {
        const float length = std::sqrt(x * x + y * y + z * z);
        const float nx = x / length;
        const float ny = y / length;
        const float nz = z / length;
        // Axis-angle rotation in the row-vector form (the transpose of the column-vector one).
        const float s = std::sin(a);
        const float c = std::cos(a);
        const float xx = nx * nx, yy = ny * ny, zz = nz * nz;
        const float xy = nx * ny, xz = nx * nz, yz = ny * nz;
        r.m[0][0] = xx + c * (1.0f - xx);
        r.m[0][1] = xy - c * xy + s * nz;
        r.m[0][2] = xz - c * xz - s * ny;
        r.m[1][0] = xy - c * xy - s * nz;
        r.m[1][1] = yy + c * (1.0f - yy);
        r.m[1][2] = yz - c * yz + s * nx;
        r.m[2][0] = xz - c * xz + s * ny;
        r.m[2][1] = yz - c * yz - s * nx;
        r.m[2][2] = zz + c * (1.0f - zz);
    } else {
        // For 90 degrees about +z, c is 0 and s is 1, so the point (1, 0) lands on (0, 1); a
        // negative z sends it to (0, -1).
        const float turn = z < 0.0f ? -a : a;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        r.m[0][0] = c;
        r.m[0][1] = s;
        r.m[1][0] = -s;
        r.m[1][1] = c;
    }
    modelView_ = Matrix4x4::Multiply(r, modelView_);
}

void MatrixStack::Skew(float ax, float ay) {
    const float radX = ax * 3.1415927f / 180.0f;
    const float radY = ay * 3.1415927f / 180.0f;
    Matrix4x4 s;
    // Row 0 is where the x axis lands and row 1 where the y axis lands; equal angles give a plain
    // rotation.
    s.m[0][0] = std::cos(radY);
    s.m[0][1] = std::sin(radY);
    s.m[1][0] = -std::sin(radX);
    s.m[1][1] = std::cos(radX);
    modelView_ = Matrix4x4::Multiply(s, modelView_);
}

void MatrixStack::Translate(float tx, float ty) {
    for (int j = 0; j < 4; ++j) {
        // Rows 0 and 1 are only read, so updating in place is sound. After Scale(2, 2),
        // Translate(5, 0) moves the origin by 10.
        modelView_.m[3][j] = tx * modelView_.m[0][j] + ty * modelView_.m[1][j] + modelView_.m[3][j];
    }
}

void MatrixStack::Scale(float sx, float sy) {
    for (int j = 0; j < 4; ++j) {
        // Row 3 stays as it is, so scaling leaves the origin in place.
        modelView_.m[0][j] *= sx;
        modelView_.m[1][j] *= sy;
    }
}

} // namespace Vinesnap::Framework::Core
