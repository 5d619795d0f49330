#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/image.hpp"

namespace Vinesnap::Rendering::Canvas {

// A CPU image: tightly packed rows it owns, or rows of memory it only looks at (a surface's
// content).
class RasterImage final : public Image {
public:
    // A copy of the pixels (rows rowBytes apart; none gives transparent pixels).
    static std::unique_ptr<RasterImage> Copy(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                             std::size_t rowBytes);
    // Takes tightly packed pixels over; none when the buffer's size does not match.
    static std::unique_ptr<RasterImage> Adopt(int width, int height, PixelFormat format,
                                              std::vector<std::uint8_t>&& pixels);
    // Looks at memory someone else owns for as long as the image lives.
    RasterImage(int width, int height, PixelFormat format, std::uint8_t* pixels, std::size_t rowBytes);

    const std::uint8_t* Pixels() const { return pixels_; }
    std::size_t RowBytes() const { return rowBytes_; }
    // Four bytes may be read starting at any texel: always for RGBA; for a mask that the image
    // owns, whose storage carries three bytes of padding after its last texel.
    bool WordReadable() const { return Format() == PixelFormat::Rgba8Premul || !owned_.empty(); }

    bool ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const override;
    bool WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) override;

private:
    RasterImage(int width, int height, PixelFormat format, std::vector<std::uint8_t>&& owned);

    std::vector<std::uint8_t> owned_;
    std::uint8_t* pixels_;
    std::size_t rowBytes_;
};

} // namespace Vinesnap::Rendering::Canvas
