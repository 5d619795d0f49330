/*
 * Overwrites red, green and blue of each RGBA pixel in place from its alpha and the tint, so the
 * earlier colours have no effect.
 */
#include "core/framework/platform/premultiplied_tint.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Platform {

namespace {

std::uint8_t TintedChannel(std::uint8_t alpha, float tint) {
    // Tints outside 0..1 would leave the byte range; keep them inside it.
    const int value = Core::SaturatingToInt(static_cast<float>(alpha) * tint + 0.5f);
    // Adding the half before truncating rounds to nearest: alpha 255 with tint 0.5 gives 128.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

std::size_t PremultipliedTint::Apply(std::span<std::uint8_t> pixels, Tint tint) {
    std::size_t i = 0;
    // Ten bytes hold two whole pixels, so the result is 8.
    for (; i + 3 < pixels.size(); i += 4) {
        const std::uint8_t alpha = pixels[i + 3];
        pixels[i] = TintedChannel(alpha, tint.r);
        pixels[i + 1] = TintedChannel(alpha, tint.g);
        pixels[i + 2] = TintedChannel(alpha, tint.b);
    }
    return i;
}

} // namespace Vinesnap::Framework::Platform
