#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/framework/helpers/task.hpp"

namespace Vinesnap::Framework::Helpers {

// A fixed set of worker threads taking work in the order it was posted.
class ThreadPool {
public:
    explicit ThreadPool(unsigned threads);
    // Runs what is already queued, then joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool: one worker per processor, at least two.
    static ThreadPool& Shared();

    template <class T> std::shared_ptr<Task<T>> Run(std::function<T()> work) {
        auto task = std::make_shared<Task<T>>();
        Post([task, work = std::move(work)] { task->Execute(work); });
        return task;
    }

    void Post(std::function<void()> job);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// Counts free slots; Acquire waits for one unless the token is cancelled first. Whoever cancels a
// waiter's token calls WakeWaiters so that the waiter sees it. Waiters get the slots in the order
// of their places in line, which they may take before they start waiting.
class CountingSemaphore {
public:
    explicit CountingSemaphore(int count) : count_(count) {}

    // A place in line, for an Acquire that is to come; every place taken must be acquired with.
    std::uint64_t TakePlace();
    // True with a slot taken; false, without one, once the token is cancelled. Without a place, the
    // waiter takes one now.
    bool Acquire(const CancellationToken& token);
    bool Acquire(std::uint64_t place, const CancellationToken& token);
    void Release();
    void WakeWaiters();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_;
    std::uint64_t nextPlace_ = 0;
    std::set<std::uint64_t> waiting_;
};

} // namespace Vinesnap::Framework::Helpers
