#pragma once

// Logging for every part of the game.
//
// Declare the messages of a class once, in a message struct of their own, and write them through
// the logger of a category:
//
//   struct ContentLog {
//       static constexpr LogMessage<std::string_view> XmlLoadFailed{
//           "XmlLoadFailed", 1, LogLevel::Error, "Could not load XML content '{FileName}'"};
//       static constexpr LogMessage<std::string_view, double> Loaded{
//           "Loaded", 2, LogLevel::Debug, "Loaded '{FileName}' in {ElapsedMs:F1} ms"};
//   };
//
//   Log::For("Content.Xml").Write(ContentLog::Loaded, path, elapsedMs);
//   Log::For("Content.Xml").Write(ContentLog::XmlLoadFailed, error, path); // with an exception
//
// Outside text (a file name, a player's input) only ever fills a placeholder; it is never the
// template. A message is filled only when its logger is enabled for its level, so a disabled
// message costs one level test.
//
// Ask `Log::For` at the point of use rather than keeping its logger in a static: the host
// installs its factory at start-up and tests install a capturing one (tests/support/log_capture.hpp),
// and a logger kept from before keeps writing to the factory it came from.
//
// Until a factory is installed every logger discards everything.

#include "core/framework/diagnostics/log_level.hpp"
#include "core/framework/diagnostics/log_message.hpp"

#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vinesnap::Framework::Diagnostics {

// One filled message as a sink receives it. The views are valid during ILogger::Write only.
struct LogEntry {
    LogLevel Level = LogLevel::Information;
    std::string_view Category;
    std::string_view Name;
    int EventId = 0;
    std::string_view Template;
    std::string_view Message;         // the filled template
    std::span<const LogField> Fields; // each placeholder with its printed value, in order
    std::string_view Exception;       // the attached failure's text, empty when none
};

// A sink for the messages of one category, made by a factory.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual bool IsEnabled(LogLevel level) const = 0;
    // Called only for enabled levels; may be called from any thread.
    virtual void Write(const LogEntry& entry) = 0;
};

// Makes the logger of a category; installed by the host with Log::set_Factory. The factory is kept
// alive as long as any logger it made is still held.
class ILoggerFactory {
public:
    virtual ~ILoggerFactory() = default;
    virtual std::unique_ptr<ILogger> CreateLogger(std::string_view category) = 0;
};

// A factory whose loggers discard everything; the factory in use until the host installs one.
class NullLoggerFactory final : public ILoggerFactory {
public:
    std::unique_ptr<ILogger> CreateLogger(std::string_view category) override;
};

// The text of a failure for the log: its type and its message.
std::string ExceptionText(const std::exception& error);

namespace Detail {
struct CachedLogger;
}

// The logger of one category, as Log::For hands it out. Cheap to copy; an empty one discards.
class Logger {
public:
    Logger() = default;
    explicit Logger(std::shared_ptr<const Detail::CachedLogger> logger) : logger_(std::move(logger)) {}

    bool IsEnabled(LogLevel level) const;
    std::string_view Category() const;

    template <class... Args>
    void Write(const LogMessage<Args...>& message, const std::type_identity_t<Args>&... args) const {
        if (!IsEnabled(message.Level())) {
            return;
        }
        const Detail::LogArg erased[] = {Detail::MakeArg<Args>(args)..., Detail::LogArg{nullptr, nullptr}};
        WriteFilled(message.Info(), std::span(erased, sizeof...(Args)), nullptr);
    }

    template <class... Args>
    void Write(const LogMessage<Args...>& message, const std::exception& error,
               const std::type_identity_t<Args>&... args) const {
        if (!IsEnabled(message.Level())) {
            return;
        }
        const Detail::LogArg erased[] = {Detail::MakeArg<Args>(args)..., Detail::LogArg{nullptr, nullptr}};
        WriteFilled(message.Info(), std::span(erased, sizeof...(Args)), &error);
    }

    // True when both handles write to the same cached logger.
    bool SameAs(const Logger& other) const { return logger_ == other.logger_; }

private:
    void WriteFilled(const LogMessageInfo& message, std::span<const Detail::LogArg> args,
                     const std::exception* error) const;

    std::shared_ptr<const Detail::CachedLogger> logger_;
};

// One logger per category name (compared exactly), made by the installed factory on first request
// and cached until the factory is replaced. Safe to use from any thread.
class Log {
public:
    static Logger For(std::string_view category);

    // Installs a factory (none: the null factory) and starts a new, empty logger cache. The host
    // does this once at start-up, before the game logs.
    static void set_Factory(std::unique_ptr<ILoggerFactory> factory);
};

} // namespace Vinesnap::Framework::Diagnostics
