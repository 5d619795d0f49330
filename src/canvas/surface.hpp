#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "canvas/image.hpp"

namespace Vinesnap::Rendering::Canvas {

class Painter;

// Something a painter draws into: an offscreen target or a window's framebuffer.
class Surface {
public:
    virtual ~Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual Painter& GetPainter() = 0;

    // The current content as an image that painters of the same device can draw from, as long as
    // the surface lives and is not drawn into at the same time. None for a window framebuffer.
    virtual const Image* Content() = 0;

    // Hands the pixels over as an image and leaves the surface empty (0 by 0; drawing does
    // nothing). None for a window framebuffer or an empty surface.
    virtual std::unique_ptr<Image> Snapshot() = 0;

    // Premultiplied RGBA rows, top row first, of the whole surface into dst (rowBytes apart).
    virtual bool ReadPixels(std::uint8_t* dst, std::size_t rowBytes) = 0;

protected:
    Surface() = default;
};

} // namespace Vinesnap::Rendering::Canvas
