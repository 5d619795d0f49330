/*
 * Closes audio devices on a worker thread fed by a queue. Close queues a device and starts the
 * thread on first use, Run closes devices in the order they came, and Settle waits for the count
 * to reach zero. One mutex guards the queue, both counts and the stop flag.
 */
#include "desktop_platform/audio/audio_device_closer.hpp"

#include <SDL.h>

namespace Vinesnap::Desktop::Audio {

AudioDeviceCloser& AudioDeviceCloser::Shared() {
    static AudioDeviceCloser closer;
    return closer;
}

AudioDeviceCloser::~AudioDeviceCloser() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void AudioDeviceCloser::Close(SDL_AudioDeviceID device) {
    if (device == 0) {
        return;
    }
    {
        std::lock_guard lock(lock_);
        queue_.push_back(device);
        ++closing_;
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    changed_.notify_all();
}

void AudioDeviceCloser::Run() {
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Tests the queue and not stopping_, so devices queued before destruction are still
        // closed.
        if (queue_.empty()) {
            return; // stopping with nothing left to close
        }
        const SDL_AudioDeviceID device = queue_.front();
        queue_.pop_front();
        // Closing can block, so callers must not wait on the lock meanwhile; closing_ still counts
        // this device, which keeps Settle waiting.
        lock.unlock();
        SDL_CloseAudioDevice(device);
        lock.lock();
        --closing_;
        ++owedReleases_;
        changed_.notify_all();
    }
}

void AudioDeviceCloser::Settle() {
    int releases = 0;
    {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [this] { return closing_ == 0; });
        releases = owedReleases_;
        owedReleases_ = 0;
    }
    for (int i = 0; i < releases; ++i) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

int AudioDeviceCloser::Pending() {
    std::lock_guard lock(lock_);
    return closing_;
}

} // namespace Vinesnap::Desktop::Audio
