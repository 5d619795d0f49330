/*
 * Holds open game controllers in a map keyed by instance id and closes them when they are
 * unplugged or the service ends. Pads arrive by a scan of what is connected and by SDL's device
 * events; both ways lead through Open, which skips an id already held, so a pad seen twice is
 * opened once. After Dispose, scanning and event handling throw.
 */
#include "desktop_platform/sdl_gamepad_service.hpp"

#include "canvas/canvas_errors.hpp"

namespace Vinesnap::Desktop::Platform {

SdlGamepadService::Functions SdlGamepadService::Functions::Sdl() {
    Functions functions;
    functions.List = [] {
        std::vector<int> indices;
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) {
            // Joysticks that SDL has no controller mapping for are left out, so the list can have
            // gaps: of three devices with the middle one unmapped, it holds 0 and 2.
            if (SDL_IsGameController(index)) {
                indices.push_back(index);
            }
        }
        return indices;
    };
    functions.InstanceOf = [](int index) { return SDL_JoystickGetDeviceInstanceID(index); };
    functions.Open = [](int index) { return SDL_GameControllerOpen(index); };
    functions.Close = [](SDL_GameController* pad) { SDL_GameControllerClose(pad); };
    return functions;
}

SdlGamepadService::SdlGamepadService(Functions functions) : functions_(std::move(functions)) {}

SdlGamepadService::~SdlGamepadService() {
    Dispose();
}

void SdlGamepadService::ThrowIfDisposed() const {
    if (disposed_) {
        throw Rendering::Canvas::ObjectDisposedError("SdlGamepadService");
    }
}

void SdlGamepadService::OpenConnected() {
    ThrowIfDisposed();
    for (const int index : functions_.List()) {
        Open(index);
    }
}

void SdlGamepadService::Open(int deviceIndex) {
    const SDL_JoystickID instance = functions_.InstanceOf(deviceIndex);
    if (instance < 0 || open_.count(instance) > 0) {
        return;
    }
    // A pad that fails to open is not recorded, so a later scan or event can try it again.
    if (SDL_GameController* pad = functions_.Open(deviceIndex)) {
        open_.emplace(instance, pad);
    }
}

void SdlGamepadService::HandleEvent(const SDL_Event& event) {
    ThrowIfDisposed();
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // The same event field means a device index here but an instance id in the removal below,
        // which is why only the removal looks it up in the map directly.
        Open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto found = open_.find(event.cdevice.which);
        if (found != open_.end()) {
            SDL_GameController* pad = found->second;
            open_.erase(found);
            functions_.Close(pad);
        }
    }
}

void SdlGamepadService::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // The map is emptied before the first pad is closed, so the service already counts none as
    // open during the closing calls.
    auto open = std::move(open_);
    open_.clear();
    for (const auto& [instance, pad] : open) {
        (void)instance;
        functions_.Close(pad);
    }
}

} // namespace Vinesnap::Desktop::Platform
