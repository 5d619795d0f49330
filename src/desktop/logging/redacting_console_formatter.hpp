#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Desktop::Logging {

// The console's form of a log entry: exactly the log file's line (user names already removed),
// with the level tag set bold and coloured when the stream the line goes to is a terminal and the
// user did not ask for plain output (NO_COLOR). The console sink picks it by its name.
class RedactingConsoleFormatter {
public:
    static constexpr std::string_view Name = "vynx";
    using ColorPredicate = bool (*)(Framework::Diagnostics::LogLevel level);

    // With the process's own colour decision and the names to redact of this process.
    RedactingConsoleFormatter();
    RedactingConsoleFormatter(ColorPredicate shouldColor, std::vector<std::string> redactedNames);

    // Appends the entry's line and a line end to `out`. Keeps no changing state: any thread.
    void Write(const Framework::Diagnostics::LogEntry& entry, std::string& out) const;
    // The console's text (no line end) for a line already composed for the log file.
    std::string Finish(Framework::Diagnostics::LogLevel level, std::string line) const;

    // The line with the first "[<Level>]" bold and in the level's colour; unchanged without one.
    static std::string ColorLevel(std::string_view line, Framework::Diagnostics::LogLevel level);
    // Whether a line of the level is coloured: never with NO_COLOR; below Error when standard
    // output is a terminal, from Error up when standard error is.
    static bool ShouldColor(Framework::Diagnostics::LogLevel level);
    // The same from its inputs.
    static bool ShouldColor(Framework::Diagnostics::LogLevel level, bool noColor, bool outputIsTerminal,
                            bool errorIsTerminal);
    // NO_COLOR's value (none when unset) asks for plain output when it is not empty.
    static bool NoColorRequested(const char* value);
    // NO_COLOR as it was when the formatter was first used; never read again.
    static bool NoColorSwitch();

private:
    ColorPredicate shouldColor_;
    std::vector<std::string> redactedNames_;
};

} // namespace Vinesnap::Desktop::Logging
