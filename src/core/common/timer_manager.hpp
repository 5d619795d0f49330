#pragma once

#include "core/common/delayed_dispatcher.hpp"

#include <memory>

namespace Vinesnap::Helpers {

// Process-wide repeating timers by id, and the shared list of one-shot delayed calls. The
// application's fixed tick advances it before the screens update. Main thread only, except that
// the shared dispatcher is created once under a lock.
class TimerManager {
public:
    using DispatchFunc = DelayedDispatcher::DispatchFunc;

    struct TimerEntry {
        DispatchFunc callback;
        void* param = nullptr;
        float interval = 0.0f; // seconds
        float elapsed = 0.0f;  // seconds
    };

    TimerManager() = delete;

    // Starts a timer that fires every interval seconds until stopped; answers its id (ids are
    // never reused). Throws std::invalid_argument for a missing callback and std::out_of_range for
    // an interval below 0 or not a number.
    static int Schedule(DispatchFunc callback, void* param, float interval);
    // Negative ids and ids of no timer are ignored. A timer may stop itself from its callback.
    static void StopTimer(int id);
    // One call of callback(param) after delay seconds on the shared dispatcher; the same checks
    // as Schedule.
    static void RegisterDelayedObjectCall(DispatchFunc callback, void* param, float delay);

    // Advances every timer by dt (each fires at most once per update), then the shared dispatcher.
    // Timers scheduled by a callback start at the next update.
    static void Update(float dt);
    static void EnsureInitialized();

    // Stops every timer and drops every pending delayed call without running it; ids are still
    // never reused. Safe from a timer's or a delayed call's own callback.
    static void StopAll();

    // Number of running timers.
    static std::size_t TimerCount();

    // Back to the start-of-program state: no timers, id counter 0, no shared dispatcher. For tests.
    static void ResetForTesting();
};

} // namespace Vinesnap::Helpers
