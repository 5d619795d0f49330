#pragma once

namespace Vinesnap::Framework::Visual {

// Hears the presses of buttons: the id is the one the button was made with.
class IButtonDelegation {
public:
    virtual ~IButtonDelegation() = default;
    virtual void OnButtonPressed(int buttonId) = 0;
};

} // namespace Vinesnap::Framework::Visual
