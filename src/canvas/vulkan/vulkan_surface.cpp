/*
 * Sends canvas drawing to the device, with layers held as a stack of offscreen images as large as
 * the base target. Draws and clears go to Current(), and the area they touch is noted in the
 * innermost layer, so that ending it composites only that part onto the target below. Ended layers
 * move to a spare list for the next begin. A surface ties a painter to an image it owns or
 * borrows, and retargets the painter before it retires the framebuffer.
 */
#include "canvas/vulkan/vulkan_surface.hpp"

#include <cmath>

#include "canvas/vulkan/vulkan_canvas_device.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

bool Contains(const IRect& outer, const IRect& inner) {
    // An empty inner is inside anything. Otherwise the overlap must be inner itself: x from 2 to
    // 12 against an outer ending at 10 is cut to 2 to 10, so it fails.
    return inner.IsEmpty() || outer.Intersect(inner) == inner;
}

} // namespace

VulkanPainter::VulkanPainter(VulkanCanvasDevice& device, const VulkanTarget& target)
    : Painter(device), device_(&device), base_(target) {
    ResetState(target.width, target.height);
}

VulkanPainter::~VulkanPainter() {
    ReleaseLayers();
}

void VulkanPainter::ReleaseLayers() {
    for (std::vector<Layer>* list : {&layers_, &spareLayers_}) {
        for (Layer& layer : *list) {
            if (device_ != nullptr) {
                // Framebuffers need retiring by hand; the images go through their own destructors
                // when the list is cleared.
                device_->RetireFramebuffer(layer.framebuffer);
            }
        }
        list->clear();
    }
    layerTargets_.clear();
}

void VulkanPainter::Retarget(const VulkanTarget& target) {
    if (device_ != nullptr) {
        // Comes before the layers and the old base are let go, as pending draws may still refer to
        // them.
        device_->FlushBeforeRelease();
    }
    ReleaseLayers();
    base_ = target;
    ResetState(target.width, target.height);
}

void VulkanPainter::StartOver() {
    // The innermost layer moves first, so the outermost ends up at the back of the spares and is
    // the first one reused. Each keeps its dirty area for the clear in OnBeginLayer.
    while (!layers_.empty()) {
        spareLayers_.push_back(std::move(layers_.back()));
        layers_.pop_back();
    }
    layerTargets_.clear();
    ResetState(base_.width, base_.height);
}

void VulkanPainter::DeviceGone() {
    // Runs while device_ is still set, because ReleaseLayers retires framebuffers only through it.
    ReleaseLayers(); // the layer images themselves turn inert with the device
    device_ = nullptr;
    base_ = VulkanTarget{};
    ResetState(0, 0);
}

void VulkanPainter::Flush() {
    if (device_ != nullptr) {
        device_->FlushPending();
    }
}

void VulkanPainter::Drew(const IRect& area) {
    if (layers_.empty() || area.IsEmpty()) {
        return;
    }
    Layer& layer = layers_.back();
    // drawn restarts with each use of the layer, while dirty carries over between uses.
    layer.drawn = Union(layer.drawn, area);
    layer.dirty = Union(layer.dirty, area);
}

void VulkanPainter::OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) {
    if (device_ != nullptr) {
        device_->Submit(Current(), vertices, count, state);
        if (!layers_.empty() && count > 0) {
            // Layers have the size of the base, so its rectangle limits the area at any depth.
            Drew(TriangleBounds(vertices, count, state.clip.Intersect(IRect{0, 0, base_.width, base_.height})));
        }
    }
}

void VulkanPainter::OnClear(PremulColor color, const IRect& area) {
    if (device_ != nullptr) {
        device_->ClearArea(Current(), color, area);
        Drew(area.Intersect(IRect{0, 0, base_.width, base_.height}));
    }
}

void VulkanPainter::OnBeginLayer(const IRect& bounds) {
    Layer layer;
    if (!spareLayers_.empty()) {
        layer = std::move(spareLayers_.back());
        spareLayers_.pop_back();
    } else if (device_ != nullptr && base_.width > 0 && base_.height > 0) {
        // Full size rather than the size of bounds: positions need no offset, and a spare fits any
        // later layer until Retarget drops them all.
        layer.image = device_->MakeTexture(base_.width, base_.height, PixelFormat::Rgba8Premul, nullptr, 0, true);
        layer.framebuffer = layer.image ? device_->MakeFramebuffer(*layer.image) : VK_NULL_HANDLE;
    }
    // Without a layer of its own (the GPU refused one) the drawing lands unfaded where it would
    // have been composited.
    const bool own = layer.framebuffer != VK_NULL_HANDLE;
    // Read before the push below, so the fallback is the parent's target.
    const VulkanTarget target = own ? device_->TargetOf(*layer.image, layer.framebuffer) : Current();
    layer.drawn = IRect{};
    if (own) {
        // Clears only leftovers inside bounds. With dirty x 0 to 100 and bounds x 50 to 200, 50 to
        // 100 is cleared and dirty stays whole; bounds covering all of dirty empty it.
        const IRect stale = bounds.Intersect(layer.dirty);
        if (!stale.IsEmpty()) {
            device_->ClearArea(target, PremulColor{}, stale);
        }
        if (Contains(stale, layer.dirty)) {
            layer.dirty = IRect{};
        }
    }
    layers_.push_back(std::move(layer));
    // Both stacks grow and shrink together, since Current() tests one and reads the other.
    layerTargets_.push_back(target);
}

void VulkanPainter::OnEndLayer(float opacity, const IRect& bounds) {
    if (layers_.empty()) {
        return;
    }
    Layer layer = std::move(layers_.back());
    // Popped before the composite, so that Current() and Drew() below mean the parent.
    layers_.pop_back();
    layerTargets_.pop_back();
    const bool own = layer.image && layer.framebuffer != VK_NULL_HANDLE;
    // A layer without its own image has already drawn on the parent, so its area is only passed on
    // to the parent's record.
    const IRect area = own ? bounds.Intersect(layer.drawn) : layer.drawn;
    if (device_ != nullptr && own && !area.IsEmpty()) {
        // An opacity of 0.5 gives 127.5, rounded to 128; the same value in all four channels keeps
        // the color premultiplied.
        const auto a = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
        const PremulColor c{a, a, a, a};
        const float x0 = static_cast<float>(area.x0), y0 = static_cast<float>(area.y0);
        const float x1 = static_cast<float>(area.x1), y1 = static_cast<float>(area.y1);
        // Two triangles over the area. Each corner repeats its position as the image coordinate,
        // as layer and target share one pixel grid.
        const DeviceVertex quad[6] = {{x0, y0, x0, y0, c}, {x1, y0, x1, y0, c}, {x0, y1, x0, y1, c},
                                      {x1, y0, x1, y0, c}, {x1, y1, x1, y1, c}, {x0, y1, x0, y1, c}};
        device_->Submit(Current(), quad, 6, DrawState{layer.image.get(), false, BlendMode::SrcOver, bounds});
    }
    Drew(area);
    spareLayers_.push_back(std::move(layer));
}

// image_ is declared before target_ and target_ before painter_, so each initializer reads a
// member that is already set.
VulkanSurface::VulkanSurface(VulkanCanvasDevice& device, std::unique_ptr<VulkanImage> image, VkFramebuffer framebuffer)
    : device_(&device), image_(std::move(image)), target_(device.TargetOf(*image_, framebuffer)),
      painter_(device, target_) {}

// The target points at this surface's own copy of the state, which is where ExternalLayout() reads
// the layout from.
VulkanSurface::VulkanSurface(VulkanCanvasDevice& device, const VulkanImageState& external, VkImageView view,
                             VkFramebuffer framebuffer)
    : device_(&device), external_(external),
      externalView_(view), target_{&external_, framebuffer, external.format == VK_FORMAT_B8G8R8A8_UNORM ? 1 : 0,
                                   external.width, external.height},
      painter_(device, target_) {}

VulkanSurface::~VulkanSurface() {
    if (device_ == nullptr) {
        return;
    }
    painter_.Retarget(VulkanTarget{});
    device_->RetireFramebuffer(target_.framebuffer, externalView_);
    device_->Forget(*this);
}

void VulkanSurface::DeviceGone() {
    painter_.Retarget(VulkanTarget{});
    device_->RetireFramebuffer(target_.framebuffer, externalView_);
    painter_.DeviceGone();
    device_ = nullptr;
    target_ = VulkanTarget{};
    externalView_ = VK_NULL_HANDLE;
}

void VulkanSurface::AdoptExternalLayout(VkImageLayout layout) {
    if (device_ != nullptr) {
        // Draws recorded under the old layout are flushed before it is overwritten.
        device_->FlushPending();
    }
    external_.layout = layout;
    painter_.StartOver();
}

const Image* VulkanSurface::Content() {
    if (device_ != nullptr) {
        device_->FlushPending();
    }
    // Null when the image belongs to someone else or a snapshot has taken it.
    return image_.get();
}

std::unique_ptr<Image> VulkanSurface::Snapshot() {
    if (!image_ || device_ == nullptr) {
        return nullptr;
    }
    // The painter lets go first, then the framebuffer, then the image leaves. Afterwards the
    // surface has size 0, and a second snapshot returns null.
    painter_.Retarget(VulkanTarget{});
    device_->RetireFramebuffer(target_.framebuffer);
    target_ = VulkanTarget{};
    return std::move(image_);
}

bool VulkanSurface::ReadPixels(std::uint8_t* dst, std::size_t rowBytes) {
    if (device_ == nullptr || target_.state == nullptr || target_.width <= 0 || target_.height <= 0) {
        return false;
    }
    return device_->ReadImage(*target_.state, IRect{0, 0, target_.width, target_.height}, dst, rowBytes);
}

} // namespace Vinesnap::Rendering::Canvas
