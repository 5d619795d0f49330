#include "core/game/flow/game_view.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Platform::BlendingFactor;

void GameView::Draw() {
    if (Framework::Platform::ICursorService* cursor = Framework::Platform::PlatformServices::get_Cursor()) {
        cursor->set_CursorVisible(true);
    }
    const Framework::Core::Rectangle visible = get_VisibleBounds();
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateBlending);
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    PreDraw();
    const int count = ChildsCount();
    for (int id = 0; id < count; ++id) {
        if (Framework::Visual::BaseElement* child = GetChild(id); child != nullptr && child->visible) {
            if (id == PausePlateId) {
                Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
                Framework::Visual::DrawHelper::DrawSolidRectWOBorder(visible.x, visible.y, visible.width,
                                                                     visible.height, RGBAColor(0.1f, 0.1f, 0.1f, 0.5f));
                Renderer::SetColor(Renderer::OpaqueWhite);
            }
            child->Draw();
        }
        if (id == RestartButtonId && Scene != nullptr && Scene->EasterEgg != nullptr) {
            Scene->EasterEgg->Draw(Scene->ViewRect);
        }
    }
    RestoreTransformations();
    RestoreColor();
    if (Scene != nullptr && Scene->FlowState.RestartTimer > 0) {
        const float timer = Scene->FlowState.RestartTimer;
        const float alpha = Scene->FlowState.RestartPhase != LevelFlowState::DimmingOut
                                ? timer / LevelFlowState::RestartPhaseSeconds
                                : 1 - timer / LevelFlowState::RestartPhaseSeconds;
        Renderer::Disable(Renderer::StateTexturing);
        Renderer::Enable(Renderer::StateBlending);
        Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
        Framework::Visual::DrawHelper::DrawSolidRectWOBorder(visible.x, visible.y, visible.width, visible.height,
                                                             RGBAColor(1, 1, 1, alpha));
        Renderer::SetColor(Renderer::OpaqueWhite);
        Renderer::Enable(Renderer::StateTexturing);
    }
    Renderer::Disable(Renderer::StateBlending);
}

} // namespace Vinesnap::GameMain
