/*
 * Takes one SDL event at a time, drops those of other windows and those SDL made up from another
 * device, and passes the rest to host hooks. Mouse and fingers meet in Pointer, which tracks what
 * is pressed and lets through just consistent sequences of press, move and release. Keys, gamepad
 * back buttons and the wheel keep their own held state or remainder, so that one physical press
 * acts once. Losing focus runs ClearInput, which ends all of it together; the hooks are called
 * synchronously, after the state they might ask about has been updated.
 */
#include "desktop_platform/sdl_input_router.hpp"

#include <cmath>

namespace Vinesnap::Desktop::Platform {

namespace {

using Framework::Core::TouchLocation;
using Framework::Core::Vector;
using Framework::Platform::KeyCode;

constexpr std::uint16_t AltModifiers = KMOD_LALT | KMOD_RALT; // 0x0300

// A hook the host has not set (or cleared) falls back to its harmless default.
template <class F> void Assign(F& slot, F hook, F fallback) {
    slot = hook ? std::move(hook) : std::move(fallback);
}

// The keys whose presses the game polls: only the main Return counts as Enter.
bool TryPendingKey(std::int32_t keyCode, KeyCode& key) {
    switch (keyCode) {
    case SDLK_RETURN:
        key = KeyCode::Enter;
        return true;
    case SDLK_ESCAPE:
        key = KeyCode::Escape;
        return true;
    case SDLK_SPACE:
        key = KeyCode::Space;
        return true;
    case SDLK_LEFT:
        key = KeyCode::Left;
        return true;
    case SDLK_RIGHT:
        key = KeyCode::Right;
        return true;
    case SDLK_F5:
        key = KeyCode::F5;
        return true;
    default:
        return false;
    }
}

} // namespace

// Passing null installs each fallback, so the event code can call the hooks without testing them;
// calling an empty std::function would throw.
SdlInputRouter::SdlInputRouter() {
    set_ViewSize(nullptr);
    set_Touch(nullptr);
    set_WindowToView(nullptr);
    set_MouseMoved(nullptr);
    set_Back(nullptr);
    set_ToggleFullScreen(nullptr);
    set_Wheel(nullptr);
    set_FocusChanged(nullptr);
    set_Quit(nullptr);
    set_Resized(nullptr);
}

void SdlInputRouter::set_ViewSize(std::function<Size()> hook) {
    Assign<std::function<Size()>>(viewSize_, std::move(hook), [] { return Size{}; });
}
void SdlInputRouter::set_Touch(std::function<void(const TouchLocation&)> hook) {
    Assign<std::function<void(const TouchLocation&)>>(touch_, std::move(hook), [](const TouchLocation&) {});
}
void SdlInputRouter::set_WindowToView(std::function<Vector(float, float)> hook) {
    Assign<std::function<Vector(float, float)>>(windowToView_, std::move(hook),
                                                [](float x, float y) { return Vector(x, y); });
}
void SdlInputRouter::set_MouseMoved(std::function<void(Vector)> hook) {
    Assign<std::function<void(Vector)>>(mouseMoved_, std::move(hook), [](Vector) {});
}
void SdlInputRouter::set_Back(std::function<void()> hook) {
    Assign<std::function<void()>>(back_, std::move(hook), [] {});
}
void SdlInputRouter::set_ToggleFullScreen(std::function<void()> hook) {
    Assign<std::function<void()>>(toggleFullScreen_, std::move(hook), [] {});
}
void SdlInputRouter::set_Wheel(std::function<void(int, bool)> hook) {
    Assign<std::function<void(int, bool)>>(wheel_, std::move(hook), [](int, bool) {});
}
void SdlInputRouter::set_FocusChanged(std::function<void(bool)> hook) {
    Assign<std::function<void(bool)>>(focusChanged_, std::move(hook), [](bool) {});
}
void SdlInputRouter::set_Quit(std::function<void()> hook) {
    Assign<std::function<void()>>(quit_, std::move(hook), [] {});
}
void SdlInputRouter::set_Resized(std::function<void()> hook) {
    Assign<std::function<void()>>(resized_, std::move(hook), [] {});
}

void SdlInputRouter::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit_();
        return;
    case SDL_WINDOWEVENT:
        if (Matches(event.window.windowID)) {
            HandleWindowEvent(event.window);
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (Matches(event.key.windowID)) {
            Key(event.key.keysym.sym, event.type == SDL_KEYDOWN, event.key.repeat != 0, event.key.keysym.mod);
        }
        return;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches and marks them with this id. Letting them in
        // would report a finger a second time, as pointer 0.
        if (Matches(event.motion.windowID) && event.motion.which != SDL_TOUCH_MOUSEID) {
            const auto x = static_cast<float>(event.motion.x);
            const auto y = static_cast<float>(event.motion.y);
            // Pointer ignores motion while the button is up, so hovering is reported by
            // mouseMoved_ alone; during a drag both hooks run, the touch first.
            Pointer(0, TouchLocation::StateMoved, x, y);
            mouseMoved_(windowToView_(x, y));
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (Matches(event.button.windowID) && event.button.which != SDL_TOUCH_MOUSEID &&
            event.button.button == SDL_BUTTON_LEFT) {
            Pointer(0, event.type == SDL_MOUSEBUTTONDOWN ? TouchLocation::StatePressed : TouchLocation::StateReleased,
                    static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        }
        return;
    case SDL_MOUSEWHEEL:
        if (Matches(event.wheel.windowID) && event.wheel.which != SDL_TOUCH_MOUSEID) {
            Scroll(event.wheel.preciseY, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
        }
        return;
    case SDL_CONTROLLERBUTTONDOWN:
        // Focus is tested before the insert, so a press made while unfocused is not recorded as
        // held. The insert fails for a pad whose button is already down, which limits a press to
        // one back action.
        if (focused_ && event.cbutton.button == GamepadBackButton &&
            heldBackButtons_.insert(event.cbutton.which).second) {
            back_();
        }
        return;
    case SDL_CONTROLLERBUTTONUP:
        // Focus is not asked for here: a release must clear the held mark in any case, or the next
        // press of that pad would be ignored.
        if (event.cbutton.button == GamepadBackButton) {
            heldBackButtons_.erase(event.cbutton.which);
        }
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        // A pad pulled out with the button down may send no release, so its mark goes with it.
        heldBackButtons_.erase(event.cdevice.which);
        return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        // The reverse of the mouse case: touches that SDL made out of mouse input are dropped,
        // since the mouse already arrives as pointer 0.
        if (Matches(event.tfinger.windowID) && event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
            HandleFinger(event.tfinger);
        }
        return;
    default:
        return;
    }
}

void SdlInputRouter::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    // SDL can send both events for one change of size, so the hook must bear being called twice in
    // a row.
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        resized_();
        return;
    case SDL_WINDOWEVENT_MINIMIZED:
    // Minimising often brings a focus loss as well. LoseFocus does not check for that, so the hook
    // can hear false twice; the second pass finds no pointers left to release.
    case SDL_WINDOWEVENT_FOCUS_LOST:
        LoseFocus();
        return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        focusChanged_(true);
        return;
    case SDL_WINDOWEVENT_CLOSE:
        quit_();
        return;
    default:
        return;
    }
}

void SdlInputRouter::LoseFocus() {
    // The flag falls first, so code reached through the release hooks already sees the router
    // unfocused. The host hears of the loss last, after the releases.
    focused_ = false;
    ClearInput();
    focusChanged_(false);
}

void SdlInputRouter::HandleFinger(const SDL_TouchFingerEvent& event) {
    // Finger ids are told apart together with their touch device, so two devices may use the same
    // finger id.
    const auto key = std::make_pair(event.touchId, event.fingerId);
    if (event.type == SDL_FINGERDOWN && fingers_.find(key) == fingers_.end()) {
        // Numbers are not reused: with fingers 1 and 2 down, lifting the first and touching again
        // gives 3.
        fingers_.emplace(key, nextFingerId_++);
    }
    const auto found = fingers_.find(key);
    // A move or release of a finger whose press was not seen, or was forgotten by ClearInput or
    // ForgetPointers, ends here.
    if (found == fingers_.end()) {
        return;
    }
    const int id = found->second;
    const int state = event.type == SDL_FINGERDOWN ? TouchLocation::StatePressed
                      : event.type == SDL_FINGERUP ? TouchLocation::StateReleased
                                                   : TouchLocation::StateMoved;
    const Size size = viewSize_();
    // The entry goes before Pointer runs the hooks; the number was copied above, so the release
    // still carries it.
    if (event.type == SDL_FINGERUP) {
        fingers_.erase(found);
    }
    // SDL gives finger positions as fractions of the window, which are scaled up first so that
    // they match the mouse: 0.25 across a width of 800 becomes 200.
    Pointer(id, state, event.x * static_cast<float>(size.width), event.y * static_cast<float>(size.height));
}

void SdlInputRouter::Pointer(int id, int state, float windowX, float windowY) {
    const Vector view = windowToView_(windowX, windowY);
    const auto found = pointers_.find(id);
    // pointers_ holds pressed pointers only. A second press of the same id is dropped, and so is a
    // move or release without a press, such as the real mouse release that follows a ClearInput.
    if (state == TouchLocation::StatePressed) {
        if (found != pointers_.end()) {
            return;
        }
        pointers_.emplace(id, view);
    } else {
        if (found == pointers_.end()) {
            return;
        }
        if (state == TouchLocation::StateReleased) {
            pointers_.erase(found);
        } else {
            found->second = view;
        }
    }
    // The map is up to date before the hook runs, so HasPressedPointer is already false while the
    // last release is being handled.
    touch_(TouchLocation{id, state, view});
}

void SdlInputRouter::Key(std::int32_t keyCode, bool down, bool repeat, std::uint16_t modifiers) {
    if (!down) {
        heldKeys_.erase(keyCode);
        return;
    }
    // Both tests are needed: ClearInput empties heldKeys_, and a key still held down after that is
    // kept out by SDL's repeat flag alone.
    if (repeat || !heldKeys_.insert(keyCode).second) {
        return;
    }
    if (KeyCode pending; TryPendingKey(keyCode, pending)) {
        pendingKeys_.Add(pending);
    }
    if (keyCode == SDLK_ESCAPE) {
        back_();
    }
    // Either Alt key is enough. Alt+Return has also been added above as a pending Enter, since the
    // two checks are independent.
    if (keyCode == SDLK_F11 || (keyCode == SDLK_RETURN && (modifiers & AltModifiers) != 0)) {
        toggleFullScreen_();
    }
}

// Fractions of a notch from high-resolution wheels add up until a whole notch is reached, and each
// whole notch is reported as 120 wheel units.
void SdlInputRouter::Scroll(double amount, bool flipped) {
    scrollRemainder_ += flipped ? -amount : amount;
    // Truncation is toward zero, so both directions behave alike. Three steps of 0.4 add up to
    // about 1.2: one notch goes out as 120 and about 0.2 stays. At -0.6 nothing is sent yet.
    const double notches = std::trunc(scrollRemainder_);
    scrollRemainder_ -= notches;
    if (notches != 0) {
        wheel_(static_cast<int>(notches) * WheelUnitsPerNotch, flipped);
    }
}

void SdlInputRouter::ClearInput() {
    const Vector cancelled(CancelledTouchPosition, CancelledTouchPosition);
    // The hook may route the release into code that asks the router again; hand over a copy.
    const auto pressed = std::move(pointers_);
    // A moved-from map is valid but its content is not specified; clearing it makes sure that the
    // hooks below find no pressed pointer.
    pointers_.clear();
    for (const auto& [id, position] : pressed) {
        (void)position;
        touch_(TouchLocation{id, TouchLocation::StateReleased, cancelled});
    }
    // nextFingerId_ keeps counting, so a finger that touches after this cannot be mistaken for one
    // released here.
    fingers_.clear();
    heldKeys_.clear();
    heldBackButtons_.clear();
    scrollRemainder_ = 0;
    pendingKeys_.Clear();
}

// Keys, gamepad buttons, the wheel remainder and pending key presses stay as they are.
void SdlInputRouter::ForgetPointers() {
    pointers_.clear();
    fingers_.clear();
}

} // namespace Vinesnap::Desktop::Platform
