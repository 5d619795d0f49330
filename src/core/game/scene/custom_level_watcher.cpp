/*
 * Turns file-change callbacks into marks on a gate. The callback holds the shared CallbackState
 * rather than the watcher, so it can still run after the watcher is gone. Dispose clears the back
 * pointer and waits for the running count to reach zero before it drops the watch.
 */
#include "core/game/scene/custom_level_watcher.hpp"

#include "core/framework/platform/file_watcher_factory.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace Vinesnap::GameMain {

struct CustomLevelWatcher::CallbackState {
    std::mutex lock;
    std::condition_variable idle;
    // Cleared by Dispose; a callback that finds none does nothing.
    CustomLevelWatcher* watcher = nullptr;
    // Callbacks that have taken the watcher pointer and not yet finished with it.
    int running = 0;
    std::function<PendingChangeGate::Clock::time_point()> clock;
};

CustomLevelWatcher::CustomLevelWatcher(const std::string& levelPath, std::int64_t debounceTicks,
                                       std::function<PendingChangeGate::Clock::time_point()> clock)
    : Gate(std::chrono::duration_cast<PendingChangeGate::Clock::duration>(
          std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(debounceTicks))),
      state_(std::make_shared<CallbackState>()) {
    // State is filled in before Watch, since the callback may run as soon as the watch exists.
    state_->watcher = this;
    state_->clock = std::move(clock);
    const std::filesystem::path path(levelPath);
    const std::string folder = path.parent_path().string();
    const std::string fileName = path.filename().string();
    Framework::Platform::IFileWatcherFactory* factory = Framework::Platform::PlatformServices::get_FileWatcherFactory();
    if (folder.empty() || fileName.empty() || factory == nullptr) {
        return;
    }
    watch_ = factory->Watch(folder, fileName, [state = state_] {
        CustomLevelWatcher* watcher = nullptr;
        {
            std::lock_guard guard(state->lock);
            watcher = state->watcher;
            if (watcher == nullptr) {
                return;
            }
            ++state->running;
        }
        // Runs without the lock; the raised count holds Dispose back, so the watcher stays alive
        // meanwhile.
        watcher->OnFileEvent();
        std::lock_guard guard(state->lock);
        --state->running;
        state->idle.notify_all();
    });
}

CustomLevelWatcher::~CustomLevelWatcher() {
    Dispose();
}

// Must not be called from within the callback: it would wait for its own count to fall.
void CustomLevelWatcher::Dispose() {
    {
        std::unique_lock guard(state_->lock);
        state_->watcher = nullptr;
        state_->idle.wait(guard, [this] { return state_->running == 0; });
    }
    // Dropped outside the lock, so a late callback can still take it, find no watcher and return.
    watch_.reset();
}

void CustomLevelWatcher::OnFileEvent() {
    Gate.NotifyChanged(state_->clock());
}

} // namespace Vinesnap::GameMain
