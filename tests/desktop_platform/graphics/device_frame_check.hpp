#pragma once

#include "canvas/color.hpp"
#include "canvas/painter.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"

#include <gtest/gtest.h>

#include <array>

namespace Vinesnap::Desktop::Platform {

// One frame on a device: cleared to a colour, flushed, read back and presented; the middle pixel
// as RGBA bytes.
inline std::array<int, 4> ClearAndReadBack(SdlGraphicsDevice& device, Rendering::Canvas::CanvasColor color) {
    EXPECT_TRUE(device.AcquireFrame());
    device.Canvas().Clear(color);
    device.Flush();
    const auto frame = device.ReadPixels();
    const std::uint8_t* px = frame->Pixels() + static_cast<std::size_t>(frame->Height() / 2) * frame->RowBytes() +
                             static_cast<std::size_t>(frame->Width() / 2) * 4;
    device.Present();
    return {px[0], px[1], px[2], px[3]};
}

} // namespace Vinesnap::Desktop::Platform
