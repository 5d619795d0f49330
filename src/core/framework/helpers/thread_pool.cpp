/*
 * Runs posted jobs on worker threads and hands out limited slots in line order. Post and the
 * workers share one queue under a mutex; the semaphore guards its count and its line in the same
 * way.
 */
#include "core/framework/helpers/thread_pool.hpp"

#include "core/framework/diagnostics/failure_hooks.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Helpers {

ThreadPool::ThreadPool(unsigned threads) {
    threads = std::max(threads, 1u);
    workers_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { Work(); });
    }
}

ThreadPool::~ThreadPool() {
    {
        // Set under the lock, so that a worker between its check and its sleep cannot miss the
        // change.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

ThreadPool& ThreadPool::Shared() {
    // hardware_concurrency may return 0 when the number is unknown.
    static ThreadPool pool(std::max(2u, std::thread::hardware_concurrency()));
    return pool;
}

void ThreadPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ThreadPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue after the wait means stopping, so queued jobs are finished first.
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A job that lets a failure out ends the process through the crash path, like any other
        // thread of ours; Run's tasks keep theirs.
        try {
            job();
        } catch (...) {
            Diagnostics::FailureHooks::ReportUnhandled(std::current_exception());
        }
    }
}

std::uint64_t CountingSemaphore::TakePlace() {
    std::lock_guard lock(mutex_);
    // Places only rise, so the smallest in the set is first in line. One never acquired with would
    // hold up all behind it.
    const std::uint64_t place = nextPlace_++;
    waiting_.insert(place);
    return place;
}

bool CountingSemaphore::Acquire(const CancellationToken& token) {
    return Acquire(TakePlace(), token);
}

bool CountingSemaphore::Acquire(std::uint64_t place, const CancellationToken& token) {
    bool acquired = false;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock,
                      [&] { return (count_ > 0 && *waiting_.begin() == place) || token.IsCancellationRequested(); });
        waiting_.erase(place);
        // Cancellation wins even if a slot is free, and the count stays untouched.
        if (!token.IsCancellationRequested()) {
            --count_;
            acquired = true;
        }
    }
    // The next in line may be able to go now: a slot may be left, or the leaver was first.
    changed_.notify_all();
    return acquired;
}

void CountingSemaphore::Release() {
    {
        std::lock_guard lock(mutex_);
        ++count_;
    }
    // Only the first in line may go, and notify_one could wake a different waiter.
    changed_.notify_all();
}

// Taking the lock waits out a waiter that has checked its token but is not yet asleep; otherwise
// it could miss the notification.
void CountingSemaphore::WakeWaiters() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

} // namespace Vinesnap::Framework::Helpers
