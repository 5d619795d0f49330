/*
 * Turns drawing calls into work for a CPU rasterizer, carried out at once or queued until a flush.
 * A surface joins a painter to rows of pixels and can show those rows as an image for other
 * painters to sample. Painter and image point at each other, so that queued work depending on the
 * pixels is finished before they are read or changed. The device makes surfaces and images and
 * holds the settings its painters fetch on each use.
 */
#include "canvas/cpu/raster_device.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "canvas/cpu/large_pages.hpp"
#include "canvas/cpu/raster_workers.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

bool SizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= RasterDevice::kMaxImageSize && height <= RasterDevice::kMaxImageSize;
}

} // namespace

namespace {

// Queued triangles beyond which a deferring painter draws early, to keep its memory bounded.
constexpr std::size_t kMaxQueuedTriangles = 32768;

} // namespace

RasterPainter::RasterPainter(RasterDevice& device, const RasterTarget& target, bool defers)
    : Painter(device), rasterDevice_(device), defers_(defers), base_(target) {
    ResetState(target.width, target.height);
}

RasterPainter::~RasterPainter() {
    rasterizer_.Drop(); // its pixels go with it: nobody could see the queued work
    // Each sampled image may hold a plain pointer to this painter. Were it left there, an image
    // that changes later would call a painter that is gone.
    ForgetSampled();
}

void RasterPainter::ForgetSampled() {
    for (const RasterImage* image : sampled_) {
        image->ForgetPendingReader(this);
    }
    sampled_.clear();
}

void RasterPainter::Flush() {
    if (flushing_) {
        return; // asked again from within (its content image's writer is the painter itself)
    }
    if (!rasterizer_.HasQueued()) {
        ForgetSampled();
        return;
    }
    flushing_ = true;
    // Queued draws elsewhere that sample this painter's pixels came after what they saw of them:
    // they are drawn before this queue changes the pixels.
    if (content_ != nullptr) {
        content_->PrepareToChange();
    }
    Rasterizer().Flush();
    ForgetSampled();
    flushing_ = false;
}

TriangleRasterizer& RasterPainter::Rasterizer() {
    // Handed over on each use, so a SetTileWorkers or SetInstructionSet call made between queueing
    // and Flush already applies to that Flush.
    rasterizer_.SetSettings(rasterDevice_.Settings());
    return rasterizer_;
}

// The area is clipped to the layer first, which keeps the compositing and clearing in OnEndLayer
// inside the layer's buffer.
void RasterPainter::MarkDrawn(const IRect& area) {
    if (!layers_.empty()) {
        Layer& layer = layers_.back();
        layer.drawn = Union(layer.drawn, area.Intersect({0, 0, layer.target.width, layer.target.height}));
    }
}

// Spare layer buffers are kept even when the new size differs, because OnBeginLayer resizes the
// one it takes.
void RasterPainter::Retarget(const RasterTarget& target) {
    rasterizer_.Drop();
    ForgetSampled();
    base_ = target;
    layers_.clear();
    ResetState(target.width, target.height);
}

void RasterPainter::OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) {
    const RasterImage* image = dynamic_cast<const RasterImage*>(state.image);
    if (state.image != nullptr && image == nullptr) {
        return; // an image of another device cannot be sampled here
    }
    bool drawNow = !defers_;
    if (image != nullptr) {
        // What is queued for the image's pixels lands before they are sampled. A painter that
        // samples its own pixels draws that call at once, as it always has.
        image->PrepareToRead();
        if (image == content_) {
            drawNow = true;
        } else if (defers_) {
            image->AddPendingReader(this);
            if (std::find(sampled_.begin(), sampled_.end(), image) == sampled_.end()) {
                sampled_.push_back(image);
            }
        }
    }
    if (!layers_.empty()) {
        MarkDrawn(TriangleBounds(vertices, count, state.clip));
    }
    Rasterizer().Triangles(Current(), vertices, count, state, image);
    // Checked after queueing: 32768 triangles may wait, one more sets off the flush, and a single
    // larger call is queued whole before it is drawn.
    if (drawNow || rasterizer_.QueuedTriangles() > kMaxQueuedTriangles) {
        Flush();
    }
}

void RasterPainter::OnClear(PremulColor color, const IRect& area) {
    MarkDrawn(area);
    Rasterizer().Fill(Current(), area, color);
    if (!defers_) {
        Flush();
    }
}

void RasterPainter::OnBeginLayer(const IRect& /*bounds*/) {
    Layer layer;
    const bool fresh = spareLayers_.empty();
    if (!fresh) {
        layer.pixels = std::move(spareLayers_.back());
        spareLayers_.pop_back();
    }
    const std::size_t rowBytes = static_cast<std::size_t>(base_.width) * 4;
    layer.pixels.resize(rowBytes * static_cast<std::size_t>(base_.height));
    // PreferLargePages discards what the pages hold, so it is given only a buffer that has just
    // been allocated and zeroed.
    if (fresh) {
        PreferLargePages(layer.pixels);
    }
    // The address is taken after the resize, which may move the buffer; moving the layer into
    // layers_ does not.
    layer.target = RasterTarget{layer.pixels.data(), base_.width, base_.height, rowBytes};
    layers_.push_back(std::move(layer));
}

void RasterPainter::OnEndLayer(float opacity, const IRect& bounds) {
    if (layers_.empty()) {
        return;
    }
    // The layer is taken off first, so that MarkDrawn and Current below mean the layer beneath it,
    // or the base.
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    // Opacity is expected to lie from 0 to 1; 0.5 gives 127.5, which rounds to 128.
    const auto alpha = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
    // Outside what was drawn the layer is transparent, and compositing it would change nothing.
    const IRect area = layer.drawn.Intersect(bounds);
    MarkDrawn(area);
    Rasterizer().Composite(Current(), layer.target, area, alpha);
    // Everything drawn is cleared, not only the composited part: with columns 0 to 100 drawn and
    // bounds ending at 60, the remaining 40 would show up in the next layer to reuse the buffer.
    Rasterizer().Fill(layer.target, layer.drawn, PremulColor{});
    // Moving the buffer keeps its memory where the queue points.
    spareLayers_.push_back(std::move(layer.pixels));
    if (!defers_) {
        Flush();
    }
}

// Members are initialised in declaration order, owned_ before target_ before painter_, so the
// buffer exists when the target takes its address.
RasterSurface::RasterSurface(RasterDevice& device, int width, int height)
    : owned_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4),
      target_{owned_.data(), width, height, static_cast<std::size_t>(width) * 4}, painter_(device, target_, true) {
    PreferLargePages(owned_);
}

RasterSurface::RasterSurface(RasterDevice& device, std::uint8_t* pixels, int width, int height, std::size_t rowBytes)
    : target_{pixels, width, height, rowBytes}, painter_(device, target_, false) {}

RasterSurface::~RasterSurface() {
    ReleaseContent();
}

void RasterSurface::ReleaseContent() {
    if (view_) {
        // Unhooked before the image goes, since the image's destructor makes the painter flush,
        // and that flush must not reach back into it.
        painter_.SetContentImage(nullptr);
        view_.reset();
    }
}

// Made on the first call and handed out again afterwards. The surface keeps ownership and Snapshot
// destroys the image, so the pointer must not be used past that.
const Image* RasterSurface::Content() {
    if (target_.pixels == nullptr || target_.width <= 0 || target_.height <= 0) {
        return nullptr;
    }
    if (!view_) {
        view_ = std::make_unique<RasterImage>(target_.width, target_.height, PixelFormat::Rgba8Premul, target_.pixels,
                                              target_.rowBytes);
        view_->SetWriter(painter_.AsWriter());
        painter_.SetContentImage(view_.get());
    }
    return view_.get();
}

std::unique_ptr<Image> RasterSurface::Snapshot() {
    if (target_.pixels == nullptr || target_.width <= 0 || target_.height <= 0) {
        return nullptr;
    }
    painter_.Flush();
    ReleaseContent(); // whatever samples it draws now, from the pixels as they are
    std::unique_ptr<Image> image;
    // Owned pixels move into the image without a copy; wrapped rows are copied and stay with their
    // owner.
    if (!owned_.empty()) {
        image = RasterImage::Adopt(target_.width, target_.height, PixelFormat::Rgba8Premul, std::move(owned_));
    } else {
        image = RasterImage::Copy(target_.width, target_.height, PixelFormat::Rgba8Premul, target_.pixels,
                                  target_.rowBytes);
    }
    owned_.clear();
    target_ = RasterTarget{};
    // The painter has its own copy of the target, which would still point at the rows just given
    // away.
    painter_.Retarget(target_);
    return image;
}

bool RasterSurface::ReadPixels(std::uint8_t* dst, std::size_t rowBytes) {
    if (dst == nullptr || target_.pixels == nullptr) {
        return false;
    }
    painter_.Flush();
    const std::size_t row = static_cast<std::size_t>(target_.width) * 4;
    for (int y = 0; y < target_.height; ++y) {
        std::memcpy(dst + rowBytes * y, target_.pixels + target_.rowBytes * y, row);
    }
    return true;
}

RasterDevice::RasterDevice() {
    settings_.workers = &RasterWorkers::Shared();
    // Reads its upper limit from the workers set just above; with a limit of 4, the 8 becomes 4.
    SetTileWorkers(8);
}

void RasterDevice::SetTileWorkers(int threads) {
    settings_.threads = std::clamp(threads, 1, settings_.workers->MaxThreads());
}

void RasterDevice::SetInstructionSet(RasterInstructionSet set) {
    settings_.instructionSet = SupportedRasterInstructionSet(set);
}

std::unique_ptr<Image> RasterDevice::MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                               std::size_t rowBytes) {
    if (!SizeAllowed(width, height)) {
        return nullptr;
    }
    return RasterImage::Copy(width, height, format, pixels, rowBytes);
}

std::unique_ptr<Surface> RasterDevice::MakeSurface(int width, int height) {
    if (!SizeAllowed(width, height)) {
        return nullptr;
    }
    return std::make_unique<RasterSurface>(*this, width, height);
}

std::unique_ptr<RasterSurface> RasterDevice::WrapPixels(std::uint8_t* pixels, int width, int height,
                                                        std::size_t rowBytes) {
    // A row of 100 pixels needs at least 400 bytes; with a smaller step the rows would overlap.
    if (pixels == nullptr || !SizeAllowed(width, height) || rowBytes < static_cast<std::size_t>(width) * 4) {
        return nullptr;
    }
    return std::make_unique<RasterSurface>(*this, pixels, width, height, rowBytes);
}

} // namespace Vinesnap::Rendering::Canvas
