#pragma once

namespace Vinesnap::Framework::Platform {

// The game's own mouse cursor, drawn by the host.
class ICursorService {
public:
    virtual ~ICursorService() = default;

    // The host reads it every frame. The menu, loading and game screens set it to true on every
    // update or draw; the movie screen shows it only while the movie is paused.
    virtual bool get_CursorVisible() const = 0;
    virtual void set_CursorVisible(bool visible) = 0;

    // Drops the pointer presses and moves the host's input router has not delivered yet, so that a
    // level starts without a stale touch.
    virtual void ClearPendingPointerInput() = 0;
};

} // namespace Vinesnap::Framework::Platform
