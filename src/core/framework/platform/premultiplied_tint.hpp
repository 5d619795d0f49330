#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Vinesnap::Framework::Platform {

// Paints an image region in one colour while keeping its alpha: the region becomes a premultiplied
// silhouette in the tint colour.
class PremultipliedTint {
public:
    struct Tint {
        float r = 1, g = 1, b = 1; // 0..1
    };

    // For each complete RGBA pixel, red, green and blue become trunc(alpha x tint + 0.5); alpha
    // stays. A trailing incomplete pixel is left alone. Answers the offset after the last pixel.
    static std::size_t Apply(std::span<std::uint8_t> pixels, Tint tint);
};

} // namespace Vinesnap::Framework::Platform
