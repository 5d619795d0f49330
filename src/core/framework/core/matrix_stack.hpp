#pragma once

#include "core/framework/core/matrix4x4.hpp"

#include <cstddef>
#include <vector>

namespace Vinesnap::Framework::Core {

// The model-view and projection matrices of the fixed-function style renderer, with a stack of
// saved model-view matrices. Every composing operation applies M = T x M to the model-view, so
// the last transformation applied is the first one a vertex meets.
class MatrixStack {
public:
    MatrixStack();

    const Matrix4x4& ModelView() const { return modelView_; }
    const Matrix4x4& Projection() const { return projection_; }
    void SetModelView(const Matrix4x4& matrix) { modelView_ = matrix; }
    void SetProjection(const Matrix4x4& matrix) { projection_ = matrix; }

    // The projection (true) or the model-view (false) becomes the identity.
    void LoadIdentity(bool projection);

    void Push();
    // Nothing when the stack is empty.
    void Pop();
    std::size_t Depth() const { return stack_.size(); }

    // Degrees. An axis with x or y set rotates about the normalised axis; otherwise about z,
    // turned the other way for a negative z (z = 0 counts as +z).
    void RotateDegrees(float angle, float x, float y, float z);
    // Degrees: ay turns the x axis, ax turns the y axis.
    void Skew(float ax, float ay);
    // In place: row 3 = tx row 0 + ty row 1 + row 3 (a translation composed as T x M).
    void Translate(float tx, float ty);
    // In place: row 0 *= sx, row 1 *= sy.
    void Scale(float sx, float sy);

private:
    Matrix4x4 modelView_;
    Matrix4x4 projection_;
    std::vector<Matrix4x4> stack_;
};

} // namespace Vinesnap::Framework::Core
