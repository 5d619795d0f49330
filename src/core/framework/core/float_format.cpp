/*
 * Takes the shortest digits and the exponent from std::to_chars, then lays them out again as fixed
 * or exponent text. The choice rests on where the decimal point falls among the digits.
 */
#include "core/framework/core/float_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Vinesnap::Framework::Core {

namespace {

// Fewer significant digits than this never switch to exponent notation.
constexpr int SinglePrecisionDigits = 7;

} // namespace

std::string FormatFloatInvariant(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    // Shortest round-trip digits in the form "-d.ddde+XX".
    char buffer[32];
    // A float needs at most nine digits here, so sign, point and exponent included the text takes
    // up to 15 characters and fits the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t ePos = text.find('e');
    std::string_view mantissa = text.substr(0, ePos);
    const int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());

    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out.push_back('-');
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    // The sign is already written, so negative zero gives "-0".
    if (digits == "0") {
        out.push_back('0');
        return out;
    }
    const int digitCount = static_cast<int>(digits.size());
    // Position of the decimal point relative to the first digit (0.123 has scale 0, 12.3 has 2).
    const int scale = exponent + 1;
    // Digits beyond seven raise the limit: 16777216 has 8 digits and scale 8 and stays fixed,
    // while 1e7 has one digit and scale 8 and becomes "1E+07".
    const int limit = digitCount > SinglePrecisionDigits ? digitCount : SinglePrecisionDigits;
    // At the small end 0.0001 has scale -3 and stays fixed; 0.00001 has scale -4 and becomes
    // "1E-05".
    if (scale > limit || scale < -3) {
        out.push_back(digits[0]);
        if (digitCount > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        out.push_back(exponent < 0 ? '-' : '+');
        if (magnitude < 10) {
            out.push_back('0');
        }
        out.append(std::to_string(magnitude));
        return out;
    }
    if (scale <= 0) {
        out.append("0.");
        // For 0.00012 the digits are "12" and the scale is -3, so three zeros go between.
        out.append(static_cast<std::size_t>(-scale), '0');
        out.append(digits);
        return out;
    }
    if (scale >= digitCount) {
        out.append(digits);
        // For 1200 the digits are "12" and the scale is 4, so two zeros follow.
        out.append(static_cast<std::size_t>(scale - digitCount), '0');
        return out;
    }
    // For 12.5 the digits "125" split at scale 2.
    out.append(digits, 0, static_cast<std::size_t>(scale));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(scale), std::string::npos);
    return out;
}

} // namespace Vinesnap::Framework::Core
