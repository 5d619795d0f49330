/*
 * Paints the start-up screen from its controller's public fields without changing them: a white
 * ground, then the loader bar while the phase is PhaseLoading, otherwise the splash with the
 * disclaimer over it.
 */
#include "core/game/flow/startup_view.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/startup_controller.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using Framework::Visual::Image;

void StartupView::Draw() {
    const Framework::Core::Rectangle visible = get_VisibleBounds();
    Renderer::Enable(Renderer::StateBlending);
    // These factors are the ones for colours already multiplied by their alpha.
    Renderer::SetBlendFunc(Framework::Platform::BlendingFactor::One,
                           Framework::Platform::BlendingFactor::OneMinusSrcAlpha);
    // The plain rectangle is drawn without a texture; the quads after it need texturing on again.
    Renderer::Disable(Renderer::StateTexturing);
    Framework::Visual::DrawHelper::DrawSolidRectWOBorder(0, 0, visible.width, visible.height,
                                                         Framework::Core::RGBAColor(1, 1, 1, 1));
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::SetColor(Renderer::OpaqueWhite);
    if (controller_.Phase == StartupController::PhaseLoading) {
        if (const Framework::Visual::Texture2D* bar = Image::FindTextureForResource("korv_loaderbar")) {
            const Vector size = Image::GetQuadSize(*bar, 0);
            const Vector corner((visible.width - size.x) / 2, (visible.height - size.y) / 2);
            bar->DrawQuadAtPoint(0, corner);
            // Quad 1 lies exactly over quad 0 and is clipped to its lowest part, so the bar fills
            // upwards: at 25% of a height of 200, the bottom 50 show.
            const float fill = size.y * controller_.DisplayedPercent / 100;
            if (fill > 0) {
                Renderer::Enable(Renderer::StateScissorTest);
                Renderer::SetScissor(corner.x, corner.y + size.y - fill, size.x, fill);
                bar->DrawQuadAtPoint(1, corner);
                // Left on, the clip would also cut whatever is drawn next.
                Renderer::Disable(Renderer::StateScissorTest);
            }
        }
    } else {
        // Null when the splash could not be built.
        if (controller_.Splash != nullptr) {
            controller_.Splash->Draw();
        }
        if (controller_.DisclaimerText != nullptr) {
            controller_.DisclaimerText->Draw();
        }
    }
    Renderer::Disable(Renderer::StateBlending);
}

} // namespace Vinesnap::GameMain
