/*
 * Sums the finished running spans in before_ and adds the span since startedAt_, which is empty
 * while stopped; one lock keeps the two fields consistent for a reader on another thread.
 */
#include "desktop/media/playback_clock.hpp"

namespace Vinesnap::Desktop::Media {

void PlaybackClock::Start() {
    const std::lock_guard lock(lock_);
    if (!startedAt_) {
        startedAt_ = Clock::now();
    }
}

void PlaybackClock::Stop() {
    const std::lock_guard lock(lock_);
    if (startedAt_) {
        // Pauses are left out: after runs of 3 s and 2 s before_ holds 5 s.
        before_ += Clock::now() - *startedAt_;
        startedAt_.reset();
    }
}

void PlaybackClock::Reset() {
    const std::lock_guard lock(lock_);
    before_ = {};
    startedAt_.reset();
}

bool PlaybackClock::IsRunning() const {
    const std::lock_guard lock(lock_);
    return startedAt_.has_value();
}

PlaybackClock::Clock::duration PlaybackClock::Elapsed() const {
    const std::lock_guard lock(lock_);
    return startedAt_ ? before_ + (Clock::now() - *startedAt_) : before_;
}

} // namespace Vinesnap::Desktop::Media
