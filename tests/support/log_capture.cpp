/*
 * Collects log entries in memory by installing a logger factory of its own. The capture, the
 * factory and its loggers share one buffer through shared pointers, so a logger that outlives the
 * capture still writes to valid memory. A mutex guards the buffer, and the query methods work on a
 * copy of its entries.
 */
#include "support/log_capture.hpp"

namespace Vinesnap::Testing {

using Framework::Diagnostics::ILogger;
using Framework::Diagnostics::ILoggerFactory;
using Framework::Diagnostics::Log;
using Framework::Diagnostics::LogEntry;
using Framework::Diagnostics::LogLevel;

namespace {

class CapturingLogger final : public ILogger {
public:
    CapturingLogger(std::shared_ptr<LogCapture::Buffer> buffer, LogLevel minimum)
        : buffer_(std::move(buffer)), minimum_(minimum) {}

    bool IsEnabled(LogLevel level) const override { return level >= minimum_; }

    void Write(const LogEntry& entry) override {
        // The entry is copied into strings of its own before the lock is taken, so the lock covers
        // only the append.
        CapturedLogEntry copy;
        copy.Level = entry.Level;
        copy.Category = std::string(entry.Category);
        copy.Name = std::string(entry.Name);
        copy.EventId = entry.EventId;
        copy.Template = std::string(entry.Template);
        copy.Message = std::string(entry.Message);
        for (const auto& field : entry.Fields) {
            // emplace keeps the first value if a field name occurs twice.
            copy.Fields.emplace(std::string(field.Name), std::string(field.Value));
        }
        copy.Exception = std::string(entry.Exception);
        std::lock_guard guard(buffer_->Lock);
        buffer_->Entries.push_back(std::move(copy));
    }

private:
    std::shared_ptr<LogCapture::Buffer> buffer_;
    LogLevel minimum_;
};

class CapturingLoggerFactory final : public ILoggerFactory {
public:
    CapturingLoggerFactory(std::shared_ptr<LogCapture::Buffer> buffer, LogLevel minimum)
        : buffer_(std::move(buffer)), minimum_(minimum) {}

    // The category is ignored here, since each entry carries its own.
    std::unique_ptr<ILogger> CreateLogger(std::string_view) override {
        return std::make_unique<CapturingLogger>(buffer_, minimum_);
    }

private:
    std::shared_ptr<LogCapture::Buffer> buffer_;
    LogLevel minimum_;
};

} // namespace

std::string CapturedLogEntry::Field(std::string_view name) const {
    const auto found = Fields.find(name);
    return found != Fields.end() ? found->second : std::string();
}

LogCapture::LogCapture(LogLevel minimum) : buffer_(std::make_shared<Buffer>()) {
    Log::set_Factory(std::make_unique<CapturingLoggerFactory>(buffer_, minimum));
}

LogCapture::~LogCapture() {
    // Clears the factory instead of restoring an earlier one, so the end of an inner capture also
    // ends an outer one.
    Log::set_Factory(nullptr);
}

std::vector<CapturedLogEntry> LogCapture::Entries() const {
    // The returned copy lets callers loop over the entries without holding the lock while other
    // threads log.
    std::lock_guard guard(buffer_->Lock);
    return buffer_->Entries;
}

std::vector<CapturedLogEntry> LogCapture::WithName(std::string_view name) const {
    std::vector<CapturedLogEntry> found;
    for (CapturedLogEntry& entry : Entries()) {
        if (entry.Name == name) {
            // Moves out of the temporary copy that Entries returned; the buffer keeps its entries.
            found.push_back(std::move(entry));
        }
    }
    return found;
}

std::size_t LogCapture::Count(std::string_view name) const {
    return WithName(name).size();
}

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> messages;
    for (CapturedLogEntry& entry : Entries()) {
        // This too takes the text from the copy, so a second call returns the same messages.
        messages.push_back(std::move(entry.Message));
    }
    return messages;
}

void LogCapture::Clear() {
    std::lock_guard guard(buffer_->Lock);
    buffer_->Entries.clear();
}

} // namespace Vinesnap::Testing
