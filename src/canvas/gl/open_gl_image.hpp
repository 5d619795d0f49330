#pragma once

#include <cstdint>

#include "canvas/image.hpp"

namespace Vinesnap::Rendering::Canvas {

class OpenGlDevice;

// A GL texture (RGBA8 premultiplied, or R8 for a mask), rows stored top row first. Linear
// filtering, clamped edges, no mipmaps.
class OpenGlImage final : public Image {
public:
    OpenGlImage(OpenGlDevice& device, unsigned texture, int width, int height, PixelFormat format);
    ~OpenGlImage() override;

    unsigned Texture() const { return texture_; }

    bool ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const override;
    bool WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) override;

private:
    friend class OpenGlDevice;
    OpenGlDevice* device_; // cleared by the device when it goes first: the texture went with its context
    unsigned texture_;
};

} // namespace Vinesnap::Rendering::Canvas
