#pragma once

namespace Vinesnap::Framework::Core {

// x, y, width and height in floats; a plain value with no operations of its own.
struct Rectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rectangle() = default;
    constexpr Rectangle(float xValue, float yValue, float w, float h) : x(xValue), y(yValue), width(w), height(h) {}
};

} // namespace Vinesnap::Framework::Core
