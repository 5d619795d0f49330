#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "canvas/device.hpp"
#include "canvas/painter.hpp"
#include "canvas/vulkan/vulkan_canvas_api.hpp"
#include "canvas/vulkan/vulkan_image.hpp"
#include "canvas/vulkan/vulkan_surface.hpp"

namespace Vinesnap::Rendering::Canvas {

// The Vulkan back-end, on a logical device and graphics queue its creator made. One render pass
// per target format (R8G8B8A8 for our images, B8G8R8A8 for a window's offscreen image), pipelines
// per target format, blend mode and sampling kind (made on first use), dynamic viewport and
// scissor. Triangles go into a host-visible vertex ring; consecutive draws that share target and
// state are one draw. Uploads go through a staging ring, read-backs through a buffer copy.
//
// Everything is recorded into one command buffer in call order and runs when the device submits:
// at Flush, at a read-back, or when a ring is full. The CPU waits for every submission, so at most
// one is in flight and nothing the GPU reads is changed under it. Objects given up while commands
// that use them are recorded go at the next submission. Main thread only.
class VulkanCanvasDevice final : public Device {
public:
    // Empty when the adapter can draw what the canvas draws; otherwise what it lacks, in words.
    static std::string MissingCapabilities(const VulkanCanvasContext& context);

    // Throws through the context's result check when a Vulkan call fails, and
    // VulkanCanvasError for an incomplete table or an adapter MissingCapabilities rejects.
    static std::unique_ptr<VulkanCanvasDevice> Create(const VulkanCanvasContext& context);
    // Waits for the queue, releases everything it made and leaves the images and surfaces that
    // outlive it inert. Must run before the logical device is destroyed.
    ~VulkanCanvasDevice() override;

    const char* Name() const override { return "vulkan"; }
    bool IsGpu() const override { return true; }
    int MaxImageSize() const override { return maxImageSize_; }

    std::unique_ptr<Image> MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                     std::size_t rowBytes) override;
    std::unique_ptr<Surface> MakeSurface(int width, int height) override;

    // A surface over an image its caller owns (format R8G8B8A8_UNORM or B8G8R8A8_UNORM, usable as
    // a colour attachment and as a copy source), currently in layout. Read-back swizzles
    // B8G8R8A8 to RGBA rows. None for another format or a size that is not positive.
    std::unique_ptr<VulkanSurface> WrapImage(VkImage image, VkFormat format, int width, int height,
                                             VkImageLayout layout);

    // Records what is queued, submits it and waits until the queue has run it. An external image
    // the commands drew into or read is left in COLOR_ATTACHMENT_OPTIMAL; one they did not touch
    // keeps the layout its owner gave it.
    void SubmitAndWait();

    const VulkanCanvasContext& Context() const { return context_; }
    // Whether a call of this device found the logical device lost; it stays so.
    bool IsAbandoned() const { return abandoned_; }
    // Submissions since creation.
    std::uint64_t Submissions() const { return batch_; }
    // Pipelines made so far (they are made on first use).
    std::size_t PipelineCount() const;

    // For the painters, surfaces and images of this device.
    void Submit(const VulkanTarget& target, const DeviceVertex* vertices, int count, const DrawState& state);
    void FlushPending();
    // The same before something the queued triangles may use goes; never throws (releases run in
    // destructors), a failure drops them.
    void FlushBeforeRelease() noexcept;
    void ClearArea(const VulkanTarget& target, PremulColor color, const IRect& area);
    bool ReadImage(VulkanImageState& state, const IRect& area, std::uint8_t* dst, std::size_t rowBytes);
    bool Upload(VulkanImageState& state, const IRect& area, const std::uint8_t* src, std::size_t rowBytes);
    // renderable: also usable as a colour attachment (offscreen targets and layers).
    std::unique_ptr<VulkanImage> MakeTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                             std::size_t rowBytes, bool renderable);
    // A framebuffer over the image's view; none when it cannot be made.
    VkFramebuffer MakeFramebuffer(const VulkanImage& image);
    // Both never throw: they run in destructors.
    void RetireFramebuffer(VkFramebuffer framebuffer, VkImageView view = VK_NULL_HANDLE);
    void Retire(VulkanImage& image);
    void Forget(VulkanSurface& surface);
    VulkanTarget TargetOf(VulkanImage& image, VkFramebuffer framebuffer) const;

private:
    struct Buffer {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        std::uint8_t* mapped = nullptr;
        VkDeviceSize size = 0;
        VkDeviceSize used = 0;
    };
    // What goes once the commands recorded so far have run.
    struct Retired {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkImageView view = VK_NULL_HANDLE;
        VkFramebuffer framebuffer = VK_NULL_HANDLE;
        VkDescriptorSet descriptor = VK_NULL_HANDLE;
        VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    };
    struct Pending {
        VulkanTarget target;
        DrawState state;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    static constexpr int kPasses = 2;      // R8G8B8A8, B8G8R8A8
    static constexpr int kBlendModes = 3;  // Src, SrcOver, Plus
    static constexpr int kSampleKinds = 5; // none, image, image alpha variant, mask, mask alpha variant

    explicit VulkanCanvasDevice(const VulkanCanvasContext& context);
    void Initialise();
    void Check(VkResult result, const char* operation) const;
    // Raises the check for a lost device; false for any other failure.
    bool Succeeded(VkResult result, const char* operation) const;

    std::uint32_t MemoryType(std::uint32_t typeBits, VkMemoryPropertyFlags wanted,
                             VkMemoryPropertyFlags fallback) const;
    void MakeBuffer(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage);
    void DestroyBuffer(Buffer& buffer);
    // Room for size bytes in the staging ring (submitting or growing it first); the offset.
    VkDeviceSize StagingSpace(VkDeviceSize size);
    void EnsureReadback(VkDeviceSize size);

    void BeginRecording();
    // clear: a new pass that clears the whole target to it as it loads.
    void BeginRenderPass(const VulkanTarget& target, const VkClearValue* clear = nullptr);
    void EndRenderPass();
    void Transition(VulkanImageState& state, VkImageLayout layout);
    VkPipeline Pipeline(int pass, BlendMode blend, int kind);
    bool AllocateDescriptor(VulkanImage& image);
    void Destroy(const Retired& retired);
    void DestroyRetired();
    void Later(const Retired& retired);

    VulkanCanvasContext context_;
    const VulkanCanvasApi& vk_;
    int maxImageSize_ = 4096;
    VkPhysicalDeviceMemoryProperties memoryProperties_{};

    VkCommandPool commandPool_ = VK_NULL_HANDLE;
    VkCommandBuffer commands_ = VK_NULL_HANDLE;
    VkFence fence_ = VK_NULL_HANDLE;
    std::array<VkRenderPass, kPasses> passes_{};
    std::array<VkRenderPass, kPasses> clearingPasses_{};
    VkDescriptorSetLayout descriptorLayout_ = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout_ = VK_NULL_HANDLE;
    VkSampler sampler_ = VK_NULL_HANDLE;
    VkShaderModule vertexShader_ = VK_NULL_HANDLE;
    VkShaderModule fragmentShader_ = VK_NULL_HANDLE;
    std::array<VkPipeline, kPasses * kBlendModes * kSampleKinds> pipelines_{};
    std::vector<VkDescriptorPool> descriptorPools_;

    Buffer vertices_;
    Buffer staging_;
    Buffer readback_;
    std::unique_ptr<VulkanImage> white_; // sampled by draws without an image

    bool recording_ = false;
    VulkanTarget openPass_;
    VkPipeline boundPipeline_ = VK_NULL_HANDLE;
    VkDescriptorSet boundDescriptor_ = VK_NULL_HANDLE;
    Pending pending_;
    std::uint64_t batch_ = 0;
    std::vector<Retired> retired_;

    std::unordered_set<VulkanImage*> images_;
    std::unordered_set<VulkanSurface*> surfaces_;
    bool destroying_ = false;
    mutable bool abandoned_ = false;
};

} // namespace Vinesnap::Rendering::Canvas
