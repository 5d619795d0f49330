/*
 * Converts the current viewport layout into integer viewport values and loads the matrices for
 * drawing in game coordinates. The layout is read afresh on each call, so SetDefaultProjection
 * must run again after a surface change.
 */
#include "core/framework/core/gl_canvas.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/screen_presentation.hpp"

namespace Vinesnap::Framework::Core {

using Visual::ScreenPresentation;

int GLCanvas::XOffset() {
    return SaturatingToInt(ScreenPresentation::Current().viewport.x);
}
int GLCanvas::YOffset() {
    return SaturatingToInt(ScreenPresentation::Current().viewport.y);
}
int GLCanvas::BackingWidth() {
    return SaturatingToInt(ScreenPresentation::Current().viewport.width);
}
int GLCanvas::BackingHeight() {
    return SaturatingToInt(ScreenPresentation::Current().viewport.height);
}

void GLCanvas::SetDefaultProjection() {
    const Rectangle& visible = ScreenPresentation::Current().visibleBounds;
    const float w = visible.width;
    const float h = visible.height;
    Renderer::SetViewport(XOffset(), YOffset(), BackingWidth(), BackingHeight());
    Renderer::SetMatrixMode(Renderer::MatrixModeProjection);
    Renderer::LoadIdentity();
    Matrix4x4 projection;
    // The translation sits in row 3. With w = 320, x = 320 gives 2 - 1 = 1; z from 1 to -1 maps to
    // 0 to 1.
    projection.m[0][0] = 2 / w;
    projection.m[1][1] = -2 / h;
    projection.m[2][2] = -0.5f;
    projection.m[3][0] = -1;
    projection.m[3][1] = 1;
    projection.m[3][2] = 0.5f;
    projection.m[3][3] = 1;
    Renderer::SetProjectionMatrix(projection);
    // Leaves model-view selected, so later transforms do not alter the projection.
    Renderer::SetMatrixMode(Renderer::MatrixModeModelView);
    Renderer::LoadIdentity();
}

} // namespace Vinesnap::Framework::Core
