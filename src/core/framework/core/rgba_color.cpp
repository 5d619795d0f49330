#include "core/framework/core/rgba_color.hpp"

#include <cmath>

namespace Vinesnap::Framework::Core {

namespace {

std::uint32_t ChannelByte(float channel) {
    const float scaled = 255.0f * channel;
    if (std::isnan(scaled) || scaled <= 0.0f) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<std::uint32_t>(scaled); // truncation toward zero
}

} // namespace

std::uint32_t RGBAColor::ToColor() const {
    return ChannelByte(r) | (ChannelByte(g) << 8) | (ChannelByte(b) << 16) | (ChannelByte(a) << 24);
}

std::uint32_t RGBAColor::ToWhiteAlphaColor() const { return 0x00FFFFFFu | (ChannelByte(a) << 24); }

RGBAColor RGBAColor::FromRendererColor(std::uint32_t packed) {
    return RGBAColor(static_cast<float>(packed & 0xFFu) / 255.0f, static_cast<float>((packed >> 8) & 0xFFu) / 255.0f,
                     static_cast<float>((packed >> 16) & 0xFFu) / 255.0f,
                     static_cast<float>((packed >> 24) & 0xFFu) / 255.0f);
}

bool RGBAColor::RGBAEqual(const RGBAColor& p, const RGBAColor& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

} // namespace Vinesnap::Framework::Core
