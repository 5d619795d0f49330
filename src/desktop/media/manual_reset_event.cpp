/*
 * Keeps a flag under a mutex; Set opens it and wakes all waiters, and Reset closes it for later
 * waits.
 */
#include "desktop/media/manual_reset_event.hpp"

namespace Vinesnap::Desktop::Media {

void ManualResetEvent::Set() {
    {
        const std::lock_guard lock(lock_);
        open_ = true;
    }
    changed_.notify_all();
}

void ManualResetEvent::Reset() {
    const std::lock_guard lock(lock_);
    open_ = false;
}

void ManualResetEvent::Wait() {
    std::unique_lock lock(lock_);
    // The predicate lets an open gate through at once and sends spurious wake-ups back to waiting.
    changed_.wait(lock, [this] { return open_; });
}

bool ManualResetEvent::IsSet() const {
    const std::lock_guard lock(lock_);
    return open_;
}

} // namespace Vinesnap::Desktop::Media
