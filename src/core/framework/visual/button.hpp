#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/button_delegation.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {

// A push button of two looks: child 0 shown while up, child 1 while pressed. A touch that starts
// inside the touch zone presses it; it stays pressed while the touch stays inside (with a
// 15-unit tolerance once pressed) and reports a press with its id when the touch is released
// inside. The zone is tested against the position of the button's last draw (or layout).
class Button : public BaseElement {
public:
    static constexpr int StateUp = 0;
    static constexpr int StateDown = 1;
    // How far a pressed touch may stray beyond the zone.
    static constexpr float PressedTolerance = 15;

    int state = StateUp;
    IButtonDelegation* delegate = nullptr; // a link, not owned
    // How far the touch zone reaches beyond each edge of the element.
    float touchLeftInc = 0, touchRightInc = 0, touchTopInc = 0, touchBottomInc = 0;
    int buttonId = 0;
    // When its width is not -1, the touch zone relative to the draw position.
    Core::Rectangle forcedTouchZone{-1, -1, -1, -1};

    Button();
    ~Button() override;
    using FrameworkTypes::Dispose;

    Button* InitWithID(int id);
    // The button takes the size of the down look.
    Button* InitWithUpElementDownElementandID(std::unique_ptr<BaseElement> up, std::unique_ptr<BaseElement> down,
                                              int id);

    // Children sit at the button's top-left; the look added as child 1 gives the button its size
    // and the button returns to its up look.
    int AddChildwithID(std::unique_ptr<BaseElement> child, int id) override;
    // Right and bottom edges are outside.
    virtual bool IsInTouchZoneXYforTouchDown(float touchX, float touchY, bool touchDown);

    bool OnTouchDownXY(float touchX, float touchY) override;
    bool OnTouchMoveXY(float touchX, float touchY) override;
    bool OnTouchUpXY(float touchX, float touchY) override;

    // Shows the up look or the down look.
    void SetState(int newState);
};

// Shown: visible, touchable and updating; hidden: none of the three.
void SetShown(BaseElement* element, bool shown);

} // namespace Vinesnap::Framework::Visual
