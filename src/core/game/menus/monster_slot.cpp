/*
 * Draws the window of a pack box in two layers: a solid rectangle in the pack colour, then the
 * inherited drawing, cut to the visible part of the window. Create measures the slot from the menu
 * atlas and stores the scale that Draw applies later. Draw takes the strip's current rectangle as
 * the clip, asks RevealWindow what is left of the window, and narrows the scissor to that for
 * PostDraw alone.
 */
#include "core/game/menus/monster_slot.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Rectangle;
using Framework::Core::Renderer;
using Framework::Visual::Image;

namespace {

constexpr std::string_view PackUi = "menu_pack_ui";

} // namespace

// The slot is returned even without an atlas; its size and hole then keep their defaults, and
// colour and scale are set all the same.
std::unique_ptr<MenuController::MonsterSlot>
MenuController::MonsterSlot::Create(const Framework::Core::RGBAColor& colour, const PackStripLayout& layout) {
    auto slot = std::make_unique<MonsterSlot>();
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(PackUi);
    if (atlas != nullptr) {
        slot->width = static_cast<int>(Framework::Core::RoundHalfEven(static_cast<double>(atlas->preCutSize.x) *
                                                                      static_cast<double>(layout.Scale)));
        slot->height = static_cast<int>(Framework::Core::RoundHalfEven(static_cast<double>(atlas->preCutSize.y) *
                                                                       static_cast<double>(layout.Scale)));
        // The hole is stored unscaled, unlike width and height above, because Draw multiplies it
        // by Scale.
        if (atlas->HasQuad(WindowQuad)) {
            slot->HoleOffset = Image::GetQuadOffset(*atlas, WindowQuad);
            const Framework::Core::Vector size = Image::GetQuadSize(*atlas, WindowQuad);
            slot->HoleWidth = size.x;
            slot->HoleHeight = size.y;
        }
    }
    slot->rectColor = colour;
    slot->Scale = layout.Scale;
    return slot;
}

// With x 100, scale 0.5 and a clip from 0 to 300, the window spans 220 to 320 and is cut to 220 to
// 300, so 80 wide.
Rectangle MenuController::MonsterSlot::RevealWindow(float x, float scale, const Rectangle& clip) {
    const float left = std::max(x + WindowLeft * scale, clip.x);
    const float right = std::min(x + WindowRight * scale, clip.x + clip.width);
    return Rectangle(left, 0, std::max(right - left, 0.0f), get_VisibleBounds().height);
}

void MenuController::MonsterSlot::Draw() {
    PreDraw();
    Framework::Visual::DrawHelper::DrawSolidRectWOBorder(drawX + Scale * HoleOffset.x, drawY + Scale * HoleOffset.y,
                                                         Scale * HoleWidth, Scale * HoleHeight, rectColor);
    Rectangle clip;
    if (Framework::Visual::ScrollableContainer* strip = Container.get()) {
        clip =
            Rectangle(strip->drawX, strip->drawY, static_cast<float>(strip->width), static_cast<float>(strip->height));
    }
    const Rectangle window = RevealWindow(drawX, Scale, clip);
    // The exact comparison works because RevealWindow clamps a negative width to 0.
    if (window.width == 0) {
        // Nothing of the window shows: the picture is left out, the state restored as after drawing.
        RestoreTransformations();
        // PostDraw is not reached on this path, so the state is put back here; clearing each flag
        // keeps it from being restored twice.
        RestoreColor();
        if (blendingSwitchedOff) {
            Renderer::Enable(Renderer::StateBlending);
            blendingSwitchedOff = false;
        }
        if (blendChanged) {
            Renderer::SetBlendFunc(savedBlendSource, savedBlendDestination);
            blendChanged = false;
        }
        return;
    }
    Renderer::SetScissor(window.x, window.y, window.width, window.height);
    PostDraw();
    // Gives the strip its own clip back, so that what is drawn next is not cut to this window.
    Renderer::SetScissor(clip.x, clip.y, clip.width, clip.height);
}

} // namespace Vinesnap::GameMain
