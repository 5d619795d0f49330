#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/framework/diagnostics/failure_hooks.hpp"
#include "core/framework/helpers/cancellation.hpp"

namespace Vinesnap::Framework::Helpers {

enum class TaskStatus { Pending, Completed, Faulted, Canceled };

// The outcome of one piece of background work: its result, its failure or its cancellation. The
// pool and whoever waits for the result share it, hence the shared ownership.
//
// Reading the outcome (TakeResult or Error) observes a failure. A failed task that goes away with
// its failure never observed hands it to FailureHooks::ReportUnobserved, so that it is logged
// rather than lost.
template <class T> class Task {
public:
    using Continuation = std::function<void(Task&)>;

    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (status_ == TaskStatus::Faulted && !observed_ && error_) {
            Diagnostics::FailureHooks::ReportUnobserved(error_);
        }
    }

    TaskStatus Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    bool IsDone() const { return Status() != TaskStatus::Pending; }

    // Blocks until the work has ended.
    void Wait() const {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return status_ != TaskStatus::Pending; });
    }

    // Waits, then moves the result out (once); none when the work failed or was cancelled.
    std::optional<T> TakeResult() {
        Wait();
        std::lock_guard lock(mutex_);
        observed_ = true;
        std::optional<T> result = std::move(result_);
        result_.reset();
        return result;
    }

    // Waits, then the result, left in the task for later readers; none when the work failed or was
    // cancelled (or the result was taken). Nothing writes the result once the work has ended.
    const std::optional<T>& PeekResult() const {
        Wait();
        std::lock_guard lock(mutex_);
        return result_;
    }

    std::exception_ptr Error() const {
        std::lock_guard lock(mutex_);
        observed_ = true;
        return error_;
    }

    // Runs fn exactly once after the work has ended: on the thread that ends it, or at once on
    // this thread when it has already ended. Registration and completion are decided under one
    // lock, so a continuation can neither be missed nor run twice.
    void ContinueWith(Continuation fn) {
        {
            std::lock_guard lock(mutex_);
            if (status_ == TaskStatus::Pending) {
                continuations_.push_back(std::move(fn));
                return;
            }
        }
        fn(*this);
    }

    // For the pool: runs the work and records how it ended.
    void Execute(const std::function<T()>& work) {
        std::optional<T> result;
        std::exception_ptr error;
        TaskStatus status = TaskStatus::Completed;
        try {
            result.emplace(work());
        } catch (const OperationCanceled&) {
            status = TaskStatus::Canceled;
        } catch (...) {
            error = std::current_exception();
            status = TaskStatus::Faulted;
        }
        Finish(status, std::move(result), std::move(error));
    }

    void Finish(TaskStatus status, std::optional<T> result, std::exception_ptr error) {
        std::vector<Continuation> continuations;
        {
            std::lock_guard lock(mutex_);
            result_ = std::move(result);
            error_ = std::move(error);
            status_ = status;
            continuations.swap(continuations_);
        }
        done_.notify_all();
        for (Continuation& c : continuations) {
            c(*this);
        }
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable done_;
    TaskStatus status_ = TaskStatus::Pending;
    std::optional<T> result_;
    std::exception_ptr error_;
    mutable bool observed_ = false;
    std::vector<Continuation> continuations_;
};

} // namespace Vinesnap::Framework::Helpers
