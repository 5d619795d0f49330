/*
 * Drives a dispatcher by hand with fixed time steps and checks which delayed calls run, in what
 * order and how often. A call is registered with a delay and a parameter, and nothing runs until
 * Update is given elapsed time. The later tests let callbacks register, clear, destroy or update
 * their own dispatcher, which are the cases that constrain how Update may walk its pending calls.
 */
#include "core/common/delayed_dispatcher.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Vinesnap::Helpers::DelayedDispatcher;

namespace {

// Records the order in which calls ran.
struct Journal {
    std::vector<std::string> calls;
    // The returned call keeps a pointer to this journal and its own copy of the name, so the
    // journal must outlive the calls and stay where it is. The parameter is ignored.
    DelayedDispatcher::DispatchFunc Note(std::string name) {
        return [this, name](void*) { calls.push_back(name); };
    }
};

} // namespace

TEST(DelayedDispatcherTest, ACallRunsOnceWhenItsDelayHasPassed) {
    DelayedDispatcher dispatcher;
    Journal journal;
    // With steps of 0.016 the elapsed time is 0.032 after two updates, still short of 0.04, and
    // 0.048 after the third, which runs the call.
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note("late"), nullptr, 0.04f);
    dispatcher.Update(0.016f);
    dispatcher.Update(0.016f);
    EXPECT_TRUE(journal.calls.empty());
    dispatcher.Update(0.016f);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"late"});
    dispatcher.Update(0.016f);
    EXPECT_EQ(journal.calls.size(), 1u);
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(DelayedDispatcherTest, ZeroDelayRunsAtTheNextUpdateWithItsParameter) {
    DelayedDispatcher dispatcher;
    int value = 0;
    dispatcher.CallObjectSelectorParamafterDelay([](void* p) { *static_cast<int*>(p) = 7; }, &value, 0.0f);
    // Even a zero delay does not run the call during registration.
    EXPECT_EQ(value, 0);
    dispatcher.Update(0.016f);
    EXPECT_EQ(value, 7);
}

TEST(DelayedDispatcherTest, CallsDueTogetherRunInRegistrationOrder) {
    DelayedDispatcher dispatcher;
    Journal journal;
    // All but "wait" are due at the first update of 0.016. The shorter delays of "a" and "c" do
    // not move them ahead of "b".
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note("b"), nullptr, 0.01f);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note("wait"), nullptr, 1.0f);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note("a"), nullptr, 0.005f);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note("c"), nullptr, 0.0f);
    dispatcher.Update(0.016f);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(dispatcher.PendingCount(), 1u);
}

TEST(DelayedDispatcherTest, AZeroDelayCallRegisteredByACallbackRunsInTheSameUpdate) {
    DelayedDispatcher dispatcher;
    Journal journal;
    dispatcher.CallObjectSelectorParamafterDelay(
        [&](void*) {
            journal.calls.push_back("first");
            dispatcher.CallObjectSelectorParamafterDelay(journal.Note("chained"), nullptr, 0.0f);
            // The update in progress counts towards this delay: 0.02 less 0.016 leaves 0.004, so
            // the second step of 0.016 is enough. Counted only from the next update, it would
            // still be waiting.
            dispatcher.CallObjectSelectorParamafterDelay(journal.Note("later"), nullptr, 0.02f);
        },
        nullptr, 0.0f);
    dispatcher.Update(0.016f);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first", "chained"}));
    dispatcher.Update(0.016f);
    EXPECT_EQ(journal.calls.back(), "later");
}

TEST(DelayedDispatcherTest, ACallbackMayClearItsOwnDispatcher) {
    DelayedDispatcher dispatcher;
    Journal journal;
    dispatcher.CallObjectSelectorParamafterDelay(
        [&](void*) {
            journal.calls.push_back("clearing");
            dispatcher.Dispose(true);
        },
        nullptr, 0.0f);
    // Due in the same update as the clearing call, so Update must notice the clearing before it
    // goes on to this one.
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note("dropped"), nullptr, 0.0f);
    dispatcher.Update(0.016f);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"clearing"});
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
    dispatcher.CallObjectSelectorParamafterDelay(journal.Note("after"), nullptr, 0.0f); // still usable
    dispatcher.Update(0.016f);
    EXPECT_EQ(journal.calls.back(), "after");
}

TEST(DelayedDispatcherTest, ACallbackMayDestroyItsOwnDispatcher) {
    auto owner = std::make_unique<DelayedDispatcher>();
    Journal journal;
    owner->CallObjectSelectorParamafterDelay(
        [&](void*) {
            journal.calls.push_back("destroying");
            // The dispatcher is gone while its Update is still on the stack, so Update may not
            // touch its members after the callback returns, nor run the second call that was due.
            owner.reset();
        },
        nullptr, 0.0f);
    owner->CallObjectSelectorParamafterDelay(journal.Note("never"), nullptr, 0.0f);
    owner->Update(0.016f);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"destroying"});
}

TEST(DelayedDispatcherTest, ANestedUpdateDoesNotRunACallTwice) {
    DelayedDispatcher dispatcher;
    int runs = 0;
    dispatcher.CallObjectSelectorParamafterDelay(
        [&](void*) {
            ++runs;
            // The running call has zero delay and would be due again here. It must therefore leave
            // the pending calls before it is invoked, or this would recurse without end.
            dispatcher.Update(0.0f);
        },
        nullptr, 0.0f);
    dispatcher.Update(0.016f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(DelayedDispatcherTest, DisposeDropsPendingCallsWithoutRunningThem) {
    Journal journal;
    {
        DelayedDispatcher dispatcher;
        dispatcher.CallObjectSelectorParamafterDelay(journal.Note("x"), nullptr, 0.0f);
        dispatcher.Dispose(true);
        dispatcher.Update(1.0f);
        // Registered after Dispose and still pending when the scope closes, so the destructor is
        // covered as well: it must drop the call, not run it.
        dispatcher.CallObjectSelectorParamafterDelay(journal.Note("y"), nullptr, 0.0f);
    }
    EXPECT_TRUE(journal.calls.empty());
}
