#pragma once

#include "core/framework/core/invalid_operation_error.hpp"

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
