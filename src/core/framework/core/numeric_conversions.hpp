#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Vinesnap::Framework::Core {

// Float-to-int conversions that never hit undefined behaviour: a plain static_cast of NaN or of a
// value outside the int range is undefined in C++, and level files and physics can produce both.
//
// Truncation toward zero; NaN gives 0; values at or above 2^31 give INT32_MAX, values below -2^31
// give INT32_MIN.
constexpr std::int32_t SaturatingToInt(double value) {
    if (value != value) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

constexpr std::int32_t SaturatingToInt(float value) {
    return SaturatingToInt(static_cast<double>(value));
}

// Same rule for 64-bit results (NaN gives 0, out of range gives the int64 limit).
constexpr std::int64_t SaturatingToInt64(double value) {
    if (value != value) {
        return 0;
    }
    if (value >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2),
// independently of the floating-point environment's rounding mode. NaN and infinities pass through.
inline double RoundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double lower = std::floor(value);
    const double fraction = value - lower; // exact for doubles
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    if (fraction < 0.5) {
        return lower;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// Round half to even, then the saturating conversion above.
inline std::int32_t RoundHalfEvenToInt(double value) {
    return SaturatingToInt(RoundHalfEven(value));
}
inline std::int32_t RoundHalfEvenToInt(float value) {
    return RoundHalfEvenToInt(static_cast<double>(value));
}

} // namespace Vinesnap::Framework::Core
