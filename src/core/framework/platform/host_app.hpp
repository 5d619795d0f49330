#pragma once

#include "core/framework/platform/key_code.hpp"

#include <string_view>

namespace Vinesnap::Framework::Platform {

// The desktop host as the game sees it. Absent in headless runs.
class IHostApp {
public:
    virtual ~IHostApp() = default;

    // Ends the main loop after the current frame; returns at once.
    virtual void Exit() = 0;
    // Opens the address with the system shell.
    virtual void OpenUrl(std::string_view url) = 0;
    // Called by the movie screen once per frame while a movie shows: draws the movie's current frame
    // over the screen and answers a press on it (resume when paused, skip when playing).
    virtual void DrawMovie() = 0;
    // The key presses of the current update (see PendingKeyPresses); a consumer removes the press it
    // acts on.
    virtual PendingKeyPresses& get_PendingKeyPresses() = 0;
};

} // namespace Vinesnap::Framework::Platform
