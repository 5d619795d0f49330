#pragma once

#include <cstdint>

namespace Vinesnap::Rendering::Canvas {

// How a premultiplied source pixel s lands on the premultiplied destination d.
enum class BlendMode : std::uint8_t {
    Src,     // d = s
    SrcOver, // d = s + d x (1 - s.alpha)
    Plus,    // d = min(1, s + d), per channel
};

} // namespace Vinesnap::Rendering::Canvas
