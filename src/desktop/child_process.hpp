#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::Desktop {

// A program to start: its path (not looked up in PATH) and its arguments, without the program
// name itself.
struct ChildCommand {
    std::string Path;
    std::vector<std::string> Arguments;
    // "NAME=value" entries: the child's whole environment; none: this process's.
    std::optional<std::vector<std::string>> Environment;
};

struct ChildLimits {
    std::chrono::milliseconds Finish{15000};   // for the child to end
    std::chrono::milliseconds AfterKill{2000}; // for a killed child to be reaped
    std::chrono::milliseconds Readers{1000};   // for the output to be read after the end
    std::size_t ChunkSize = 512;
    std::size_t Cap = 2048; // characters kept per stream; the rest is read and dropped
};

struct ChildResult {
    bool TimedOut = false; // killed after the finish limit
    int ExitCode = 0;      // 128 + the signal for a child ended by a signal
    std::string Output;
    std::string Error;
    bool OutputComplete = false; // the stream was read to its end
    bool ErrorComplete = false;
};

// Runs a child process directly (no shell): standard input from /dev/null, standard output and
// standard error to pipes drained in the background so the child never blocks on them, every
// other descriptor closed in the child. A child that outlives the finish limit is killed (that pid
// only) and reaped; the parent never leaves it running.
class ChildProcess {
public:
    ChildProcess() = delete;

    // Throws std::system_error when the child cannot be started.
    static ChildResult Run(const ChildCommand& command, const ChildLimits& limits);
};

} // namespace Vinesnap::Desktop
