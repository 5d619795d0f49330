/*
 * Makes loggers that all write to one shared pair of sinks. A logger's Write checks the levels,
 * composes the line on the calling thread and queues it for the file, the console or both. The
 * factory, its shares and its loggers hold the same Sinks object, so it lives until the last of
 * them is gone. Dispose closes the sinks but does not free them, and loggers still in use then
 * turn entries away.
 */
#include "desktop/logging/sink_logger_factory.hpp"

#include "desktop/logging_setup.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace Vinesnap::Desktop::Logging {

using Framework::Diagnostics::ILogger;
using Framework::Diagnostics::LogEntry;
using Framework::Diagnostics::LogLevel;

struct SinkLoggerFactory::Sinks {
    LogSinkLevels Levels;
    std::vector<std::string> RedactedNames;
    RedactingConsoleFormatter Formatter;
    std::unique_ptr<ConsoleSink> Console;
    std::unique_ptr<RollingFileSink> File;
    std::atomic<bool> Disposed{false};
    std::once_flag DisposeOnce;

    // A file level without a file sink is ignored: Console at Warning and File at Debug give Debug
    // with a file, Warning without.
    LogLevel Minimum() const { return File ? std::min(Levels.Console, Levels.File) : Levels.Console; }
};

namespace {

class SinkLogger final : public ILogger {
public:
    SinkLogger(std::shared_ptr<SinkLoggerFactory::Sinks> sinks) : sinks_(std::move(sinks)) {}

    bool IsEnabled(LogLevel level) const override {
        return !sinks_->Disposed.load(std::memory_order_relaxed) && level >= sinks_->Minimum();
    }

    void Write(const LogEntry& entry) override {
        SinkLoggerFactory::Sinks& sinks = *sinks_;
        // Dispose may still begin right after this check; the sink objects stay alive through
        // sinks_, and the file sink drops a line that comes too late.
        if (sinks.Disposed.load(std::memory_order_acquire)) {
            return;
        }
        const bool toFile = sinks.File && entry.Level >= sinks.Levels.File;
        const bool toConsole = sinks.Console && entry.Level >= sinks.Levels.Console;
        if (!toFile && !toConsole) {
            return;
        }
        // One composition serves both sinks: the console shows exactly the file's line.
        std::string line = LoggingSetup::FormatEntry(entry, sinks.RedactedNames);
        // The file gets a copy here because the console branch below moves the line away. With one
        // sink only, nothing is copied.
        if (toFile && toConsole) {
            sinks.File->Enqueue(line);
        }
        if (toConsole) {
            sinks.Console->Enqueue(sinks.Formatter.Finish(entry.Level, std::move(line)),
                                   entry.Level >= LogLevel::Error);
        } else {
            sinks.File->Enqueue(std::move(line));
        }
    }

private:
    std::shared_ptr<SinkLoggerFactory::Sinks> sinks_;
};

} // namespace

SinkLoggerFactory::SinkLoggerFactory(LogSinkLevels levels, std::vector<std::string> redactedNames,
                                     RedactingConsoleFormatter formatter, std::unique_ptr<ConsoleSink> console,
                                     std::unique_ptr<RollingFileSink> file)
    : sinks_(std::make_shared<Sinks>()) {
    sinks_->Levels = levels;
    sinks_->RedactedNames = std::move(redactedNames);
    sinks_->Formatter = std::move(formatter);
    sinks_->Console = std::move(console);
    sinks_->File = std::move(file);
}

SinkLoggerFactory::SinkLoggerFactory(std::shared_ptr<Sinks> sinks, bool owner)
    : sinks_(std::move(sinks)), owner_(owner) {}

SinkLoggerFactory::~SinkLoggerFactory() {
    if (owner_) {
        Dispose();
    }
}

// The category is not needed here, as each entry carries its own.
std::unique_ptr<ILogger> SinkLoggerFactory::CreateLogger(std::string_view) {
    return std::make_unique<SinkLogger>(sinks_);
}

std::unique_ptr<Framework::Diagnostics::ILoggerFactory> SinkLoggerFactory::Share() const {
    // The constructor used is private, which std::make_unique could not call.
    return std::unique_ptr<SinkLoggerFactory>(new SinkLoggerFactory(sinks_, false));
}

void SinkLoggerFactory::Dispose() {
    Sinks& sinks = *sinks_;
    // A second caller waits here until the first has closed both sinks. The flag is set first, so
    // that loggers stop adding lines while the queues drain.
    std::call_once(sinks.DisposeOnce, [&sinks] {
        sinks.Disposed.store(true, std::memory_order_release);
        if (sinks.File) {
            sinks.File->Dispose();
        }
        if (sinks.Console) {
            sinks.Console->Dispose();
        }
    });
}

bool SinkLoggerFactory::HasFileSink() const {
    return sinks_->File != nullptr;
}

LogLevel SinkLoggerFactory::Minimum() const {
    return sinks_->Minimum();
}

} // namespace Vinesnap::Desktop::Logging
