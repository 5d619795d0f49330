/*
 * Builds the text of a log line and removes the player's user names from it. The Compose forms
 * lead to the ComposeAt that takes a list of names, which joins the parts and passes the finished
 * line through Redact, so the category and the exception text are covered as well as the message.
 * Unless the caller gives a list, the names come from ResolveUserNames, which reads the account
 * database and the environment once and keeps the result for the process.
 */
#include "core/framework/diagnostics/log_entry_format.hpp"

#include "core/framework/helpers/ascii_text.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Vinesnap::Framework::Diagnostics {

using Helpers::EqualsIgnoringCase;
using Helpers::FindIgnoringCase;
using Helpers::IsBlank;

namespace {

// Copies the value, since a later change to the environment may overwrite the storage getenv
// points to. A variable that is set but empty counts as present.
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string TimeStamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Rounds down, not towards zero, so the fraction stays non-negative before 1970 too: -0.3 s
    // becomes second -1 plus 0.7 s.
    const auto seconds = floor<std::chrono::seconds>(time);
    const std::time_t whole = system_clock::to_time_t(seconds);
    const long long fraction = duration_cast<nanoseconds>(time - seconds).count() / 100; // 100 ns units
    std::tm local{};
    localtime_r(&whole, &local);
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so the minutes are taken from the absolute offset: -12600 s
    // gives 210 minutes, printed as "-03:30".
    const int offsetMinutes = static_cast<int>((offset < 0 ? -offset : offset) / 60 % (24 * 60));
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, fraction,
                  offset < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
    return buffer;
}

// A character that continues a name: an ASCII letter or digit, "_", or a byte of a UTF-8
// sequence (a name in another script is one word too).
bool IsNameCharacter(char c) {
    // Where char is signed, bytes from 0x80 up are negative, and the comparison below would miss
    // them without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

std::string LogEntryFormat::Compose(LogLevel level, std::string_view category, std::string_view message,
                                    std::string_view exception) {
    return ComposeAt(std::chrono::system_clock::now(), level, category, message, exception);
}

std::string LogEntryFormat::ComposeAt(std::chrono::system_clock::time_point time, LogLevel level,
                                      std::string_view category, std::string_view message, std::string_view exception) {
    return ComposeAt(time, level, category, message, exception, ResolveUserNames());
}

std::string LogEntryFormat::ComposeAt(std::chrono::system_clock::time_point time, LogLevel level,
                                      std::string_view category, std::string_view message, std::string_view exception,
                                      const std::vector<std::string>& names) {
    std::string line = TimeStamp(time);
    line += " [";
    line += LogLevelName(level);
    line += "] ";
    line += category;
    line += ' ';
    line += message;
    if (!exception.empty()) {
        // The line break is no name character, so a name that opens the exception text still
        // counts as standing alone.
        line += "\r\n";
        line += exception;
    }
    return Redact(line, names);
}

std::string LogEntryFormat::Redact(std::string_view text) {
    return Redact(text, ResolveUserNames());
}

// Makes one pass per name, each over the result of the pass before, so the order of the list
// matters.
std::string LogEntryFormat::Redact(std::string_view text, const std::vector<std::string>& names) {
    std::string result(text);
    for (const std::string& name : names) {
        if (name.empty()) {
            continue;
        }
        // Only where the name stands on its own (a path component, a word): a user "root" leaves
        // "RootController" and "rootless" alone. An edge of the name that is no name character
        // itself (the "~" of a short form) needs nothing beside it.
        const bool needBefore = IsNameCharacter(name.front());
        const bool needAfter = IsNameCharacter(name.back());
        const auto standsAlone = [&](std::size_t at) {
            const std::size_t end = at + name.size();
            return (!needBefore || at == 0 || !IsNameCharacter(result[at - 1])) &&
                   (!needAfter || end == result.size() || !IsNameCharacter(result[end]));
        };
        // The result is built aside so that offsets into the searched text stay valid. With the
        // name "ann", "/home/Ann/ann2" hits at 6, which is replaced and moves `from` to 9; the hit
        // at 10 is followed by "2" and is refused, and the tail "/ann2" is copied unchanged.
        std::string replaced;
        std::size_t from = 0;
        bool any = false;
        for (std::size_t hit = FindIgnoringCase(result, name, 0); hit != std::string_view::npos;
             hit = FindIgnoringCase(result, name, hit + 1)) {
            // The search advances by one character, so a hit can begin inside a stretch already
            // replaced; those lie before `from` and are skipped.
            if (hit < from || !standsAlone(hit)) {
                continue;
            }
            replaced.append(result, from, hit - from);
            replaced += RedactedName;
            from = hit + name.size();
            any = true;
        }
        if (any) {
            replaced.append(result, from, std::string::npos);
            result = std::move(replaced);
        }
    }
    return result;
}

const std::vector<std::string>& LogEntryFormat::ResolveUserNames() {
    // The catch belongs inside the initializer: an exception leaving it would reach the caller and
    // make the next call try again. Caught here, a failure settles on the empty list. Later
    // changes to the environment are not seen.
    static const std::vector<std::string> names = [] {
        try {
            std::optional<std::string> user;
            std::optional<std::string> profile = Environment("HOME");
            // The account database outranks the environment for the user name, while HOME outranks
            // the database's folder. The fields are copied because a later getpwuid call may
            // overwrite the entry.
            if (const passwd* entry = getpwuid(geteuid()); entry != nullptr) {
                if (entry->pw_name != nullptr) {
                    user = entry->pw_name;
                }
                if (!profile && entry->pw_dir != nullptr) {
                    profile = entry->pw_dir;
                }
            }
            if (!user) {
                user = Environment("USER");
            }
            if (!user) {
                user = Environment("USERNAME");
            }
            if (!profile) {
                profile = Environment("USERPROFILE");
            }
            return ResolveUserNames(user, profile);
        } catch (...) {
            return std::vector<std::string>();
        }
    }();
    return names;
}

std::vector<std::string> LogEntryFormat::ResolveUserNames(const std::optional<std::string>& userName,
                                                          const std::optional<std::string>& profilePath) {
    std::vector<std::string> names;
    // The length is counted in bytes. Very short names are left out because they would match
    // ordinary words.
    const auto add = [&names](const std::optional<std::string>& name) {
        if (!name || IsBlank(*name) || name->size() < 3) {
            return;
        }
        for (const std::string& known : names) {
            if (EqualsIgnoringCase(known, *name)) {
                return;
            }
        }
        names.push_back(*name);
    };
    add(userName);
    // For "annabelle" and "/home/annabelle" this adds nothing, as the folder repeats the user
    // name; a renamed account or a moved home gives two names.
    add(LeafOf(profilePath));
    // Iterates over a copy, because add appends to names and could invalidate the loop.
    // "annabelle" has 9 characters and gives "annabe~"; a name of 8 gives no short form.
    const std::vector<std::string> full = names;
    for (const std::string& name : full) {
        if (name.size() > 8) {
            add(name.substr(0, 6) + "~");
        }
    }
    // Longer names must go first: with "ann" before "ann-lee", the text "ann-lee" would lose only
    // its first part and "-lee" would remain. Names of equal length keep the order they were added
    // in.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

// Accepts both separators on every platform: "C:\Users\ann\" gives "ann". A path of separators
// only, such as "/", gives an empty string rather than none, and ResolveUserNames drops it as too
// short.
std::optional<std::string> LogEntryFormat::LeafOf(const std::optional<std::string>& path) {
    if (!path || path->empty()) {
        return std::nullopt;
    }
    std::string_view trimmed(*path);
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) {
        trimmed.remove_suffix(1);
    }
    const std::size_t slash = trimmed.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

} // namespace Vinesnap::Framework::Diagnostics
