#pragma once

#include <cstdint>

#include "canvas/image.hpp"
#include "canvas/vulkan/vulkan_canvas_api.hpp"

namespace Vinesnap::Rendering::Canvas {

class VulkanCanvasDevice;

// A Vulkan image as the canvas tracks it: its handle, the layout its last recorded command left it
// in, and its pixel format.
struct VulkanImageState {
    VkImage image = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
    int width = 0;
    int height = 0;
};

// A sampled image of the Vulkan back-end (R8G8B8A8 premultiplied, or R8 for a mask) with its view
// and its combined image sampler. Linear filtering, clamped edges, no mipmaps. When its device goes
// first the image turns inert: it draws, reads and writes nothing.
class VulkanImage final : public Image {
public:
    VulkanImage(VulkanCanvasDevice& device, int width, int height, PixelFormat format);
    ~VulkanImage() override;

    bool ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const override;
    bool WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) override;

    bool IsInert() const { return device_ == nullptr; }
    const VulkanCanvasDevice* Owner() const { return device_; }

private:
    friend class VulkanCanvasDevice;
    VulkanCanvasDevice* device_;     // cleared by the device when it goes first
    mutable VulkanImageState state_; // a read-back moves the layout and puts it back
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    VkImageView view_ = VK_NULL_HANDLE;
    VkDescriptorSet descriptor_ = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool_ = VK_NULL_HANDLE;
};

} // namespace Vinesnap::Rendering::Canvas
