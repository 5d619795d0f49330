/*
 * Fills the element's box with rectColor between the base element's PreDraw and PostDraw steps.
 */
#include "core/framework/visual/color_rect.hpp"

#include "core/framework/visual/draw_helper.hpp"

namespace Vinesnap::Framework::Visual {

void ColorRect::Draw() {
    PreDraw();
    DrawHelper::DrawSolidRectWOBorder(drawX, drawY, static_cast<float>(width), static_cast<float>(height), rectColor);
    PostDraw();
}

} // namespace Vinesnap::Framework::Visual
