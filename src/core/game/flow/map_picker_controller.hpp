#pragma once

#include "core/framework/core/view_controller.hpp"
#include "core/framework/visual/button_delegation.hpp"

#include <string>

namespace Vinesnap::GameMain {

// Child 0 of the menu: turns a chosen level file name into the root's level document. The menu
// sets PendingMapName and AutoLoad before it activates the picker; the picker then loads the file
// and finishes, and the menu asks the root to leave it. A file that does not load is reported and
// the picker finishes without a document, so the player stays in the menu.
class MapPickerController : public Framework::Core::ViewController, public Framework::Visual::IButtonDelegation {
public:
    explicit MapPickerController(Framework::Core::ViewController* parent);
    ~MapPickerController() override;
    using FrameworkTypes::Dispose;

    void Activate() override;
    void OnButtonPressed(int id) override;

    // A file name under "maps".
    std::string PendingMapName;
    bool AutoLoad = false;
};

} // namespace Vinesnap::GameMain
