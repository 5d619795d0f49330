#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace Vinesnap::Desktop::Logging {

// One line as a sink queues it: the finished text without its line end, and whether it belongs on
// the error stream (console only).
struct QueuedLogLine {
    std::string Text;
    bool ToError = false;
};

// The background writer of one log sink: a queue of at most `capacity` lines that callers fill
// and one thread that empties it in order. A caller that finds the queue full waits for room, so
// a flood of entries slows the game down instead of losing lines or memory. The writer hands over
// everything queued at once; when `write` returns the queue had become empty, which is when a sink
// flushes.
class LogWriterThread {
public:
    using WriteBatch = std::function<void(std::span<const QueuedLogLine> lines)>;

    static constexpr std::size_t DefaultCapacity = 1024;
    // How long the writer keeps looking for more lines after a batch before it sleeps.
    static constexpr std::chrono::milliseconds LingerTime{5};

    // `name` is the thread's name (at most 15 characters).
    LogWriterThread(const char* name, WriteBatch write, std::size_t capacity = DefaultCapacity);
    ~LogWriterThread();
    LogWriterThread(const LogWriterThread&) = delete;
    LogWriterThread& operator=(const LogWriterThread&) = delete;

    // Queues a line; waits while the queue is full. A line given after Dispose is dropped.
    void Enqueue(QueuedLogLine line);
    // Writes everything queued so far, then ends the thread; later calls do nothing. Called on the
    // writer thread itself (a crash inside a write), it only stops taking lines.
    void Dispose();

private:
    void Run();

    WriteBatch write_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable filled_;
    std::condition_variable drained_;
    std::deque<QueuedLogLine> queue_;
    bool closing_ = false;
    bool writerAsleep_ = false; // waiting without a time limit: the next line wakes it
    std::mutex joinMutex_;      // two threads disposing at once: one joins, the other waits for it
    std::thread thread_;        // last: starts once the state above exists
};

} // namespace Vinesnap::Desktop::Logging
