#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/visual/color_rect.hpp"
#include "core/game/menus/menu_controller.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// The lit window of an open pack box: the pack's hole colour behind the box art, and the picture
// that stands still at the centre of the strip shown only through the part of the window inside
// the strip.
class MenuController::MonsterSlot : public Framework::Visual::ColorRect {
public:
    // Quad 0 of "menu_pack_ui": the window area (its offset and size only).
    static constexpr int WindowQuad = 0;
    // The window's left and right edges in the unscaled box.
    static constexpr float WindowLeft = 240;
    static constexpr float WindowRight = 440;

    ElementRef<Framework::Visual::ScrollableContainer> Container; // the pack strip, which clips the window
    Framework::Core::Vector HoleOffset;
    float HoleWidth = 0, HoleHeight = 0;
    // The strip's scale when the box was built (a new scale rebuilds the pack screen).
    float Scale = 1;

    static std::unique_ptr<MonsterSlot> Create(const Framework::Core::RGBAColor& colour, const PackStripLayout& layout);
    // The part of the window at box position x (scaled) inside the clip, the whole visible height
    // tall; zero wide when none of it is inside.
    static Framework::Core::Rectangle RevealWindow(float x, float scale, const Framework::Core::Rectangle& clip);
    void Draw() override;
};

} // namespace Vinesnap::GameMain
