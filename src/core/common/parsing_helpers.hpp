#pragma once

#include <string_view>

namespace Vinesnap::Helpers {

// Number parsing for level, animation and other outside files. Every reading is culture-invariant
// (a point as decimal separator, whatever the C locale says) and NaN or infinity is never a number.
// Empty text stands for a missing value.
class ParsingHelpers {
public:
    ParsingHelpers() = delete;

    // Blanks around the number, a leading sign, a decimal point and an exponent are allowed.
    // Missing or unparsable text, and values beyond the float range, give 0.
    static float ParseFloatOrZero(std::string_view text);
    static float ParseFloatOrZero(const char* text);

    // The text read the same way, as an exact decimal number, then truncated toward zero
    // ("12.9" gives 12, "-3.7" gives -3, "1e3" gives 1000). Missing or unparsable text and values
    // outside -2147483648..2147483647 (before truncation) give 0.
    static int ParseCoordinateIntOrZero(std::string_view text);
    static int ParseCoordinateIntOrZero(const char* text);

    // The same grammar as ParseFloatOrZero; false (value untouched) for anything that is not a
    // finite number. Values too small for the type read as 0.
    static bool TryParseFloat(std::string_view text, float& value);
    static bool TryParseDouble(std::string_view text, double& value);

    // An integer: blanks around it, a leading sign and decimal digits only ("12.5" is not one).
    // false (value untouched) for anything else or a value outside the int range.
    static bool TryParseInt(std::string_view text, int& value);
};

} // namespace Vinesnap::Helpers
