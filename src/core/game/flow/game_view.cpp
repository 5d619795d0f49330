/*
 * Draws the game screen layer by layer from a table of child pointers indexed by id. The table
 * owns nothing: View holds the children, and the add and remove overrides here keep the table in
 * step with it. Draw walks the table, slots the veil and the easter egg in between children, and
 * then reads the scene's restart state for the closing fade.
 */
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

// The raw pointer is taken before the move empties child. The slot follows the id View answers,
// not the one asked for; an id outside 0 to 6 gets no slot, so the loop in Draw skips that child.
int GameView::AddChildwithID(std::unique_ptr<Framework::Visual::BaseElement> child, int id) {
    Framework::Visual::BaseElement* added = child.get();
    const int placed = View::AddChildwithID(std::move(child), id);
    if (placed >= 0 && placed < ChildCount) {
        byId_[static_cast<std::size_t>(placed)] = added;
    }
    return placed;
}

bool GameView::RemoveChildWithID(int id) {
    if (id >= 0 && id < ChildCount) {
        byId_[static_cast<std::size_t>(id)] = nullptr;
    }
    return View::RemoveChildWithID(id);
}

// No id is given here, so the slots are searched by pointer. They are cleared before the base call
// so that Draw cannot reach a child that has left the view.
void GameView::RemoveChild(Framework::Visual::BaseElement* child) {
    for (Framework::Visual::BaseElement*& linked : byId_) {
        if (linked == child) {
            linked = nullptr;
        }
    }
    View::RemoveChild(child);
}

void GameView::Draw() {
    if (Framework::Platform::ICursorService* cursor = Framework::Platform::PlatformServices::get_Cursor()) {
        cursor->set_CursorVisible(true);
    }
    const Framework::Core::Rectangle visible = get_VisibleBounds();
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateBlending);
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    PreDraw();
    for (int id = 0; id < ChildCount; ++id) {
        if (Framework::Visual::BaseElement* child = byId_[static_cast<std::size_t>(id)];
            child != nullptr && child->visible) {
            // Painted before the plate itself, so children 0 to 2 are darkened while the plate and
            // higher ids are not. A hidden plate brings no veil.
            if (id == PausePlateId) {
                Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
                Framework::Visual::DrawHelper::DrawSolidRectWOBorder(visible.x, visible.y, visible.width,
                                                                     visible.height, RGBAColor(0.1f, 0.1f, 0.1f, 0.5f));
                Renderer::SetColor(Renderer::OpaqueWhite);
            }
            child->Draw();
        }
        // Outside the visibility test, so a hidden or missing restart button does not hide the
        // easter egg.
        if (id == RestartButtonId && Scene != nullptr && Scene->EasterEgg != nullptr) {
            Scene->EasterEgg->Draw(Scene->ViewRect);
        }
    }
    RestoreTransformations();
    RestoreColor();
    if (Scene != nullptr && Scene->FlowState.RestartTimer > 0) {
        const float timer = Scene->FlowState.RestartTimer;
        // The two phases mirror each other: with the timer at a quarter of RestartPhaseSeconds,
        // alpha is 0.75 while DimmingOut and 0.25 otherwise.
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
