#pragma once

#include <string>

namespace Vinesnap::Framework::Core {

// Two floats: a point or a direction in design units (or radians-free maths).
struct Vector {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector() = default;
    constexpr Vector(float xValue, float yValue) : x(xValue), y(yValue) {}

    float X() const { return x; }
    float Y() const { return y; }

    // "Vector(x=1.5,y=2)": each float in its invariant shortest form (see FormatFloatInvariant).
    std::string ToString() const;
};

} // namespace Vinesnap::Framework::Core
