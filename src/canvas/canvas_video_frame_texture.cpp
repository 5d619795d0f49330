#include "canvas/canvas_video_frame_texture.hpp"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "canvas/canvas_errors.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "canvas/cpu/raster_device.hpp"

namespace Vinesnap::Rendering::Canvas {

CanvasVideoFrameTexture::CanvasVideoFrameTexture(int width, int height) : width_(width), height_(height) {
    if (width > std::numeric_limits<std::int32_t>::max() / 4) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    const std::string failure =
        "Could not create a " + std::to_string(width) + "x" + std::to_string(height) + " video frame surface.";
    if (width <= 0 || height <= 0 || width > RasterDevice::kMaxImageSize || height > RasterDevice::kMaxImageSize) {
        throw Framework::Core::InvalidOperationError(failure);
    }
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // Opaque: every frame arrives with alpha 255, so the bytes are premultiplied as they are.
    for (std::size_t i = 3; i < pixels_.size(); i += 4) {
        pixels_[i] = 255;
    }
    bitmap_ = std::make_unique<RasterImage>(width, height, PixelFormat::Rgba8Premul, pixels_.data(),
                                            static_cast<std::size_t>(width) * 4);
}

void CanvasVideoFrameTexture::Update(std::span<const std::uint8_t> pixels) {
    if (!bitmap_) {
        throw ObjectDisposedError("CanvasVideoFrameTexture");
    }
    const std::size_t expected = pixels_.size();
    if (pixels.size() != expected) {
        throw std::invalid_argument("A " + std::to_string(width_) + "x" + std::to_string(height_) +
                                    " frame needs exactly " + std::to_string(expected) + " bytes, not " +
                                    std::to_string(pixels.size()) + ". (Parameter 'pixels')");
    }
    // The bitmap is opaque: an alpha byte below 255 would draw the frame translucent and, read as
    // premultiplied, with wrong colours. One pass that copies and sets alpha, a pixel at a time as
    // a 32-bit word (alpha is its high byte on a little-endian machine), which the compiler
    // vectorises.
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i < expected; i += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, pixels.data() + i, 4);
            pixel |= 0xFF000000u;
            std::memcpy(pixels_.data() + i, &pixel, 4);
        }
    } else {
        std::memcpy(pixels_.data(), pixels.data(), expected);
        for (std::size_t i = 3; i < expected; i += 4) {
            pixels_[i] = 255;
        }
    }
    uploadStale_ = true;
}

const Image* CanvasVideoFrameTexture::ImageFor(Device& device) {
    if (!bitmap_) {
        return nullptr;
    }
    if (!device.IsGpu()) {
        return bitmap_.get();
    }
    if (uploadDevice_ != device.Serial() || !upload_) {
        upload_ = device.MakeImage(width_, height_, PixelFormat::Rgba8Premul, pixels_.data(),
                                   static_cast<std::size_t>(width_) * 4);
        uploadDevice_ = device.Serial();
        uploadStale_ = false;
    } else if (uploadStale_) {
        upload_->WritePixels(IRect{0, 0, width_, height_}, pixels_.data(), static_cast<std::size_t>(width_) * 4);
        uploadStale_ = false;
    }
    return upload_.get();
}

void CanvasVideoFrameTexture::Dispose() {
    if (!bitmap_) {
        return;
    }
    bitmap_.reset();
    upload_.reset();
    uploadDevice_ = 0;
    std::vector<std::uint8_t>().swap(pixels_);
}

} // namespace Vinesnap::Rendering::Canvas
