#pragma once

#include "core/framework/diagnostics/log_level.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Diagnostics {

// The text of one log line as the host's console and file sinks write it, with every form of the
// player's user name removed (log files get attached to bug reports).
class LogEntryFormat {
public:
    static constexpr std::string_view RedactedName = "[redactedUsername]";

    // "2026-01-31T14:05:09.1234567+01:00 [Warning] Category message", then CR LF and the
    // exception's text when one is given (empty: none); redacted as a whole.
    static std::string Compose(LogLevel level, std::string_view category, std::string_view message,
                               std::string_view exception = {});
    // The same at a given time (Compose uses the current time).
    static std::string ComposeAt(std::chrono::system_clock::time_point time, LogLevel level, std::string_view category,
                                 std::string_view message, std::string_view exception = {});
    // The same with the names to redact given (a sink set up with its own list, a test that must
    // not depend on the account it runs under).
    static std::string ComposeAt(std::chrono::system_clock::time_point time, LogLevel level, std::string_view category,
                                 std::string_view message, std::string_view exception,
                                 const std::vector<std::string>& names);

    // Every occurrence of each name of ResolveUserNames(), ignoring case, replaced by RedactedName
    // where it stands on its own: a whole path component or word, with no name character (letter,
    // digit, "_" or a byte of a UTF-8 sequence) right before or after it.
    static std::string Redact(std::string_view text);
    // The same with a given list of names, applied in order.
    static std::string Redact(std::string_view text, const std::vector<std::string>& names);

    // The names to redact for this process, worked out once on first use; empty when that fails.
    static const std::vector<std::string>& ResolveUserNames();
    // The names to redact for a user name and a profile folder: both names (at least 3 characters,
    // not blank, no repeats ignoring case), the 6-character short form "abcdef~" of each name longer
    // than 8 characters, longest first.
    static std::vector<std::string> ResolveUserNames(const std::optional<std::string>& userName,
                                                     const std::optional<std::string>& profilePath);

    // The last component of a folder path, trailing "\" and "/" ignored; none for none or "".
    static std::optional<std::string> LeafOf(const std::optional<std::string>& path);
};

} // namespace Vinesnap::Framework::Diagnostics
