#pragma once

#include <SDL_audio.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Vinesnap::Desktop::Audio {

// Closes SDL audio devices off the calling thread. Closing a device joins SDL's thread for it, which
// can be asleep for most of a device period, and a movie's sound device is closed on the game thread
// when the movie ends: the game hands the device over and goes on at once.
//
// Each device handed over keeps one reference to SDL's audio subsystem until it is closed, so the
// subsystem can never shut down under a device that is still closing; Settle gives those references
// back. Settle runs on the thread that opens and closes the streams: before a new stream opens, and
// before SDL itself is shut down.
class AudioDeviceCloser {
public:
    static AudioDeviceCloser& Shared();

    AudioDeviceCloser() = default;
    ~AudioDeviceCloser();
    AudioDeviceCloser(const AudioDeviceCloser&) = delete;
    AudioDeviceCloser& operator=(const AudioDeviceCloser&) = delete;

    // Closes the device on the closer's thread; returns at once. The caller's reference to the
    // audio subsystem goes with it.
    void Close(SDL_AudioDeviceID device);
    // Waits until every device handed over is closed, then quits the audio subsystem once for each.
    void Settle();
    // Devices handed over and not yet closed.
    int Pending();

private:
    void Run();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<SDL_AudioDeviceID> queue_;
    int closing_ = 0;      // handed over, not closed yet
    int owedReleases_ = 0; // closed, their subsystem reference not given back yet
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace Vinesnap::Desktop::Audio
