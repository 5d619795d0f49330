/*
 * Decides from the blend factors whether a packed colour passes through, is divided by its alpha
 * or is multiplied by it, working on each byte in integers.
 */
#include "core/framework/platform/vertex_color_encoding.hpp"

#include "core/framework/platform/render_backend.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Platform {

std::uint32_t VertexColorEncoding::ForExplicitVertex(std::uint32_t colour, int source, int destination) {
    if (source != BlendingFactor::One || destination != BlendingFactor::OneMinusSrcAlpha) {
        return colour;
    }
    const auto alpha = static_cast<std::uint8_t>(colour >> 24);
    // Alpha 0 has no colour to recover and cannot be a divisor; any leftover colour bits are
    // dropped.
    if (alpha == 0) {
        return 0;
    }
    if (alpha == 255) {
        return colour;
    }
    const auto r = Unpremultiply(static_cast<std::uint8_t>(colour), alpha);
    const auto g = Unpremultiply(static_cast<std::uint8_t>(colour >> 8), alpha);
    const auto b = Unpremultiply(static_cast<std::uint8_t>(colour >> 16), alpha);
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(alpha) << 24);
}

std::uint32_t VertexColorEncoding::ForRendererTint(std::uint32_t colour, int source) {
    if (source != BlendingFactor::SrcAlpha) {
        return colour;
    }
    const std::uint32_t alpha = colour >> 24;
    // Adding 127 rounds to nearest: channel 200 with alpha 128 gives 25727 / 255 = 100. The result
    // never exceeds 255, so it cannot spill into the next byte when packed.
    const auto premultiply = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
    const std::uint32_t r = premultiply(colour & 0xFFu);
    const std::uint32_t g = premultiply((colour >> 8) & 0xFFu);
    const std::uint32_t b = premultiply((colour >> 16) & 0xFFu);
    return r | (g << 8) | (b << 16) | (alpha << 24);
}

std::uint8_t VertexColorEncoding::Unpremultiply(std::uint8_t channel, std::uint8_t alpha) {
    if (alpha == 0) {
        return 0;
    }
    // Channel 64 with alpha 128 gives 16384 / 128 = 128. A channel above its alpha would exceed
    // 255, hence the cap.
    const int value = (channel * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(std::min(255, value));
}

} // namespace Vinesnap::Framework::Platform
