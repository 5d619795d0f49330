#pragma once

#include "desktop/logging/log_writer_thread.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace Vinesnap::Desktop::Logging {

struct RollingFileSinkSettings {
    // A file longer than this is rolled over before the next line.
    std::int64_t SizeLimit = 1048576;
    // Numbered files kept beside the current one: "<name>1.log" to "<name>3.log".
    int RolledFiles = 3;
    std::size_t QueueCapacity = LogWriterThread::DefaultCapacity;
};

// Asked when the file cannot be opened or written: the failing file and why. A path switches the
// sink to that file; none leaves it silent for the rest of the run.
using LogFileErrorCallback = std::function<std::optional<std::filesystem::path>(const std::filesystem::path& file,
                                                                                const std::system_error& error)>;

// The run's log file. Lines are queued by whoever logs and written in order by a thread of the
// sink's own, one line end after each; the file is written through whenever the queue runs empty.
//
// The file is opened for appending (so a header written before stays at the top) and locked
// against a second run that would pick the same name: that run's open fails and its callback
// moves it to a file of its own. A file grown past the size limit is renamed to the next rolling
// number (2, 3, 1, 2 ... over a run; the first roll-over fills number 2) and a fresh, empty file
// takes its name.
class RollingFileSink {
public:
    // Opens the file now, on the calling thread; a failure goes to the callback at once.
    RollingFileSink(std::filesystem::path path, LogFileErrorCallback onError, RollingFileSinkSettings settings = {});
    ~RollingFileSink();
    RollingFileSink(const RollingFileSink&) = delete;
    RollingFileSink& operator=(const RollingFileSink&) = delete;

    // `line` without its line end.
    void Enqueue(std::string line);
    // Writes what is queued, closes the file and stops; later lines are dropped.
    void Dispose();

    // "<file without .log><number>.log".
    static std::filesystem::path RolledName(const std::filesystem::path& file, int number);

private:
    // Opens `path_` (asking the callback for another file as long as it gives one); false when
    // the sink has no file any more.
    bool Open();
    void Close();
    void WriteBatch(std::span<const QueuedLogLine> lines);
    // Writes the pending bytes; a failure moves them to the callback's file when it names one.
    void Flush(std::string& pending);
    void RollOver();
    bool Fail(const std::system_error& error);

    std::filesystem::path path_;
    LogFileErrorCallback onError_;
    const RollingFileSinkSettings settings_;
    int fd_ = -1;
    bool dead_ = false;
    std::int64_t size_ = 0; // of the open file, the pending bytes included
    int rollingCounter_ = 0;
    LogWriterThread writer_; // last: its thread uses everything above
};

} // namespace Vinesnap::Desktop::Logging
