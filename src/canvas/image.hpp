#pragma once

#include <cstddef>
#include <cstdint>

#include "canvas/geometry.hpp"

namespace Vinesnap::Rendering::Canvas {

enum class PixelFormat : std::uint8_t {
    Rgba8Premul, // 4 bytes a pixel, premultiplied, memory order R, G, B, A
    Alpha8,      // 1 byte a pixel: a coverage mask, sampled as premultiplied white of that alpha
};

constexpr int BytesPerPixel(PixelFormat format) {
    return format == PixelFormat::Alpha8 ? 1 : 4;
}

// Pixels that a device can sample: made by its device, drawn by its painters. Rows run top to bottom.
class Image {
public:
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    PixelFormat Format() const { return format_; }
    std::size_t ByteSize() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * BytesPerPixel(format_);
    }

    // Copies the rectangle into dst (same format, rows of rowBytes). False when the rectangle does
    // not lie inside the image or the device cannot read it.
    virtual bool ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const = 0;
    // Replaces the rectangle with src (same format). False when it does not lie inside the image.
    virtual bool WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) = 0;

protected:
    Image(int width, int height, PixelFormat format) : width_(width), height_(height), format_(format) {}

    bool Contains(const IRect& area) const {
        return !area.IsEmpty() && area.x0 >= 0 && area.y0 >= 0 && area.x1 <= width_ && area.y1 <= height_;
    }

private:
    int width_;
    int height_;
    PixelFormat format_;
};

} // namespace Vinesnap::Rendering::Canvas
