#include "core/framework/core/vector.hpp"

#include <charconv>

namespace Vinesnap::Framework::Core {

namespace {

// Invariant, shortest round-trip form whatever the C locale is ("1.5", "2", "-0.25").
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string Vector::ToString() const { return "Vector(x=" + FloatText(x) + ",y=" + FloatText(y) + ")"; }

} // namespace Vinesnap::Framework::Core
