#pragma once

#include <string>

namespace Vinesnap::Framework::Core {

// The invariant text of a float, whatever the C locale: the shortest digits that read back as the
// same float, in fixed notation unless the exponent is large ("1.5", "2", "-0.25", "16777216",
// "1E+07", "2.1474836E+09", "1E-05"); "NaN", "Infinity" and "-Infinity" for the special values.
std::string FormatFloatInvariant(float value);

} // namespace Vinesnap::Framework::Core
