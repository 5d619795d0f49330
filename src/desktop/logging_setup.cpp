/*
 * Prepares logging for one run, from the command line's level to a ready logger factory. Create
 * names the log file after the start time, makes the folder, prunes old files, writes the header
 * and only then builds the sinks, so the header precedes the run's entries. Trouble with the
 * folder or the file sink costs only the file side, and the console still works. No state is kept
 * here between calls; what the file sink needs later travels inside its error callback.
 */
#include "desktop/logging_setup.hpp"

#include "core/framework/core/app_version.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/diagnostics/log_entry_format.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "desktop/logging/device_report.hpp"
#include "desktop/logging/write_all.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>

namespace Vinesnap::Desktop {

namespace fs = std::filesystem;
using Framework::Diagnostics::LogLevel;
using Logging::DeviceReport;

// The separate form wins over the joined one wherever they stand: "--log-level=debug --log-level
// warn" gives Warning. A "--log-level" that ends the list has no value, so the joined form is
// tried next.
std::optional<LogLevel> LoggingSetup::ParseLevel(std::span<const std::string> args) {
    constexpr std::string_view Option = "--log-level";
    constexpr std::string_view Prefix = "--log-level=";
    std::optional<std::string> value;
    if (const auto found = std::find(args.begin(), args.end(), Option);
        found != args.end() && found + 1 != args.end()) {
        value = *(found + 1);
    } else if (const auto joined = std::find_if(args.begin(), args.end(),
                                                [&](const std::string& arg) { return arg.starts_with(Prefix); });
               joined != args.end()) {
        // The prefix has 12 characters, so "--log-level=debug" leaves "debug"; "--log-level="
        // leaves an empty value, which counts as none.
        value = joined->substr(Prefix.size());
    }
    if (!value || value->empty()) {
        return std::nullopt;
    }
    const std::string word = Framework::Helpers::ToLowerAscii(*value);
    if (word == "trace") {
        return LogLevel::Trace;
    }
    if (word == "debug") {
        return LogLevel::Debug;
    }
    if (word == "info") {
        return LogLevel::Information;
    }
    if (word == "warn") {
        return LogLevel::Warning;
    }
    if (word == "error") {
        return LogLevel::Error;
    }
    // The message quotes the value as typed, not the lowered word used for matching.
    throw Framework::Core::ArgumentError(
        "Unknown " + std::string(Option) + " '" + *value + "'. Expected trace, debug, info, warn or error.", "args");
}

std::unique_ptr<Logging::SinkLoggerFactory> LoggingSetup::Create(const fs::path& saveFolder,
                                                                 std::optional<LogLevel> level,
                                                                 std::chrono::system_clock::time_point startTime,
                                                                 const LoggingOptions& options) {
    const LogLevel minimum = level.value_or(LogLevel::Information);
    const fs::path logsFolder = saveFolder / LogsFolderName;
    const fs::path logFile = logsFolder / LogFileName(startTime, false);
    const bool haveFolder = TryCreateLogDirectory(logsFolder);
    // A given list is used as it is, even an empty one; the user's names are looked up only when
    // no list was set.
    std::vector<std::string> names =
        options.RedactedNames ? *options.RedactedNames : Framework::Diagnostics::LogEntryFormat::ResolveUserNames();
    const auto makeFactory = [&](bool withFile) {
        std::unique_ptr<Logging::RollingFileSink> file;
        if (withFile) {
            // The file's first failure moves the run to a file of its own, once; a second one leaves
            // the file side silent.
            auto errorHandled = std::make_shared<std::atomic<int>>(0);
            // The callback can run long after Create has returned, so it holds copies of the
            // folder and start time and shares ownership of the flag. makeFactory itself runs only
            // inside Create and may capture by reference.
            file = std::make_unique<Logging::RollingFileSink>(
                logFile,
                [errorHandled, logsFolder, startTime](const fs::path&,
                                                      const std::system_error&) -> std::optional<fs::path> {
                    // exchange returns the old value: the first failure sees 0 and goes on, later
                    // ones see 1 and get no file. Being atomic, it lets just one of two
                    // simultaneous failures through.
                    if (errorHandled->exchange(1) == 1) {
                        return std::nullopt;
                    }
                    const fs::path alternate = logsFolder / LogFileName(startTime, true);
                    WriteHeader(alternate);
                    return alternate;
                });
        }
        return std::make_unique<Logging::SinkLoggerFactory>(
            Logging::LogSinkLevels{minimum, minimum}, names,
            Logging::RedactingConsoleFormatter(options.ShouldColor, names),
            std::make_unique<Logging::ConsoleSink>(options.ConsoleOutputFd, options.ConsoleErrorFd), std::move(file));
    };
    if (haveFolder) {
        // Pruning comes before the header creates this run's file, so a new file is not counted
        // among those kept.
        PruneOldLogs(logsFolder);
        WriteHeader(logFile);
        try {
            return makeFactory(true);
        } catch (const std::system_error&) {
            // An I/O failure the sink did not take itself: the console alone.
        }
    }
    return makeFactory(false);
}

std::string LoggingSetup::LogFileName(std::chrono::system_clock::time_point time, bool withProcessId) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The stamp takes 15 characters and a terminator, with zero padding: 09:05:02 ends it as
    // 090502. Runs started within the same second get the same name unless the process id is
    // added.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = "vynx-";
    name += stamp;
    if (withProcessId) {
        name += "-" + std::to_string(getpid());
    }
    return name + ".log";
}

std::string LoggingSetup::ComposeHeader() {
    return "Vinesnap\r\nRelease version\r\nVersion: " + Framework::Core::AppVersion::get_Version() +
           "\r\nOS: " + DeviceReport::OperatingSystem() + "\r\nCPU: " + DeviceReport::Processor() +
           "\r\nRAM: " + DeviceReport::Memory();
}

void LoggingSetup::WriteHeader(const fs::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    // A file that another run holds is that run's: its header is already there.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        Logging::WriteAll(fd, ComposeHeader() + "\r\n");
    }
    // Closing the only descriptor of this open also drops the lock.
    close(fd);
}

void LoggingSetup::PruneOldLogs(const fs::path& logsFolder) {
    struct LogFile {
        fs::path Path;
        fs::file_time_type Written;
    };
    std::vector<LogFile> files;
    std::error_code error;
    fs::directory_iterator entries(logsFolder, error);
    if (error) {
        return;
    }
    for (const fs::directory_entry& entry : entries) {
        std::error_code ignored;
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ignored) || !name.starts_with("vynx-") || !name.ends_with(".log") ||
            name.size() < std::string_view("vynx-.log").size()) {
            continue;
        }
        // A file whose time cannot be read, perhaps because it has just vanished, is left out of
        // both the count and the deletion.
        const fs::file_time_type written = entry.last_write_time(ignored);
        if (ignored) {
            continue;
        }
        files.push_back(LogFile{entry.path(), written});
    }
    // Newest first, so everything from index KeptLogFiles on is surplus: of 12 files, those at 9,
    // 10 and 11 go.
    std::sort(files.begin(), files.end(), [](const LogFile& a, const LogFile& b) { return a.Written > b.Written; });
    for (std::size_t i = KeptLogFiles; i < files.size(); ++i) {
        std::error_code ignored;
        fs::remove(files[i].Path, ignored);
    }
}

bool LoggingSetup::TryCreateLogDirectory(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // The result of this check decides, not the creation's error: a folder that was already there
    // passes, a plain file of that name does not.
    return fs::is_directory(folder, error);
}

std::string LoggingSetup::FormatEntry(const Framework::Diagnostics::LogEntry& entry,
                                      const std::vector<std::string>& redactedNames) {
    // The time is taken here, so the line shows when the entry was formatted.
    return Framework::Diagnostics::LogEntryFormat::ComposeAt(
        std::chrono::system_clock::now(), entry.Level, entry.Category, entry.Message, entry.Exception, redactedNames);
}

} // namespace Vinesnap::Desktop
