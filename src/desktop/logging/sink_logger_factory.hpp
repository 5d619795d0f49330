#pragma once

#include "core/framework/diagnostics/log.hpp"
#include "desktop/logging/console_sink.hpp"
#include "desktop/logging/redacting_console_formatter.hpp"
#include "desktop/logging/rolling_file_sink.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Logging {

struct LogSinkLevels {
    Framework::Diagnostics::LogLevel Console = Framework::Diagnostics::LogLevel::Information;
    Framework::Diagnostics::LogLevel File = Framework::Diagnostics::LogLevel::Information;
};

// The logger factory of a windowed run: every entry is composed once on the thread that logs
// (time, level, category, message and failure, user names removed) and handed to the console sink
// and, when there is one, the file sink, each behind its own minimum level.
//
// The entry owns the factory and installs a Share() of it with Log::set_Factory; Dispose (the end
// of the run, or the crash path) flushes and closes both sinks, after which every logger it made
// drops what it is given.
class SinkLoggerFactory final : public Framework::Diagnostics::ILoggerFactory {
public:
    SinkLoggerFactory(LogSinkLevels levels, std::vector<std::string> redactedNames, RedactingConsoleFormatter formatter,
                      std::unique_ptr<ConsoleSink> console, std::unique_ptr<RollingFileSink> file);
    ~SinkLoggerFactory() override;
    SinkLoggerFactory(const SinkLoggerFactory&) = delete;
    SinkLoggerFactory& operator=(const SinkLoggerFactory&) = delete;

    std::unique_ptr<Framework::Diagnostics::ILogger> CreateLogger(std::string_view category) override;

    // A factory on the same sinks, for Log::set_Factory.
    std::unique_ptr<Framework::Diagnostics::ILoggerFactory> Share() const;
    // Writes what the sinks hold and closes them; once only, from any thread.
    void Dispose();

    bool HasFileSink() const;
    // The lowest level either sink takes.
    Framework::Diagnostics::LogLevel Minimum() const;

    struct Sinks;

private:
    explicit SinkLoggerFactory(std::shared_ptr<Sinks> sinks, bool owner);

    std::shared_ptr<Sinks> sinks_;
    bool owner_ = true; // a Share() leaves the sinks to the factory it came from
};

} // namespace Vinesnap::Desktop::Logging
