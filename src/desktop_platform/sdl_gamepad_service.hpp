#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <vector>

namespace Vinesnap::Desktop::Platform {

// Keeps every connected gamepad open, so that SDL reports its buttons, and follows hot-plugging.
// SDL2 names a gamepad by its device index when it arrives and by its instance id afterwards: the
// service opens by index and keys what it holds by instance id. Main thread only.
class SdlGamepadService {
public:
    // The SDL calls the service makes; SDL's own by default, fakes in tests.
    struct Functions {
        // Device indices of the connected gamepads.
        std::function<std::vector<int>()> List;
        // The instance id of a device index; negative when there is none.
        std::function<SDL_JoystickID(int)> InstanceOf;
        // Opens a device index; none on failure.
        std::function<SDL_GameController*(int)> Open;
        std::function<void(SDL_GameController*)> Close;

        static Functions Sdl();
    };

    explicit SdlGamepadService(Functions functions = Functions::Sdl());
    ~SdlGamepadService();
    SdlGamepadService(const SdlGamepadService&) = delete;
    SdlGamepadService& operator=(const SdlGamepadService&) = delete;

    // Opens every connected gamepad that is not open yet.
    void OpenConnected();
    // Added: opens it; removed: closes it. Other events are ignored.
    void HandleEvent(const SDL_Event& event);
    void Open(int deviceIndex);
    // Closes everything the first time; later calls do nothing.
    void Dispose();

    std::size_t OpenCount() const { return open_.size(); }
    bool IsOpen(SDL_JoystickID instance) const { return open_.count(instance) > 0; }

private:
    void ThrowIfDisposed() const;

    Functions functions_;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Desktop::Platform
