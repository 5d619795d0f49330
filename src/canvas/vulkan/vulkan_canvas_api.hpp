#pragma once

// The canvas never calls the Vulkan loader: every entry point comes from the table its creator
// fills (the game from the loader SDL opened, tests and benchmarks from libvulkan.so.1).
#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vinesnap::Rendering::Canvas {

// Entry points that take an instance or an adapter, resolved with the instance.
#define VINESNAP_VULKAN_CANVAS_INSTANCE_FUNCTIONS(X)                                                                   \
    X(vkGetPhysicalDeviceProperties)                                                                                   \
    X(vkGetPhysicalDeviceMemoryProperties)                                                                             \
    X(vkGetPhysicalDeviceFormatProperties)

// Entry points of the logical device.
#define VINESNAP_VULKAN_CANVAS_DEVICE_FUNCTIONS(X)                                                                     \
    X(vkDeviceWaitIdle)                                                                                                \
    X(vkCreateBuffer)                                                                                                  \
    X(vkDestroyBuffer)                                                                                                 \
    X(vkGetBufferMemoryRequirements)                                                                                   \
    X(vkBindBufferMemory)                                                                                              \
    X(vkAllocateMemory)                                                                                                \
    X(vkFreeMemory)                                                                                                    \
    X(vkMapMemory)                                                                                                     \
    X(vkUnmapMemory)                                                                                                   \
    X(vkCreateImage)                                                                                                   \
    X(vkDestroyImage)                                                                                                  \
    X(vkGetImageMemoryRequirements)                                                                                    \
    X(vkBindImageMemory)                                                                                               \
    X(vkCreateImageView)                                                                                               \
    X(vkDestroyImageView)                                                                                              \
    X(vkCreateSampler)                                                                                                 \
    X(vkDestroySampler)                                                                                                \
    X(vkCreateRenderPass)                                                                                              \
    X(vkDestroyRenderPass)                                                                                             \
    X(vkCreateFramebuffer)                                                                                             \
    X(vkDestroyFramebuffer)                                                                                            \
    X(vkCreateShaderModule)                                                                                            \
    X(vkDestroyShaderModule)                                                                                           \
    X(vkCreateDescriptorSetLayout)                                                                                     \
    X(vkDestroyDescriptorSetLayout)                                                                                    \
    X(vkCreateDescriptorPool)                                                                                          \
    X(vkDestroyDescriptorPool)                                                                                         \
    X(vkAllocateDescriptorSets)                                                                                        \
    X(vkFreeDescriptorSets)                                                                                            \
    X(vkUpdateDescriptorSets)                                                                                          \
    X(vkCreatePipelineLayout)                                                                                          \
    X(vkDestroyPipelineLayout)                                                                                         \
    X(vkCreateGraphicsPipelines)                                                                                       \
    X(vkDestroyPipeline)                                                                                               \
    X(vkCreateCommandPool)                                                                                             \
    X(vkDestroyCommandPool)                                                                                            \
    X(vkResetCommandPool)                                                                                              \
    X(vkAllocateCommandBuffers)                                                                                        \
    X(vkBeginCommandBuffer)                                                                                            \
    X(vkEndCommandBuffer)                                                                                              \
    X(vkQueueSubmit)                                                                                                   \
    X(vkCreateFence)                                                                                                   \
    X(vkDestroyFence)                                                                                                  \
    X(vkWaitForFences)                                                                                                 \
    X(vkResetFences)                                                                                                   \
    X(vkCmdBeginRenderPass)                                                                                            \
    X(vkCmdEndRenderPass)                                                                                              \
    X(vkCmdBindPipeline)                                                                                               \
    X(vkCmdBindDescriptorSets)                                                                                         \
    X(vkCmdBindVertexBuffers)                                                                                          \
    X(vkCmdPushConstants)                                                                                              \
    X(vkCmdSetViewport)                                                                                                \
    X(vkCmdSetScissor)                                                                                                 \
    X(vkCmdDraw)                                                                                                       \
    X(vkCmdClearAttachments)                                                                                           \
    X(vkCmdClearColorImage)                                                                                            \
    X(vkCmdPipelineBarrier)                                                                                            \
    X(vkCmdCopyBufferToImage)                                                                                          \
    X(vkCmdCopyImageToBuffer)

// A failed Vulkan call of the canvas when its creator gave no check of its own.
class VulkanCanvasError : public std::runtime_error {
public:
    explicit VulkanCanvasError(const std::string& message) : std::runtime_error(message) {}
};

// The entry points the canvas's Vulkan back-end calls, and how it reports a failed result.
struct VulkanCanvasApi {
    // Returns for VK_SUCCESS; otherwise throws, with the operation's name in the message. The
    // creator decides what a lost device raises.
    using ResultCheck = void (*)(VkResult result, const char* operation);

#define VINESNAP_VULKAN_CANVAS_MEMBER(name) PFN_##name name = nullptr;
    VINESNAP_VULKAN_CANVAS_INSTANCE_FUNCTIONS(VINESNAP_VULKAN_CANVAS_MEMBER)
    VINESNAP_VULKAN_CANVAS_DEVICE_FUNCTIONS(VINESNAP_VULKAN_CANVAS_MEMBER)
#undef VINESNAP_VULKAN_CANVAS_MEMBER

    // None: a failure throws VulkanCanvasError "<operation> failed with VkResult <result>.".
    ResultCheck check = nullptr;

    enum class Level { Instance, Device };
    // Fills the entry points of one level with lookup(name), which answers a PFN_vkVoidFunction
    // (none when it has none), so that a creator resolves the table with its own lookup.
    template <class Lookup> void Resolve(Level level, Lookup&& lookup) {
#define VINESNAP_VULKAN_CANVAS_ASSIGN(name) name = reinterpret_cast<PFN_##name>(lookup(#name));
        if (level == Level::Instance) {
            VINESNAP_VULKAN_CANVAS_INSTANCE_FUNCTIONS(VINESNAP_VULKAN_CANVAS_ASSIGN)
        } else {
            VINESNAP_VULKAN_CANVAS_DEVICE_FUNCTIONS(VINESNAP_VULKAN_CANVAS_ASSIGN)
        }
#undef VINESNAP_VULKAN_CANVAS_ASSIGN
    }

    // The name of the first entry point left unresolved; none when the table is complete.
    const char* FirstMissing() const;

    void Check(VkResult result, const char* operation) const;
};

// What the canvas draws with: a logical device with one graphics queue of an adapter, all made and
// owned by the creator, and the table of entry points for them.
struct VulkanCanvasContext {
    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice adapter = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    std::uint32_t queueFamily = 0;
    VulkanCanvasApi api;
};

} // namespace Vinesnap::Rendering::Canvas
