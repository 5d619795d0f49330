#pragma once

#include "core/framework/diagnostics/log_level.hpp"

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Vinesnap::Framework::Diagnostics {

// What every message definition has, whatever the types of its values.
struct LogMessageInfo {
    std::string_view Name; // event name, e.g. "XmlLoadFailed"
    int EventId = 0;
    LogLevel Level = LogLevel::Information;
    std::string_view Template; // e.g. "Built {Controller} in {ElapsedMs:F1} ms"
};

namespace Detail {

// Counts the placeholders of a template; -1 when the template is malformed (an unclosed or empty
// placeholder, a lone "}"). "{{" and "}}" stand for literal braces.
constexpr int CountPlaceholders(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            if (i + 1 < text.size() && text[i + 1] == '{') {
                ++i;
                continue;
            }
            const std::size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos) {
                return -1;
            }
            const std::string_view inside = text.substr(i + 1, close - i - 1);
            const std::string_view name = inside.substr(0, inside.find(':'));
            if (name.empty() || inside.find('{') != std::string_view::npos) {
                return -1;
            }
            ++count;
            i = close;
        } else if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            return -1;
        }
    }
    return count;
}

// One value of a message, seen without its type: the formatter knows how to print it.
struct LogArg {
    const void* Value;
    void (*Format)(std::string& out, const void* value, std::string_view format);
};

void FormatValue(std::string& out, long long value, std::string_view format);
void FormatValue(std::string& out, unsigned long long value, std::string_view format);
void FormatValue(std::string& out, double value, std::string_view format, bool singlePrecision);
void FormatValue(std::string& out, bool value, std::string_view format);
void FormatValue(std::string& out, std::string_view value, std::string_view format);

template <class T>
concept LogValueType = std::integral<T> || std::floating_point<T> || std::is_enum_v<T> ||
    std::same_as<T, std::string_view> || std::same_as<T, std::string> || std::same_as<T, const char*>;

template <LogValueType T> void FormatErased(std::string& out, const void* value, std::string_view format) {
    const T& v = *static_cast<const T*>(value);
    if constexpr (std::same_as<T, bool>) {
        FormatValue(out, v, format);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<U>) {
            FormatValue(out, static_cast<long long>(v), format);
        } else {
            FormatValue(out, static_cast<unsigned long long>(v), format);
        }
    } else if constexpr (std::integral<T> && std::is_signed_v<T>) {
        FormatValue(out, static_cast<long long>(v), format);
    } else if constexpr (std::integral<T>) {
        FormatValue(out, static_cast<unsigned long long>(v), format);
    } else if constexpr (std::floating_point<T>) {
        FormatValue(out, static_cast<double>(v), format, std::same_as<T, float>);
    } else if constexpr (std::same_as<T, const char*>) {
        FormatValue(out, v ? std::string_view(v) : std::string_view("(null)"), format);
    } else {
        FormatValue(out, std::string_view(v), format);
    }
}

template <class T> LogArg MakeArg(const T& value) {
    return LogArg{&value, &FormatErased<T>};
}

} // namespace Detail

// A named value as it was filled into a message: the placeholder's name and the printed value.
struct LogField {
    std::string_view Name;
    std::string_view Value;
};

// Outside text made safe to fill into a log line: control characters (a NUL, a line break that
// would forge a second line) become \xNN escapes; everything else is kept.
std::string EscapeControlCharacters(std::string_view text);

// Fills a template with its values, in order of the placeholders, and records each filled field.
// Values print culture-invariant: integers in decimal, floats in their shortest exact form,
// bools as True/False. A placeholder format is honoured: F<n> fixed with n decimals (2 when
// n is absent), N<n> the same with "," between thousands, D<n> integers with at least n digits,
// X<n>/x<n> hexadecimal. An unknown format prints the value as without one. Placeholders without
// a value stay as written.
void FillTemplate(std::string_view text, std::span<const Detail::LogArg> args, std::string& message,
                  std::vector<LogField>* fields);

// A message declared once, with its name, event id, level and template. The template's
// placeholders take the values of Args in order; a template whose placeholder count does not
// match Args does not compile.
//
//   struct SoundMgrLog {
//       static constexpr LogMessage<std::string_view> SoundMissing{
//           "SoundMissing", 1, LogLevel::Warning, "Sound '{Name}' is missing"};
//   };
template <Detail::LogValueType... Args> class LogMessage {
public:
    consteval LogMessage(const char* name, int eventId, LogLevel level, const char* text)
        : info_{name, eventId, level, text} {
        if (Detail::CountPlaceholders(text) != static_cast<int>(sizeof...(Args))) {
            throw "the template's placeholders do not match the message's values";
        }
    }

    constexpr const LogMessageInfo& Info() const { return info_; }
    constexpr std::string_view Name() const { return info_.Name; }
    constexpr int EventId() const { return info_.EventId; }
    constexpr LogLevel Level() const { return info_.Level; }
    constexpr std::string_view Template() const { return info_.Template; }

    // The message text for these values (used by sinks and tests; loggers fill it themselves).
    std::string Format(const std::type_identity_t<Args>&... args) const {
        const Detail::LogArg erased[] = {Detail::MakeArg<Args>(args)..., Detail::LogArg{nullptr, nullptr}};
        std::string text;
        FillTemplate(info_.Template, std::span(erased, sizeof...(Args)), text, nullptr);
        return text;
    }

private:
    LogMessageInfo info_;
};

} // namespace Vinesnap::Framework::Diagnostics
