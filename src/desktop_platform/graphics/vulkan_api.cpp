/*
 * Fills a table of Vulkan entry points by name and turns failed results into exceptions. The
 * groups are resolved in the order global, instance, device, as each needs what the one before
 * helped to create. The canvas's own table is filled through the same lookup and reports through
 * the same check, so both sides raise the same errors.
 */
#include "desktop_platform/graphics/vulkan_api.hpp"

#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/graphics/graphics_device_lost_exception.hpp"

#include <string>

namespace Vinesnap::Desktop::Platform {

using Framework::Core::InvalidOperationError;

VulkanApi::VulkanApi(PFN_vkGetInstanceProcAddr lookup) : vkGetInstanceProcAddr(lookup) {
    if (lookup == nullptr) {
        throw InvalidOperationError("Vulkan entry point unavailable: vkGetInstanceProcAddr");
    }
    canvas.check = &CheckForCanvas;
}

PFN_vkVoidFunction VulkanApi::Resolve(VkInstance instance, const char* name) const {
    const PFN_vkVoidFunction found = vkGetInstanceProcAddr(instance, name);
    if (found == nullptr) {
        throw InvalidOperationError(std::string("Vulkan entry point unavailable: ") + name);
    }
    return found;
}

// Expects a variable called instance in the scope where it is expanded. A missing name throws at
// once: the members before it in the list are set and those after it stay null.
#define VINESNAP_VULKAN_API_RESOLVE(name) name = reinterpret_cast<PFN_##name>(Resolve(instance, #name));

void VulkanApi::ResolveGlobal() {
    // Vulkan looks up global functions with a null instance; the macro picks this variable up by
    // its name.
    const VkInstance instance = VK_NULL_HANDLE;
    VINESNAP_VULKAN_GLOBAL_FUNCTIONS(VINESNAP_VULKAN_API_RESOLVE)
}

void VulkanApi::ResolveInstance(VkInstance instance) {
    VINESNAP_VULKAN_INSTANCE_FUNCTIONS(VINESNAP_VULKAN_API_RESOLVE)
    canvas.Resolve(Rendering::Canvas::VulkanCanvasApi::Level::Instance,
                   [this, instance](const char* name) { return Resolve(instance, name); });
}

void VulkanApi::ResolveDevice(VkInstance instance) {
    VINESNAP_VULKAN_DEVICE_FUNCTIONS(VINESNAP_VULKAN_API_RESOLVE)
    canvas.Resolve(Rendering::Canvas::VulkanCanvasApi::Level::Device,
                   [this, instance](const char* name) { return Resolve(instance, name); });
}

#undef VINESNAP_VULKAN_API_RESOLVE

bool VulkanApi::IsDeviceLost(VkResult result) {
    return result == VK_ERROR_DEVICE_LOST || result == VK_ERROR_SURFACE_LOST_KHR ||
           result == VK_ERROR_FULL_SCREEN_EXCLUSIVE_MODE_LOST_EXT;
}

void VulkanApi::Check(VkResult result, std::string_view operation) {
    // Success codes other than VK_SUCCESS throw too, so a caller that accepts VK_SUBOPTIMAL_KHR
    // has to sort it out first.
    if (result == VK_SUCCESS) {
        return;
    }
    // VK_ERROR_DEVICE_LOST is -4, so a lost vkQueueSubmit reads "vkQueueSubmit failed with
    // VkResult -4.".
    const std::string message =
        std::string(operation) + " failed with VkResult " + std::to_string(static_cast<int>(result)) + ".";
    if (IsDeviceLost(result)) {
        throw GraphicsDeviceLostException(message);
    }
    throw InvalidOperationError(message);
}

void VulkanApi::CheckForCanvas(VkResult result, const char* operation) {
    Check(result, operation);
}

} // namespace Vinesnap::Desktop::Platform
