/*
 * Draws triangles into Vulkan images through one command buffer and one fence. Submit copies
 * vertices into a mapped ring and widens the pending draw while target and state stay equal;
 * FlushPending turns that draw into commands, opening the recording and the render pass on demand.
 * SubmitAndWait closes the recording, runs it and waits, which frees the rings and lets retired
 * objects be destroyed. Clearing, reading and uploading flush the pending draw first, to keep the
 * painting order. Image layouts are tracked on the host as commands are recorded, so recording
 * order has to be execution order.
 */
#include "canvas/vulkan/vulkan_canvas_device.hpp"

#include <algorithm>
#include <cstring>

#include "canvas_frag.spv.h"
#include "canvas_vert.spv.h"

namespace Vinesnap::Rendering::Canvas {

namespace {

constexpr VkDeviceSize kVertexRingBytes = VkDeviceSize{1} << 22; // about 200 000 vertices
// 8 MiB. An RGBA image 2048 texels wide has rows of 8192 bytes, so 1024 of its rows fit and Upload
// sends a taller one in several bands.
constexpr VkDeviceSize kStagingRingBytes = VkDeviceSize{1} << 23;
constexpr std::uint32_t kDescriptorsPerPool = 256;
// The order is that of PassOf. passes_, clearingPasses_ and the pass part of a pipeline's slot use
// the same index, so a change here has to be made in all of them.
constexpr VkFormat kPassFormats[2] = {VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM};

// The layout has to agree with the push constant block of the vertex shader. FlushPending fills it
// for each draw, since target and image can both change between draws.
struct PushConstants {
    float view[2];
    float texel[2];
};

// For these results Check marks the canvas as abandoned, and Succeeded throws instead of answering
// false.
bool IsLoss(VkResult result) {
    return result == VK_ERROR_DEVICE_LOST || result == VK_ERROR_SURFACE_LOST_KHR ||
           result == VK_ERROR_FULL_SCREEN_EXCLUSIVE_MODE_LOST_EXT;
}

// Every format but B8G8R8A8 gets index 0, even R8_UNORM, so callers may pass only formats that a
// target can have.
int PassOf(VkFormat format) {
    return format == VK_FORMAT_B8G8R8A8_UNORM ? 1 : 0;
}

// ReadImage and Upload size their rows with this, so a format with another texel size needs a case
// here first.
int BytesPerTexel(VkFormat format) {
    return format == VK_FORMAT_R8_UNORM ? 1 : 4;
}

// One mip level and one layer, which is what MakeTexture gives its images.
VkImageSubresourceRange ColourRange() {
    return VkImageSubresourceRange{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
}

VkImageSubresourceLayers ColourLayers() {
    return VkImageSubresourceLayers{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
}

} // namespace

// Joins the shortcomings with commas; an empty text means that the adapter will do. Only the
// format query of the table is used, and it is tested here, so the rest of the table need not be
// resolved yet.
std::string VulkanCanvasDevice::MissingCapabilities(const VulkanCanvasContext& context) {
    const VulkanCanvasApi& vk = context.api;
    if (vk.vkGetPhysicalDeviceFormatProperties == nullptr) {
        return "its format properties cannot be read";
    }
    auto features = [&](VkFormat format) {
        VkFormatProperties properties{};
        vk.vkGetPhysicalDeviceFormatProperties(context.adapter, format, &properties);
        return properties.optimalTilingFeatures;
    };
    const VkFormatFeatureFlags rgba = features(VK_FORMAT_R8G8B8A8_UNORM);
    const VkFormatFeatureFlags bgra = features(VK_FORMAT_B8G8R8A8_UNORM);
    const VkFormatFeatureFlags mask = features(VK_FORMAT_R8_UNORM);
    std::vector<std::string> missing;
    const VkFormatFeatureFlags sampled =
        VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    // Both bits are needed, hence the comparison with the whole mask: a format that can be sampled
    // but not filtered linearly would pass a test against zero, and sampler_ filters linearly.
    if ((rgba & sampled) != sampled) {
        missing.emplace_back("R8G8B8A8_UNORM cannot be sampled with linear filtering");
    }
    if ((rgba & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) == 0) {
        missing.emplace_back("R8G8B8A8_UNORM is not blendable as a colour attachment");
    }
    if ((bgra & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) == 0) {
        missing.emplace_back("B8G8R8A8_UNORM is not blendable as a colour attachment");
    }
    if ((mask & sampled) != sampled) {
        missing.emplace_back("R8_UNORM cannot be sampled with linear filtering");
    }
    std::string text;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        text += (i == 0 ? "" : ", ") + missing[i];
    }
    return text;
}

// The table is tested first because the constructor and Initialise call through it without
// looking. If Initialise throws, the unique_ptr destroys the device, and the destructor releases
// what was made until then.
std::unique_ptr<VulkanCanvasDevice> VulkanCanvasDevice::Create(const VulkanCanvasContext& context) {
    if (const char* missing = context.api.FirstMissing()) {
        throw VulkanCanvasError(std::string("The canvas has no Vulkan entry point ") + missing + ".");
    }
    if (const std::string missing = MissingCapabilities(context); !missing.empty()) {
        throw VulkanCanvasError("The canvas rejected this Vulkan device: " + missing + ".");
    }
    std::unique_ptr<VulkanCanvasDevice> device(new VulkanCanvasDevice(context));
    device->Initialise();
    return device;
}

// vk_ is set from the member context_, not from the parameter, so context_ has to be declared
// before it.
VulkanCanvasDevice::VulkanCanvasDevice(const VulkanCanvasContext& context) : context_(context), vk_(context_.api) {
    retired_.reserve(64);
}

// The flag is set before the result is handed on, because the table's Check throws for a loss and
// nothing after it would run.
void VulkanCanvasDevice::Check(VkResult result, const char* operation) const {
    if (IsLoss(result)) {
        abandoned_ = true;
    }
    context_.api.Check(result, operation);
}

// For calls whose failure costs one object only, such as an image that finds no memory: the caller
// gets false and can give up that object. A lost device or surface still throws through Check.
bool VulkanCanvasDevice::Succeeded(VkResult result, const char* operation) const {
    if (IsLoss(result)) {
        Check(result, operation);
    }
    return result == VK_SUCCESS;
}

// Searches twice, first for a type with all the wanted flags, then for one with the fallback
// flags. With typeBits 0b101 only types 0 and 2 are allowed: if just type 2 has the wanted flags
// the answer is 2, and if neither has them, it is the first of the two that has the fallback
// flags. A fallback of 0 accepts the first allowed type.
std::uint32_t VulkanCanvasDevice::MemoryType(std::uint32_t typeBits, VkMemoryPropertyFlags wanted,
                                             VkMemoryPropertyFlags fallback) const {
    for (VkMemoryPropertyFlags flags : {wanted, fallback}) {
        for (std::uint32_t i = 0; i < memoryProperties_.memoryTypeCount; ++i) {
            if ((typeBits & (1u << i)) != 0 && (memoryProperties_.memoryTypes[i].propertyFlags & flags) == flags) {
                return i;
            }
        }
    }
    throw VulkanCanvasError("No Vulkan memory type suits the canvas.");
}

void VulkanCanvasDevice::Initialise() {
    VkPhysicalDeviceProperties properties{};
    vk_.vkGetPhysicalDeviceProperties(context_.adapter, &properties);
    // With the cap at 16384, an RGBA row takes at most 16384 * 4 = 65536 bytes. At least 128 such
    // rows fit the staging ring, so filling an image made here does not make the ring grow.
    maxImageSize_ = static_cast<int>(std::min<std::uint32_t>(properties.limits.maxImageDimension2D, 16384));
    vk_.vkGetPhysicalDeviceMemoryProperties(context_.adapter, &memoryProperties_);

    // The pool has no flag for resetting single buffers; BeginRecording resets the pool as a
    // whole, which is enough for its one command buffer.
    const VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr,
                                           VK_COMMAND_POOL_CREATE_TRANSIENT_BIT, context_.queueFamily};
    Check(vk_.vkCreateCommandPool(context_.device, &poolInfo, nullptr, &commandPool_), "vkCreateCommandPool");
    const VkCommandBufferAllocateInfo bufferInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, commandPool_,
                                                 VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
    Check(vk_.vkAllocateCommandBuffers(context_.device, &bufferInfo, &commands_), "vkAllocateCommandBuffers");
    const VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    Check(vk_.vkCreateFence(context_.device, &fenceInfo, nullptr, &fence_), "vkCreateFence");

    // Every target is in COLOR_ATTACHMENT_OPTIMAL while a pass draws into it and keeps what it
    // held. The dependencies order a pass against whatever came before and after it.
    // A clear of the whole target begins a pass of its own that clears as it loads: a software
    // rasteriser clears that way in its tiles, on all its threads, where a clear inside a pass is
    // one thread filling the image once the drawing before it has been waited for.
    for (int pass = 0; pass < 2 * kPasses; ++pass) {
        // The first kPasses rounds make the loading passes and the rest the clearing ones. With
        // two formats, round 1 is B8G8R8A8 loading and round 3 is B8G8R8A8 clearing, stored at
        // clearingPasses_[1].
        const bool clears = pass >= kPasses;
        const VkAttachmentDescription attachment{0,
                                                 kPassFormats[pass % kPasses],
                                                 VK_SAMPLE_COUNT_1_BIT,
                                                 clears ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD,
                                                 VK_ATTACHMENT_STORE_OP_STORE,
                                                 VK_ATTACHMENT_LOAD_OP_DONT_CARE,
                                                 VK_ATTACHMENT_STORE_OP_DONT_CARE,
                                                 VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                                 VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        const VkAttachmentReference colour{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        const VkSubpassDescription subpass{
            0, VK_PIPELINE_BIND_POINT_GRAPHICS, 0, nullptr, 1, &colour, nullptr, nullptr, 0, nullptr};
        const VkAccessFlags any = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;
        // The first dependency makes earlier writes visible to this pass, the second makes its own
        // writes visible to what follows. BeginRenderPass relies on them, because Transition
        // records no barrier for a target that is already in COLOR_ATTACHMENT_OPTIMAL.
        const VkSubpassDependency dependencies[2] = {
            {VK_SUBPASS_EXTERNAL, 0, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT,
             VK_ACCESS_MEMORY_WRITE_BIT, any, 0},
            {0, VK_SUBPASS_EXTERNAL, VK_PIPELINE_STAGE_ALL_GRAPHICS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
             VK_ACCESS_MEMORY_WRITE_BIT, any, 0}};
        const VkRenderPassCreateInfo passInfo{
            VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO, nullptr, 0, 1, &attachment, 1, &subpass, 2, dependencies};
        Check(vk_.vkCreateRenderPass(context_.device, &passInfo, nullptr,
                                     clears ? &clearingPasses_[pass - kPasses] : &passes_[pass]),
              "vkCreateRenderPass");
    }

    // Each image has a descriptor set of its own with this single binding, so changing the image
    // of a draw takes one bind and no descriptor write.
    const VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                               VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    const VkDescriptorSetLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO, nullptr, 0, 1,
                                                     &binding};
    Check(vk_.vkCreateDescriptorSetLayout(context_.device, &layoutInfo, nullptr, &descriptorLayout_),
          "vkCreateDescriptorSetLayout");
    // Declared for the vertex stage only; vkCmdPushConstants in FlushPending has to name the same
    // stage.
    const VkPushConstantRange push{VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(PushConstants)};
    const VkPipelineLayoutCreateInfo pipelineLayoutInfo{
        VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO, nullptr, 0, 1, &descriptorLayout_, 1, &push};
    Check(vk_.vkCreatePipelineLayout(context_.device, &pipelineLayoutInfo, nullptr, &pipelineLayout_),
          "vkCreatePipelineLayout");

    // One sampler serves all images. Clamping keeps linear filtering at a border from mixing in
    // the opposite edge, and the maximum level of detail is 0 because the images have a single
    // level.
    const VkSamplerCreateInfo samplerInfo{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO,
                                          nullptr,
                                          0,
                                          VK_FILTER_LINEAR,
                                          VK_FILTER_LINEAR,
                                          VK_SAMPLER_MIPMAP_MODE_NEAREST,
                                          VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                          VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                          VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
                                          0.0f,
                                          VK_FALSE,
                                          1.0f,
                                          VK_FALSE,
                                          VK_COMPARE_OP_ALWAYS,
                                          0.0f,
                                          0.0f,
                                          VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK,
                                          VK_FALSE};
    Check(vk_.vkCreateSampler(context_.device, &samplerInfo, nullptr, &sampler_), "vkCreateSampler");

    const VkShaderModuleCreateInfo vertexInfo{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, nullptr, 0,
                                              sizeof kSpirvCanvasVert, kSpirvCanvasVert};
    Check(vk_.vkCreateShaderModule(context_.device, &vertexInfo, nullptr, &vertexShader_), "vkCreateShaderModule");
    const VkShaderModuleCreateInfo fragmentInfo{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO, nullptr, 0,
                                                sizeof kSpirvCanvasFrag, kSpirvCanvasFrag};
    Check(vk_.vkCreateShaderModule(context_.device, &fragmentInfo, nullptr, &fragmentShader_), "vkCreateShaderModule");

    // The vertex ring keeps this size and this handle, which BeginRecording binds once per
    // recording. The other two are replaced by larger buffers when a request does not fit.
    MakeBuffer(vertices_, kVertexRingBytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    MakeBuffer(staging_, kStagingRingBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    MakeBuffer(readback_, VkDeviceSize{1} << 20, VK_BUFFER_USAGE_TRANSFER_DST_BIT);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A draw without an image samples this texel, so FlushPending has a descriptor set and an
    // image size in every case.
    white_ = MakeTexture(1, 1, PixelFormat::Rgba8Premul, white, 4, false);
    if (!white_) {
        throw VulkanCanvasError("The canvas could not make its Vulkan images.");
    }
    // Runs the upload of the white texel now, so a queue that refuses work makes Create fail and
    // not the first frame.
    SubmitAndWait();
}

VulkanCanvasDevice::~VulkanCanvasDevice() {
    // From here on Later destroys at once. The pending draw is dropped as well, so that releasing
    // its target or image below does not try to record it.
    destroying_ = true;
    pending_.count = 0;
    // Nothing recorded is worth running now; waiting covers what was submitted (also on a lost
    // device, which answers at once).
    (void)vk_.vkDeviceWaitIdle(context_.device);
    // The open recording is given up unsubmitted, and its command buffer goes with the pool at the
    // end. With the device idle, nothing can still use the retired objects.
    recording_ = false;
    DestroyRetired();
    white_.reset();
    // Walks a copy, so that surfaces_ may change while the surfaces let go of their objects.
    for (VulkanSurface* surface : std::vector<VulkanSurface*>(surfaces_.begin(), surfaces_.end())) {
        surface->DeviceGone();
    }
    // These images belong to others and may outlive the device. Their Vulkan objects are destroyed
    // here, and with device_ cleared they no longer point to it.
    for (VulkanImage* image : std::vector<VulkanImage*>(images_.begin(), images_.end())) {
        Destroy(Retired{image->state_.image, image->memory_, image->view_, VK_NULL_HANDLE, image->descriptor_,
                        image->descriptorPool_});
        image->device_ = nullptr;
        image->state_.image = VK_NULL_HANDLE;
    }
    images_.clear();
    VkDevice device = context_.device;
    for (VkPipeline pipeline : pipelines_) {
        if (pipeline != VK_NULL_HANDLE) {
            vk_.vkDestroyPipeline(device, pipeline, nullptr);
        }
    }
    // The pools go after the images, because Destroy gives single descriptor sets back to their
    // pool.
    for (VkDescriptorPool pool : descriptorPools_) {
        vk_.vkDestroyDescriptorPool(device, pool, nullptr);
    }
    DestroyBuffer(vertices_);
    DestroyBuffer(staging_);
    DestroyBuffer(readback_);
    vk_.vkDestroyShaderModule(device, fragmentShader_, nullptr);
    vk_.vkDestroyShaderModule(device, vertexShader_, nullptr);
    vk_.vkDestroySampler(device, sampler_, nullptr);
    vk_.vkDestroyPipelineLayout(device, pipelineLayout_, nullptr);
    vk_.vkDestroyDescriptorSetLayout(device, descriptorLayout_, nullptr);
    for (VkRenderPass pass : passes_) {
        vk_.vkDestroyRenderPass(device, pass, nullptr);
    }
    for (VkRenderPass pass : clearingPasses_) {
        vk_.vkDestroyRenderPass(device, pass, nullptr);
    }
    vk_.vkDestroyFence(device, fence_, nullptr);
    // Frees commands_ along with the pool.
    vk_.vkDestroyCommandPool(device, commandPool_, nullptr);
}

// Pipelines are made on first use, so this is the number of combinations of pass, blend mode and
// sample kind drawn with so far.
std::size_t VulkanCanvasDevice::PipelineCount() const {
    return static_cast<std::size_t>(
        std::count_if(pipelines_.begin(), pipelines_.end(), [](VkPipeline p) { return p != VK_NULL_HANDLE; }));
}

// Makes a buffer that the host can write or read directly. The memory is coherent, so no flush or
// invalidate call is needed around the copies. Handles go straight into the struct, so after a
// throw DestroyBuffer still finds what was made.
void VulkanCanvasDevice::MakeBuffer(Buffer& buffer, VkDeviceSize size, VkBufferUsageFlags usage) {
    const VkBufferCreateInfo info{
        VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO, nullptr, 0, size, usage, VK_SHARING_MODE_EXCLUSIVE, 0, nullptr};
    Check(vk_.vkCreateBuffer(context_.device, &info, nullptr, &buffer.buffer), "vkCreateBuffer");
    VkMemoryRequirements requirements{};
    vk_.vkGetBufferMemoryRequirements(context_.device, buffer.buffer, &requirements);
    const VkMemoryPropertyFlags visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    // A buffer that receives copies is read by the host, and reading uncached memory is slow, so
    // cached memory is preferred for it. The others are only written by the host and take plain
    // coherent memory.
    const std::uint32_t type = MemoryType(
        requirements.memoryTypeBits,
        (usage & VK_BUFFER_USAGE_TRANSFER_DST_BIT) != 0 ? visible | VK_MEMORY_PROPERTY_HOST_CACHED_BIT : visible,
        visible);
    const VkMemoryAllocateInfo allocation{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, requirements.size, type};
    Check(vk_.vkAllocateMemory(context_.device, &allocation, nullptr, &buffer.memory), "vkAllocateMemory");
    Check(vk_.vkBindBufferMemory(context_.device, buffer.buffer, buffer.memory, 0), "vkBindBufferMemory");
    void* mapped = nullptr;
    // Stays mapped until DestroyBuffer, so the rings are filled through the pointer without a map
    // call per draw.
    Check(vk_.vkMapMemory(context_.device, buffer.memory, 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
    buffer.mapped = static_cast<std::uint8_t*>(mapped);
    buffer.size = size;
    buffer.used = 0;
}

// No submitted command may still use the buffer. The struct is emptied at the end, so a second
// call does nothing.
void VulkanCanvasDevice::DestroyBuffer(Buffer& buffer) {
    if (buffer.buffer != VK_NULL_HANDLE) {
        vk_.vkDestroyBuffer(context_.device, buffer.buffer, nullptr);
    }
    if (buffer.memory != VK_NULL_HANDLE) {
        vk_.vkFreeMemory(context_.device, buffer.memory, nullptr); // unmaps it
    }
    buffer = Buffer{};
}

// Hands out a piece of the staging ring and returns its byte offset. A call may submit the
// recording and even replace the buffer, so callers fetch their space before they begin recording
// the copy, and read staging_.mapped and staging_.buffer only afterwards.
VkDeviceSize VulkanCanvasDevice::StagingSpace(VkDeviceSize size) {
    // Rounds up to a multiple of 16: with 20 bytes used, (20 + 15) & ~15 gives 32. The buffer
    // offset of an image copy must be a multiple of the texel size, which holds this way for 1 and
    // 4 bytes.
    VkDeviceSize offset = (staging_.used + 15) & ~VkDeviceSize{15};
    if (offset + size > staging_.size) {
        // Pieces are not given back one by one; the ring is free again once all recorded copies
        // have run.
        SubmitAndWait();
        offset = 0;
        if (size > staging_.size) {
            // Doubles until the request fits: from 8 MiB, a request of 20 MiB ends at 32 MiB. The
            // old buffer can go at once, because the wait above has finished its copies.
            VkDeviceSize grown = staging_.size;
            while (grown < size) {
                grown *= 2;
            }
            DestroyBuffer(staging_);
            MakeBuffer(staging_, grown, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
        }
    }
    staging_.used = offset + size;
    return offset;
}

// To be called before the copy is recorded, as the buffer may be replaced. An RGBA area of 1920 by
// 1080 needs 8294400 bytes, so a 1 MiB buffer doubles three times, to 8388608.
void VulkanCanvasDevice::EnsureReadback(VkDeviceSize size) {
    if (size <= readback_.size) {
        return;
    }
    // Every read-back waits for its copy, so the old buffer is never in use here.
    VkDeviceSize grown = readback_.size;
    while (grown < size) {
        grown *= 2;
    }
    DestroyBuffer(readback_);
    MakeBuffer(readback_, grown, VK_BUFFER_USAGE_TRANSFER_DST_BIT);
}

// Cheap to call before any command: it does nothing while a recording is open. The flag is set
// only after vkBeginCommandBuffer has succeeded, so a failure leaves no half-open recording
// behind.
void VulkanCanvasDevice::BeginRecording() {
    if (recording_) {
        return;
    }
    // Resetting is allowed because SubmitAndWait has waited for the previous run of this command
    // buffer.
    Check(vk_.vkResetCommandPool(context_.device, commandPool_, 0), "vkResetCommandPool");
    const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                         VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    Check(vk_.vkBeginCommandBuffer(commands_, &begin), "vkBeginCommandBuffer");
    recording_ = true;
    // A new recording inherits no bindings, so the remembered ones have to be forgotten, or
    // FlushPending would skip a bind that is needed.
    boundPipeline_ = VK_NULL_HANDLE;
    boundDescriptor_ = VK_NULL_HANDLE;
    const VkDeviceSize offset = 0;
    // The ring is bound once from its start, and draws pick their part by vertex index.
    vk_.vkCmdBindVertexBuffers(commands_, 0, 1, &vertices_.buffer, &offset);
}

// Moves an image to another layout, with a barrier that also orders the accesses before and after
// it. It ends an open render pass, because the passes declare no dependency on themselves and so
// allow no such barrier inside. Callers therefore do their transitions before they begin a pass.
void VulkanCanvasDevice::Transition(VulkanImageState& state, VkImageLayout layout) {
    if (state.layout == layout) {
        return;
    }
    BeginRecording();
    EndRenderPass();
    // All stages and all memory accesses are covered, so the barrier fits any earlier and later
    // use and callers need not say which. Coming from UNDEFINED, the old contents may be
    // discarded.
    const VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER,
                                       nullptr,
                                       VK_ACCESS_MEMORY_WRITE_BIT,
                                       VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT,
                                       state.layout,
                                       layout,
                                       VK_QUEUE_FAMILY_IGNORED,
                                       VK_QUEUE_FAMILY_IGNORED,
                                       state.image,
                                       ColourRange()};
    vk_.vkCmdPipelineBarrier(commands_, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &barrier);
    // The layout is the one the image will have when execution gets here, not the one it has now.
    // This works because commands run in the order in which they are recorded.
    state.layout = layout;
}

// Opens a pass on the target, or keeps the open one when it is the same target and nothing is to
// be cleared. Staying in the pass saves storing and loading the image between draws. A clear needs
// a fresh pass, since it happens as the pass loads.
void VulkanCanvasDevice::BeginRenderPass(const VulkanTarget& target, const VkClearValue* clear) {
    BeginRecording();
    if (clear == nullptr && openPass_.framebuffer == target.framebuffer && openPass_.state == target.state) {
        return;
    }
    EndRenderPass();
    // Has to come before vkCmdBeginRenderPass, because both kinds of pass expect the target in
    // this layout from the start.
    Transition(*target.state, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    const VkRenderPassBeginInfo begin{
        VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO,
        nullptr,
        clear != nullptr ? clearingPasses_[target.pass] : passes_[target.pass],
        target.framebuffer,
        VkRect2D{{0, 0}, {static_cast<std::uint32_t>(target.width), static_cast<std::uint32_t>(target.height)}},
        clear != nullptr ? 1u : 0u,
        clear};
    vk_.vkCmdBeginRenderPass(commands_, &begin, VK_SUBPASS_CONTENTS_INLINE);
    openPass_ = target;
    const VkViewport viewport{0, 0, static_cast<float>(target.width), static_cast<float>(target.height), 0, 1};
    // The viewport depends on the target alone and is set once per pass; the scissor follows the
    // clip and is set by FlushPending for each draw.
    vk_.vkCmdSetViewport(commands_, 0, 1, &viewport);
}

// A null framebuffer in openPass_ stands for no open pass, so this can be called at any time.
void VulkanCanvasDevice::EndRenderPass() {
    if (openPass_.framebuffer == VK_NULL_HANDLE) {
        return;
    }
    vk_.vkCmdEndRenderPass(commands_);
    openPass_ = VulkanTarget{};
}

// Looks the pipeline up in a flat table and makes it on first use. The slot is (pass * kBlendModes
// + blend) * kSampleKinds + kind: with three modes and five kinds, pass 1, blend 2 and kind 4
// would give (1 * 3 + 2) * 5 + 4 = 29. A new blend mode or kind needs its count raised, or slots
// would overlap.
VkPipeline VulkanCanvasDevice::Pipeline(int pass, BlendMode blend, int kind) {
    const int blendIndex = static_cast<int>(blend);
    VkPipeline& slot = pipelines_[static_cast<std::size_t>((pass * kBlendModes + blendIndex) * kSampleKinds + kind)];
    if (slot != VK_NULL_HANDLE) {
        return slot;
    }
    // Gives the fragment shader its sample kind as specialization constant 0, fixed when the
    // pipeline is made, which is why each kind has a pipeline of its own.
    const VkSpecializationMapEntry entry{0, 0, sizeof(std::int32_t)};
    const std::int32_t kindValue = kind;
    const VkSpecializationInfo specialization{1, &entry, sizeof kindValue, &kindValue};
    const VkPipelineShaderStageCreateInfo stages[2] = {{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0,
                                                        VK_SHADER_STAGE_VERTEX_BIT, vertexShader_, "main", nullptr},
                                                       {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0,
                                                        VK_SHADER_STAGE_FRAGMENT_BIT, fragmentShader_, "main",
                                                        &specialization}};
    // One interleaved stream. Offsets come from DeviceVertex itself, so its fields may move, but
    // their types have to fit the formats here. The colour bytes reach the shader normalised, 255
    // as 1.0.
    const VkVertexInputBindingDescription binding{0, sizeof(DeviceVertex), VK_VERTEX_INPUT_RATE_VERTEX};
    const VkVertexInputAttributeDescription attributes[3] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<std::uint32_t>(offsetof(DeviceVertex, x))},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<std::uint32_t>(offsetof(DeviceVertex, u))},
        {2, 0, VK_FORMAT_R8G8B8A8_UNORM, static_cast<std::uint32_t>(offsetof(DeviceVertex, color))}};
    const VkPipelineVertexInputStateCreateInfo vertexInput{
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO, nullptr, 0, 1, &binding, 3, attributes};
    const VkPipelineInputAssemblyStateCreateInfo assembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
                                                          nullptr, 0, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, VK_FALSE};
    // One viewport and one scissor are declared without values, as both are dynamic state.
    const VkPipelineViewportStateCreateInfo viewport{
        VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO, nullptr, 0, 1, nullptr, 1, nullptr};
    // Nothing is culled, so triangles are drawn whichever way their corners run.
    const VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
                                                        nullptr,
                                                        0,
                                                        VK_FALSE,
                                                        VK_FALSE,
                                                        VK_POLYGON_MODE_FILL,
                                                        VK_CULL_MODE_NONE,
                                                        VK_FRONT_FACE_COUNTER_CLOCKWISE,
                                                        VK_FALSE,
                                                        0,
                                                        0,
                                                        0,
                                                        1.0f};
    const VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
                                                           nullptr,
                                                           0,
                                                           VK_SAMPLE_COUNT_1_BIT,
                                                           VK_FALSE,
                                                           0,
                                                           nullptr,
                                                           VK_FALSE,
                                                           VK_FALSE};
    VkPipelineColorBlendAttachmentState attachment{};
    attachment.colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    // Colours are premultiplied, so the source factor is one. With a source of 0.5 at alpha 0.5
    // over a destination of 0.4, the default gives 0.5 + 0.4 * (1 - 0.5) = 0.7 and Plus gives 0.5
    // + 0.4 = 0.9. Src leaves blending off, and the source replaces what was there.
    if (blend != BlendMode::Src) {
        const VkBlendFactor destination =
            blend == BlendMode::Plus ? VK_BLEND_FACTOR_ONE : VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        attachment.blendEnable = VK_TRUE;
        attachment.srcColorBlendFactor = VK_BLEND_FACTOR_ONE;
        attachment.dstColorBlendFactor = destination;
        attachment.colorBlendOp = VK_BLEND_OP_ADD;
        attachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
        attachment.dstAlphaBlendFactor = destination;
        attachment.alphaBlendOp = VK_BLEND_OP_ADD;
    }
    const VkPipelineColorBlendStateCreateInfo colourBlend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
                                                          nullptr,
                                                          0,
                                                          VK_FALSE,
                                                          VK_LOGIC_OP_COPY,
                                                          1,
                                                          &attachment,
                                                          {0, 0, 0, 0}};
    // Keeping size and clip out of the pipeline lets one pipeline serve targets of any size.
    const VkDynamicState dynamic[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    const VkPipelineDynamicStateCreateInfo dynamicState{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO, nullptr,
                                                        0, 2, dynamic};
    // Made against the loading pass but also usable inside the clearing one: the two differ only
    // in their load operation, which does not count for render pass compatibility.
    const VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
                                            nullptr,
                                            0,
                                            2,
                                            stages,
                                            &vertexInput,
                                            &assembly,
                                            nullptr,
                                            &viewport,
                                            &raster,
                                            &multisample,
                                            nullptr,
                                            &colourBlend,
                                            &dynamicState,
                                            pipelineLayout_,
                                            passes_[pass],
                                            0,
                                            VK_NULL_HANDLE,
                                            -1};
    Check(vk_.vkCreateGraphicsPipelines(context_.device, VK_NULL_HANDLE, 1, &info, nullptr, &slot),
          "vkCreateGraphicsPipelines");
    return slot;
}

// Asks the newest pool for a set and, when that fails, adds a pool and asks once more. With one
// set per image and 256 sets per pool, image 257 may find the pool full; the second round then
// takes its set from the new pool. On success the image remembers its pool, because Destroy has to
// free the set there.
bool VulkanCanvasDevice::AllocateDescriptor(VulkanImage& image) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!descriptorPools_.empty()) {
            const VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO, nullptr,
                                                   descriptorPools_.back(), 1, &descriptorLayout_};
            const VkResult result = vk_.vkAllocateDescriptorSets(context_.device, &info, &image.descriptor_);
            if (result == VK_SUCCESS) {
                image.descriptorPool_ = descriptorPools_.back();
                break;
            }
            // A lost device is no reason to try another pool, so it throws here.
            if (IsLoss(result)) {
                Check(result, "vkAllocateDescriptorSets");
            }
        }
        // The last pool is full (or fragmented): another one.
        const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kDescriptorsPerPool};
        // Without the free flag, sets could not be given back one by one as images are retired.
        const VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO,
                                                  nullptr,
                                                  VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT,
                                                  kDescriptorsPerPool,
                                                  1,
                                                  &size};
        VkDescriptorPool pool = VK_NULL_HANDLE;
        if (!Succeeded(vk_.vkCreateDescriptorPool(context_.device, &poolInfo, nullptr, &pool),
                       "vkCreateDescriptorPool")) {
            return false;
        }
        descriptorPools_.push_back(pool);
    }
    // Still null when neither round got a set.
    if (image.descriptor_ == VK_NULL_HANDLE) {
        return false;
    }
    // The descriptor promises this layout, and FlushPending moves an image into it before
    // sampling.
    const VkDescriptorImageInfo imageInfo{sampler_, image.view_, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    const VkWriteDescriptorSet write{
        VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,    nullptr,    image.descriptor_, 0,      0, 1,
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &imageInfo, nullptr,           nullptr};
    vk_.vkUpdateDescriptorSets(context_.device, 1, &write, 0, nullptr);
    return true;
}

// Makes an image with its memory, view and descriptor set, and records its first contents. It
// returns null for a bad size or row length and when Vulkan cannot make a part. The contents are
// only recorded, so they are in the image once the recording has run.
std::unique_ptr<VulkanImage> VulkanCanvasDevice::MakeTexture(int width, int height, PixelFormat format,
                                                             const std::uint8_t* pixels, std::size_t rowBytes,
                                                             bool renderable) {
    if (width <= 0 || height <= 0 || width > maxImageSize_ || height > maxImageSize_) {
        return nullptr;
    }
    const int bpp = BytesPerPixel(format);
    // Rows may be padded, but only by whole pixels: ten RGBA pixels need 40 bytes, so 40 and 48
    // are accepted, while 36 is too short and 42 is no multiple of 4.
    if (pixels != nullptr && (rowBytes % bpp != 0 || rowBytes < static_cast<std::size_t>(width) * bpp)) {
        return nullptr;
    }
    auto image = std::make_unique<VulkanImage>(*this, width, height, format);
    VulkanImageState& state = image->state_;
    // Transfer destination is for Upload and the clear below, transfer source for ReadImage.
    VkImageUsageFlags usage =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (renderable) {
        usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    }
    const VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                 nullptr,
                                 0,
                                 VK_IMAGE_TYPE_2D,
                                 state.format,
                                 {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1},
                                 1,
                                 1,
                                 VK_SAMPLE_COUNT_1_BIT,
                                 VK_IMAGE_TILING_OPTIMAL,
                                 usage,
                                 VK_SHARING_MODE_EXCLUSIVE,
                                 0,
                                 nullptr,
                                 VK_IMAGE_LAYOUT_UNDEFINED};
    // The image is tracked from here on, so that a failure below releases what was made.
    images_.insert(image.get());
    if (!Succeeded(vk_.vkCreateImage(context_.device, &info, nullptr, &state.image), "vkCreateImage")) {
        return nullptr;
    }
    VkMemoryRequirements requirements{};
    vk_.vkGetImageMemoryRequirements(context_.device, state.image, &requirements);
    // Device-local memory is preferred; the fallback of 0 takes any type the image allows.
    const VkMemoryAllocateInfo allocation{
        VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, requirements.size,
        MemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0)};
    if (!Succeeded(vk_.vkAllocateMemory(context_.device, &allocation, nullptr, &image->memory_), "vkAllocateMemory") ||
        !Succeeded(vk_.vkBindImageMemory(context_.device, state.image, image->memory_, 0), "vkBindImageMemory")) {
        return nullptr;
    }
    const VkImageViewCreateInfo viewInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                         nullptr,
                                         0,
                                         state.image,
                                         VK_IMAGE_VIEW_TYPE_2D,
                                         state.format,
                                         {},
                                         ColourRange()};
    if (!Succeeded(vk_.vkCreateImageView(context_.device, &viewInfo, nullptr, &image->view_), "vkCreateImageView") ||
        !AllocateDescriptor(*image)) {
        return nullptr;
    }
    if (pixels != nullptr) {
        if (!Upload(state, IRect{0, 0, width, height}, pixels, rowBytes)) {
            return nullptr;
        }
    } else {
        // New image memory holds undefined data, and the render pass loads what is there, so a
        // surface has to start out cleared.
        BeginRecording();
        Transition(state, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkClearColorValue transparent{};
        const VkImageSubresourceRange range = ColourRange();
        vk_.vkCmdClearColorImage(commands_, state.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &transparent, 1, &range);
    }
    Transition(state, renderable ? VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    return image;
}

std::unique_ptr<Image> VulkanCanvasDevice::MakeImage(int width, int height, PixelFormat format,
                                                     const std::uint8_t* pixels, std::size_t rowBytes) {
    return MakeTexture(width, height, format, pixels, rowBytes, false);
}

// Made against the loading pass and used with the clearing one too, which is compatible with it.
VkFramebuffer VulkanCanvasDevice::MakeFramebuffer(const VulkanImage& image) {
    const VkFramebufferCreateInfo info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO,
                                       nullptr,
                                       0,
                                       passes_[PassOf(image.state_.format)],
                                       1,
                                       &image.view_,
                                       static_cast<std::uint32_t>(image.Width()),
                                       static_cast<std::uint32_t>(image.Height()),
                                       1};
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    if (!Succeeded(vk_.vkCreateFramebuffer(context_.device, &info, nullptr, &framebuffer), "vkCreateFramebuffer")) {
        return VK_NULL_HANDLE;
    }
    return framebuffer;
}

// The target points at the image's own state, so that layout changes reach the image. Retire makes
// sure that no pending draw or open pass keeps the pointer.
VulkanTarget VulkanCanvasDevice::TargetOf(VulkanImage& image, VkFramebuffer framebuffer) const {
    return VulkanTarget{&image.state_, framebuffer, PassOf(image.state_.format), image.Width(), image.Height()};
}

// The surface takes over the image and the framebuffer. When the framebuffer fails, the image is
// released as the unique_ptr goes out of scope.
std::unique_ptr<Surface> VulkanCanvasDevice::MakeSurface(int width, int height) {
    std::unique_ptr<VulkanImage> image = MakeTexture(width, height, PixelFormat::Rgba8Premul, nullptr, 0, true);
    if (!image) {
        return nullptr;
    }
    const VkFramebuffer framebuffer = MakeFramebuffer(*image);
    if (framebuffer == VK_NULL_HANDLE) {
        return nullptr;
    }
    auto surface = std::make_unique<VulkanSurface>(*this, std::move(image), framebuffer);
    surfaces_.insert(surface.get());
    return surface;
}

// Makes a surface on an image that the caller owns; only the view and the framebuffer are made
// here. The layout must be the one the image has when the next recorded command reaches it, as the
// tracking starts from there. Null, empty sizes and formats without a render pass give no surface.
std::unique_ptr<VulkanSurface> VulkanCanvasDevice::WrapImage(VkImage image, VkFormat format, int width, int height,
                                                             VkImageLayout layout) {
    if (image == VK_NULL_HANDLE || width <= 0 || height <= 0 ||
        (format != VK_FORMAT_R8G8B8A8_UNORM && format != VK_FORMAT_B8G8R8A8_UNORM)) {
        return nullptr;
    }
    const VkImageViewCreateInfo viewInfo{
        VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO, nullptr, 0, image, VK_IMAGE_VIEW_TYPE_2D, format, {}, ColourRange()};
    VkImageView view = VK_NULL_HANDLE;
    if (!Succeeded(vk_.vkCreateImageView(context_.device, &viewInfo, nullptr, &view), "vkCreateImageView")) {
        return nullptr;
    }
    const VkFramebufferCreateInfo info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO,
                                       nullptr,
                                       0,
                                       passes_[PassOf(format)],
                                       1,
                                       &view,
                                       static_cast<std::uint32_t>(width),
                                       static_cast<std::uint32_t>(height),
                                       1};
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    if (!Succeeded(vk_.vkCreateFramebuffer(context_.device, &info, nullptr, &framebuffer), "vkCreateFramebuffer")) {
        // No surface owns the view yet, so it has to be destroyed by hand.
        vk_.vkDestroyImageView(context_.device, view, nullptr);
        return nullptr;
    }
    const VulkanImageState external{image, format, layout, width, height};
    auto surface = std::make_unique<VulkanSurface>(*this, external, view, framebuffer);
    surfaces_.insert(surface.get());
    return surface;
}

// surfaces_ holds plain pointers, so a surface has to be taken out before it dies, or the
// destructor would call DeviceGone on a dead object.
void VulkanCanvasDevice::Forget(VulkanSurface& surface) {
    surfaces_.erase(&surface);
}

// Adds triangles to the pending draw, or starts a new one when target or state differ. The
// vertices are copied at once, so the caller may reuse its array. One call can become several
// draws when the ring fills up; the count should be a multiple of three.
void VulkanCanvasDevice::Submit(const VulkanTarget& target, const DeviceVertex* vertices, int count,
                                const DrawState& state) {
    if (count <= 0 || target.framebuffer == VK_NULL_HANDLE || target.width <= 0 || target.height <= 0) {
        return;
    }
    if (pending_.count > 0 && (!(pending_.target == target) || !(pending_.state == state))) {
        FlushPending();
    }
    // The ring is counted in vertices here, and vertices_.used holds vertices as well, unlike
    // staging_.used, which holds bytes.
    const auto capacity = static_cast<std::uint32_t>(vertices_.size / sizeof(DeviceVertex));
    while (count > 0) {
        std::uint32_t used = static_cast<std::uint32_t>(vertices_.used);
        // Less than a triangle of room is left. The pending draw still needs its vertices, so it
        // is recorded and run before writing starts again at 0.
        if (capacity - used < 3) {
            FlushPending();
            SubmitAndWait();
            used = 0;
        }
        // Whole triangles only, so that none is split between two draws. With a capacity of 10 and
        // 12 vertices to add, 9 go in first; one place is left, so the ring is run and the other 3
        // start at 0.
        std::uint32_t room = capacity - used;
        room -= room % 3;
        const std::uint32_t n = std::min(room, static_cast<std::uint32_t>(count));
        std::memcpy(vertices_.mapped + static_cast<std::size_t>(used) * sizeof(DeviceVertex), vertices,
                    n * sizeof(DeviceVertex));
        // Only the first piece sets the start. Later pieces follow it directly in the ring, so
        // raising the count is enough.
        if (pending_.count == 0) {
            pending_.target = target;
            pending_.state = state;
            pending_.first = used;
        }
        pending_.count += n;
        vertices_.used = used + n;
        vertices += n;
        count -= static_cast<int>(n);
    }
}

// Records the pending triangles as one draw. An image that cannot be sampled here or an empty clip
// drops them without a command. The steps are ordered so that everything that may end a render
// pass comes before the pass begins.
void VulkanCanvasDevice::FlushPending() {
    if (pending_.count == 0) {
        return;
    }
    // Works on a copy and empties the original first, so that triangles whose recording throws are
    // not tried again.
    const Pending draw = pending_;
    pending_.count = 0;
    VulkanImage* image = nullptr;
    int kind = 0;
    if (draw.state.image != nullptr) {
        image = const_cast<VulkanImage*>(dynamic_cast<const VulkanImage*>(draw.state.image));
        if (image == nullptr || image->device_ != this || &image->state_ == draw.target.state) {
            return; // an image of another device, one whose device is gone, or the target itself
        }
        // The kinds are 0 without an image, 1 and 2 for a colour image without and with the alpha
        // variant, and 3 and 4 likewise for an Alpha8 one.
        kind = image->Format() == PixelFormat::Alpha8 ? 3 : 1;
        kind += draw.state.alphaVariant ? 1 : 0;
    }
    // The clip is cut to the target because Vulkan forbids negative scissor offsets. A clip from
    // -10 to 50 on a target 40 wide becomes 0 to 40.
    const IRect clip = draw.state.clip.Intersect(IRect{0, 0, draw.target.width, draw.target.height});
    if (clip.IsEmpty()) {
        return;
    }
    VulkanImage& sampled = image != nullptr ? *image : *white_;
    // Before BeginRenderPass, because a transition ends the open pass. An image already in this
    // layout costs nothing, and the open pass goes on.
    Transition(sampled.state_, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    BeginRenderPass(draw.target);
    const VkPipeline pipeline = Pipeline(draw.target.pass, draw.state.blend, kind);
    if (pipeline != boundPipeline_) {
        vk_.vkCmdBindPipeline(commands_, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        boundPipeline_ = pipeline;
    }
    if (sampled.descriptor_ != boundDescriptor_) {
        vk_.vkCmdBindDescriptorSets(commands_, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout_, 0, 1,
                                    &sampled.descriptor_, 0, nullptr);
        boundDescriptor_ = sampled.descriptor_;
    }
    // For a target 800 wide, view is 2 / 800 = 0.0025, so the whole width spans 2, the extent of
    // Vulkan's clip space. For an image 256 wide, texel is 1 / 256, so 256 texels span a
    // coordinate range of 1.
    const PushConstants push{
        {2.0f / static_cast<float>(draw.target.width), 2.0f / static_cast<float>(draw.target.height)},
        {1.0f / static_cast<float>(sampled.Width()), 1.0f / static_cast<float>(sampled.Height())}};
    vk_.vkCmdPushConstants(commands_, pipelineLayout_, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof push, &push);
    const VkRect2D scissor{{clip.x0, clip.y0},
                           {static_cast<std::uint32_t>(clip.Width()), static_cast<std::uint32_t>(clip.Height())}};
    vk_.vkCmdSetScissor(commands_, 0, 1, &scissor);
    vk_.vkCmdDraw(commands_, draw.count, 1, draw.first, 0);
}

// Sets an area to one colour without blending. Pending triangles are recorded first, or they would
// appear on top of a clear that came after them.
void VulkanCanvasDevice::ClearArea(const VulkanTarget& target, PremulColor color, const IRect& area) {
    FlushPending();
    const IRect clipped = area.Intersect(IRect{0, 0, target.width, target.height});
    if (target.framebuffer == VK_NULL_HANDLE || clipped.IsEmpty()) {
        return;
    }
    // Bytes become fractions: 255 gives 1.0 and 51 gives 0.2. The colour is already premultiplied
    // and is stored as it is.
    VkClearAttachment clear{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
    clear.clearValue.color.float32[0] = color.r / 255.0f;
    clear.clearValue.color.float32[1] = color.g / 255.0f;
    clear.clearValue.color.float32[2] = color.b / 255.0f;
    clear.clearValue.color.float32[3] = color.a / 255.0f;
    if (clipped == IRect{0, 0, target.width, target.height}) {
        // Whatever an open pass drew into the target before is replaced whole.
        BeginRenderPass(target, &clear.clearValue);
        return;
    }
    // A part is cleared inside a loading pass, so that the rest of the target keeps its pixels.
    BeginRenderPass(target);
    const VkClearRect rect{
        {{clipped.x0, clipped.y0},
         {static_cast<std::uint32_t>(clipped.Width()), static_cast<std::uint32_t>(clipped.Height())}},
        0,
        1};
    vk_.vkCmdClearAttachments(commands_, 1, &clear, 1, &rect);
}

// Copies an area into dst and returns once the bytes are there, which means submitting all that
// was recorded and waiting for it. The area has to lie wholly inside the image; it is refused, not
// clipped. Rows in dst are rowBytes apart, and bytes between them stay untouched.
bool VulkanCanvasDevice::ReadImage(VulkanImageState& state, const IRect& area, std::uint8_t* dst,
                                   std::size_t rowBytes) {
    const int bpp = BytesPerTexel(state.format);
    if (dst == nullptr || area.IsEmpty() || area.x0 < 0 || area.y0 < 0 || area.x1 > state.width ||
        area.y1 > state.height || rowBytes % bpp != 0 || rowBytes < static_cast<std::size_t>(area.Width()) * bpp) {
        return false;
    }
    FlushPending();
    const std::size_t row = static_cast<std::size_t>(area.Width()) * bpp;
    EnsureReadback(row * static_cast<std::size_t>(area.Height()));
    BeginRecording();
    // An image cannot be moved back to UNDEFINED, so one that had no layout yet ends up ready for
    // sampling.
    const VkImageLayout previous =
        state.layout == VK_IMAGE_LAYOUT_UNDEFINED ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : state.layout;
    Transition(state, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    const VkBufferImageCopy region{
        0,
        0,
        0,
        ColourLayers(),
        {area.x0, area.y0, 0},
        {static_cast<std::uint32_t>(area.Width()), static_cast<std::uint32_t>(area.Height()), 1}};
    vk_.vkCmdCopyImageToBuffer(commands_, state.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback_.buffer, 1,
                               &region);
    // The fence makes the copy's writes available to the device only; the host sees them through this.
    const VkMemoryBarrier toHost{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_TRANSFER_WRITE_BIT,
                                 VK_ACCESS_HOST_READ_BIT};
    vk_.vkCmdPipelineBarrier(commands_, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0,
                             nullptr, 0, nullptr);
    // Puts the layout back, so the read leaves no trace in the state that later commands rely on.
    Transition(state, previous);
    SubmitAndWait();
    const bool swizzle = state.format == VK_FORMAT_B8G8R8A8_UNORM;
    // Rows are packed without gaps in the buffer. For an area 3 wide in RGBA with rowBytes 16, row
    // 1 is read at byte 12 and written at byte 16.
    for (int y = 0; y < area.Height(); ++y) {
        const std::uint8_t* from = readback_.mapped + row * static_cast<std::size_t>(y);
        std::uint8_t* to = dst + rowBytes * static_cast<std::size_t>(y);
        if (!swizzle) {
            std::memcpy(to, from, row);
            continue;
        }
        // Callers get red first in either format: the bytes 10, 20, 30, 255 of a BGRA texel become
        // 30, 20, 10, 255.
        for (std::size_t x = 0; x < row; x += 4) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    return true;
}

// Records the copy of src into an area, which must lie inside the image. src may be freed on
// return, because its rows are in the staging ring by then. Pending triangles go first, so that
// those using the image still see its old pixels.
bool VulkanCanvasDevice::Upload(VulkanImageState& state, const IRect& area, const std::uint8_t* src,
                                std::size_t rowBytes) {
    const int bpp = BytesPerTexel(state.format);
    const std::size_t row = static_cast<std::size_t>(area.Width()) * bpp;
    if (src == nullptr || area.IsEmpty() || rowBytes % bpp != 0 || rowBytes < row) {
        return false;
    }
    FlushPending();
    const VkImageLayout after =
        state.layout == VK_IMAGE_LAYOUT_UNDEFINED ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : state.layout;
    // In bands that fit the staging ring: a large atlas goes through it in several submissions
    // instead of growing the ring to its size for the rest of the run.
    const int bandRows = static_cast<int>(std::max<VkDeviceSize>(1, kStagingRingBytes / row));
    // A 2048 by 2048 RGBA image has rows of 8192 bytes, so it goes in two bands of 1024 rows. The
    // second finds the ring full, and StagingSpace runs the first before handing out offset 0
    // again.
    for (int y0 = 0; y0 < area.Height(); y0 += bandRows) {
        const int rows = std::min(bandRows, area.Height() - y0);
        const VkDeviceSize offset = StagingSpace(row * static_cast<std::size_t>(rows));
        for (int y = 0; y < rows; ++y) {
            std::memcpy(staging_.mapped + offset + row * static_cast<std::size_t>(y),
                        src + rowBytes * static_cast<std::size_t>(y0 + y), row);
        }
        // Needed in each round, as StagingSpace may have closed the recording. The transition
        // records a barrier only when the image is not yet in the transfer layout.
        BeginRecording();
        Transition(state, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkBufferImageCopy region{
            offset,
            0,
            0,
            ColourLayers(),
            {area.x0, area.y0 + y0, 0},
            {static_cast<std::uint32_t>(area.Width()), static_cast<std::uint32_t>(rows), 1}};
        vk_.vkCmdCopyBufferToImage(commands_, staging_.buffer, state.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &region);
    }
    Transition(state, after);
    return true;
}

// Runs all that was recorded and returns when the device is done. As each submission is waited
// for, one command buffer is enough, and outside this method no work of the canvas is in flight.
void VulkanCanvasDevice::SubmitAndWait() {
    FlushPending();
    // With nothing recorded there is nothing to wait for, and objects left over from a submission
    // that threw can go.
    if (!recording_) {
        DestroyRetired();
        return;
    }
    EndRenderPass();
    // Whatever happens below, the next recording starts afresh.
    recording_ = false;
    // Both rings start again from 0. Nothing writes to them before the wait below is over, so the
    // running commands keep their data.
    vertices_.used = 0;
    staging_.used = 0;
    ++batch_;
    Check(vk_.vkEndCommandBuffer(commands_), "vkEndCommandBuffer");
    // The fence is still signalled from the last submission, and without the reset the wait would
    // return at once.
    Check(vk_.vkResetFences(context_.device, 1, &fence_), "vkResetFences");
    const VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO, nullptr, 0, nullptr, nullptr, 1, &commands_, 0, nullptr};
    Check(vk_.vkQueueSubmit(context_.queue, 1, &submit, fence_), "vkQueueSubmit");
    Check(vk_.vkWaitForFences(context_.device, 1, &fence_, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    // Reached only after a successful wait; when a check throws, the list is kept for a later call
    // or the destructor.
    DestroyRetired();
}

// Takes any mix of handles and skips the null ones. Users go before what they use: the framebuffer
// and the descriptor set before the view, the view before the image, and the image before its
// memory.
void VulkanCanvasDevice::Destroy(const Retired& r) {
    VkDevice device = context_.device;
    if (r.framebuffer != VK_NULL_HANDLE) {
        vk_.vkDestroyFramebuffer(device, r.framebuffer, nullptr);
    }
    if (r.descriptor != VK_NULL_HANDLE) {
        (void)vk_.vkFreeDescriptorSets(device, r.descriptorPool, 1, &r.descriptor);
    }
    if (r.view != VK_NULL_HANDLE) {
        vk_.vkDestroyImageView(device, r.view, nullptr);
    }
    if (r.image != VK_NULL_HANDLE) {
        vk_.vkDestroyImage(device, r.image, nullptr);
    }
    if (r.memory != VK_NULL_HANDLE) {
        vk_.vkFreeMemory(device, r.memory, nullptr);
    }
}

void VulkanCanvasDevice::DestroyRetired() {
    for (const Retired& r : retired_) {
        Destroy(r);
    }
    retired_.clear();
}

// Recorded commands may still name the object, so while a recording is open it waits in the list
// until that recording has run. Otherwise no work is in flight, and it is destroyed at once.
void VulkanCanvasDevice::Later(const Retired& retired) {
    if (recording_ && !destroying_) {
        retired_.push_back(retired);
    } else {
        Destroy(retired);
    }
}

// For release paths, which must not throw. Losing the queued triangles is accepted there.
void VulkanCanvasDevice::FlushBeforeRelease() noexcept {
    try {
        FlushPending();
    } catch (...) {
        // The device failed (and said so to whoever drew); what was queued is given up.
        pending_.count = 0;
    }
}

// Gives up a framebuffer and, for a wrapped image, its view. The image and memory entries stay
// null, so a wrapped image itself is left to its owner.
void VulkanCanvasDevice::RetireFramebuffer(VkFramebuffer framebuffer, VkImageView view) {
    if (framebuffer == VK_NULL_HANDLE && view == VK_NULL_HANDLE) {
        return;
    }
    if (pending_.count > 0 && pending_.target.framebuffer == framebuffer) {
        FlushBeforeRelease();
    }
    // The pass is closed while its framebuffer still exists, and openPass_ forgets a handle that
    // Vulkan may hand out again for another one.
    if (framebuffer != VK_NULL_HANDLE && openPass_.framebuffer == framebuffer) {
        EndRenderPass();
    }
    Later(Retired{VK_NULL_HANDLE, VK_NULL_HANDLE, view, framebuffer, VK_NULL_HANDLE, VK_NULL_HANDLE});
}

// Takes an image out of use: first the pending draw and the open pass that need it, then the
// bookkeeping, then its Vulkan objects, at once or after the recording has run.
void VulkanCanvasDevice::Retire(VulkanImage& image) {
    // Queued triangles from it are drawn while it still exists.
    if (pending_.count > 0 && (pending_.state.image == &image || pending_.target.state == &image.state_)) {
        FlushBeforeRelease();
    }
    // openPass_ points at the state inside the image and would dangle once the image is gone.
    if (openPass_.state == &image.state_) {
        EndRenderPass();
    }
    // A new set may get the same handle value, and FlushPending would then take it for the one
    // already bound.
    if (boundDescriptor_ == image.descriptor_) {
        boundDescriptor_ = VK_NULL_HANDLE;
    }
    // Taken out here, so that the destructor does not destroy the same objects a second time.
    images_.erase(&image);
    Later(Retired{image.state_.image, image.memory_, image.view_, VK_NULL_HANDLE, image.descriptor_,
                  image.descriptorPool_});
    // The handles now belong to the Retired entry. With device_ cleared, FlushPending refuses the
    // image should it still be drawn.
    image.state_.image = VK_NULL_HANDLE;
    image.device_ = nullptr;
}

} // namespace Vinesnap::Rendering::Canvas
