#include "desktop/logging/log_writer_thread.hpp"

#include "core/framework/diagnostics/failure_hooks.hpp"

#include <pthread.h>

#include <algorithm>
#include <vector>

namespace Vinesnap::Desktop::Logging {

LogWriterThread::LogWriterThread(const char* name, WriteBatch write, std::size_t capacity)
    : write_(std::move(write)), capacity_(std::max<std::size_t>(capacity, 1)), thread_([this, name] {
          pthread_setname_np(pthread_self(), name);
          try {
              Run();
          } catch (...) {
              Framework::Diagnostics::FailureHooks::ReportUnhandled(std::current_exception());
          }
      }) {}

LogWriterThread::~LogWriterThread() {
    Dispose();
}

void LogWriterThread::Enqueue(QueuedLogLine line) {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return closing_ || queue_.size() < capacity_; });
    if (closing_) {
        return;
    }
    queue_.push_back(std::move(line));
    // A writer that is about to look again by itself needs no wake-up, unless the queue is filling.
    const bool wake = writerAsleep_ || queue_.size() >= capacity_ / 2;
    writerAsleep_ = writerAsleep_ && !wake;
    lock.unlock();
    if (wake) {
        filled_.notify_one();
    }
}

void LogWriterThread::Dispose() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    filled_.notify_all();
    drained_.notify_all();
    std::lock_guard joining(joinMutex_);
    if (!thread_.joinable()) {
        return;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
        return;
    }
    thread_.join();
}

void LogWriterThread::Run() {
    std::vector<QueuedLogLine> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto ready = [this] { return closing_ || !queue_.empty(); };
            // Lines tend to come in runs: the writer looks again shortly rather than being woken
            // for every line, and sleeps until woken once a run is over.
            if (!filled_.wait_for(lock, LingerTime, ready)) {
                writerAsleep_ = true;
                filled_.wait(lock, ready);
                writerAsleep_ = false;
            }
            if (queue_.empty()) {
                return; // closing, and everything is written
            }
            batch.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
            queue_.clear();
        }
        drained_.notify_all();
        write_(batch);
        batch.clear();
    }
}

} // namespace Vinesnap::Desktop::Logging
