#pragma once

#include <memory>
#include <string>

#include "canvas/vulkan/vulkan_canvas_api.hpp"

namespace Vinesnap::Rendering::Canvas {
class VulkanCanvasDevice;
}

namespace Vinesnap::Rendering::Canvas::Testing {

// The loader's own lookup from libvulkan.so.1 (the game takes SDL's instead); none, with the
// reason, when the library cannot be opened.
PFN_vkGetInstanceProcAddr LoaderLookup(std::string& error);

// A Vulkan instance and logical device on lavapipe, without a window, with the validation layer
// on, and the canvas's entry points resolved for them. Owned by whoever made it.
class VulkanTestContext {
public:
    // None, with the reason, when lavapipe or the layer is missing or the device cannot be made.
    static std::unique_ptr<VulkanTestContext> Create(std::string& error);
    ~VulkanTestContext();
    VulkanTestContext(const VulkanTestContext&) = delete;
    VulkanTestContext& operator=(const VulkanTestContext&) = delete;

    const VulkanCanvasContext& Context() const { return context_; }
    VulkanCanvasContext& Context() { return context_; }

private:
    VulkanTestContext() = default;

    PFN_vkGetInstanceProcAddr lookup_ = nullptr;
    PFN_vkDestroyInstance destroyInstance_ = nullptr;
    PFN_vkDestroyDevice destroyDevice_ = nullptr;
    VulkanCanvasContext context_;
};

// An image its test owns, as the window device owns its offscreen image: usable as a colour
// attachment, a copy source and destination and a sampled image, in device-local memory.
class OwnedImage {
public:
    OwnedImage(const VulkanCanvasContext& context, VkFormat format, int width, int height);
    ~OwnedImage();
    OwnedImage(const OwnedImage&) = delete;
    OwnedImage& operator=(const OwnedImage&) = delete;

    VkImage Handle() const { return image_; }

private:
    const VulkanCanvasContext& context_;
    VkImage image_ = VK_NULL_HANDLE;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
};

// One context and its canvas device for the whole test process, made on first use and kept to its
// end (images may outlive any one test); fails the calling test (and returns none) without it.
VulkanCanvasDevice* VulkanDevice();

} // namespace Vinesnap::Rendering::Canvas::Testing
