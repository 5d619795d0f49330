/*
 * Names the first null entry of the function table, by expanding the function lists into one test
 * each, and turns a failed VkResult into an exception.
 */
#include "canvas/vulkan/vulkan_canvas_api.hpp"

namespace Vinesnap::Rendering::Canvas {

const char* VulkanCanvasApi::FirstMissing() const {
#define VINESNAP_VULKAN_CANVAS_TEST(name)                                                                              \
    if (name == nullptr) {                                                                                             \
        return #name;                                                                                                  \
    }
    VINESNAP_VULKAN_CANVAS_INSTANCE_FUNCTIONS(VINESNAP_VULKAN_CANVAS_TEST)
    VINESNAP_VULKAN_CANVAS_DEVICE_FUNCTIONS(VINESNAP_VULKAN_CANVAS_TEST)
#undef VINESNAP_VULKAN_CANVAS_TEST
    return nullptr;
}

void VulkanCanvasApi::Check(VkResult result, const char* operation) const {
    if (result == VK_SUCCESS) {
        return;
    }
    if (check != nullptr) {
        check(result, operation); // throws for anything but success
    }
    // Also reached when the creator's check returns, so no result but VK_SUCCESS gets past this
    // method, and VK_TIMEOUT counts as a failure too.
    throw VulkanCanvasError(std::string(operation) + " failed with VkResult " + std::to_string(result) + ".");
}

} // namespace Vinesnap::Rendering::Canvas
