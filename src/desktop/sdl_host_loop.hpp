#pragma once

#include <cstdint>
#include <functional>

namespace Vinesnap::Desktop {

// The fixed-step scheduler of the main loop: every 1/60 s of wall time one update of 16 ms, and
// one draw after the updates of a call. Time is in 100-nanosecond ticks. A stall is caught up for
// at most 0.5 s (30 updates); the rest is dropped, never made up later.
class SdlHostLoop {
public:
    static constexpr std::int64_t Step = 166666;        // 1/60 s, truncated
    static constexpr std::int64_t MaxBacklog = 5000000; // 0.5 s
    static constexpr float UpdateMilliseconds = 16.0f;  // what each update passes on, not 16.67

    // The number of updates run. The first call, and the first after Prime, only takes the time.
    // Throws Framework::Core::ArgumentError naming "update" or "draw" when either is missing.
    int Advance(std::int64_t now, const std::function<void(float)>& update, const std::function<void()>& draw);

    // Takes now as the reference time and forgets the backlog (after a focus change or a recovery).
    void Prime(std::int64_t now);

    bool get_Paused() const { return paused_; }
    // While paused nothing is updated or drawn.
    void set_Paused(bool paused) { paused_ = paused; }
    bool get_Started() const { return started_; }

private:
    std::int64_t accumulator_ = 0;
    std::int64_t last_ = 0;
    bool started_ = false;
    bool paused_ = false;
};

} // namespace Vinesnap::Desktop
