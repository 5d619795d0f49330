#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Text tests that ignore case or blanks the way file names, codes and keys need them: ASCII only,
// whatever the C locale says (other bytes, such as the parts of UTF-8 letters, compare exactly).
namespace Vinesnap::Framework::Helpers {

constexpr char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return ToLowerAscii(c); });
    return lower;
}

// A space, a tab or a line break (\t, \n, \v, \f, \r).
constexpr bool IsBlankChar(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Empty, or nothing but spaces, tabs and line breaks.
constexpr bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return IsBlankChar(c); });
}

// The text without the spaces, tabs and line breaks at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankChar(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankChar(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

// The first place at or after `from` where `needle` occurs ignoring case; npos when none (or when
// the needle is empty).
constexpr std::size_t FindIgnoringCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    if (needle.empty()) {
        return std::string_view::npos;
    }
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (EqualsIgnoringCase(text.substr(i, needle.size()), needle)) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Every occurrence of `from` (exact, case-sensitive) replaced by `to`, left to right; the text is
// never read as a format. An empty `from` changes nothing.
inline std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    if (from.empty()) {
        return std::string(text);
    }
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
        result.append(text.substr(start, found - start));
        result.append(to);
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

} // namespace Vinesnap::Framework::Helpers
