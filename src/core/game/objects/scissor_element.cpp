/*
 * Draws its children in PostDraw with the renderer's scissor set to the element's box, then turns
 * the test off so that later drawing is unclipped.
 */
#include "core/game/objects/scissor_element.hpp"

#include "core/framework/core/renderer.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;

void ScissorElement::Draw() {
    PreDraw();
    Renderer::Enable(Renderer::StateScissorTest);
    Renderer::SetScissor(drawX, drawY, static_cast<float>(width), static_cast<float>(height));
    PostDraw();
    Renderer::Disable(Renderer::StateScissorTest);
}

} // namespace Vinesnap::GameMain
