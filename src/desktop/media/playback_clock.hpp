#pragma once

#include <chrono>
#include <mutex>
#include <optional>

namespace Vinesnap::Desktop::Media {

// The wall clock of a movie: a stopwatch that the main thread starts and stops and the decoding
// thread reads.
class PlaybackClock {
public:
    using Clock = std::chrono::steady_clock;

    // Goes on from where it stopped; nothing while running.
    void Start();
    // Keeps the time so far; nothing while stopped.
    void Stop();
    // Zero and stopped.
    void Reset();
    bool IsRunning() const;
    Clock::duration Elapsed() const;
    double ElapsedSeconds() const { return std::chrono::duration<double>(Elapsed()).count(); }

private:
    mutable std::mutex lock_;
    Clock::duration before_{};
    std::optional<Clock::time_point> startedAt_;
};

} // namespace Vinesnap::Desktop::Media
