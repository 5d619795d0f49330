// Feeds arbitrary text to the number readers used for every level, animation and other outside
// file: they must never crash, never answer NaN or infinity, and agree with each other.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/parsing_helpers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Vinesnap::Helpers::ParsingHelpers;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const float f = ParsingHelpers::ParseFloatOrZero(text);
    if (!std::isfinite(f)) {
        __builtin_trap();
    }
    float parsedFloat = 0.0f;
    if (ParsingHelpers::TryParseFloat(text, parsedFloat) && !(parsedFloat == f)) {
        __builtin_trap();
    }

    const int coordinate = ParsingHelpers::ParseCoordinateIntOrZero(text);
    double parsedDouble = 0.0;
    if (ParsingHelpers::TryParseDouble(text, parsedDouble)) {
        if (!std::isfinite(parsedDouble)) {
            __builtin_trap();
        }
        // Short texts are exact enough in a double for the truncation to agree.
        if (size <= 12 && std::fabs(parsedDouble) < 1e9 && coordinate != static_cast<int>(std::trunc(parsedDouble))) {
            __builtin_trap();
        }
    } else if (coordinate != 0) {
        __builtin_trap(); // what is not a number reads as 0
    }

    int whole = 0;
    if (ParsingHelpers::TryParseInt(text, whole) && coordinate != whole) {
        __builtin_trap();
    }
    return 0;
}
