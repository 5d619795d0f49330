/*
 * Computes eased values directly from elapsed time, with no state kept between calls; d must not
 * be zero where it divides.
 */
#include "core/framework/visual/easing.hpp"

#include <cmath>

namespace Vinesnap::Framework::Visual {

float Easing::OutExpo(float t, float b, float c, float d) {
    // The curve itself only reaches 1 - 2^-10 of the change here, so the end value is returned
    // exactly.
    if (t == d) {
        return b + c;
    }
    return c * (1 - std::pow(2.0f, -10 * t / d)) + b;
}

float Easing::InOutExpo(float t, float b, float c, float d) {
    if (t == 0) {
        return b;
    }
    if (t == d) {
        return b + c;
    }
    // Both halves meet at u = 1, where each gives b + c / 2.
    const float u = t / (d / 2);
    if (u < 1) {
        return (c / 2) * std::pow(2.0f, 10 * (u - 1)) + b;
    }
    return (c / 2) * (2 - std::pow(2.0f, -10 * (u - 1))) + b;
}

float Easing::OutBack(float t, float b, float c, float d, float s) {
    const float u = t / d - 1;
    return c * (u * u * ((s + 1) * u + s) + 1) + b;
}

float Easing::InOutBack(float t, float b, float c, float d, float s) {
    const float s2 = s * 1.525f;
    const float u = t / (d / 2);
    if (u < 1) {
        return (c / 2) * (u * u * ((s2 + 1) * u - s2)) + b;
    }
    // Shifted so that v runs from -1 to 0 and the curve ends on b + c.
    const float v = u - 2;
    return (c / 2) * (v * v * ((s2 + 1) * v + s2) + 2) + b;
}

} // namespace Vinesnap::Framework::Visual
