#pragma once

#include <memory>
#include <vector>

#include "canvas/painter.hpp"
#include "canvas/surface.hpp"
#include "canvas/vulkan/vulkan_image.hpp"

namespace Vinesnap::Rendering::Canvas {

class VulkanCanvasDevice;

// Where a Vulkan painter's triangles land: an image with a framebuffer over it, drawn top row
// first. pass picks the render pass of the image's format.
struct VulkanTarget {
    VulkanImageState* state = nullptr;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    int pass = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const VulkanTarget& a, const VulkanTarget& b) {
        return a.state == b.state && a.framebuffer == b.framebuffer;
    }
};

class VulkanPainter final : public Painter {
public:
    VulkanPainter(VulkanCanvasDevice& device, const VulkanTarget& target);
    ~VulkanPainter() override;

    int Width() const override { return base_.width; }
    int Height() const override { return base_.height; }
    void Flush() override;

    // A new target (none: draws nothing); the state starts over and the layers go.
    void Retarget(const VulkanTarget& target);
    // The same target for a new frame: the state starts over, open layers are dropped and kept
    // for reuse.
    void StartOver();
    // The device went first: everything it made for this painter went with it.
    void DeviceGone();

protected:
    void OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) override;
    void OnClear(PremulColor color, const IRect& area) override;
    void OnBeginLayer(const IRect& bounds) override;
    void OnEndLayer(float opacity, const IRect& bounds) override;

private:
    // Where a layer was drawn on is kept, so that beginning it again clears only what is not
    // transparent already and ending it composites only what this use drew: the others are
    // transparent pixels, which leave what is under them as it is.
    struct Layer {
        std::unique_ptr<VulkanImage> image;
        VkFramebuffer framebuffer = VK_NULL_HANDLE;
        IRect dirty; // what may hold anything but transparent pixels
        IRect drawn; // what this use drew on (on its parent when it has no image of its own)
    };
    const VulkanTarget& Current() const { return layers_.empty() ? base_ : layerTargets_.back(); }
    void ReleaseLayers();
    // Marks area as drawn on in the innermost layer, if any.
    void Drew(const IRect& area);

    VulkanCanvasDevice* device_;
    VulkanTarget base_;
    std::vector<Layer> layers_;
    std::vector<VulkanTarget> layerTargets_;
    std::vector<Layer> spareLayers_;
};

// An offscreen target over an image it owns, or over an image someone else owns (the swapchain's
// offscreen copy of a window), whose layout it tracks for its owner.
class VulkanSurface final : public Surface {
public:
    // Takes over the image; framebuffer is over its view.
    VulkanSurface(VulkanCanvasDevice& device, std::unique_ptr<VulkanImage> image, VkFramebuffer framebuffer);
    // Draws into an image it does not own, through a view and framebuffer of its own.
    VulkanSurface(VulkanCanvasDevice& device, const VulkanImageState& external, VkImageView view,
                  VkFramebuffer framebuffer);
    ~VulkanSurface() override;

    int Width() const override { return target_.width; }
    int Height() const override { return target_.height; }
    Painter& GetPainter() override { return painter_; }
    const Image* Content() override;
    std::unique_ptr<Image> Snapshot() override;
    bool ReadPixels(std::uint8_t* dst, std::size_t rowBytes) override;

    // An image it does not own: the layout the recorded commands leave it in, and what its owner
    // moved it to since (the painter's state starts over, as for a new frame).
    VkImageLayout ExternalLayout() const { return external_.layout; }
    void AdoptExternalLayout(VkImageLayout layout);

private:
    friend class VulkanCanvasDevice;
    void DeviceGone();

    VulkanCanvasDevice* device_;
    VulkanImageState external_;
    VkImageView externalView_ = VK_NULL_HANDLE;
    std::unique_ptr<VulkanImage> image_;
    VulkanTarget target_;
    VulkanPainter painter_;
};

} // namespace Vinesnap::Rendering::Canvas
