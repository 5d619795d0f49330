/*
 * Turns a message template and its type-erased values into text. FillTemplate walks the template
 * once and, at each placeholder that still has a value, calls that argument's Format pointer,
 * which leads through FormatErased to one of the FormatValue overloads. The numeric overloads read
 * the placeholder's format with ParseFormat. Every formatter only appends to the shared output
 * string, and FillTemplate relies on that to work out where each printed value starts and ends.
 */
#include "core/framework/diagnostics/log_message.hpp"

#include <charconv>
#include <cmath>
#include <optional>

namespace Vinesnap::Framework::Diagnostics {

namespace {

// A standard numeric format: one letter and an optional precision of up to two digits.
struct NumericFormat {
    char Kind = 0; // upper-case letter, 0 when there is no format
    bool LowerCase = false;
    std::optional<int> Precision;
};

// Any text that does not fit the pattern gives the default result with Kind 0, which callers treat
// as no format. The letter itself is not checked here: an unknown one simply matches none of the
// kinds the callers test. "F12" gives Kind 'F' and precision 12.
NumericFormat ParseFormat(std::string_view format) {
    NumericFormat parsed;
    if (format.empty() || format.size() > 3) {
        return parsed;
    }
    const char letter = format[0];
    const bool lower = letter >= 'a' && letter <= 'z';
    const char upper = lower ? static_cast<char>(letter - 'a' + 'A') : letter;
    int precision = 0;
    for (const char c : format.substr(1)) {
        if (c < '0' || c > '9') {
            return parsed;
        }
        precision = precision * 10 + (c - '0');
    }
    parsed.Kind = upper;
    parsed.LowerCase = lower;
    // Precision stays empty for a bare letter, so that callers can tell "F", which takes their
    // default, from "F0", which asks for no decimals.
    if (format.size() > 1) {
        parsed.Precision = precision;
    }
    return parsed;
}

// Inserts "," between the thousands of the integer part of a plain decimal number.
void AppendGrouped(std::string& out, std::string_view number) {
    std::size_t start = 0;
    if (!number.empty() && number[0] == '-') {
        out += '-';
        start = 1;
    }
    std::size_t end = number.find('.');
    if (end == std::string_view::npos) {
        end = number.size();
    }
    const std::size_t digits = end - start;
    // A comma goes in wherever a multiple of three digits remains, except before the first digit.
    // "-1234567.50" has seven integer digits, so commas fall before the second and fifth, giving
    // "-1,234,567.50". The sign was skipped above so that it does not count as a digit.
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) {
            out += ',';
        }
        out += number[start + i];
    }
    out.append(number.substr(end));
}

void AppendFixed(std::string& out, double value, int precision, bool grouped) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc()) {
        out += "NaN";
        return;
    }
    // to_chars writes no terminating NUL, so the length has to come from the returned end pointer.
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (grouped) {
        AppendGrouped(out, text);
    } else {
        out.append(text);
    }
}

} // namespace

namespace Detail {

namespace {

// Integers of either signedness; hexadecimal prints the bits of the 64-bit value.
template <class Integer> void FormatInteger(std::string& out, Integer value, std::string_view format) {
    const NumericFormat f = ParseFormat(format);
    if (f.Kind == 'F' || f.Kind == 'N') {
        AppendFixed(out, static_cast<double>(value), f.Precision.value_or(2), f.Kind == 'N');
        return;
    }
    char buffer[32];
    const bool hex = f.Kind == 'X';
    // The conversion to unsigned makes a negative value print as its two's complement bits: -1
    // becomes sixteen F digits under "X". The buffer always suffices, as a 64-bit integer needs at
    // most 20 characters.
    const auto end = hex ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned long long>(value), 16).ptr
                         : std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    // The sign goes out before the padding, so zeros land between it and the digits and do not
    // count it: -42 with "D5" prints "-00042".
    if (!digits.empty() && digits[0] == '-') {
        out += '-';
        digits.remove_prefix(1);
    }
    const int width = f.Kind == 'D' || hex ? f.Precision.value_or(0) : 0;
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    }
    for (const char c : digits) {
        // to_chars produces lower-case hexadecimal digits, so they are raised here unless the
        // format letter was lower-case.
        out += hex && !f.LowerCase && c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

} // namespace

void FormatValue(std::string& out, long long value, std::string_view format) {
    FormatInteger(out, value, format);
}

void FormatValue(std::string& out, unsigned long long value, std::string_view format) {
    FormatInteger(out, value, format);
}

void FormatValue(std::string& out, double value, std::string_view format, bool singlePrecision) {
    // NaN and the infinities are written here, before the format is parsed, so a placeholder
    // format has no effect on them.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    const NumericFormat f = ParseFormat(format);
    if (f.Kind == 'F' || f.Kind == 'N') {
        AppendFixed(out, value, f.Precision.value_or(2), f.Kind == 'N');
        return;
    }
    char buffer[64];
    // A float must be narrowed back before printing. The shortest text for 0.1f is "0.1", while
    // the same value printed as a double would need "0.10000000149011612".
    const auto result = singlePrecision ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                                        : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void FormatValue(std::string& out, bool value, std::string_view) {
    out += value ? "True" : "False";
}

void FormatValue(std::string& out, std::string_view value, std::string_view) {
    out.append(value);
}

} // namespace Detail

std::string EscapeControlCharacters(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass the test
        // for being below 0x20; as unsigned values they are kept unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void FillTemplate(std::string_view text, std::span<const Detail::LogArg> args, std::string& message,
                  std::vector<LogField>* fields) {
    // Holds offsets instead of views while the message is being built, since appending may
    // reallocate the string and leave earlier views dangling.
    struct Filled {
        std::string_view Name;
        std::size_t Start;
        std::size_t Length;
    };
    std::vector<Filled> filled;
    if (fields != nullptr) {
        filled.reserve(args.size());
    }

    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled brace yields one literal brace, and the extra increment skips its twin so that
        // it is not read as the start of a placeholder.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            message += c;
            ++i;
            continue;
        }
        if (c != '{') {
            message += c;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos) {
            message.append(text.substr(i));
            break;
        }
        const std::string_view inside = text.substr(i + 1, close - i - 1);
        const std::size_t colon = inside.find(':');
        // For "{ElapsedMs:F1}" the format is "F1" and the field name is "ElapsedMs"; without a
        // colon the format is empty and the whole inside is the name.
        const std::string_view format = colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1);
        if (next < args.size()) {
            const std::size_t start = message.size();
            args[next].Format(message, args[next].Value, format);
            if (fields != nullptr) {
                filled.push_back({inside.substr(0, colon), start, message.size() - start});
            }
            ++next;
        } else {
            message.append(text.substr(i, close - i + 1));
        }
        i = close;
    }

    // The message has its final length now, so views into it can be taken. The names point into
    // the template and the values into the message, so the fields stay valid only while both texts
    // live and the message is not modified.
    if (fields != nullptr) {
        fields->clear();
        const std::string_view all(message);
        for (const Filled& one : filled) {
            fields->push_back({one.Name, all.substr(one.Start, one.Length)});
        }
    }
}

} // namespace Vinesnap::Framework::Diagnostics
