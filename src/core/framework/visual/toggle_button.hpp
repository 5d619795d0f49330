#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/button_delegation.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {

// Two buttons as one on/off control: button 1 shows at first; a press of the shown one swaps them
// and reports the toggle's own id. Which of the two is shown is the toggle's state.
class ToggleButton : public BaseElement, public IButtonDelegation {
public:
    IButtonDelegation* delegate = nullptr; // a link, not owned
    Button* button1 = nullptr;             // child 0
    Button* button2 = nullptr;             // child 1
    int buttonId = 0;

    ToggleButton();
    ~ToggleButton() override;
    using FrameworkTypes::Dispose;

    ToggleButton* InitWithUpElement1DownElement1UpElement2DownElement2andID(std::unique_ptr<BaseElement> up1,
                                                                            std::unique_ptr<BaseElement> down1,
                                                                            std::unique_ptr<BaseElement> up2,
                                                                            std::unique_ptr<BaseElement> down2, int id);
    void OnButtonPressed(int id) override;
    // Swaps the shown button without reporting anything.
    void Toggle();

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::Framework::Visual
