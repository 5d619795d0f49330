#pragma once

#include "core/framework/core/vector.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

// Turns a vector with the library's sine and cosine. Parts of an object that must lie where the
// renderer draws them turned by the same angle (a claw at the end of an arm, a pump's nozzle, a
// valve, a rocket's exhaust) use these rather than the 1024-step tables, whose truncation puts a
// point up to a third of a degree off.
inline Framework::Core::Vector RotatedByRadians(const Framework::Core::Vector& v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return Framework::Core::Vector(v.x * c - v.y * s, v.x * s + v.y * c);
}

inline Framework::Core::Vector RotatedByDegrees(const Framework::Core::Vector& v, float degrees) {
    return RotatedByRadians(v, degrees * (3.14159265f / 180.0f));
}

} // namespace Vinesnap::GameMain
