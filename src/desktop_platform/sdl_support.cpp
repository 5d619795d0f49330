/*
 * Small helpers around starting SDL: turning its error text into exceptions, choosing and starting
 * a video driver, and remembering the main thread. The driver hint must be set before video
 * starts.
 */
#include "desktop_platform/sdl_support.hpp"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace Vinesnap::Desktop::Platform {

namespace {
// A default id stands for no recorded thread. It is atomic so that other threads may ask while it
// is written.
std::atomic<std::thread::id> mainThread{};
}

std::string SdlErrorText() {
    const char* text = SDL_GetError();
    return text != nullptr ? std::string(text) : std::string();
}

Framework::Core::InvalidOperationError SdlFailure() {
    return Framework::Core::InvalidOperationError(SdlErrorText());
}

void RequireDisplayVideoDriver() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
}

bool StartVideo() {
    constexpr int attempts = 10;
    constexpr Uint32 pauseMs = 100;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            return true;
        }
        // The check comes before the pause, so the tenth failure returns at once. Nine pauses of
        // 100 ms make 900 ms of waiting at most, besides the attempts themselves.
        if (attempt == attempts) {
            return false;
        }
        SDL_Delay(pauseMs);
    }
}

std::optional<std::string> MissingDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as not set.
        return value != nullptr && *value != '\0';
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) {
        return std::nullopt;
    }
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

void SdlThread::RecordMainThread() {
    mainThread = std::this_thread::get_id();
}

bool SdlThread::IsMainThread() {
    const std::thread::id recorded = mainThread.load();
    return recorded != std::thread::id() && recorded == std::this_thread::get_id();
}

} // namespace Vinesnap::Desktop::Platform
