/*
 * Keeps repeating timers in one process-wide map ordered by id, and hands one-shot calls to a
 * delayed dispatcher created on first need. An update takes a snapshot of the ids, looks each one
 * up again, adds the passed time, fires the timers that are due and then advances the dispatcher.
 * Because a callback may schedule, stop or clear timers in the middle of that walk, the shared
 * state records which timer is firing and holds its entry until the callback returns.
 */
#include "core/common/timer_manager.hpp"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Vinesnap::Helpers {

namespace {

struct TimerState {
    std::map<int, std::unique_ptr<TimerManager::TimerEntry>> timers;
    int idCounter = 0;
    // Snapshot of the ids for one update; a member so that its capacity is reused from tick to
    // tick.
    std::vector<int> scratchIds;
    std::mutex lock;
    std::unique_ptr<DelayedDispatcher> dispatcher;
    std::atomic<bool> created{false};
    bool updating = false;
    // The timer whose callback runs now, and where it goes if that callback stops it.
    int firingId = -1;
    std::unique_ptr<TimerManager::TimerEntry> stoppedWhileFiring;
};

TimerState& State() {
    static TimerState state;
    return state;
}

// Marks the timers as updating, and a timer as firing, for as long as the scope lasts (also when a
// callback throws).
class UpdatingScope {
public:
    explicit UpdatingScope(TimerState& state) : state_(state) { state_.updating = true; }
    ~UpdatingScope() {
        state_.updating = false;
        state_.firingId = -1;
        // Frees the entry of a timer that stopped itself and then threw, because the reset after
        // the call in Update is skipped in that case.
        state_.stoppedWhileFiring.reset();
    }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    TimerState& state_;
};

void CheckArguments(const TimerManager::DispatchFunc& callback, float interval) {
    if (!callback) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'callback')");
    }
    // The negated comparison also rejects NaN, for which >= is false; an interval of 0 passes.
    if (!(interval >= 0.0f)) {
        throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'interval')");
    }
}

} // namespace

int TimerManager::Schedule(DispatchFunc callback, void* param, float interval) {
    CheckArguments(callback, interval);
    EnsureInitialized();
    TimerState& state = State();
    const int id = state.idCounter++;
    state.timers.emplace(id, std::make_unique<TimerEntry>(TimerEntry{std::move(callback), param, interval, 0.0f}));
    return id;
}

void TimerManager::StopTimer(int id) {
    if (id < 0) {
        return;
    }
    TimerState& state = State();
    const auto it = state.timers.find(id);
    if (it == state.timers.end()) {
        return;
    }
    if (id == state.firingId) {
        // The move leaves an empty pointer in the map, so the erase below drops the id but not the
        // callback object that is still executing.
        state.stoppedWhileFiring = std::move(it->second); // still running: freed once it returns
    }
    state.timers.erase(it);
}

void TimerManager::RegisterDelayedObjectCall(DispatchFunc callback, void* param, float delay) {
    CheckArguments(callback, delay);
    EnsureInitialized();
    State().dispatcher->CallObjectSelectorParamafterDelay(std::move(callback), param, delay);
}

void TimerManager::Update(float dt) {
    EnsureInitialized();
    TimerState& state = State();
    if (state.updating) {
        return; // a callback advancing the timers again would fire them twice in one tick
    }
    {
        const UpdatingScope scope(state);
        state.scratchIds.clear();
        // Callbacks may erase map entries, which would invalidate an iterator held across the
        // call, so the ids are collected first.
        for (const auto& [id, entry] : state.timers) {
            state.scratchIds.push_back(id);
        }
        for (std::size_t i = 0; i < state.scratchIds.size(); ++i) {
            const int id = state.scratchIds[i];
            const auto it = state.timers.find(id);
            // A callback earlier in this tick stopped this timer.
            if (it == state.timers.end()) {
                continue;
            }
            TimerEntry& timer = *it->second;
            timer.elapsed += dt;
            if (timer.elapsed >= timer.interval) {
                // The remainder carries over: with interval 0.5 and dt 0.2, elapsed reaches about
                // 0.6 on the third update, fires and goes on from 0.1. A large dt leaves a backlog
                // that is worked off by one firing per update. Subtracting before the call means a
                // callback that throws has still used up its interval.
                timer.elapsed -= timer.interval;
                state.firingId = id;
                timer.callback(timer.param);
                state.firingId = -1;
                state.stoppedWhileFiring.reset();
            }
        }
    }
    if (state.dispatcher != nullptr) {
        state.dispatcher->Update(dt);
    }
}

void TimerManager::EnsureInitialized() {
    TimerState& state = State();
    // Pairs with the release store below: a thread that sees true also sees the finished
    // dispatcher, without taking the lock.
    if (state.created.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard<std::mutex> guard(state.lock);
    if (!state.created.load(std::memory_order_relaxed)) {
        state.dispatcher = std::make_unique<DelayedDispatcher>();
        state.created.store(true, std::memory_order_release);
    }
}

void TimerManager::StopAll() {
    TimerState& state = State();
    // Ids count up from 0 and firingId is -1 outside a timer callback, so this finds nothing then.
    const auto firing = state.timers.find(state.firingId);
    if (firing != state.timers.end()) {
        state.stoppedWhileFiring = std::move(firing->second); // still running: freed once it returns
    }
    state.timers.clear();
    if (state.dispatcher != nullptr) {
        // The dispatcher object stays in its slot, so later delayed calls go to the same one.
        state.dispatcher->Dispose();
    }
}

std::size_t TimerManager::TimerCount() {
    return State().timers.size();
}

void TimerManager::ResetForTesting() {
    TimerState& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    state.timers.clear();
    state.idCounter = 0;
    state.scratchIds.clear();
    state.dispatcher.reset();
    state.created.store(false, std::memory_order_release);
    state.updating = false;
    state.firingId = -1;
    state.stoppedWhileFiring.reset();
}

} // namespace Vinesnap::Helpers
