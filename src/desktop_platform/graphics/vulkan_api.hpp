#pragma once

#include "canvas/vulkan/vulkan_canvas_api.hpp"

#include <string_view>

namespace Vinesnap::Desktop::Platform {

// Resolved with no instance.
#define VINESNAP_VULKAN_GLOBAL_FUNCTIONS(X)                                                                            \
    X(vkCreateInstance)                                                                                                \
    X(vkEnumerateInstanceLayerProperties)

// Resolved with the instance.
#define VINESNAP_VULKAN_INSTANCE_FUNCTIONS(X)                                                                          \
    X(vkDestroyInstance)                                                                                               \
    X(vkEnumeratePhysicalDevices)                                                                                      \
    X(vkGetPhysicalDeviceProperties)                                                                                   \
    X(vkGetPhysicalDeviceQueueFamilyProperties)                                                                        \
    X(vkGetPhysicalDeviceMemoryProperties)                                                                             \
    X(vkEnumerateDeviceExtensionProperties)                                                                            \
    X(vkGetPhysicalDeviceSurfaceSupportKHR)                                                                            \
    X(vkGetPhysicalDeviceSurfaceCapabilitiesKHR)                                                                       \
    X(vkGetPhysicalDeviceSurfaceFormatsKHR)                                                                            \
    X(vkGetPhysicalDeviceSurfacePresentModesKHR)                                                                       \
    X(vkCreateDevice)                                                                                                  \
    X(vkGetDeviceProcAddr)                                                                                             \
    X(vkDestroySurfaceKHR)

// Resolved with the instance once the logical device exists.
#define VINESNAP_VULKAN_DEVICE_FUNCTIONS(X)                                                                            \
    X(vkDestroyDevice)                                                                                                 \
    X(vkGetDeviceQueue)                                                                                                \
    X(vkDeviceWaitIdle)                                                                                                \
    X(vkQueueWaitIdle)                                                                                                 \
    X(vkCreateSwapchainKHR)                                                                                            \
    X(vkDestroySwapchainKHR)                                                                                           \
    X(vkGetSwapchainImagesKHR)                                                                                         \
    X(vkAcquireNextImageKHR)                                                                                           \
    X(vkQueuePresentKHR)                                                                                               \
    X(vkCreateImage)                                                                                                   \
    X(vkDestroyImage)                                                                                                  \
    X(vkGetImageMemoryRequirements)                                                                                    \
    X(vkBindImageMemory)                                                                                               \
    X(vkAllocateMemory)                                                                                                \
    X(vkFreeMemory)                                                                                                    \
    X(vkCreateCommandPool)                                                                                             \
    X(vkDestroyCommandPool)                                                                                            \
    X(vkResetCommandPool)                                                                                              \
    X(vkAllocateCommandBuffers)                                                                                        \
    X(vkBeginCommandBuffer)                                                                                            \
    X(vkEndCommandBuffer)                                                                                              \
    X(vkQueueSubmit)                                                                                                   \
    X(vkCmdPipelineBarrier)                                                                                            \
    X(vkCmdBlitImage)                                                                                                  \
    X(vkCreateFence)                                                                                                   \
    X(vkDestroyFence)                                                                                                  \
    X(vkWaitForFences)                                                                                                 \
    X(vkResetFences)

// The Vulkan entry points of one window device, every one resolved at set-up, so that a loader
// that lacks any of them fails the candidate at once, also where the device never calls it. The
// canvas's own table is resolved with them and reports failed results through Check.
class VulkanApi {
public:
    // Throws Framework::Core::InvalidOperationError "Vulkan entry point unavailable:
    // vkGetInstanceProcAddr" for none.
    explicit VulkanApi(PFN_vkGetInstanceProcAddr lookup);

    PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
#define VINESNAP_VULKAN_API_MEMBER(name) PFN_##name name = nullptr;
    VINESNAP_VULKAN_GLOBAL_FUNCTIONS(VINESNAP_VULKAN_API_MEMBER)
    VINESNAP_VULKAN_INSTANCE_FUNCTIONS(VINESNAP_VULKAN_API_MEMBER)
    VINESNAP_VULKAN_DEVICE_FUNCTIONS(VINESNAP_VULKAN_API_MEMBER)
#undef VINESNAP_VULKAN_API_MEMBER
    Rendering::Canvas::VulkanCanvasApi canvas;

    // Each group in turn; the canvas's instance entry points come with the instance group, its
    // device entry points with the device group.
    void ResolveGlobal();
    void ResolveInstance(VkInstance instance);
    void ResolveDevice(VkInstance instance);

    // The entry point; throws Framework::Core::InvalidOperationError "Vulkan entry point
    // unavailable: <name>" when the lookup has none.
    PFN_vkVoidFunction Resolve(VkInstance instance, const char* name) const;

    // Returns for VK_SUCCESS; otherwise throws "<operation> failed with VkResult <result>.": a
    // GraphicsDeviceLostException when IsDeviceLost holds, else an invalid-operation error.
    static void Check(VkResult result, std::string_view operation);
    static bool IsDeviceLost(VkResult result);
    // Check in the form the canvas's table takes.
    static void CheckForCanvas(VkResult result, const char* operation);
};

} // namespace Vinesnap::Desktop::Platform
