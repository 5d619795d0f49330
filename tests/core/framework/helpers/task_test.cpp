#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/framework/helpers/thread_pool.hpp"
#include "support/eventually.hpp"

namespace Vinesnap::Framework::Helpers {
namespace {

TEST(TaskTest, ResultFailureAndCancellationEndTheTaskDifferently) {
    ThreadPool pool(2);
    auto ok = pool.Run<int>([] { return 7; });
    auto failed = pool.Run<int>([]() -> int { throw std::runtime_error("broken"); });
    auto canceled = pool.Run<int>([]() -> int { throw OperationCanceled(); });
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
        tasks.back()->ContinueWith([&](Task<int>&) { runs.fetch_add(1); });
    }
    for (auto& task : tasks) {
        task->Wait();
    }
    // Continuations run right after the status changes; give the last ones time to return.
    Testing::Eventually([&] { return runs.load() >= kTasks; });
    EXPECT_EQ(runs.load(), kTasks);
}

TEST(CountingSemaphoreTest, CancelledWaiterGivesUpWithoutASlot) {
    CountingSemaphore slots(0);
    CancellationSource source;
    std::atomic<bool> acquired{true};
    std::thread waiter([&] { acquired = slots.Acquire(source.Token()); });
    source.Cancel();
    slots.WakeWaiters();
    waiter.join();
    EXPECT_FALSE(acquired.load());
}

} // namespace
} // namespace Vinesnap::Framework::Helpers
