/*
 * Tests a touch down against an element's enlarged touch zone and, when enough of the zone is
 * visible, reports the element's button id to its delegate.
 */
#include "core/game/menus/touch_base_element.hpp"

#include "core/framework/core/math_helper.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Rectangle;

Rectangle MenuController::TouchBaseElement::TouchRectangle() const {
    return Rectangle(drawX + TouchZoneX, drawY + TouchZoneY, static_cast<float>(width) + TouchZoneWidth,
                     static_cast<float>(height) + TouchZoneHeight);
}

bool MenuController::TouchBaseElement::OnTouchDownXY(float touchX, float touchY) {
    // The children (a butterfly on a box) have their say; the box decides for itself.
    (void)BaseElement::OnTouchDownXY(touchX, touchY);
    const Rectangle zone = TouchRectangle();
    const Rectangle visible = Framework::Core::MathHelper::RectInRectIntersection(zone, get_VisibleBounds());
    const bool inside =
        touchX >= zone.x && touchX < zone.x + zone.width && touchY >= zone.y && touchY < zone.y + zone.height;
    // Only widths are compared, and strictly: a zone 200 wide needs more than 100 of it visible.
    if (!inside || !(visible.width > zone.width * 0.5f)) {
        return false;
    }
    if (Delegate != nullptr) {
        Delegate->OnButtonPressed(ButtonId);
    }
    // The touch is taken even when no delegate is set.
    return true;
}

} // namespace Vinesnap::GameMain
