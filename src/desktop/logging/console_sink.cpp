#include "desktop/logging/console_sink.hpp"

#include "desktop/logging/write_all.hpp"

namespace Vinesnap::Desktop::Logging {

ConsoleSink::ConsoleSink(int outputFd, int errorFd)
    : outputFd_(outputFd), errorFd_(errorFd),
      writer_("vynx-console", [this](std::span<const QueuedLogLine> lines) { WriteBatch(lines); }) {}

void ConsoleSink::Enqueue(std::string text, bool toError) {
    writer_.Enqueue(QueuedLogLine{std::move(text), toError});
}

void ConsoleSink::Dispose() {
    writer_.Dispose();
}

// A console that has gone away (a closed pipe) takes nothing more; that is no reason to stop.
void ConsoleSink::WriteBatch(std::span<const QueuedLogLine> lines) {
    // Neighbouring lines of one stream go out in one write; the order across streams is kept.
    std::string pending;
    bool pendingToError = false;
    for (const QueuedLogLine& line : lines) {
        if (!pending.empty() && line.ToError != pendingToError) {
            WriteAll(pendingToError ? errorFd_ : outputFd_, pending);
            pending.clear();
        }
        pendingToError = line.ToError;
        pending += line.Text;
        pending += '\n';
    }
    if (!pending.empty()) {
        WriteAll(pendingToError ? errorFd_ : outputFd_, pending);
    }
}

} // namespace Vinesnap::Desktop::Logging
