#pragma once

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/log_level.hpp"
#include "desktop/logging/redacting_console_formatter.hpp"
#include "desktop/logging/sink_logger_factory.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vinesnap::Desktop {

// What a run's log set-up may differ in besides its folder and level (tests: another console,
// names to redact that do not depend on the account, a fixed colour decision).
struct LoggingOptions {
    // None: the names of this process's user.
    std::optional<std::vector<std::string>> RedactedNames;
    int ConsoleOutputFd = STDOUT_FILENO;
    int ConsoleErrorFd = STDERR_FILENO;
    // None: colour when the line's stream is a terminal and NO_COLOR is not set.
    Logging::RedactingConsoleFormatter::ColorPredicate ShouldColor = nullptr;
};

// The log set-up of a windowed run: the minimum level from "--log-level", the run's log file in the
// save folder's "logs" folder with a header that describes the program and the machine, pruning of
// old files, and the logger factory that writes to the console and to that file.
class LoggingSetup {
public:
    static constexpr std::string_view LogsFolderName = "logs";
    // Old log files kept when a run starts; the run's own file makes one more.
    static constexpr int KeptLogFiles = 9;

    LoggingSetup() = delete;

    // "--log-level" followed by a value, else the first "--log-level=<value>"; none without a value
    // (the default, Information, applies). Throws Framework::Core::ArgumentError "Unknown
    // --log-level '<value>'. Expected trace, debug, info, warn or error." for any other word.
    static std::optional<Framework::Diagnostics::LogLevel> ParseLevel(std::span<const std::string> args);

    // The factory of the run started at `startTime` (local time): console and, when the logs folder
    // can be made, the log file; never fails for reasons of the file system.
    static std::unique_ptr<Logging::SinkLoggerFactory> Create(const std::filesystem::path& saveFolder,
                                                              std::optional<Framework::Diagnostics::LogLevel> level,
                                                              std::chrono::system_clock::time_point startTime,
                                                              const LoggingOptions& options = {});

    // "vynx-<yyyyMMdd-HHmmss>.log" in local time, or "vynx-<yyyyMMdd-HHmmss>-<pid>.log".
    static std::string LogFileName(std::chrono::system_clock::time_point time, bool withProcessId);
    // The six header lines joined with CR LF, without a line end after the last.
    static std::string ComposeHeader();
    // Appends the header and CR LF to the file, making it; a failure is ignored.
    static void WriteHeader(const std::filesystem::path& path);
    // Deletes all but the newest KeptLogFiles files "vynx-*.log" of the folder (by last write).
    static void PruneOldLogs(const std::filesystem::path& logsFolder);
    // Makes the folder and its parents; true when it exists afterwards.
    static bool TryCreateLogDirectory(const std::filesystem::path& folder);
    // The file's line of an entry.
    static std::string FormatEntry(const Framework::Diagnostics::LogEntry& entry,
                                   const std::vector<std::string>& redactedNames);
};

} // namespace Vinesnap::Desktop
