/*
 * Builds a control from two child buttons that report to the toggle itself; a press swaps them and
 * then sends the toggle's own id to the outer delegate. The enabled flags of the two buttons are
 * the state that Toggle reads and inverts.
 */
#include "core/framework/visual/toggle_button.hpp"

namespace Vinesnap::Framework::Visual {

ToggleButton::ToggleButton() = default;

ToggleButton::~ToggleButton() = default;

ToggleButton* ToggleButton::InitWithUpElement1DownElement1UpElement2DownElement2andID(
    std::unique_ptr<BaseElement> up1, std::unique_ptr<BaseElement> down1, std::unique_ptr<BaseElement> up2,
    std::unique_ptr<BaseElement> down2, int id) {
    buttonId = id;
    auto first = std::make_unique<Button>();
    // The inner ids 0 and 1 are what OnButtonPressed tests for before it swaps.
    first->InitWithUpElementDownElementandID(std::move(up1), std::move(down1), 0);
    auto second = std::make_unique<Button>();
    second->InitWithUpElementDownElementandID(std::move(up2), std::move(down2), 1);
    first->parentAnchor = AnchorLeft | AnchorTop;
    second->parentAnchor = AnchorLeft | AnchorTop;
    first->delegate = this;
    second->delegate = this;
    width = first->width;
    height = first->height;
    // Taken before the moves below hand ownership to the child list and leave first and second
    // empty.
    button1 = first.get();
    button2 = second.get();
    BaseElement::AddChildwithID(std::move(first), 0);
    BaseElement::AddChildwithID(std::move(second), 1);
    SetShown(button2, false);
    return this;
}

void ToggleButton::OnButtonPressed(int id) {
    if (id <= 1) {
        Toggle();
    }
    // Comes after the swap, so the delegate already finds the new state.
    if (delegate != nullptr) {
        delegate->OnButtonPressed(buttonId);
    }
}

void ToggleButton::Toggle() {
    const bool firstEnabled = button1 != nullptr && button1->IsEnabled();
    const bool secondEnabled = button2 != nullptr && button2->IsEnabled();
    SetShown(button1, !firstEnabled);
    SetShown(button2, !secondEnabled);
}

void ToggleButton::Dispose(bool disposing) {
    if (disposing) {
        button1 = nullptr;
        button2 = nullptr;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
