#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop {

// The process entry: the OpenGL probe child, an early exit on a command-line error, the headless
// run of a fixed number of ticks, or the windowed run. Command-line errors are written to `err`
// before any log file, window or audio device exists.
class Program {
public:
    static constexpr int HeadlessTicks = 600;
    static constexpr float TickMilliseconds = 16;
    static constexpr int HeadlessWidth = 2560;
    static constexpr int HeadlessHeight = 1440;

    Program() = delete;

    // The arguments without the program's own path; answers the exit code.
    static int Main(std::span<const std::string> args, std::ostream& out, std::ostream& err);

    // The headless run: 600 ticks of 16 ms at 2560 x 1440 with the headless asset platform, no
    // audio and no platform services, then the summary line on `out`. 1 when a playtest level was
    // given and the game screen was not reached, else 0. A failure that leaves the run (a damaged
    // install among them) ends it as a windowed crash ends: its Critical line, here on `err`, and
    // the crash status, without a summary.
    static int RunHeadless(std::ostream& out, std::ostream& err);

    // The windowed run through the desktop host, after the log level is read (an unknown level is
    // one line on `err` and 1): log files, crash handlers, the playtest lines (with the handshake
    // line announced before), the preference store's start-up notes, the host. 0 when the host
    // returned; 1 without a display (NoDisplayLine); a failure that leaves the run takes the crash
    // path and ends the process.
    static int RunWindowed(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                           const std::optional<std::string>& handshake);

    // The one line on `err` (exit code 1, no crash report) of a windowed run without a display:
    // the problem and the way to run without a window.
    static std::string NoDisplayLine(std::string_view problem);
};

} // namespace Vinesnap::Desktop
