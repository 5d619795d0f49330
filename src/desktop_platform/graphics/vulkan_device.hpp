#pragma once

#include "desktop_platform/graphics/sdl_graphics_device.hpp"
#include "desktop_platform/graphics/vulkan_api.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vinesnap::Rendering::Canvas {
class VulkanCanvasDevice;
class VulkanSurface;
} // namespace Vinesnap::Rendering::Canvas

namespace Vinesnap::Desktop::Platform {

// Vulkan through the loader SDL opens: one graphics queue that also presents to the window, and
// the canvas's Vulkan back-end drawing into one device-local offscreen image (B8G8R8A8) that each
// frame is blitted into the acquired swapchain image and presented. Fully synchronous: the CPU
// waits for the acquire fence, for every submission and for the device before a resize, so at
// most one frame is in flight and no semaphores are used.
class VulkanDevice final : public SdlGraphicsDevice {
public:
    // One adapter as the ranking sees it.
    struct AdapterCandidate {
        VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
        bool hasGraphicsQueue = false;
    };

    // lookup: where the entry points come from; none takes SDL's (tests give a wrapper of it).
    explicit VulkanDevice(StageCallback stage, PFN_vkGetInstanceProcAddr lookup = nullptr);
    ~VulkanDevice() override;

    // Once, after the device is registered in its candidate's lifetime; a failure leaves what was
    // made in the device's own lifetime, released with it.
    void Initialize();

    bool AcquireFrame() override;
    void Present() override;
    void Resize() override;

    // Discrete 0, integrated 1, virtual 2, anything else (a CPU) 3.
    static int AdapterRank(VkPhysicalDeviceType type);
    // "discrete", "integrated", "virtual" or "software" for ranks 0 to 3.
    static const char* AdapterTypeName(int rank);
    // The best-ranked adapter with a graphics queue, the first enumerated among equals; none
    // without any.
    static std::optional<std::size_t> ChooseAdapter(std::span<const AdapterCandidate> adapters);
    // "API M.m.p, driver 0x" + the driver version in 8 upper-case hex digits.
    static std::string VersionText(std::uint32_t apiVersion, std::uint32_t driverVersion);
    // The surface's current extent, or (width 0xFFFFFFFF: the swapchain decides) the window's
    // pixel size clamped to the surface's limits.
    static VkExtent2D ChooseExtent(const VkSurfaceCapabilitiesKHR& capabilities, int pixelWidth, int pixelHeight);
    // One more than the minimum, held to a maximum that is not 0.
    static std::uint32_t ChooseImageCount(const VkSurfaceCapabilitiesKHR& capabilities);
    // Identity when supported, else the current transform.
    static VkSurfaceTransformFlagBitsKHR ChoosePreTransform(const VkSurfaceCapabilitiesKHR& capabilities);
    // Whether swapchain images may be copied into and drawn into (TRANSFER_DST + COLOR_ATTACHMENT).
    static bool SupportsSwapchainUsage(const VkSurfaceCapabilitiesKHR& capabilities);
    // The lowest memory type in typeBits with all the properties; throws
    // Framework::Core::InvalidOperationError "No Vulkan memory type satisfies the offscreen image."
    static std::uint32_t FindMemoryType(const VkPhysicalDeviceMemoryProperties& memory, std::uint32_t typeBits,
                                        VkMemoryPropertyFlags required);
    // VK_KHR_swapchain, and VK_KHR_portability_subset when the adapter offers it.
    static std::vector<std::string> DeviceExtensions(std::span<const VkExtensionProperties> available);

    static constexpr VkFormat SwapchainFormat = VK_FORMAT_B8G8R8A8_UNORM;
    static constexpr VkImageUsageFlags SwapchainUsage = 0x12;
    static constexpr VkImageUsageFlags OffscreenUsage = 0x17;

    // For tests: what the device holds now.
    bool HasSwapchain() const { return swapchain_ != VK_NULL_HANDLE; }
    std::size_t SwapchainImageCount() const { return swapchainImages_.size(); }
    VkImageLayout OffscreenLayout() const { return offscreenLayout_; }
    // Swapchains made since set-up (set-up's own included).
    int SwapchainsMade() const { return swapchainsMade_; }

protected:
    void SubmitAndWait() override;

private:
    void CreateInstance();
    void SelectPhysicalDevice();
    std::optional<std::uint32_t> TryFindGraphicsQueue(VkPhysicalDevice adapter) const;
    void CreateSurface();
    std::vector<VkExtensionProperties> AvailableDeviceExtensions() const;
    void CreateDevice();
    void CreateCanvasContext();
    void CreateCommandResources();
    void CreateSwapchain();
    void CreateOffscreenImage();
    void DestroySwapchain();
    void DestroyImage();
    void BlitAndPresent();
    void TransitionOffscreenImage(VkImageLayout layout);
    void BeginCommands();
    void SubmitCommands();
    void RecordBarrier(VkImage image, VkImageLayout oldLayout, VkImageLayout newLayout, VkAccessFlags sourceAccess,
                       VkAccessFlags destinationAccess, VkPipelineStageFlags sourceStage,
                       VkPipelineStageFlags destinationStage);
    Rendering::Canvas::VulkanSurface* OffscreenSurface() const;

    StageCallback stage_;
    PFN_vkGetInstanceProcAddr lookup_;
    std::optional<VulkanApi> api_;
    std::vector<VkImage> swapchainImages_;
    std::vector<std::string> instanceExtensions_;
    std::vector<std::string> deviceExtensions_;
    VkInstance instance_ = VK_NULL_HANDLE;
    VkPhysicalDevice adapter_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    VkSurfaceKHR surface_ = VK_NULL_HANDLE;
    VkSwapchainKHR swapchain_ = VK_NULL_HANDLE;
    VkCommandPool commandPool_ = VK_NULL_HANDLE;
    VkCommandBuffer commandBuffer_ = VK_NULL_HANDLE;
    VkFence fence_ = VK_NULL_HANDLE;
    VkImage offscreen_ = VK_NULL_HANDLE;
    VkDeviceMemory offscreenMemory_ = VK_NULL_HANDLE;
    std::uint32_t graphicsFamily_ = 0;
    std::uint32_t swapchainFormat_ = SwapchainFormat;
    VkImageLayout offscreenLayout_ = VK_IMAGE_LAYOUT_UNDEFINED;
    std::uint32_t imageIndex_ = 0;
    bool frameAcquired_ = false;
    int swapchainsMade_ = 0;
    // The window's pixel size when the swapchain was made, which can differ from its extent.
    int madeForWidth_ = 0;
    int madeForHeight_ = 0;
    Rendering::Canvas::VulkanCanvasDevice* canvas_ = nullptr;
};

} // namespace Vinesnap::Desktop::Platform
