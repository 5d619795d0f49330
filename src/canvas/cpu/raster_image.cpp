/*
 * Stores pixels, or looks at rows owned elsewhere, and copies rectangles in and out of them. It
 * also keeps queued drawing in order through two links: a writer whose queue will change the
 * pixels, and at most one reader whose queue samples them. Reads first finish the writer's work,
 * while changes and destruction finish the reader's and then the writer's.
 */
#include "canvas/cpu/raster_image.hpp"

#include <cstring>

#include "canvas/cpu/large_pages.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

// Bytes after the last texel of a mask that the image owns, so that a texel can be read as a word.
constexpr std::size_t kMaskPadding = 3;

} // namespace

RasterImage::RasterImage(int width, int height, PixelFormat format, std::vector<std::uint8_t>&& owned)
    : Image(width, height, format), owned_(std::move(owned)),
      rowBytes_(static_cast<std::size_t>(width) * BytesPerPixel(format)) {
    if (format == PixelFormat::Alpha8) {
        // A buffer from Copy already has the padding and keeps its size; an adopted mask grows by
        // 3 bytes. That may move the buffer, so pixels_ is set afterwards.
        owned_.resize(ByteSize() + kMaskPadding);
    }
    pixels_ = owned_.data();
}

RasterImage::RasterImage(int width, int height, PixelFormat format, std::uint8_t* pixels, std::size_t rowBytes)
    : Image(width, height, format), pixels_(pixels), rowBytes_(rowBytes) {}

std::unique_ptr<RasterImage> RasterImage::Copy(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                               std::size_t rowBytes) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const std::size_t row = static_cast<std::size_t>(width) * BytesPerPixel(format);
    std::vector<std::uint8_t> owned(row * static_cast<std::size_t>(height) +
                                    (format == PixelFormat::Alpha8 ? kMaskPadding : 0));
    // Has to come before the rows are copied in, because the pages it gives back read as zeros.
    PreferLargePages(owned);
    if (pixels != nullptr) {
        for (int y = 0; y < height; ++y) {
            std::memcpy(owned.data() + row * y, pixels + rowBytes * y, row);
        }
    }
    return std::unique_ptr<RasterImage>(new RasterImage(width, height, format, std::move(owned)));
}

std::unique_ptr<RasterImage> RasterImage::Adopt(int width, int height, PixelFormat format,
                                                std::vector<std::uint8_t>&& pixels) {
    // The size is counted without padding: a 5 x 3 mask must bring exactly 15 bytes. On a mismatch
    // the caller's buffer is not moved from.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel(format)) {
        return nullptr;
    }
    return std::unique_ptr<RasterImage>(new RasterImage(width, height, format, std::move(pixels)));
}

RasterImage::~RasterImage() {
    PrepareToChange();
}

void RasterImage::PrepareToRead() const {
    if (writer_ != nullptr) {
        writer_->FinishPendingWork();
    }
}

void RasterImage::AddPendingReader(PendingPixelWork* reader) const {
    if (reader_ != nullptr && reader_ != reader) {
        reader_->FinishPendingWork(); // forgets itself here
    }
    reader_ = reader;
}

void RasterImage::ForgetPendingReader(const PendingPixelWork* reader) const {
    // Another painter may have taken the place since, and its registration must stay.
    if (reader_ == reader) {
        reader_ = nullptr;
    }
}

// The reader goes first: the writer's queue was finished when the reader's draws were queued, so
// whatever the writer holds now came later and must not show in them.
void RasterImage::PrepareToChange() const {
    if (reader_ != nullptr) {
        reader_->FinishPendingWork();
    }
    PrepareToRead();
}

bool RasterImage::ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const {
    if (!Contains(area) || dst == nullptr) {
        return false;
    }
    PrepareToRead();
    const int bpp = BytesPerPixel(Format());
    const std::size_t row = static_cast<std::size_t>(area.Width()) * bpp;
    for (int y = 0; y < area.Height(); ++y) {
        // For RGBA rows 40 bytes apart, an area starting at x 2, y 3 begins at byte 3 x 40 + 2 x 4
        // = 128.
        std::memcpy(dst + rowBytes * y, pixels_ + rowBytes_ * (area.y0 + y) + static_cast<std::size_t>(area.x0) * bpp,
                    row);
    }
    return true;
}

bool RasterImage::WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) {
    if (!Contains(area) || src == nullptr) {
        return false;
    }
    // Without this, queued draws would sample the new pixels instead of the old, and the writer's
    // earlier work would land on top of them.
    PrepareToChange();
    const int bpp = BytesPerPixel(Format());
    const std::size_t row = static_cast<std::size_t>(area.Width()) * bpp;
    for (int y = 0; y < area.Height(); ++y) {
        std::memcpy(pixels_ + rowBytes_ * (area.y0 + y) + static_cast<std::size_t>(area.x0) * bpp, src + rowBytes * y,
                    row);
    }
    return true;
}

} // namespace Vinesnap::Rendering::Canvas
