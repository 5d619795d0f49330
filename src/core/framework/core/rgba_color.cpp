/*
 * Converts colours between four floats and the packed 32-bit form, with red in the lowest byte.
 * Both packing methods take their bytes from one channel helper, so they truncate and clamp alike.
 */
#include "core/framework/core/rgba_color.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Core {

namespace {

// trunc(255 x channel) with the saturating rule (NaN gives 0), clamped to a byte.
std::uint32_t ChannelByte(float channel) {
    // A channel of 0.5 gives 127.5 and so 127; 2.0 gives 510 and is clamped to 255; a negative one
    // ends at 0.
    return static_cast<std::uint32_t>(std::clamp(SaturatingToInt(255.0f * channel), 0, 255));
}

} // namespace

std::uint32_t RGBAColor::ToColor() const {
    return ChannelByte(r) | (ChannelByte(g) << 8) | (ChannelByte(b) << 16) | (ChannelByte(a) << 24);
}

std::uint32_t RGBAColor::ToWhiteAlphaColor() const {
    return 0x00FFFFFFu | (ChannelByte(a) << 24);
}

RGBAColor RGBAColor::FromRendererColor(std::uint32_t packed) {
    return RGBAColor(static_cast<float>(packed & 0xFFu) / 255.0f, static_cast<float>((packed >> 8) & 0xFFu) / 255.0f,
                     static_cast<float>((packed >> 16) & 0xFFu) / 255.0f,
                     static_cast<float>((packed >> 24) & 0xFFu) / 255.0f);
}

bool RGBAColor::RGBAEqual(const RGBAColor& p, const RGBAColor& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

} // namespace Vinesnap::Framework::Core
