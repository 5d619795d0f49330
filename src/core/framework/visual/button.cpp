/*
 * Runs a two-look button as a small state machine driven by touches. A touch down inside the zone
 * moves it to the down state, a move outside the widened zone abandons the press, and a release
 * always ends it. SetState keeps the state and the two children in step, so state changes go
 * through it. The delegate hears only a release that finds the button still down and inside the
 * zone.
 */
#include "core/framework/visual/button.hpp"

namespace Vinesnap::Framework::Visual {

namespace {

constexpr std::int8_t kTopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;

} // namespace

void SetShown(BaseElement* element, bool shown) {
    if (element != nullptr) {
        element->visible = shown;
        element->touchable = shown;
        element->updateable = shown;
    }
}

Button::Button() = default;

Button::~Button() = default;

Button* Button::InitWithID(int id) {
    buttonId = id;
    state = StateUp;
    touchLeftInc = touchRightInc = touchTopInc = touchBottomInc = 0;
    forcedTouchZone = Core::Rectangle(-1, -1, -1, -1);
    return this;
}

Button* Button::InitWithUpElementDownElementandID(std::unique_ptr<BaseElement> up, std::unique_ptr<BaseElement> down,
                                                  int id) {
    InitWithID(id);
    // The size is read before the moves below, which leave both pointers empty. Without a down
    // look the button becomes 0 by 0.
    const int downWidth = down != nullptr ? down->width : 0;
    const int downHeight = down != nullptr ? down->height : 0;
    if (up != nullptr) {
        up->parentAnchor = kTopLeft;
    }
    if (down != nullptr) {
        down->parentAnchor = kTopLeft;
    }
    BaseElement::AddChildwithID(std::move(up), 0);
    BaseElement::AddChildwithID(std::move(down), 1);
    width = downWidth;
    height = downHeight;
    SetState(StateUp);
    return this;
}

int Button::AddChildwithID(std::unique_ptr<BaseElement> child, int id) {
    // The raw pointer is kept because the move empties child, while the tree still owns the
    // element.
    BaseElement* added = child.get();
    const int used = BaseElement::AddChildwithID(std::move(child), id);
    if (added != nullptr) {
        added->parentAnchor = kTopLeft;
        // Tests the id actually used, so a look added with id -1 that lands on 1 also sets the
        // size.
        if (used == 1) {
            width = added->width;
            height = added->height;
            SetState(StateUp);
        }
    }
    return used;
}

void Button::SetState(int newState) {
    state = newState;
    SetShown(GetChild(0), newState == StateUp);
    SetShown(GetChild(1), newState != StateUp);
}

bool Button::IsInTouchZoneXYforTouchDown(float touchX, float touchY, bool touchDown) {
    // With no increments, a 100-wide button drawn at x 50 takes a touch down from 50 up to 150,
    // but once pressed holds it from 35 up to 165.
    const float margin = touchDown ? 0 : PressedTolerance;
    float left, top, zoneWidth, zoneHeight;
    if (forcedTouchZone.width != -1) {
        left = drawX + forcedTouchZone.x - margin;
        top = drawY + forcedTouchZone.y - margin;
        zoneWidth = forcedTouchZone.width + 2 * margin;
        zoneHeight = forcedTouchZone.height + 2 * margin;
    } else {
        left = drawX - touchLeftInc - margin;
        top = drawY - touchTopInc - margin;
        zoneWidth = touchLeftInc + touchRightInc + static_cast<float>(width) + 2 * margin;
        zoneHeight = touchTopInc + touchBottomInc + static_cast<float>(height) + 2 * margin;
    }
    return left <= touchX && touchX < left + zoneWidth && top <= touchY && touchY < top + zoneHeight;
}

bool Button::OnTouchDownXY(float touchX, float touchY) {
    BaseElement::OnTouchDownXY(touchX, touchY);
    if (state == StateDown || !IsInTouchZoneXYforTouchDown(touchX, touchY, true)) {
        return false;
    }
    SetState(StateDown);
    return true;
}

bool Button::OnTouchMoveXY(float touchX, float touchY) {
    BaseElement::OnTouchMoveXY(touchX, touchY);
    if (state != StateDown) {
        return false;
    }
    if (IsInTouchZoneXYforTouchDown(touchX, touchY, false)) {
        return true;
    }
    SetState(StateUp); // the press is abandoned
    return false;
}

bool Button::OnTouchUpXY(float touchX, float touchY) {
    BaseElement::OnTouchUpXY(touchX, touchY);
    if (state != StateDown) {
        return false;
    }
    // The up look returns before the zone test, so a release outside also ends the press, and the
    // delegate is called with the button already up.
    SetState(StateUp);
    if (!IsInTouchZoneXYforTouchDown(touchX, touchY, false)) {
        return false;
    }
    if (delegate != nullptr) {
        delegate->OnButtonPressed(buttonId);
    }
    return true;
}

} // namespace Vinesnap::Framework::Visual
