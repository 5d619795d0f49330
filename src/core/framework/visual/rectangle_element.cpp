/*
 * Draws the element's box as a flat-coloured shape between PreDraw and PostDraw, with texturing
 * off for the shape alone.
 */
#include "core/framework/visual/rectangle_element.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/draw_helper.hpp"

namespace Vinesnap::Framework::Visual {

using Core::Renderer;

void RectangleElement::Draw() {
    PreDraw();
    Renderer::Disable(Renderer::StateTexturing);
    if (solid) {
        DrawHelper::DrawSolidRectWOBorder(drawX, drawY, static_cast<float>(width), static_cast<float>(height), color);
    } else {
        DrawHelper::DrawRect(drawX, drawY, static_cast<float>(width), static_cast<float>(height), color);
    }
    // Texturing and white come back before PostDraw, so what is drawn there doesn't inherit this
    // shape's state.
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::SetColor(Renderer::OpaqueWhite);
    PostDraw();
}

} // namespace Vinesnap::Framework::Visual
