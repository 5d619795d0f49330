#include "desktop_platform/sdl_support.hpp"

#include <SDL.h>

#include <atomic>
#include <thread>

namespace Vinesnap::Desktop::Platform {

namespace {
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

void SdlThread::RecordMainThread() {
    mainThread = std::this_thread::get_id();
}

bool SdlThread::IsMainThread() {
    const std::thread::id recorded = mainThread.load();
    return recorded != std::thread::id() && recorded == std::this_thread::get_id();
}

} // namespace Vinesnap::Desktop::Platform
