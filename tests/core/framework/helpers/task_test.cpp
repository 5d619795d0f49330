/*
 * Tests tasks run on a thread pool, together with the failure hooks and the counting semaphore
 * used around threads. A job ends its task with a result, a failure or a cancellation, and
 * continuations run once it is done. A failure nobody reads is reported when the last reference to
 * its task goes, while one escaping a posted job goes to the unhandled hook or ends the process.
 * Thread timing varies, so the tests join threads or poll for a state with Eventually.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/framework/diagnostics/failure_hooks.hpp"
#include "core/framework/helpers/thread_pool.hpp"
#include "support/eventually.hpp"

namespace Vinesnap::Framework::Helpers {
namespace {

TEST(TaskTest, ResultFailureAndCancellationEndTheTaskDifferently) {
    ThreadPool pool(2);
    auto ok = pool.Run<int>([] { return 7; });
    auto failed = pool.Run<int>([]() -> int { throw std::runtime_error("broken"); });
    auto canceled = pool.Run<int>([]() -> int { throw OperationCanceled(); });
    // TakeResult waits for the task to end, so the status and error can be checked straight after
    // it. It gives nullopt for a failure and for a cancellation alike; only Status tells them
    // apart.
    EXPECT_EQ(ok->TakeResult(), 7);
    EXPECT_EQ(failed->TakeResult(), std::nullopt);
    EXPECT_EQ(failed->Status(), TaskStatus::Faulted);
    EXPECT_NE(failed->Error(), nullptr);
    EXPECT_EQ(canceled->TakeResult(), std::nullopt);
    EXPECT_EQ(canceled->Status(), TaskStatus::Canceled);
}

TEST(TaskTest, ContinuationOfAFinishedTaskRunsAtOnceOnTheCaller) {
    ThreadPool pool(1);
    auto task = pool.Run<int>([] { return 1; });
    // The task must be finished before the continuation is added, otherwise the continuation could
    // run on the pool's thread.
    task->Wait();
    std::thread::id ranOn;
    task->ContinueWith([&](Task<int>&) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Continuations registered while the work ends must each run exactly once.
TEST(TaskTest, ContinuationRacingCompletionRunsExactlyOnce) {
    ThreadPool pool(4);
    std::atomic<int> runs{0};
    constexpr int kTasks = 2000;
    std::vector<std::shared_ptr<Task<int>>> tasks;
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back(pool.Run<int>([i] { return i; }));
        // Registered while a worker may be finishing the same task, so some continuations run here
        // and others on the pool. Over 2000 tasks a total below kTasks means one was lost, and a
        // total above it means one ran twice.
        tasks.back()->ContinueWith([&](Task<int>&) { runs.fetch_add(1); });
    }
    for (auto& task : tasks) {
        task->Wait();
    }
    // Continuations run right after the status changes; give the last ones time to return.
    Testing::Eventually([&] { return runs.load() >= kTasks; });
    EXPECT_EQ(runs.load(), kTasks);
}

// Lives at namespace scope because the handler captures nothing. It is atomic because a task's
// last reference may go on a pool thread.
std::atomic<int> unobservedReports{0};

class UnobservedTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        unobservedReports = 0;
        Diagnostics::FailureHooks::set_UnobservedHandler([](std::exception_ptr failure) {
            if (failure) {
                unobservedReports.fetch_add(1);
            }
        });
    }
    void TearDown() override { Diagnostics::FailureHooks::set_UnobservedHandler(nullptr); }
};

TEST_F(UnobservedTaskTest, FailureNobodyReadIsReportedOnceWhenTheTaskGoes) {
    ThreadPool pool(1);
    auto failed = pool.Run<int>([]() -> int { throw std::runtime_error("nobody looks"); });
    // Polls IsDone so that the failure stays unread; asking for the error or the result would
    // count as observing it.
    while (!failed->IsDone()) {
        std::this_thread::yield();
    }
    // The pool's own reference goes once the job has returned.
    ASSERT_TRUE(Testing::Eventually([&] { return failed.use_count() == 1; }));
    EXPECT_EQ(unobservedReports.load(), 0) << "not before the task goes";
    failed.reset();
    EXPECT_EQ(unobservedReports.load(), 1);
}

TEST_F(UnobservedTaskTest, ReadOutcomesSuccessesAndCancellationsAreNotReported) {
    {
        ThreadPool pool(2);
        auto read = pool.Run<int>([]() -> int { throw std::runtime_error("read"); });
        auto taken = pool.Run<int>([]() -> int { throw std::runtime_error("taken"); });
        auto ok = pool.Run<int>([] { return 1; });
        auto canceled = pool.Run<int>([]() -> int { throw OperationCanceled(); });
        read->Wait();
        EXPECT_NE(read->Error(), nullptr);
        EXPECT_EQ(taken->TakeResult(), std::nullopt);
        ok->Wait();
        canceled->Wait();
    }
    EXPECT_EQ(unobservedReports.load(), 0);
}

TEST(ThreadPoolDeathTest, JobThatLetsAFailureOutEndsTheProcessThroughTheUnhandledHook) {
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, which matters when threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The long sleep only keeps the child alive while the worker fails. If the hook never ran, the
    // block would finish normally and the check would fail.
    EXPECT_EXIT(
        {
            Diagnostics::FailureHooks::set_UnhandledHandler([](std::exception_ptr failure) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    std::fprintf(stderr, "hook: %s\n", error.what());
                }
                std::fflush(stderr);
                // Ends the child at once without running destructors or exit handlers, and the
                // code 7 shows that the hook was what ended it.
                std::_Exit(7);
            });
            ThreadPool pool(1);
            pool.Post([] { throw std::runtime_error("job broke"); });
            std::this_thread::sleep_for(std::chrono::seconds(30));
        },
        ::testing::ExitedWithCode(7), "hook: job broke");
}

TEST(ThreadPoolDeathTest, WithoutAHandlerAnEscapedFailureTerminates) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ThreadPool pool(1);
            pool.Post([] { throw std::runtime_error("no handler"); });
            std::this_thread::sleep_for(std::chrono::seconds(30));
        },
        "no handler");
}

TEST(CountingSemaphoreTest, WaitersGetSlotsInTheOrderOfTheirPlacesWhateverOrderTheyStartWaitingIn) {
    CountingSemaphore slots(0);
    CancellationSource source;
    CancellationSource leaving;
    // All places are taken on this one thread before any waiter starts, which fixes the queue
    // order as first, second, gone, third.
    const std::uint64_t first = slots.TakePlace();
    const std::uint64_t second = slots.TakePlace();
    const std::uint64_t gone = slots.TakePlace();
    const std::uint64_t third = slots.TakePlace();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    // Started in the reverse of their places, so serving waiters by arrival would tend to give
    // another order than 1, 2, 3.
    for (auto [place, name] : {std::pair{third, 3}, std::pair{second, 2}, std::pair{first, 1}}) {
        waiters.emplace_back([&, place, name] {
            if (slots.Acquire(place, source.Token())) {
                std::lock_guard lock(mutex);
                order.push_back(name);
            }
        });
    }
    // Holds the place ahead of third and gives it up. An abandoned place must not block the ones
    // behind it, or the third slot would never be taken.
    std::thread leaver([&] { EXPECT_FALSE(slots.Acquire(gone, leaving.Token())); });
    leaving.Cancel();
    // Called after Cancel so that a waiter woken here finds its token already cancelled.
    slots.WakeWaiters();
    leaver.join();
    // One slot at a time, so that the order recorded is the order of taking.
    for (std::size_t taken = 1; taken <= 3; ++taken) {
        slots.Release();
        EXPECT_TRUE(Testing::Eventually([&] {
            std::lock_guard lock(mutex);
            return order.size() == taken;
        }));
    }
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(CountingSemaphoreTest, CancelledWaiterGivesUpWithoutASlot) {
    CountingSemaphore slots(0);
    CancellationSource source;
    // Starts as true, so the final false can only come from Acquire. The result must be the same
    // whether the cancel comes before or after the thread begins to wait.
    std::atomic<bool> acquired{true};
    std::thread waiter([&] { acquired = slots.Acquire(source.Token()); });
    source.Cancel();
    slots.WakeWaiters();
    waiter.join();
    EXPECT_FALSE(acquired.load());
}

} // namespace
} // namespace Vinesnap::Framework::Helpers
