#pragma once

#include <chrono>
#include <mutex>

namespace Vinesnap::GameMain {

// Hands file changes from the watcher's thread to the game thread: a change marks the gate, and
// the game thread consumes it once the quiet period has passed without a further change, so that a
// burst of saves gives one reload. Times come from a monotonic clock, so a step of the wall clock
// neither stalls nor rushes a reload.
class PendingChangeGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit PendingChangeGate(Clock::duration debounce) : Debounce(debounce) {}

    // Any thread.
    void NotifyChanged(Clock::time_point time);
    // True once, when a change is pending and at least the quiet period has passed since the last.
    bool TryConsume(Clock::time_point time);
    bool IsPending() const;

    const Clock::duration Debounce;

private:
    mutable std::mutex lock_;
    bool pending_ = false;
    Clock::time_point lastChange_;
};

} // namespace Vinesnap::GameMain
