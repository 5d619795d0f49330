/*
 * Keeps a flag and the time of the latest change under one mutex; each change restarts the quiet
 * period, and a successful consume clears the flag.
 */
#include "core/game/scene/pending_change_gate.hpp"

namespace Vinesnap::GameMain {

void PendingChangeGate::NotifyChanged(Clock::time_point time) {
    std::lock_guard guard(lock_);
    pending_ = true;
    lastChange_ = time;
}

bool PendingChangeGate::TryConsume(Clock::time_point time) {
    std::lock_guard guard(lock_);
    if (!pending_ || time - lastChange_ < Debounce) {
        return false;
    }
    pending_ = false;
    return true;
}

bool PendingChangeGate::IsPending() const {
    std::lock_guard guard(lock_);
    return pending_;
}

} // namespace Vinesnap::GameMain
