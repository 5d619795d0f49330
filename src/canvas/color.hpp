#pragma once

#include <cstdint>

namespace Vinesnap::Rendering::Canvas {

// A straight (unpremultiplied) colour packed as 0xAARRGGBB: blue in the lowest byte. The engine's
// own packing has red lowest, so every hand-over from the engine exchanges red and blue.
using CanvasColor = std::uint32_t;

constexpr CanvasColor kTransparent = 0x00000000u;
constexpr CanvasColor kOpaqueBlack = 0xFF000000u;
constexpr CanvasColor kOpaqueWhite = 0xFFFFFFFFu;

constexpr CanvasColor ColorArgb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
constexpr unsigned ColorAlpha(CanvasColor c) {
    return (c >> 24) & 0xFFu;
}
constexpr unsigned ColorRed(CanvasColor c) {
    return (c >> 16) & 0xFFu;
}
constexpr unsigned ColorGreen(CanvasColor c) {
    return (c >> 8) & 0xFFu;
}
constexpr unsigned ColorBlue(CanvasColor c) {
    return c & 0xFFu;
}

// Exchanges bytes 0 and 2: engine packing (red lowest) <-> canvas packing (blue lowest).
constexpr std::uint32_t SwapRedBlue(std::uint32_t c) {
    return (c & 0xFF00FF00u) | ((c & 0x00FF0000u) >> 16) | ((c & 0x000000FFu) << 16);
}

// One premultiplied pixel in memory order R, G, B, A: the layout of every canvas bitmap.
struct PremulColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend constexpr bool operator==(const PremulColor&, const PremulColor&) = default;
};

// Rounds channel x alpha / 255 to the nearest byte.
constexpr std::uint8_t PremultiplyChannel(unsigned channel, unsigned alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127u) / 255u);
}

constexpr PremulColor Premultiply(CanvasColor c) {
    const unsigned a = ColorAlpha(c);
    return {PremultiplyChannel(ColorRed(c), a), PremultiplyChannel(ColorGreen(c), a),
            PremultiplyChannel(ColorBlue(c), a), static_cast<std::uint8_t>(a)};
}

} // namespace Vinesnap::Rendering::Canvas
