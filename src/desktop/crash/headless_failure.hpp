#pragma once

#include <exception>
#include <ostream>
#include <string>

namespace Vinesnap::Desktop::Crash {

// How a headless run ends when a failure escapes it. A headless run keeps no log, so the crash
// path's last Critical line (the same line a windowed run writes, with the failure's text) goes to
// standard error, and the process ends with the crash status instead of an abort.
class HeadlessFailure {
public:
    HeadlessFailure() = delete;

    // The Critical line of the failure (none: no value was thrown), without a line end.
    static std::string CriticalLine(const std::exception_ptr& failure);

    // Writes the line to `err` and answers CrashHandlers::ExitCode.
    static int Report(const std::exception_ptr& failure, std::ostream& err);

    // While it lives, a failure that escapes a thread of ours or reaches std::terminate writes its
    // line to `err` and ends the process with the crash status; the previous handlers come back
    // afterwards.
    class Guard {
    public:
        explicit Guard(std::ostream& err);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::terminate_handler previous_;
    };
};

} // namespace Vinesnap::Desktop::Crash
