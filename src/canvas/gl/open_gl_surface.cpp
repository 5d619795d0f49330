/*
 * Directs painter calls to the device's queue, with a stack of offscreen layers for group opacity,
 * and ties a painter to a framebuffer. Drawing goes to the top layer's target, or to the base
 * target when no layer is open. Ending a layer queues it as a textured quad on the target below
 * and keeps its texture for reuse. Framebuffers are deleted only after the draws queued for them
 * have been sent.
 */
#include "canvas/gl/open_gl_surface.hpp"

#include <cmath>

#include "canvas/gl/open_gl_device.hpp"

namespace Vinesnap::Rendering::Canvas {

OpenGlPainter::OpenGlPainter(OpenGlDevice& device, const FramebufferTarget& target)
    : Painter(device), device_(device), base_(target) {
    ResetState(target.width, target.height);
}

OpenGlPainter::~OpenGlPainter() {
    ReleaseLayers();
}

void OpenGlPainter::ReleaseLayers() {
    for (std::vector<Layer>* list : {&layers_, &spareLayers_}) {
        for (Layer& layer : *list) {
            // Deleted before its image, so draws queued for the layer are sent while the texture
            // is still there.
            device_.DeleteFramebuffer(layer.framebuffer);
        }
        list->clear();
    }
    layerTargets_.clear();
}

void OpenGlPainter::Retarget(const FramebufferTarget& target) {
    // Drawing so far belongs to the old target. Layers are released because their textures have
    // the old target's size.
    device_.FlushPending();
    ReleaseLayers();
    base_ = target;
    ResetState(target.width, target.height);
}

void OpenGlPainter::Flush() {
    device_.FlushPending();
}

void OpenGlPainter::OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) {
    device_.Submit(Current(), vertices, count, state);
}

void OpenGlPainter::OnClear(PremulColor color, const IRect& area) {
    device_.ClearArea(Current(), color, area);
}

// A layer is as large as the base target, so drawing needs no change of coordinates. A spare one
// still holds old pixels, hence the clear, which is limited to bounds.
void OpenGlPainter::OnBeginLayer(const IRect& bounds) {
    Layer layer;
    if (!spareLayers_.empty()) {
        layer = std::move(spareLayers_.back());
        spareLayers_.pop_back();
    } else {
        layer.image = device_.MakeTexture(base_.width, base_.height, PixelFormat::Rgba8Premul, nullptr, 0);
        layer.framebuffer = layer.image ? device_.MakeFramebuffer(*layer.image) : 0;
    }
    // Without a layer of its own (the GPU refused one) the drawing lands unfaded where it would
    // have been composited, never in framebuffer 0, which may be a window's.
    const bool own = layer.framebuffer != 0;
    const FramebufferTarget target =
        own ? FramebufferTarget{layer.framebuffer, base_.width, base_.height, false} : Current();
    // The fallback target above is taken before this push, since Current() would otherwise count
    // the new layer.
    layers_.push_back(std::move(layer));
    layerTargets_.push_back(target);
    if (own) {
        device_.ClearArea(target, PremulColor{}, bounds);
    }
}

void OpenGlPainter::OnEndLayer(float opacity, const IRect& bounds) {
    if (layers_.empty()) {
        return;
    }
    // Popped first, so that Current() below names the enclosing target.
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    layerTargets_.pop_back();
    if (layer.image && layer.framebuffer != 0 && !bounds.IsEmpty()) {
        // Opacity is expected in 0..1. 0.5 gives 127.5, rounded to 128, and the same value in all
        // four channels fades premultiplied pixels evenly.
        const auto a = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
        const PremulColor c{a, a, a, a};
        const float x0 = static_cast<float>(bounds.x0), y0 = static_cast<float>(bounds.y0);
        const float x1 = static_cast<float>(bounds.x1), y1 = static_cast<float>(bounds.y1);
        // Texture coordinates equal positions because layer and base have the same size.
        const DeviceVertex quad[6] = {{x0, y0, x0, y0, c}, {x1, y0, x1, y0, c}, {x0, y1, x0, y1, c},
                                      {x1, y0, x1, y0, c}, {x1, y1, x1, y1, c}, {x0, y1, x0, y1, c}};
        device_.Submit(Current(), quad, 6, DrawState{layer.image.get(), false, BlendMode::SrcOver, bounds});
    }
    // The queued quad still points at this image. Reuse is sound because ClearArea flushes the
    // quad before it wipes the layer.
    spareLayers_.push_back(std::move(layer));
}

OpenGlSurface::OpenGlSurface(OpenGlDevice& device, unsigned framebuffer, std::unique_ptr<OpenGlImage> texture)
    : device_(device), ownsFramebuffer_(true), target_{framebuffer, texture->Width(), texture->Height(), false},
      texture_(std::move(texture)), painter_(device, target_) {}

OpenGlSurface::OpenGlSurface(OpenGlDevice& device, unsigned framebuffer, int width, int height)
    : device_(device), ownsFramebuffer_(false), target_{framebuffer, width, height, true}, painter_(device, target_) {}

OpenGlSurface::~OpenGlSurface() {
    // Sends queued draws and frees the layers while the framebuffer still exists.
    painter_.Retarget(FramebufferTarget{});
    if (ownsFramebuffer_) {
        device_.DeleteFramebuffer(target_.framebuffer);
    }
}

const Image* OpenGlSurface::Content() {
    device_.FlushPending();
    return texture_.get();
}

// Hands over the texture without copying it and leaves the surface empty, with size 0. A further
// call returns null, as does a surface over a framebuffer it does not own.
std::unique_ptr<Image> OpenGlSurface::Snapshot() {
    if (!texture_) {
        return nullptr;
    }
    device_.FlushPending();
    painter_.Retarget(FramebufferTarget{});
    device_.DeleteFramebuffer(target_.framebuffer);
    target_ = FramebufferTarget{};
    return std::move(texture_);
}

bool OpenGlSurface::ReadPixels(std::uint8_t* dst, std::size_t rowBytes) {
    if (target_.width <= 0 || target_.height <= 0) {
        return false;
    }
    return device_.ReadFramebuffer(target_, IRect{0, 0, target_.width, target_.height}, dst, rowBytes, false);
}

} // namespace Vinesnap::Rendering::Canvas
