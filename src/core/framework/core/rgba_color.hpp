#pragma once

#include <cstdint>

namespace Vinesnap::Framework::Core {

// A colour of four floats, nominally 0..1 per channel.
//
// The packed form used by the renderer is a 32-bit integer with red in bits 0-7, green 8-15,
// blue 16-23 and alpha 24-31 (opaque white is 0xFFFFFFFF, opaque black 0xFF000000).
struct RGBAColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr RGBAColor() = default;
    constexpr RGBAColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr RGBAColor MakeRGBA(float red, float green, float blue, float alpha) {
        return RGBAColor(red, green, blue, alpha);
    }

    // Each channel is trunc(255 x channel) clamped to 0..255; NaN gives 0.
    std::uint32_t ToColor() const;
    // 0x00FFFFFF with the alpha byte of ToColor().
    std::uint32_t ToWhiteAlphaColor() const;
    static RGBAColor FromRendererColor(std::uint32_t packed);
    // Exact equality of all four channels (NaN is never equal).
    static bool RGBAEqual(const RGBAColor& p, const RGBAColor& q);
};

} // namespace Vinesnap::Framework::Core
