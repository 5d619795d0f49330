/*
 * Draws each frame into one offscreen image through the canvas, then blits that image into a
 * swapchain image and presents it. Set-up goes from window to instance, adapter, surface, logical
 * device, canvas, command objects and swapchain, and each step uses handles from earlier ones. A
 * frame is AcquireFrame, drawing, Present; both ends rebuild the swapchain and the image through
 * Resize when they no longer fit the window. The image's current layout is tracked in
 * offscreenLayout_ and passed to and from the canvas, since barriers and canvas work both depend
 * on it. Submissions are waited for, so one command buffer and one fence are enough.
 */
#include "desktop_platform/graphics/vulkan_device.hpp"

#include "canvas/vulkan/vulkan_canvas_device.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "desktop_platform/graphics/graphics_device_log.hpp"
#include "desktop_platform/graphics/graphics_device_lost_exception.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <SDL_vulkan.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace Vinesnap::Desktop::Platform {

namespace {

using Framework::Core::InvalidOperationError;

constexpr std::uint32_t ApiVersion = VK_API_VERSION_1_1; // 0x401000

// One mip level and one array layer, which is all that the offscreen image and the swapchain
// images have.
VkImageSubresourceRange ColourRange() {
    return VkImageSubresourceRange{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
}

} // namespace

VulkanDevice::VulkanDevice(StageCallback stage, PFN_vkGetInstanceProcAddr lookup)
    : stage_(std::move(stage)), lookup_(lookup) {
    if (!stage_) {
        stage_ = [](std::string_view) {};
    }
}

VulkanDevice::~VulkanDevice() {
    ReleaseOnDestruction();
}

int VulkanDevice::AdapterRank(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    // CPU devices and unknown types share the last rank and are still usable when nothing better
    // exists.
    default:
        return 3;
    }
}

const char* VulkanDevice::AdapterTypeName(int rank) {
    static constexpr const char* names[4] = {"discrete", "integrated", "virtual", "software"};
    // The rank is clamped, so a number outside 0 to 3 cannot read past the table.
    return names[std::clamp(rank, 0, 3)];
}

std::optional<std::size_t> VulkanDevice::ChooseAdapter(std::span<const AdapterCandidate> adapters) {
    std::optional<std::size_t> best;
    // One worse than the worst rank, so the first adapter with a graphics queue is taken whatever
    // its type.
    int bestRank = 4;
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        if (!adapters[i].hasGraphicsQueue) {
            continue;
        }
        const int rank = AdapterRank(adapters[i].type);
        // Strictly less, so the earlier adapter wins a tie: integrated, discrete, discrete gives
        // index 1. The result stays empty when no adapter has a graphics queue.
        if (rank < bestRank) {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}

std::string VulkanDevice::VersionText(std::uint32_t apiVersion, std::uint32_t driverVersion) {
    // Eight hexadecimal digits and the terminating zero.
    char driver[9];
    std::snprintf(driver, sizeof driver, "%08X", driverVersion);
    // The major number sits above bit 22, the minor in the ten bits from bit 12 and the patch in
    // the low twelve: 0x401000 gives "API 1.1.0".
    return "API " + std::to_string(apiVersion >> 22) + "." + std::to_string((apiVersion >> 12) & 0x3FFu) + "." +
           std::to_string(apiVersion & 0xFFFu) + ", driver 0x" + driver;
}

VkExtent2D VulkanDevice::ChooseExtent(const VkSurfaceCapabilitiesKHR& capabilities, int pixelWidth, int pixelHeight) {
    // Vulkan uses this width to say that the swapchain decides the surface's size. With another
    // width the surface's own extent is taken and the window's pixels are ignored.
    if (capabilities.currentExtent.width != 0xFFFFFFFFu) {
        return capabilities.currentExtent;
    }
    const auto clamp = [](int pixels, std::uint32_t low, std::uint32_t high) {
        // A negative size becomes 0 before the unsigned cast, which would otherwise make it huge.
        // std::clamp needs low <= high, so the upper bound is raised to the lower if need be. With
        // limits 1 and 4096, -5 gives 1 and 5000 gives 4096.
        return std::clamp(static_cast<std::uint32_t>(std::max(pixels, 0)), low, std::max(low, high));
    };
    return VkExtent2D{clamp(pixelWidth, capabilities.minImageExtent.width, capabilities.maxImageExtent.width),
                      clamp(pixelHeight, capabilities.minImageExtent.height, capabilities.maxImageExtent.height)};
}

std::uint32_t VulkanDevice::ChooseImageCount(const VkSurfaceCapabilitiesKHR& capabilities) {
    // One image more than the minimum, so that an acquire is less likely to wait for the
    // presentation engine. A maximum of 0 means no limit: minimum 2 gives 3 with maximum 0, but 2
    // with maximum 2.
    const std::uint32_t wanted = capabilities.minImageCount + 1;
    return capabilities.maxImageCount != 0 && capabilities.maxImageCount < wanted ? capabilities.maxImageCount : wanted;
}

VkSurfaceTransformFlagBitsKHR VulkanDevice::ChoosePreTransform(const VkSurfaceCapabilitiesKHR& capabilities) {
    // Identity asks for no rotation of the frame. Where it is not supported, the current transform
    // is named, as the swapchain must be made with a supported one.
    return (capabilities.supportedTransforms & VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR) != 0
               ? VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR
               : capabilities.currentTransform;
}

bool VulkanDevice::SupportsSwapchainUsage(const VkSurfaceCapabilitiesKHR& capabilities) {
    // Each bit of the wanted usage has to be present, not just one of them.
    return (capabilities.supportedUsageFlags & SwapchainUsage) == SwapchainUsage;
}

std::uint32_t VulkanDevice::FindMemoryType(const VkPhysicalDeviceMemoryProperties& memory, std::uint32_t typeBits,
                                           VkMemoryPropertyFlags required) {
    // Bit i of typeBits allows memory type i, and the first allowed type with all the required
    // properties wins. With typeBits 6, type 0 is passed over and types 1 and 2 are tried.
    // Stopping at 32 keeps the shift within the mask's width.
    for (std::uint32_t i = 0; i < memory.memoryTypeCount && i < 32; ++i) {
        if ((typeBits & (1u << i)) != 0 && (memory.memoryTypes[i].propertyFlags & required) == required) {
            return i;
        }
    }
    throw InvalidOperationError("No Vulkan memory type satisfies the offscreen image.");
}

std::vector<std::string> VulkanDevice::DeviceExtensions(std::span<const VkExtensionProperties> available) {
    std::vector<std::string> names{VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    // Vulkan requires this extension to be enabled on a device that lists it, and asking for it
    // elsewhere would make device creation fail, so it is added only when found.
    for (const VkExtensionProperties& extension : available) {
        if (std::strcmp(extension.extensionName, "VK_KHR_portability_subset") == 0) {
            names.emplace_back("VK_KHR_portability_subset");
            break;
        }
    }
    return names;
}

void VulkanDevice::Initialize() {
    CreateWindow(SDL_WINDOW_VULKAN);
    if (SDL_Vulkan_LoadLibrary(nullptr) != 0) {
        throw SdlFailure();
    }
    // Pairs with the load above, which SDL counts.
    OwnLifetime().OwnRelease([] { SDL_Vulkan_UnloadLibrary(); });
    // A lookup given to the constructor takes the place of the loader's own.
    PFN_vkGetInstanceProcAddr lookup = lookup_;
    if (lookup == nullptr) {
        lookup = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
        if (lookup == nullptr) {
            throw SdlFailure();
        }
    }
    // The table needs an instance before its second group can be resolved and a device before its
    // third, so the resolve calls are interleaved with the creation steps; CreateDevice makes the
    // last one itself.
    api_.emplace(lookup);
    api_->ResolveGlobal();
    CreateInstance();
    api_->ResolveInstance(instance_);
    SelectPhysicalDevice();
    CreateSurface();
    CreateDevice();
    stage_("after-device");
    CreateCanvasContext();
    CreateCommandResources();
    CreateSwapchain();
    // Releases run last-first, so at disposal the image goes before the swapchain, and both before
    // the fence, the command pool, the canvas and the logical device they depend on.
    OwnLifetime().OwnRelease([this] { DestroySwapchain(); });
    OwnLifetime().OwnRelease([this] { DestroyImage(); });
}

void VulkanDevice::CreateInstance() {
    // SDL is asked twice: first for the number of extensions, then for their names. The window
    // must exist by now, because the names depend on its video driver.
    unsigned count = 0;
    if (SDL_Vulkan_GetInstanceExtensions(Window(), &count, nullptr) != SDL_TRUE) {
        throw SdlFailure();
    }
    std::vector<const char*> names(count);
    if (SDL_Vulkan_GetInstanceExtensions(Window(), &count, names.data()) != SDL_TRUE) {
        throw SdlFailure();
    }
    names.resize(count);
    // Copied into strings, so the member does not rely on pointers that SDL owns.
    instanceExtensions_.assign(names.begin(), names.end());
    const VkApplicationInfo app{
        VK_STRUCTURE_TYPE_APPLICATION_INFO, nullptr, "Desktop canvas probe", 0, "Desktop canvas probe", 0, ApiVersion};
    const VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,   nullptr,     0, &app, 0, nullptr,
                                    static_cast<std::uint32_t>(names.size()), names.data()};
    VkInstance instance = VK_NULL_HANDLE;
    VulkanApi::Check(api_->vkCreateInstance(&info, nullptr, &instance), "vkCreateInstance");
    instance_ = instance;
    // vkDestroyInstance is the first of the instance group, so it is there whenever a later entry
    // point of the group is missing.
    OwnLifetime().OwnRelease([this, instance] {
        if (api_->vkDestroyInstance != nullptr) {
            api_->vkDestroyInstance(instance, nullptr);
        }
        instance_ = VK_NULL_HANDLE;
    });
}

std::optional<std::uint32_t> VulkanDevice::TryFindGraphicsQueue(VkPhysicalDevice adapter) const {
    std::uint32_t count = 0;
    api_->vkGetPhysicalDeviceQueueFamilyProperties(adapter, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    api_->vkGetPhysicalDeviceQueueFamilyProperties(adapter, &count, families.data());
    // The lowest family index with graphics support is taken. Whether it can also present is
    // checked in CreateSurface, once there is a surface to ask about.
    for (std::uint32_t i = 0; i < count; ++i) {
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0) {
            return i;
        }
    }
    return std::nullopt;
}

void VulkanDevice::SelectPhysicalDevice() {
    std::uint32_t count = 0;
    VulkanApi::Check(api_->vkEnumeratePhysicalDevices(instance_, &count, nullptr), "vkEnumeratePhysicalDevices");
    std::vector<VkPhysicalDevice> adapters(count);
    if (count > 0) {
        VulkanApi::Check(api_->vkEnumeratePhysicalDevices(instance_, &count, adapters.data()),
                         "vkEnumeratePhysicalDevices");
    }
    // The second call may report fewer adapters than the first, so the list is cut to what was
    // written.
    adapters.resize(count);
    if (adapters.empty()) {
        throw InvalidOperationError("No Vulkan adapter is available.");
    }
    std::vector<AdapterCandidate> candidates;
    // These vectors and the candidates run parallel to the adapters, so the chosen index fits them
    // all. An adapter without a graphics queue keeps zeroed properties, and ChooseAdapter passes
    // over it whatever its type says.
    std::vector<VkPhysicalDeviceProperties> properties(adapters.size());
    std::vector<std::uint32_t> families(adapters.size(), 0);
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const std::optional<std::uint32_t> family = TryFindGraphicsQueue(adapters[i]);
        if (family) {
            api_->vkGetPhysicalDeviceProperties(adapters[i], &properties[i]);
            families[i] = *family;
        }
        candidates.push_back(AdapterCandidate{properties[i].deviceType, family.has_value()});
    }
    const std::optional<std::size_t> chosen = ChooseAdapter(candidates);
    if (!chosen) {
        throw InvalidOperationError("No Vulkan adapter exposes a graphics queue.");
    }
    adapter_ = adapters[*chosen];
    graphicsFamily_ = families[*chosen];
    const VkPhysicalDeviceProperties& p = properties[*chosen];
    Framework::Diagnostics::Log::For("Sdl.Graphics")
        .Write(GraphicsDeviceLog::Adapter, AdapterTypeName(AdapterRank(p.deviceType)), std::string(p.deviceName),
               VersionText(p.apiVersion, p.driverVersion));
}

void VulkanDevice::CreateSurface() {
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (SDL_Vulkan_CreateSurface(Window(), instance_, &surface) != SDL_TRUE || surface == VK_NULL_HANDLE) {
        throw SdlFailure();
    }
    surface_ = surface;
    // SDL2 has no call that destroys it: the instance's own entry point does.
    OwnLifetime().OwnRelease([this, surface] {
        api_->vkDestroySurfaceKHR(instance_, surface, nullptr);
        surface_ = VK_NULL_HANDLE;
    });
    // The adapter was picked without regard to the surface, so this is where a queue that cannot
    // present is found. Set-up then fails; no other adapter is tried.
    VkBool32 supported = VK_FALSE;
    VulkanApi::Check(api_->vkGetPhysicalDeviceSurfaceSupportKHR(adapter_, graphicsFamily_, surface_, &supported),
                     "vkGetPhysicalDeviceSurfaceSupportKHR");
    if (supported != VK_TRUE) {
        throw InvalidOperationError("The graphics queue cannot present to this window surface.");
    }
}

std::vector<VkExtensionProperties> VulkanDevice::AvailableDeviceExtensions() const {
    std::uint32_t count = 0;
    VulkanApi::Check(api_->vkEnumerateDeviceExtensionProperties(adapter_, nullptr, &count, nullptr),
                     "vkEnumerateDeviceExtensionProperties");
    std::vector<VkExtensionProperties> extensions(count);
    VulkanApi::Check(api_->vkEnumerateDeviceExtensionProperties(adapter_, nullptr, &count, extensions.data()),
                     "vkEnumerateDeviceExtensionProperties");
    extensions.resize(count);
    return extensions;
}

// Makes the logical device with one queue of the chosen family, which serves drawing, copying and
// presenting, and then resolves the entry points that need a device.
void VulkanDevice::CreateDevice() {
    deviceExtensions_ = DeviceExtensions(AvailableDeviceExtensions());
    std::vector<const char*> names;
    for (const std::string& name : deviceExtensions_) {
        // The pointers lead into the strings of deviceExtensions_, so that vector must stay
        // unchanged until vkCreateDevice has returned.
        names.push_back(name.c_str());
    }
    const float priority = 1.0f;
    const VkDeviceQueueCreateInfo queue{
        VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO, nullptr, 0, graphicsFamily_, 1, &priority};
    const VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,     nullptr,      0,      1, &queue, 0, nullptr,
                                  static_cast<std::uint32_t>(names.size()), names.data(), nullptr};
    VkDevice device = VK_NULL_HANDLE;
    VulkanApi::Check(api_->vkCreateDevice(adapter_, &info, nullptr, &device), "vkCreateDevice");
    device_ = device;
    // vkDestroyDevice, resolved just below, is the first of its group.
    OwnLifetime().OwnRelease([this, device] {
        if (api_->vkDestroyDevice != nullptr) {
            api_->vkDestroyDevice(device, nullptr);
        }
        device_ = VK_NULL_HANDLE;
    });
    // Comes after the release is registered, so that a missing entry point still lets the lifetime
    // destroy the device. The queue call below needs this group.
    api_->ResolveDevice(instance_);
    api_->vkGetDeviceQueue(device_, graphicsFamily_, 0, &queue_);
}

void VulkanDevice::CreateCanvasContext() {
    // The canvas works with the same device and queue as this class. Its table is complete only
    // after ResolveInstance and ResolveDevice, so it cannot be copied earlier.
    Rendering::Canvas::VulkanCanvasContext context;
    context.instance = instance_;
    context.adapter = adapter_;
    context.device = device_;
    context.queue = queue_;
    context.queueFamily = graphicsFamily_;
    context.api = api_->canvas;
    // An empty text means that nothing is missing; otherwise the text becomes part of the error.
    if (const std::string missing = Rendering::Canvas::VulkanCanvasDevice::MissingCapabilities(context);
        !missing.empty()) {
        throw InvalidOperationError("The canvas rejected this Vulkan device: " + missing + ".");
    }
    std::unique_ptr<Rendering::Canvas::VulkanCanvasDevice> canvas =
        Rendering::Canvas::VulkanCanvasDevice::Create(context);
    // Released before the logical device: every image and pipeline of the canvas goes with it.
    canvas_ = &OwnLifetime().OwnObject(std::move(canvas));
    // Registered after the canvas and so run before its release: the base class's context and
    // canvas_ are cleared while the object they point to still exists.
    OwnLifetime().OwnRelease([this] {
        SetContext(nullptr);
        canvas_ = nullptr;
    });
    SetContext(canvas_);
}

void VulkanDevice::CreateCommandResources() {
    const VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr,
                                           VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT, graphicsFamily_};
    VkCommandPool pool = VK_NULL_HANDLE;
    VulkanApi::Check(api_->vkCreateCommandPool(device_, &poolInfo, nullptr, &pool), "vkCreateCommandPool");
    commandPool_ = pool;
    // Destroying the pool frees its command buffer as well, so the buffer needs no release of its
    // own and its handle is only cleared.
    OwnLifetime().OwnRelease([this, pool] {
        api_->vkDestroyCommandPool(device_, pool, nullptr);
        commandPool_ = VK_NULL_HANDLE;
        commandBuffer_ = VK_NULL_HANDLE;
    });
    const VkCommandBufferAllocateInfo bufferInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, commandPool_,
                                                 VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
    VulkanApi::Check(api_->vkAllocateCommandBuffers(device_, &bufferInfo, &commandBuffer_), "vkAllocateCommandBuffers");
    // Made unsignalled, as vkAcquireNextImageKHR demands of the fence it is given.
    const VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    VkFence fence = VK_NULL_HANDLE;
    VulkanApi::Check(api_->vkCreateFence(device_, &fenceInfo, nullptr, &fence), "vkCreateFence");
    fence_ = fence;
    OwnLifetime().OwnRelease([this, fence] {
        api_->vkDestroyFence(device_, fence, nullptr);
        fence_ = VK_NULL_HANDLE;
    });
}

// Checks that the surface offers the format and usage the frame copy relies on, makes the
// swapchain, and ends with an offscreen image of the same extent. It overwrites the handles
// without releasing them, so Resize destroys the old objects before it calls this.
void VulkanDevice::CreateSwapchain() {
    VkSurfaceCapabilitiesKHR capabilities{};
    VulkanApi::Check(api_->vkGetPhysicalDeviceSurfaceCapabilitiesKHR(adapter_, surface_, &capabilities),
                     "vkGetPhysicalDeviceSurfaceCapabilitiesKHR");
    std::uint32_t count = 0;
    VulkanApi::Check(api_->vkGetPhysicalDeviceSurfaceFormatsKHR(adapter_, surface_, &count, nullptr),
                     "vkGetPhysicalDeviceSurfaceFormatsKHR");
    std::vector<VkSurfaceFormatKHR> formats(count);
    VulkanApi::Check(api_->vkGetPhysicalDeviceSurfaceFormatsKHR(adapter_, surface_, &count, formats.data()),
                     "vkGetPhysicalDeviceSurfaceFormatsKHR");
    formats.resize(count);
    const bool offered = std::any_of(formats.begin(), formats.end(), [](const VkSurfaceFormatKHR& f) {
        return f.format == SwapchainFormat && f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    });
    if (!offered) {
        throw InvalidOperationError("The surface does not support a BGRA8 non-linear sRGB format.");
    }
    // Making a swapchain with a usage the surface does not list is undefined: the frame is copied
    // into its images, so that must be allowed.
    if (!SupportsSwapchainUsage(capabilities)) {
        throw InvalidOperationError("The surface does not support copying into swapchain images.");
    }
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The window's pixel size matters only when the surface leaves the choice open; otherwise
    // ChooseExtent ignores these zeros.
    if (capabilities.currentExtent.width == 0xFFFFFFFFu) {
        SDL_GetWindowSizeInPixels(Window(), &pixelWidth, &pixelHeight);
    }
    const VkExtent2D extent = ChooseExtent(capabilities, pixelWidth, pixelHeight);
    // FIFO is the present mode that Vulkan requires of every surface that can present, so it needs
    // no query. No old swapchain is passed on, because Resize has destroyed it by then.
    const VkSwapchainCreateInfoKHR info{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR,
                                        nullptr,
                                        0,
                                        surface_,
                                        ChooseImageCount(capabilities),
                                        SwapchainFormat,
                                        VK_COLOR_SPACE_SRGB_NONLINEAR_KHR,
                                        extent,
                                        1,
                                        SwapchainUsage,
                                        VK_SHARING_MODE_EXCLUSIVE,
                                        0,
                                        nullptr,
                                        ChoosePreTransform(capabilities),
                                        VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR,
                                        VK_PRESENT_MODE_FIFO_KHR,
                                        VK_TRUE,
                                        VK_NULL_HANDLE};
    VulkanApi::Check(api_->vkCreateSwapchainKHR(device_, &info, nullptr, &swapchain_), "vkCreateSwapchainKHR");
    ++swapchainsMade_;
    std::uint32_t imageCount = 0;
    VulkanApi::Check(api_->vkGetSwapchainImagesKHR(device_, swapchain_, &imageCount, nullptr),
                     "vkGetSwapchainImagesKHR");
    swapchainImages_.resize(imageCount);
    VulkanApi::Check(api_->vkGetSwapchainImagesKHR(device_, swapchain_, &imageCount, swapchainImages_.data()),
                     "vkGetSwapchainImagesKHR");
    swapchainImages_.resize(imageCount);
    // The size drawn, read back and blitted is the swapchain's extent, which can differ from the
    // window's pixel size.
    width_ = static_cast<int>(extent.width);
    height_ = static_cast<int>(extent.height);
    // The surface's extent need not be the window's pixel size (under an X server with no window
    // manager a fullscreen request is never carried out, so the window keeps its old size while
    // SDL reports the screen's). A new size is what the window says it has: compared with the
    // extent, such a window would get a new swapchain every frame.
    GetDrawableSize(madeForWidth_, madeForHeight_);
    CreateOffscreenImage();
}

// Makes the image the canvas draws on, with the swapchain's format and extent so that the later
// blit neither scales nor converts. It takes its size from width_ and height_, which
// CreateSwapchain sets just before.
void VulkanDevice::CreateOffscreenImage() {
    const VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                 nullptr,
                                 0,
                                 VK_IMAGE_TYPE_2D,
                                 SwapchainFormat,
                                 {static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_), 1},
                                 1,
                                 1,
                                 VK_SAMPLE_COUNT_1_BIT,
                                 VK_IMAGE_TILING_OPTIMAL,
                                 OffscreenUsage,
                                 VK_SHARING_MODE_EXCLUSIVE,
                                 0,
                                 nullptr,
                                 VK_IMAGE_LAYOUT_UNDEFINED};
    VulkanApi::Check(api_->vkCreateImage(device_, &info, nullptr, &offscreen_), "vkCreateImage");
    VkMemoryRequirements requirements{};
    // The image states its size and the memory types it accepts only once it exists, and its
    // memory must be bound before anything uses it.
    api_->vkGetImageMemoryRequirements(device_, offscreen_, &requirements);
    VkPhysicalDeviceMemoryProperties memory{};
    api_->canvas.vkGetPhysicalDeviceMemoryProperties(adapter_, &memory);
    const VkMemoryAllocateInfo allocation{
        VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, requirements.size,
        FindMemoryType(memory, requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT)};
    VulkanApi::Check(api_->vkAllocateMemory(device_, &allocation, nullptr, &offscreenMemory_), "vkAllocateMemory");
    VulkanApi::Check(api_->vkBindImageMemory(device_, offscreen_, offscreenMemory_, 0), "vkBindImageMemory");
    // A new image has no contents and no usable layout; the first AcquireFrame moves it to the
    // layout for drawing.
    offscreenLayout_ = VK_IMAGE_LAYOUT_UNDEFINED;
}

void VulkanDevice::DestroySwapchain() {
    if (swapchain_ != VK_NULL_HANDLE) {
        api_->vkDestroySwapchainKHR(device_, swapchain_, nullptr);
        swapchain_ = VK_NULL_HANDLE;
    }
    // The images belong to the swapchain and go with it, so only the handles are dropped. Cleared
    // handles make a second call harmless.
    swapchainImages_.clear();
}

void VulkanDevice::DestroyImage() {
    // The canvas's surface over the image goes first, and what the canvas recorded on it runs
    // before the image goes; a lost device still lets go of the image.
    ClearSurface();
    std::exception_ptr failure;
    if (canvas_ != nullptr) {
        // Called on the canvas itself, not through this class's SubmitAndWait: no surface is left
        // whose layout could be read back.
        try {
            canvas_->SubmitAndWait();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The image goes before the memory bound to it.
    if (offscreen_ != VK_NULL_HANDLE) {
        api_->vkDestroyImage(device_, offscreen_, nullptr);
        offscreen_ = VK_NULL_HANDLE;
    }
    if (offscreenMemory_ != VK_NULL_HANDLE) {
        api_->vkFreeMemory(device_, offscreenMemory_, nullptr);
        offscreenMemory_ = VK_NULL_HANDLE;
    }
    offscreenLayout_ = VK_IMAGE_LAYOUT_UNDEFINED;
    // Raised only after both handles are released and cleared, so the caller learns of the failure
    // and a repeated call has nothing left to destroy.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

Rendering::Canvas::VulkanSurface* VulkanDevice::OffscreenSurface() const {
    // Null when no surface is installed or when it is of another kind; the callers test for that.
    return dynamic_cast<Rendering::Canvas::VulkanSurface*>(CurrentSurface());
}

// Gets the next swapchain image, waits until it can be used and readies the offscreen surface.
// False means that this frame is skipped: the window has no drawable size, or the swapchain was
// out of date and has been rebuilt for a later frame.
bool VulkanDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    // Compared with the window size the swapchain was made for, not with width_ and height_, which
    // hold the surface's extent.
    if (swapchain_ == VK_NULL_HANDLE || width != madeForWidth_ || height != madeForHeight_) {
        Resize();
        // Resize makes no swapchain for a window without a drawable size, so both are checked
        // again.
        if (swapchain_ == VK_NULL_HANDLE || !GetDrawableSize(width, height)) {
            return false;
        }
    }
    const VkResult acquired =
        api_->vkAcquireNextImageKHR(device_, swapchain_, UINT64_MAX, VK_NULL_HANDLE, fence_, &imageIndex_);
    // Nothing was acquired and the fence will not be signalled, so waiting for it here would never
    // end.
    if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
        Resize();
        return false;
    }
    // A suboptimal swapchain still delivers an image and signals the fence. The frame goes on, and
    // Present rebuilds if it meets the same result.
    if (acquired != VK_SUBOPTIMAL_KHR) {
        VulkanApi::Check(acquired, "vkAcquireNextImageKHR");
    }
    // The wait on the CPU takes the place of a semaphore: once it returns, the image may be
    // written. The fence is then reset, since the next acquire needs it unsignalled.
    VulkanApi::Check(api_->vkWaitForFences(device_, 1, &fence_, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    VulkanApi::Check(api_->vkResetFences(device_, 1, &fence_), "vkResetFences");
    frameAcquired_ = true;
    stage_("before-surface");
    // After a presented frame the image is still laid out as a copy source, and after creation it
    // is undefined; both end up ready for drawing here, before the surface is told the layout.
    TransitionOffscreenImage(VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // The canvas's surface over the offscreen image is made once per image and told each frame
    // what the image went through since: the frame starts over on it without allocating.
    if (Rendering::Canvas::VulkanSurface* surface = OffscreenSurface()) {
        surface->AdoptExternalLayout(offscreenLayout_);
    } else {
        // Without a canvas the null surface makes SetSurface throw.
        SetSurface(canvas_ != nullptr
                       ? canvas_->WrapImage(offscreen_, SwapchainFormat, width_, height_, offscreenLayout_)
                       : nullptr);
    }
    stage_("after-surface");
    return true;
}

// Runs what the canvas has queued and then takes over the layout in which it left the offscreen
// image. Barriers recorded afterwards start from that layout, so they must follow this call.
void VulkanDevice::SubmitAndWait() {
    if (canvas_ != nullptr) {
        canvas_->SubmitAndWait();
        if (const Rendering::Canvas::VulkanSurface* surface = OffscreenSurface()) {
            offscreenLayout_ = surface->ExternalLayout();
        }
        // A loss the canvas met where it could not raise it (while releasing something).
        if (canvas_->IsAbandoned()) {
            throw GraphicsDeviceLostException("The canvas abandoned the graphics context.");
        }
    }
}

void VulkanDevice::Present() {
    CheckThread();
    // Without an acquired image imageIndex_ would be left from an earlier frame. Resize clears the
    // flag as well, so a frame begun before a resize cannot be presented after it.
    if (!frameAcquired_) {
        throw InvalidOperationError("No acquired Vulkan swapchain image to present.");
    }
    BlitAndPresent();
    frameAcquired_ = false;
}

void VulkanDevice::BeginCommands() {
    // Resetting the pool requires that none of its buffers is still running; SubmitCommands sees
    // to that by waiting for the queue.
    VulkanApi::Check(api_->vkResetCommandPool(device_, commandPool_, 0), "vkResetCommandPool");
    const VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                         VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    VulkanApi::Check(api_->vkBeginCommandBuffer(commandBuffer_, &begin), "vkBeginCommandBuffer");
}

void VulkanDevice::SubmitCommands() {
    VulkanApi::Check(api_->vkEndCommandBuffer(commandBuffer_), "vkEndCommandBuffer");
    const VkSubmitInfo submit{
        VK_STRUCTURE_TYPE_SUBMIT_INFO, nullptr, 0, nullptr, nullptr, 1, &commandBuffer_, 0, nullptr};
    // No fence or semaphore is attached: the wait for an idle queue below orders this work before
    // whatever follows, at the price of the CPU standing still meanwhile.
    VulkanApi::Check(api_->vkQueueSubmit(queue_, 1, &submit, VK_NULL_HANDLE), "vkQueueSubmit");
    VulkanApi::Check(api_->vkQueueWaitIdle(queue_), "vkQueueWaitIdle");
}

void VulkanDevice::RecordBarrier(VkImage image, VkImageLayout oldLayout, VkImageLayout newLayout,
                                 VkAccessFlags sourceAccess, VkAccessFlags destinationAccess,
                                 VkPipelineStageFlags sourceStage, VkPipelineStageFlags destinationStage) {
    // Both family indices are ignored, because one queue family does all the work and ownership
    // never changes hands.
    const VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER,
                                       nullptr,
                                       sourceAccess,
                                       destinationAccess,
                                       oldLayout,
                                       newLayout,
                                       VK_QUEUE_FAMILY_IGNORED,
                                       VK_QUEUE_FAMILY_IGNORED,
                                       image,
                                       ColourRange()};
    api_->vkCmdPipelineBarrier(commandBuffer_, sourceStage, destinationStage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
}

void VulkanDevice::TransitionOffscreenImage(VkImageLayout layout) {
    // Saves a submission and a wait when the image already has the layout, as when a frame was
    // acquired but nothing moved the image since.
    if (offscreenLayout_ == layout) {
        return;
    }
    BeginCommands();
    // No earlier access is named as source, since SubmitCommands has already waited for the copy
    // of the previous frame. From the undefined layout the contents may be discarded; from any
    // other they are kept.
    RecordBarrier(offscreen_, offscreenLayout_, layout, 0, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                  VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    SubmitCommands();
    // Updated only after the submission succeeded, so a failure leaves the last known layout.
    offscreenLayout_ = layout;
}

// Copies the offscreen image into the acquired swapchain image and queues that for display. Three
// barriers frame the copy: the source becomes readable, the target writable, and after the blit
// the target presentable.
void VulkanDevice::BlitAndPresent() {
    // Whatever the canvas still holds runs first: the blit copies what it drew.
    SubmitAndWait();
    BeginCommands();
    // The old layout is the one SubmitAndWait has just read back from the surface. The wide source
    // stage covers whichever stage last wrote the image.
    RecordBarrier(offscreen_, offscreenLayout_, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                  VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT);
    offscreenLayout_ = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    const VkImage target = swapchainImages_[imageIndex_];
    // Starting from undefined drops what the swapchain image held, which costs nothing because the
    // blit covers it entirely.
    RecordBarrier(target, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                  VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    const VkImageSubresourceLayers layers{VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // Source and target rectangles are equal, for example 800 x 600 onto 800 x 600, so each pixel
    // lands on its own place and the nearest filter changes nothing.
    const VkImageBlit region{layers, {{0, 0, 0}, {width_, height_, 1}}, layers, {{0, 0, 0}, {width_, height_, 1}}};
    api_->vkCmdBlitImage(commandBuffer_, offscreen_, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                         VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region, VK_FILTER_NEAREST);
    RecordBarrier(target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                  VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_MEMORY_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                  VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
    SubmitCommands();
    // The surface outlives the frame, so it has to learn that the image is now a copy source. This
    // comes before presenting, because a Resize below destroys the surface.
    if (Rendering::Canvas::VulkanSurface* surface = OffscreenSurface()) {
        surface->AdoptExternalLayout(offscreenLayout_);
    }
    // No semaphore to wait for: SubmitCommands has already waited until the blit was finished.
    const VkPresentInfoKHR present{
        VK_STRUCTURE_TYPE_PRESENT_INFO_KHR, nullptr, 0, nullptr, 1, &swapchain_, &imageIndex_, nullptr};
    const VkResult presented = api_->vkQueuePresentKHR(queue_, &present);
    // The swapchain no longer fits its surface. A suboptimal frame was still queued, an
    // out-of-date one was not, and neither is presented again; the next AcquireFrame starts on the
    // new swapchain.
    if (presented == VK_ERROR_OUT_OF_DATE_KHR || presented == VK_SUBOPTIMAL_KHR) {
        Resize();
        return;
    }
    VulkanApi::Check(presented, "vkQueuePresentKHR");
}

// Tears down the swapchain and the offscreen image and makes both again for the present window
// size. While the window is minimised or has no size, neither exists, and AcquireFrame comes back
// here once it has one.
void VulkanDevice::Resize() {
    CheckThread();
    // The canvas's work runs while its target still exists. A lost device throws here, before
    // anything is destroyed.
    SubmitAndWait();
    ClearSurface();
    // The acquired index belongs to the swapchain about to be destroyed.
    frameAcquired_ = false;
    // Neither the swapchain images nor the offscreen image may be in use by the GPU when they are
    // destroyed.
    VulkanApi::Check(api_->vkDeviceWaitIdle(device_), "vkDeviceWaitIdle");
    DestroySwapchain();
    DestroyImage();
    int width = 0;
    int height = 0;
    if (GetDrawableSize(width, height)) {
        CreateSwapchain();
    }
}

} // namespace Vinesnap::Desktop::Platform
