#pragma once

#include "desktop/logging/log_writer_thread.hpp"

#include <unistd.h>

#include <string>

namespace Vinesnap::Desktop::Logging {

// The console side of the log: finished lines go, in the order they were given, to standard
// output or (Error and above) to standard error, written by a thread of its own so that a slow
// terminal never holds the game up unless a thousand lines are waiting.
class ConsoleSink {
public:
    explicit ConsoleSink(int outputFd = STDOUT_FILENO, int errorFd = STDERR_FILENO);

    // `text` without its line end.
    void Enqueue(std::string text, bool toError);
    // Writes what is queued and stops; later lines are dropped.
    void Dispose();

private:
    void WriteBatch(std::span<const QueuedLogLine> lines);

    const int outputFd_;
    const int errorFd_;
    LogWriterThread writer_; // last: its thread uses the descriptors above
};

} // namespace Vinesnap::Desktop::Logging
