#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "canvas/cpu/raster_image.hpp"
#include "core/framework/media/video_player.hpp"

namespace Vinesnap::Rendering::Canvas {

class Device;

// The current frame of a playing movie: opaque RGBA pixels in one buffer that stays at one
// address for the object's life, refreshed by the movie player and drawn by the host. Main thread
// only.
class CanvasVideoFrameTexture : public Framework::Media::IVideoFrameTexture {
public:
    // Throws std::overflow_error when a row of width x 4 bytes does not fit a 32-bit signed
    // integer, std::runtime_error "Could not create a WxH video frame surface." when the bitmap
    // cannot be made over the buffer.
    CanvasVideoFrameTexture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int get_Width() const override { return width_; }
    int get_Height() const override { return height_; }

    // Copies one frame in. Throws ObjectDisposedError after disposal, std::invalid_argument
    // "A WxH frame needs exactly N bytes, not M. (Parameter 'pixels')" for a wrong length, which
    // leaves the previous frame in place.
    void Update(std::span<const std::uint8_t> pixels);

    // The frame as an image over the buffer; none after disposal.
    const Image* Bitmap() const { return bitmap_.get(); }

    // The frame as an image of the device: the bitmap itself for the CPU device, else a texture
    // of that device refreshed with the last frame; none after disposal or when the device refuses.
    const Image* ImageFor(Device& device);

    // Releases the bitmap and its buffer the first time; later calls do nothing.
    void Dispose();

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<RasterImage> bitmap_;
    std::uint64_t uploadDevice_ = 0; // serial of the device that made upload_
    std::unique_ptr<Image> upload_;
    bool uploadStale_ = true;
};

} // namespace Vinesnap::Rendering::Canvas
