/*
 * Drives TimerManager with hand-picked time steps instead of a clock and checks which callbacks
 * run, how often and in what order. Each test schedules callbacks that write to its own locals,
 * passes seconds to Update, then compares the counters or recorded ticks. The timers, pending
 * delayed calls and id counter are static and shared by the whole process, so the fixture resets
 * them around each test.
 */
#include "core/common/timer_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

using Vinesnap::Helpers::TimerManager;

namespace {

class TimerManagerTest : public ::testing::Test {
protected:
    // Several tests compare ids with literals such as 0 and 1, so the id counter must start afresh
    // whatever test ran before.
    void SetUp() override { TimerManager::ResetForTesting(); }
    // Callbacks capture locals of the test body by reference, so none may stay scheduled once that
    // body has returned.
    void TearDown() override { TimerManager::ResetForTesting(); }
};

// The callback keeps a reference, so the counter must outlive every Update that can still fire it.
TimerManager::DispatchFunc Count(int& counter) {
    return [&counter](void*) { ++counter; };
}

} // namespace

TEST_F(TimerManagerTest, AQuarterSecondTimerFiresOnTheSixteenthTickAndKeepsTheRemainder) {
    std::vector<int> firedOnTick;
    // Captured by reference: the callback records the loop's value at the moment it fires, not the
    // 0 it had when scheduled.
    int tick = 0;
    TimerManager::Schedule([&](void*) { firedOnTick.push_back(tick); }, nullptr, 0.25f);
    for (tick = 1; tick <= 32; ++tick) {
        TimerManager::Update(0.016f);
    }
    // 16 x 0.016 = 0.256 s; the 0.006 s left over make the second firing come on tick 32 (0.512 s).
    EXPECT_EQ(firedOnTick, (std::vector<int>{16, 32}));
}

TEST_F(TimerManagerTest, AZeroIntervalTimerFiresOncePerUpdate) {
    int fired = 0;
    TimerManager::Schedule(Count(fired), nullptr, 0.0f);
    for (int i = 0; i < 5; ++i) {
        TimerManager::Update(0.016f);
    }
    EXPECT_EQ(fired, 5);
}

TEST_F(TimerManagerTest, ALongUpdateFiresOnceAndTheRestCarriesOver) {
    int fired = 0;
    TimerManager::Schedule(Count(fired), nullptr, 0.1f);
    TimerManager::Update(0.35f);
    EXPECT_EQ(fired, 1);
    // The first firing used 0.1 of the 0.35 s and left 0.25, still above the interval. An update
    // of no length therefore fires again, leaving 0.15, and the next one leaves 0.05. One update
    // never fires the same timer twice to catch up.
    TimerManager::Update(0.0f);
    EXPECT_EQ(fired, 2);
    TimerManager::Update(0.0f);
    EXPECT_EQ(fired, 3);
    TimerManager::Update(0.0f);
    EXPECT_EQ(fired, 3); // 0.35 - 0.3 = 0.05 left, below the interval
}

TEST_F(TimerManagerTest, IdsCountUpAndStoppedTimersStaySilent) {
    int fired = 0;
    const int first = TimerManager::Schedule(Count(fired), nullptr, 0.0f);
    const int second = TimerManager::Schedule(Count(fired), nullptr, 0.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    TimerManager::StopTimer(first);
    // Neither -1 nor 99 was handed out. Stopping them must do nothing, so the second timer still
    // fires and accounts for the single count below.
    TimerManager::StopTimer(-1);
    TimerManager::StopTimer(99);
    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(TimerManager::Schedule(Count(fired), nullptr, 1.0f), 2); // ids are not reused
}

TEST_F(TimerManagerTest, CallbacksMayStopTimersIncludingTheirOwn) {
    int fired = 0;
    // The callback reads both ids by reference, because they are known only after Schedule has
    // returned; by the first Update they hold the real values.
    int self = -1;
    int other = -1;
    self = TimerManager::Schedule(
        [&](void*) {
            ++fired;
            TimerManager::StopTimer(self);
            // The other timer is due in this same pass but comes later, so stopping it here must
            // keep it from firing at all. Had it fired, the count would be 2.
            TimerManager::StopTimer(other);
        },
        nullptr, 0.0f);
    other = TimerManager::Schedule(Count(fired), nullptr, 0.0f);
    TimerManager::Update(0.016f);
    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(TimerManager::TimerCount(), 0u);
}

TEST_F(TimerManagerTest, ATimerScheduledByACallbackStartsAtTheNextUpdate) {
    int fired = 0;
    bool scheduled = false;
    TimerManager::Schedule(
        [&](void*) {
            if (!scheduled) {
                // This timer has a zero interval and runs on each update; the flag limits it to
                // one nested timer, so the final count is exactly 1.
                scheduled = true;
                TimerManager::Schedule(Count(fired), nullptr, 0.0f);
            }
        },
        nullptr, 0.0f);
    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 0);
    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerManagerTest, DelayedCallsRunAfterTheTimersOfTheSameUpdate) {
    std::vector<const char*> order;
    // Registered before the timer on purpose: the expected order then cannot come from the order
    // of registration.
    TimerManager::RegisterDelayedObjectCall([&](void*) { order.push_back("delayed"); }, nullptr, 0.0f);
    TimerManager::Schedule([&](void*) { order.push_back("timer"); }, nullptr, 0.0f);
    TimerManager::Update(0.016f);
    EXPECT_EQ(order, (std::vector<const char*>{"timer", "delayed"}));
}

TEST_F(TimerManagerTest, BadArgumentsAreRefusedWithTheirParameterName) {
    // NaN compares false with every number, so a check written only as "interval < 0" would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto noop = [](void*) {};
    try {
        TimerManager::Schedule(nullptr, nullptr, 1.0f);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Value cannot be null. (Parameter 'callback')");
    }
    EXPECT_THROW(TimerManager::Schedule(noop, nullptr, -0.5f), std::out_of_range);
    EXPECT_THROW(TimerManager::Schedule(noop, nullptr, nan), std::out_of_range);
    EXPECT_THROW(TimerManager::RegisterDelayedObjectCall(nullptr, nullptr, 0.0f), std::invalid_argument);
    try {
        TimerManager::RegisterDelayedObjectCall(noop, nullptr, -1.0f);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Specified argument was out of the range of valid values. (Parameter 'interval')");
    }
    // A refused call must leave no half-registered timer behind.
    EXPECT_EQ(TimerManager::TimerCount(), 0u);
}

TEST_F(TimerManagerTest, ResetForgetsTimersAndRestartsIds) {
    int fired = 0;
    TimerManager::Schedule(Count(fired), nullptr, 0.0f);
    TimerManager::RegisterDelayedObjectCall(Count(fired), nullptr, 0.0f);
    TimerManager::ResetForTesting();
    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 0);
    // The id is 0 again although one was handed out before the reset; StopAll, by contrast, keeps
    // counting.
    EXPECT_EQ(TimerManager::Schedule(Count(fired), nullptr, 0.0f), 0);
}

TEST_F(TimerManagerTest, StopAllSilencesEveryTimerAndPendingCallEvenFromACallbackAndIdsStayUnique) {
    int fired = 0;
    int delayed = 0;
    TimerManager::Schedule(Count(fired), nullptr, 0.0f);
    // The pass runs in scheduling order: the first timer counts once, this one empties the list,
    // and the third, though due, is skipped. The delayed call waiting for the end of the same
    // update is dropped too.
    TimerManager::Schedule([](void*) { TimerManager::StopAll(); }, nullptr, 0.0f);
    const int last = TimerManager::Schedule(Count(fired), nullptr, 0.0f);
    TimerManager::RegisterDelayedObjectCall(Count(delayed), nullptr, 0.0f);

    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 1) << "the timer after the one that stopped them all never fired";
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(TimerManager::TimerCount(), 0u);

    TimerManager::Update(0.016f);
    EXPECT_EQ(fired, 1);
    // An id from before StopAll may still be held by a caller, so a new timer must not get the
    // same number.
    EXPECT_GT(TimerManager::Schedule(Count(fired), nullptr, 0.0f), last);
}
