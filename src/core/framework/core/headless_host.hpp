#pragma once

#include <string_view>

namespace Vinesnap::Framework::Core {

// Names the active screen for the headless run and the end-of-run summaries.
class HeadlessHost {
public:
    HeadlessHost() = delete;

    // "startup", "menu", "loading" or "game" for the root's active child 0 to 3, else "none"
    // (also before the root exists).
    static std::string_view ActiveControllerName();
    static std::string_view ControllerName(int activeChildId);
};

} // namespace Vinesnap::Framework::Core
