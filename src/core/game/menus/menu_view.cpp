/*
 * Sets the render state once for a whole menu tree: Draw turns texturing and blending on, lets
 * PreDraw and PostDraw draw the tree, and turns both off again. Update works without a cursor
 * service.
 */
#include "core/game/menus/menu_view.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/render_backend.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;

void MenuView::Update(float dt) {
    if (Framework::Platform::ICursorService* cursor = Framework::Platform::PlatformServices::get_Cursor()) {
        cursor->set_CursorVisible(true);
    }
    View::Update(dt);
}

void MenuView::Draw() {
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::Enable(Renderer::StateBlending);
    // The source factor is One because premultiplied colours already contain their alpha;
    // multiplying by it again would darken soft edges.
    Renderer::SetBlendFunc(Framework::Platform::BlendingFactor::One,
                           Framework::Platform::BlendingFactor::OneMinusSrcAlpha);
    PreDraw();
    PostDraw();
    Renderer::Disable(Renderer::StateTexturing);
    Renderer::Disable(Renderer::StateBlending);
}

} // namespace Vinesnap::GameMain
