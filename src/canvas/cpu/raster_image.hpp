#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/image.hpp"

namespace Vinesnap::Rendering::Canvas {

// Queued drawing that has not reached the pixels yet: a painter that draws into an image's pixels
// later, or one whose queued draws sample an image later.
class PendingPixelWork {
public:
    // Draws everything queued now.
    virtual void FinishPendingWork() = 0;

protected:
    ~PendingPixelWork() = default;
};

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
    // The image's queued readers draw first, while it is still there.
    ~RasterImage() override;

    const std::uint8_t* Pixels() const { return pixels_; }
    std::size_t RowBytes() const { return rowBytes_; }
    // Four bytes may be read starting at any texel: always for RGBA; for a mask that the image
    // owns, whose storage carries three bytes of padding after its last texel.
    bool WordReadable() const { return Format() == PixelFormat::Rgba8Premul || !owned_.empty(); }

    bool ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const override;
    bool WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) override;

    // Who draws into these pixels with queued work (a surface's painter, for its content); none
    // when nothing queued can change them.
    void SetWriter(PendingPixelWork* writer) { writer_ = writer; }
    // Before the pixels are read: the writer's queued work lands first.
    void PrepareToRead() const;
    // reader has queued draws that sample the image; another reader's queued draws are drawn
    // first, so that at most one painter waits on the image.
    void AddPendingReader(PendingPixelWork* reader) const;
    void ForgetPendingReader(const PendingPixelWork* reader) const;
    // Before the pixels change or go: queued draws that sample them, and the writer's, land first.
    void PrepareToChange() const;

private:
    RasterImage(int width, int height, PixelFormat format, std::vector<std::uint8_t>&& owned);

    std::vector<std::uint8_t> owned_;
    std::uint8_t* pixels_;
    std::size_t rowBytes_;
    PendingPixelWork* writer_ = nullptr;
    mutable PendingPixelWork* reader_ = nullptr;
};

} // namespace Vinesnap::Rendering::Canvas
