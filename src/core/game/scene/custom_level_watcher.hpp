#pragma once

#include "core/game/scene/pending_change_gate.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vinesnap::Framework::Platform {
class IFileWatch;
}

namespace Vinesnap::GameMain {

// Watches the custom level's file through the platform's file-watcher factory and marks its gate
// on every change. Without a folder or file name in the path, or without a factory, it watches
// nothing and never reports a change. One per game controller in playtest mode.
class CustomLevelWatcher {
public:
    // The quiet period is given in 100 ns units (1,000,000 is 100 ms). The clock stamps each
    // change; the game thread consumes the gate with the same clock.
    CustomLevelWatcher(const std::string& levelPath, std::int64_t debounceTicks,
                       std::function<PendingChangeGate::Clock::time_point()> clock = PendingChangeGate::Clock::now);
    ~CustomLevelWatcher();
    CustomLevelWatcher(const CustomLevelWatcher&) = delete;
    CustomLevelWatcher& operator=(const CustomLevelWatcher&) = delete;

    // Stops the watch. Returns only once no callback can touch the gate any more: one under way
    // is waited for, and a late one does nothing.
    void Dispose();
    // Called by the watch, on its own thread.
    void OnFileEvent();

    bool IsWatching() const { return watch_ != nullptr; }

    PendingChangeGate Gate;

private:
    // Shared with the watch's callback, which may outlive the watcher.
    struct CallbackState;

    std::shared_ptr<CallbackState> state_;
    std::unique_ptr<Framework::Platform::IFileWatch> watch_;
};

} // namespace Vinesnap::GameMain
