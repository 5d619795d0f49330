/*
 * Builds the text form of a vector, passing both floats through the same formatter.
 */
#include "core/framework/core/vector.hpp"

#include "core/framework/core/float_format.hpp"

namespace Vinesnap::Framework::Core {

std::string Vector::ToString() const {
    return "Vector(x=" + FormatFloatInvariant(x) + ",y=" + FormatFloatInvariant(y) + ")";
}

} // namespace Vinesnap::Framework::Core
