/*
 * Turns a log entry into the console's line and tints its level tag when that is wanted. Write
 * composes the text with the redacted names and passes it to Finish, which asks the colour
 * predicate and then either calls ColorLevel or leaves the line alone. A caller that already holds
 * a composed line can start at Finish. The default predicate looks at NO_COLOR and the two
 * standard streams; the constructor takes another in its place.
 */
#include "desktop/logging/redacting_console_formatter.hpp"

#include "core/framework/diagnostics/log_entry_format.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace Vinesnap::Desktop::Logging {

using Framework::Diagnostics::LogEntry;
using Framework::Diagnostics::LogEntryFormat;
using Framework::Diagnostics::LogLevel;

namespace {

constexpr std::string_view Bold = "\x1b[1m";
// Ends foreground, background and bold, the three things Bold and LevelColor can change, so the
// text after the tag looks plain again.
constexpr std::string_view Reset = "\x1b[39m\x1b[49m\x1b[22m";

std::string_view LevelColor(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
    case LogLevel::Debug:
        return "\x1b[37m";
    case LogLevel::Information:
        return "\x1b[32m";
    case LogLevel::Warning:
        return "\x1b[33m";
    case LogLevel::Error:
        return "\x1b[41m\x1b[30m";
    case LogLevel::Critical:
        return "\x1b[41m\x1b[37m";
    }
    return "\x1b[39m";
}

} // namespace

RedactingConsoleFormatter::RedactingConsoleFormatter()
    : RedactingConsoleFormatter(nullptr, LogEntryFormat::ResolveUserNames()) {}

// A null predicate falls back to ShouldColor, which is overloaded: the cast picks the one-argument
// form.
RedactingConsoleFormatter::RedactingConsoleFormatter(ColorPredicate shouldColor, std::vector<std::string> redactedNames)
    : shouldColor_(shouldColor != nullptr ? shouldColor : static_cast<ColorPredicate>(&ShouldColor)),
      redactedNames_(std::move(redactedNames)) {}

void RedactingConsoleFormatter::Write(const LogEntry& entry, std::string& out) const {
    std::string line = LogEntryFormat::ComposeAt(std::chrono::system_clock::now(), entry.Level, entry.Category,
                                                 entry.Message, entry.Exception, redactedNames_);
    out += Finish(entry.Level, std::move(line));
    out += '\n';
}

std::string RedactingConsoleFormatter::Finish(LogLevel level, std::string line) const {
    return shouldColor_(level) ? ColorLevel(line, level) : line;
}

std::string RedactingConsoleFormatter::ColorLevel(std::string_view line, LogLevel level) {
    std::string tag = "[";
    tag += Framework::Diagnostics::LogLevelName(level);
    tag += ']';
    const std::size_t at = line.find(tag);
    if (at == std::string_view::npos) {
        return std::string(line);
    }
    const std::string_view color = LevelColor(level);
    std::string colored;
    // The tag is already counted in line.size(), so only the escape sequences add to the length.
    colored.reserve(line.size() + Bold.size() + color.size() + Reset.size());
    colored.append(line.substr(0, at));
    colored.append(Bold);
    colored.append(color);
    colored.append(tag);
    colored.append(Reset);
    colored.append(line.substr(at + tag.size()));
    return colored;
}

bool RedactingConsoleFormatter::ShouldColor(LogLevel level) {
    return ShouldColor(level, NoColorSwitch(), isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1);
}

bool RedactingConsoleFormatter::ShouldColor(LogLevel level, bool noColor, bool outputIsTerminal, bool errorIsTerminal) {
    if (noColor) {
        return false;
    }
    // With output piped and errors on a terminal, a Warning stays plain while an Error is
    // coloured.
    return level < LogLevel::Error ? outputIsTerminal : errorIsTerminal;
}

bool RedactingConsoleFormatter::NoColorRequested(const char* value) {
    return value != nullptr && *value != '\0';
}

bool RedactingConsoleFormatter::NoColorSwitch() {
    // The static is initialised once, even when several threads arrive together.
    static const bool noColor = NoColorRequested(std::getenv("NO_COLOR"));
    return noColor;
}

} // namespace Vinesnap::Desktop::Logging
