#pragma once

#include "canvas/color.hpp"

#include <cstdint>

namespace Vinesnap::Rendering::Canvas {
class Painter;
}

namespace Vinesnap::Desktop {

// The validation frame: a driver can accept commands and still show black, so a new device draws
// a red-to-blue gradient and must read back a shaded pixel from its middle.
class DrawCheck {
public:
    static constexpr Rendering::Canvas::CanvasColor ClearColor = 0xFF000000u;
    static constexpr Rendering::Canvas::CanvasColor GradientStart = 0xFFFF0000u;
    static constexpr Rendering::Canvas::CanvasColor GradientEnd = 0xFF0000FFu;

    DrawCheck() = delete;

    // Clears to opaque black, then fills (0, 0, width, height) with the linear gradient from the
    // top-left to the bottom-right corner. A quad with a colour per corner is exact for a linear
    // gradient: each corner gets the gradient's colour there, and the colour inside a triangle is
    // the same affine function of the position.
    static void Draw(Rendering::Canvas::Painter& canvas, int width, int height);

    // True for a colour (0xAARRGGBB) that is not transparent and not the clear colour.
    static bool Drew(std::uint32_t argb);
};

} // namespace Vinesnap::Desktop
