#include "canvas/cpu/raster_device.hpp"

#include <cmath>
#include <cstring>

namespace Vinesnap::Rendering::Canvas {

namespace {

bool SizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= RasterDevice::kMaxImageSize && height <= RasterDevice::kMaxImageSize;
}

} // namespace

RasterPainter::RasterPainter(RasterDevice& device, const RasterTarget& target) : Painter(device), base_(target) {
    ResetState(target.width, target.height);
}

void RasterPainter::Retarget(const RasterTarget& target) {
    base_ = target;
    layers_.clear();
    ResetState(target.width, target.height);
}

void RasterPainter::OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) {
    const RasterImage* image = dynamic_cast<const RasterImage*>(state.image);
    if (state.image != nullptr && image == nullptr) {
        return; // an image of another device cannot be sampled here
    }
    RasterizeTriangles(Current(), vertices, count, state, image);
}

void RasterPainter::OnClear(PremulColor color, const IRect& area) {
    FillRect(Current(), area, color);
}

void RasterPainter::OnBeginLayer(const IRect& bounds) {
    Layer layer;
    if (!spareLayers_.empty()) {
        layer.pixels = std::move(spareLayers_.back());
        spareLayers_.pop_back();
    }
    const std::size_t rowBytes = static_cast<std::size_t>(base_.width) * 4;
    layer.pixels.resize(rowBytes * static_cast<std::size_t>(base_.height));
    layer.target = RasterTarget{layer.pixels.data(), base_.width, base_.height, rowBytes};
    FillRect(layer.target, bounds, PremulColor{});
    layers_.push_back(std::move(layer));
}

void RasterPainter::OnEndLayer(float opacity, const IRect& bounds) {
    if (layers_.empty()) {
        return;
    }
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    const auto alpha = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
    CompositeLayer(Current(), layer.target, bounds, alpha);
    spareLayers_.push_back(std::move(layer.pixels));
}

RasterSurface::RasterSurface(RasterDevice& device, int width, int height)
    : owned_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4),
      target_{owned_.data(), width, height, static_cast<std::size_t>(width) * 4}, painter_(device, target_) {}

RasterSurface::RasterSurface(RasterDevice& device, std::uint8_t* pixels, int width, int height, std::size_t rowBytes)
    : target_{pixels, width, height, rowBytes}, painter_(device, target_) {}

const Image* RasterSurface::Content() {
    if (target_.pixels == nullptr || target_.width <= 0 || target_.height <= 0) {
        return nullptr;
    }
    if (!view_) {
        view_ = std::make_unique<RasterImage>(target_.width, target_.height, PixelFormat::Rgba8Premul, target_.pixels,
                                              target_.rowBytes);
    }
    return view_.get();
}

std::unique_ptr<Image> RasterSurface::Snapshot() {
    if (target_.pixels == nullptr || target_.width <= 0 || target_.height <= 0) {
        return nullptr;
    }
    std::unique_ptr<Image> image;
    if (!owned_.empty()) {
        image = RasterImage::Adopt(target_.width, target_.height, PixelFormat::Rgba8Premul, std::move(owned_));
    } else {
        image = RasterImage::Copy(target_.width, target_.height, PixelFormat::Rgba8Premul, target_.pixels,
                                  target_.rowBytes);
    }
    owned_.clear();
    view_.reset();
    target_ = RasterTarget{};
    painter_.Retarget(target_);
    return image;
}

bool RasterSurface::ReadPixels(std::uint8_t* dst, std::size_t rowBytes) {
    if (dst == nullptr || target_.pixels == nullptr) {
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(target_.width) * 4;
    for (int y = 0; y < target_.height; ++y) {
        std::memcpy(dst + rowBytes * y, target_.pixels + target_.rowBytes * y, row);
    }
    return true;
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
    if (pixels == nullptr || !SizeAllowed(width, height) || rowBytes < static_cast<std::size_t>(width) * 4) {
        return nullptr;
    }
    return std::make_unique<RasterSurface>(*this, pixels, width, height, rowBytes);
}

} // namespace Vinesnap::Rendering::Canvas
