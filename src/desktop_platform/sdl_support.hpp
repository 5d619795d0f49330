#pragma once

#include "core/framework/core/invalid_operation_error.hpp"

#include <optional>
#include <string>

namespace Vinesnap::Desktop::Platform {

// SDL's text for its last failure.
std::string SdlErrorText();

// The failure every refused SDL call turns into: an invalid-operation error with SDL's text.
Framework::Core::InvalidOperationError SdlFailure();

// Lets SDL's video start only on a real display (X11, Wayland or the console's KMS). Without one,
// SDL2 would quietly pick its offscreen driver and the game would run unseen; now SDL_Init fails
// with SDL's reason. A driver the user names in SDL_VIDEODRIVER still wins. Before SDL_Init.
void RequireDisplayVideoDriver();

// Starts SDL's video subsystem (SDL_InitSubSystem), trying again for up to a second: an X server
// whose last client has just left resets, and refuses connections for that moment. False with
// SDL's error set when it would not start.
bool StartVideo();

// Why SDL's video cannot start here, before anything tries: without DISPLAY and WAYLAND_DISPLAY
// there is no desktop session to open a window in. None when there may be one, or when the user
// chose a driver in SDL_VIDEODRIVER (SDL then decides).
std::optional<std::string> MissingDisplay();

// SDL's windows and graphics belong to the thread that started SDL. SDL2 cannot tell which one
// that was, so whoever calls SDL_Init records it here right after.
class SdlThread {
public:
    SdlThread() = delete;

    static void RecordMainThread();
    // True on the recorded thread; false before any thread was recorded.
    static bool IsMainThread();
};

} // namespace Vinesnap::Desktop::Platform
