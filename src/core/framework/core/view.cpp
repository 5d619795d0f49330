/*
 * Sizes a screen's root element to the visible bounds and draws it with blending on.
 */
#include "core/framework/core/view.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"

namespace Vinesnap::Framework::Core {

View::View() {
    const Rectangle visible = get_VisibleBounds();
    width = SaturatingToInt(visible.width);
    height = SaturatingToInt(visible.height);
}

void View::Draw() {
    // Set before PreDraw, so the drawing starts from opaque white and alpha blending whatever
    // state an earlier draw left.
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateBlending);
    Renderer::SetBlendFunc(Platform::BlendingFactor::SrcAlpha, Platform::BlendingFactor::OneMinusSrcAlpha);
    PreDraw();
    PostDraw();
    Renderer::Disable(Renderer::StateBlending);
}

} // namespace Vinesnap::Framework::Core
