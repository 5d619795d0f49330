/*
 * Maps the root controller's active child id to a fixed word; the views point at string literals,
 * so they stay valid for the whole run.
 */
#include "core/framework/core/headless_host.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/root_controller.hpp"

namespace Vinesnap::Framework::Core {

std::string_view HeadlessHost::ControllerName(int activeChildId) {
    switch (activeChildId) {
    case 0:
        return "startup";
    case 1:
        return "menu";
    case 2:
        return "loading";
    case 3:
        return "game";
    default:
        return "none";
    }
}

std::string_view HeadlessHost::ActiveControllerName() {
    const RootController* root = Application::ExistingRootController();
    // A missing root is passed as -1, which falls to the default case.
    return ControllerName(root != nullptr ? root->activeChildID : -1);
}

} // namespace Vinesnap::Framework::Core
