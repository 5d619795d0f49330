/*
 * Turns text into numbers without regard to the C locale. The readers of reals and coordinates
 * first pass the text to SplitDecimal, which checks the whole grammar and cuts it into views of
 * its digits plus an exponent. TryParseReal then lets std::from_chars compute the value, while
 * ParseCoordinateIntOrZero works on the digits themselves and so never rounds. TryParseInt has a
 * simpler grammar and its own loop. There is no shared state, and the views are valid only as long
 * as the caller's text.
 */
#include "core/common/parsing_helpers.hpp"

#include "core/framework/helpers/ascii_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace Vinesnap::Helpers {

namespace {

using Framework::Helpers::TrimBlanks;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of "[sign]digits[.digits][(e|E)[sign]digits]" once its grammar has been checked.
struct DecimalText {
    bool negative = false;
    std::string_view body; // the text without a leading '+', as std::from_chars reads it
    std::string_view integerDigits;
    std::string_view fractionDigits;
    long exponent = 0; // clamped far beyond any range we read
};

// Answers true only when the whole trimmed text fits the grammar; on false, out may be partly
// filled.
bool SplitDecimal(std::string_view text, DecimalText& out) {
    text = TrimBlanks(text);
    if (text.empty()) {
        return false;
    }
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        out.negative = text[0] == '-';
        i = 1;
    }
    // std::from_chars takes a leading '-' but not a '+'.
    out.body = text[0] == '+' ? text.substr(1) : text;
    const std::size_t integerStart = i;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    out.integerDigits = text.substr(integerStart, i - integerStart);
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
        }
        out.fractionDigits = text.substr(fractionStart, i - fractionStart);
    }
    // One side of the point may be empty, so "5." and ".5" pass, but "." and "-" do not.
    if (out.integerDigits.empty() && out.fractionDigits.empty()) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i])) {
            return false;
        }
        long exponent = 0;
        while (i < text.size() && IsDigit(text[i])) {
            // Digits past the limit are read but not added, so the exponent ends at 9999999 at
            // most and cannot overflow a 32-bit long.
            if (exponent < 1000000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            ++i;
        }
        out.exponent = negativeExponent ? -exponent : exponent;
    }
    return i == text.size();
}

bool AllZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// Position of the first significant digit relative to the decimal point (1 for "1", -2 for
// "0.001"), taking the exponent into account. Only meaningful when some digit is not zero.
long Magnitude(const DecimalText& number) {
    // "12.5" gives 2 and "0.5" gives 0; with an exponent, "1e-400" gives 1 - 400 = -399.
    const std::size_t firstInteger = number.integerDigits.find_first_not_of('0');
    if (firstInteger != std::string_view::npos) {
        return static_cast<long>(number.integerDigits.size() - firstInteger) + number.exponent;
    }
    const std::size_t firstFraction = number.fractionDigits.find_first_not_of('0');
    return -static_cast<long>(firstFraction) + number.exponent;
}

template <typename Real> bool TryParseReal(std::string_view text, Real& value) {
    DecimalText number;
    if (!SplitDecimal(text, number)) {
        return false;
    }
    Real parsed{};
    const auto result = std::from_chars(number.body.data(), number.body.data() + number.body.size(), parsed,
                                        std::chars_format::general);
    // from_chars reports overflow and underflow with the same code, so the magnitude tells them
    // apart: "1e400" has 401 and is refused, "-1e-400" has -399 and becomes -0.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large is not a number we accept; too small reads as (signed) zero.
        if (Magnitude(number) > 0) {
            return false;
        }
        parsed = number.negative ? -Real(0) : Real(0);
    } else if (result.ec != std::errc() || result.ptr != number.body.data() + number.body.size()) {
        return false;
    }
    if (!std::isfinite(parsed)) {
        return false;
    }
    // The caller's value is written only once every check has passed.
    value = parsed;
    return true;
}

} // namespace

bool ParsingHelpers::TryParseFloat(std::string_view text, float& value) {
    return TryParseReal(text, value);
}

bool ParsingHelpers::TryParseDouble(std::string_view text, double& value) {
    return TryParseReal(text, value);
}

float ParsingHelpers::ParseFloatOrZero(std::string_view text) {
    float value = 0.0f;
    return TryParseFloat(text, value) ? value : 0.0f;
}

float ParsingHelpers::ParseFloatOrZero(const char* text) {
    // A string_view must not be built from a null pointer, so null is answered first.
    return text == nullptr ? 0.0f : ParseFloatOrZero(std::string_view(text));
}

// Joins the digits of both sides and finds where the point falls among them. "0.05e3" gives the
// digits "005", of which "5" is significant, and point = 1 + 3 - 2 = 2, so the loop reads 5 and
// pads a zero: 50.
int ParsingHelpers::ParseCoordinateIntOrZero(std::string_view text) {
    DecimalText number;
    if (!SplitDecimal(text, number)) {
        return 0;
    }
    std::string digits;
    digits.reserve(number.integerDigits.size() + number.fractionDigits.size());
    digits.append(number.integerDigits).append(number.fractionDigits);
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) {
        return 0;
    }
    // The decimal point sits after `point` digits of the significant digits (exact, no rounding).
    const long point =
        static_cast<long>(number.integerDigits.size()) + number.exponent - static_cast<long>(firstSignificant);
    const std::string_view significant = std::string_view(digits).substr(firstSignificant);
    // This also bounds the loop below, which would otherwise follow an exponent into the millions;
    // ten digits fit easily in 64 bits.
    if (point > 10) {
        return 0; // at least 10^10: out of range
    }
    std::int64_t whole = 0;
    // Stays true when point is 0 or less: whole is then 0 and the value is a pure fraction, which
    // truncates to 0.
    bool fractionNonZero = true;
    if (point > 0) {
        const auto wholeLength = static_cast<std::size_t>(point);
        for (std::size_t k = 0; k < wholeLength; ++k) {
            whole = whole * 10 + (k < significant.size() ? significant[k] - '0' : 0);
        }
        fractionNonZero = wholeLength < significant.size() && !AllZero(significant.substr(wholeLength));
    }
    const std::int64_t limit = number.negative ? 2147483648LL : 2147483647LL;
    // The range applies before truncation: "2147483647.0" is accepted, but "2147483647.5" gives 0.
    if (whole > limit || (whole == limit && fractionNonZero)) {
        return 0;
    }
    return static_cast<int>(number.negative ? -whole : whole);
}

int ParsingHelpers::ParseCoordinateIntOrZero(const char* text) {
    return text == nullptr ? 0 : ParseCoordinateIntOrZero(std::string_view(text));
}

bool ParsingHelpers::TryParseInt(std::string_view text, int& value) {
    text = TrimBlanks(text);
    if (text.empty()) {
        return false;
    }
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A sign alone is not a number.
    if (text.empty()) {
        return false;
    }
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
        // Checking after each digit keeps magnitude small enough that the next step cannot
        // overflow, however long the text is.
        if (magnitude > 2147483648LL) {
            return false;
        }
    }
    // 2147483648 passes the loop because it is valid with a minus sign; without one it is refused
    // here.
    if (!negative && magnitude > 2147483647LL) {
        return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace Vinesnap::Helpers
