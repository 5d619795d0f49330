#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/game/menus/menu_controller.hpp"

namespace Vinesnap::GameMain {

// A pack box or a level button: it acts on touch down, and only when more than half of its touch
// zone lies inside the visible bounds (a box half scrolled away ignores the touch).
class MenuController::TouchBaseElement : public Framework::Visual::BaseElement {
public:
    Framework::Visual::IButtonDelegation* Delegate = nullptr; // a link, not owned
    std::int32_t ButtonId = -1;                               // -1: no button
    // Added to the drawn left and top edges and to the width and height.
    float TouchZoneX = 0, TouchZoneY = 0;
    float TouchZoneWidth = 0, TouchZoneHeight = 0;

    // The drawn rectangle widened by the touch zone.
    Framework::Core::Rectangle TouchRectangle() const;
    bool OnTouchDownXY(float touchX, float touchY) override;
};

} // namespace Vinesnap::GameMain
