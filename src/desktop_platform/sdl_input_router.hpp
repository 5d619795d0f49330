#pragma once

#include "core/framework/core/touch_location.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/platform/key_code.hpp"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace Vinesnap::Desktop::Platform {

// Turns the SDL events of the game window into what the game understands: numbered pointers (the
// left mouse button is pointer 0, every touch-screen finger gets a new number from 1 up) pressed,
// moved and released in view pixels; the back action from Escape and a gamepad's Back button;
// F11 and Alt+Return as the full-screen toggle; the wheel in whole steps of 120 a notch; the key
// presses the game polls; and focus, minimise, resize, close and quit as host callbacks.
//
// Everything goes out through hooks the host sets; until then they do nothing (the view size is
// 1 x 1 and the window-to-view mapping the identity). Main thread only.
class SdlInputRouter {
public:
    // Where the releases that ClearInput sends lie: far outside any view.
    static constexpr float CancelledTouchPosition = -100000.0f;
    static constexpr std::uint8_t GamepadBackButton = 4;
    static constexpr int WheelUnitsPerNotch = 120;

    struct Size {
        int width = 1;
        int height = 1;
    };

    SdlInputRouter();

    void HandleEvent(const SDL_Event& event);

    // The common road of the mouse and the fingers; window position in points.
    void Pointer(int id, int state, float windowX, float windowY);
    void Key(std::int32_t keyCode, bool down, bool repeat, std::uint16_t modifiers);
    void Scroll(double amount, bool flipped);
    bool Matches(std::uint32_t windowId) const { return windowId_ == 0 || windowId_ == windowId; }

    // Releases every pressed pointer at the cancelled position and forgets all held input and the
    // pending key presses. On focus loss, on minimise and when a device is lost.
    void ClearInput();
    // Forgets the pressed pointers and fingers without telling anyone: their releases were flushed
    // from SDL's queue, so the next press must start afresh.
    void ForgetPointers();

    bool HasPressedPointer() const { return !pointers_.empty(); }
    bool IsFocused() const { return focused_; }
    Framework::Platform::PendingKeyPresses& get_PendingKeyPresses() { return pendingKeys_; }

    // 0 accepts the events of every window.
    void set_WindowId(std::uint32_t windowId) { windowId_ = windowId; }

    void set_ViewSize(std::function<Size()> hook);
    void set_Touch(std::function<void(const Framework::Core::TouchLocation&)> hook);
    void set_WindowToView(std::function<Framework::Core::Vector(float, float)> hook);
    void set_MouseMoved(std::function<void(Framework::Core::Vector)> hook);
    void set_Back(std::function<void()> hook);
    void set_ToggleFullScreen(std::function<void()> hook);
    void set_Wheel(std::function<void(int, bool)> hook);
    void set_FocusChanged(std::function<void(bool)> hook);
    void set_Quit(std::function<void()> hook);
    void set_Resized(std::function<void()> hook);

private:
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleFinger(const SDL_TouchFingerEvent& event);
    void LoseFocus();

    std::map<int, Framework::Core::Vector> pointers_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    int nextFingerId_ = 1;
    std::set<std::int32_t> heldKeys_;
    std::set<SDL_JoystickID> heldBackButtons_;
    double scrollRemainder_ = 0; // in notches
    bool focused_ = true;
    std::uint32_t windowId_ = 0;
    Framework::Platform::PendingKeyPresses pendingKeys_;

    std::function<Size()> viewSize_;
    std::function<void(const Framework::Core::TouchLocation&)> touch_;
    std::function<Framework::Core::Vector(float, float)> windowToView_;
    std::function<void(Framework::Core::Vector)> mouseMoved_;
    std::function<void()> back_;
    std::function<void()> toggleFullScreen_;
    std::function<void(int, bool)> wheel_;
    std::function<void(bool)> focusChanged_;
    std::function<void()> quit_;
    std::function<void()> resized_;
};

} // namespace Vinesnap::Desktop::Platform
