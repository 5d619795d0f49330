/*
 * Builds a headless Vulkan setup that canvas tests can draw with. VulkanTestContext::Create goes
 * from the loader to an instance, a graphics queue family, a logical device and the resolved
 * canvas entry points, and hands back nothing but a reason if a step fails. VulkanDevice wraps one
 * such context and a canvas device in process-wide statics, while OwnedImage adds images that
 * borrow a context. Teardown runs the other way: images, canvas device, logical device, instance.
 */
#include "vulkan_test_device.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <vector>

#include "canvas/vulkan/vulkan_canvas_device.hpp"
#include "support/lavapipe_environment.hpp"

namespace Vinesnap::Rendering::Canvas::Testing {

namespace {
// Kept loaded for the end-of-run leak scan (the loader unloads them with the last instance).
const bool driversPinned = [] {
    // RTLD_NODELETE keeps each library mapped whatever later closes it, so the handle can be
    // dropped. The result is ignored: a library that does not open is simply not pinned.
    for (const char* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) {
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    }
    return true;
}();
} // namespace

PFN_vkGetInstanceProcAddr LoaderLookup(std::string& error) {
    // Opened once per process and never closed, so function pointers taken from it stay valid even
    // after the context that asked for them is gone.
    static void* const library = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = std::string("libvulkan.so.1: ") + dlerror();
        return nullptr;
    }
    return reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(library, "vkGetInstanceProcAddr"));
}

std::unique_ptr<VulkanTestContext> VulkanTestContext::Create(std::string& error) {
    if (!Vinesnap::Testing::LavapipeEnvironment::Ensure(error)) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. Holding the object from
    // here on lets every early return below run the destructor on whatever exists by then.
    std::unique_ptr<VulkanTestContext> made(new VulkanTestContext());
    made->lookup_ = LoaderLookup(error);
    if (made->lookup_ == nullptr) {
        return nullptr;
    }
    PFN_vkGetInstanceProcAddr lookup = made->lookup_;
    // Without an instance the loader only hands out global functions such as this one; the other
    // lookups must wait until the instance exists.
    auto createInstance = reinterpret_cast<PFN_vkCreateInstance>(lookup(VK_NULL_HANDLE, "vkCreateInstance"));
    const VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO,
                                nullptr,
                                "Vinesnap canvas tests",
                                0,
                                "Vinesnap canvas tests",
                                0,
                                VK_API_VERSION_1_1};
    // Requests no layers or extensions, so there is no surface support, and a validation layer has
    // to be switched on from outside this code.
    const VkInstanceCreateInfo instanceInfo{
        VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO, nullptr, 0, &app, 0, nullptr, 0, nullptr};
    VulkanCanvasContext& c = made->context_;
    if (createInstance == nullptr || createInstance(&instanceInfo, nullptr, &c.instance) != VK_SUCCESS) {
        error = "vkCreateInstance failed";
        return nullptr;
    }
    // Fetched straight after creation, because the destructor skips the instance when this pointer
    // is null.
    made->destroyInstance_ = reinterpret_cast<PFN_vkDestroyInstance>(lookup(c.instance, "vkDestroyInstance"));
    auto enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(lookup(c.instance, "vkEnumeratePhysicalDevices"));
    auto families = reinterpret_cast<PFN_vkGetPhysicalDeviceQueueFamilyProperties>(
        lookup(c.instance, "vkGetPhysicalDeviceQueueFamilyProperties"));
    std::uint32_t count = 0;
    // The first call only fills in the count, the second the handles; the queue families below are
    // read the same way.
    enumerate(c.instance, &count, nullptr);
    std::vector<VkPhysicalDevice> adapters(count);
    enumerate(c.instance, &count, adapters.data());
    bool found = false;
    for (VkPhysicalDevice adapter : adapters) {
        std::uint32_t n = 0;
        families(adapter, &n, nullptr);
        std::vector<VkQueueFamilyProperties> list(n);
        families(adapter, &n, list.data());
        // The first graphics family of the first adapter that has one wins. Once found is set,
        // this loop no longer starts for the remaining adapters, so the choice is not overwritten.
        for (std::uint32_t i = 0; i < n && !found; ++i) {
            if ((list[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0) {
                c.adapter = adapter;
                c.queueFamily = i;
                found = true;
            }
        }
    }
    if (!found) {
        error = "no Vulkan adapter with a graphics queue";
        return nullptr;
    }
    const float priority = 1.0f;
    const VkDeviceQueueCreateInfo queue{
        VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO, nullptr, 0, c.queueFamily, 1, &priority};
    const VkDeviceCreateInfo deviceInfo{
        VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, nullptr, 0, 1, &queue, 0, nullptr, 0, nullptr, nullptr};
    auto createDevice = reinterpret_cast<PFN_vkCreateDevice>(lookup(c.instance, "vkCreateDevice"));
    if (createDevice(c.adapter, &deviceInfo, nullptr, &c.device) != VK_SUCCESS) {
        error = "vkCreateDevice failed";
        return nullptr;
    }
    made->destroyDevice_ = reinterpret_cast<PFN_vkDestroyDevice>(lookup(c.instance, "vkDestroyDevice"));
    auto getQueue = reinterpret_cast<PFN_vkGetDeviceQueue>(lookup(c.instance, "vkGetDeviceQueue"));
    getQueue(c.device, c.queueFamily, 0, &c.queue);
    auto deviceLookup = reinterpret_cast<PFN_vkGetDeviceProcAddr>(lookup(c.instance, "vkGetDeviceProcAddr"));
    // Instance-level functions come from the instance lookup, device-level ones from the device's
    // own. FirstMissing is asked only after both passes, since either alone leaves the other level
    // unresolved.
    c.api.Resolve(VulkanCanvasApi::Level::Instance, [&](const char* name) { return lookup(c.instance, name); });
    c.api.Resolve(VulkanCanvasApi::Level::Device, [&](const char* name) { return deviceLookup(c.device, name); });
    if (const char* missing = c.api.FirstMissing()) {
        error = std::string("the loader lacks ") + missing;
        return nullptr;
    }
    return made;
}

// The device goes before the instance it was created from. The checks let a context that failed
// part-way through Create be destroyed too.
VulkanTestContext::~VulkanTestContext() {
    if (context_.device != VK_NULL_HANDLE && destroyDevice_ != nullptr) {
        destroyDevice_(context_.device, nullptr);
    }
    if (context_.instance != VK_NULL_HANDLE && destroyInstance_ != nullptr) {
        destroyInstance_(context_.instance, nullptr);
    }
}

// Creates the image, asks what memory it needs, then allocates and binds it at offset 0. Only a
// reference to the context is kept, so the context must outlive the image.
OwnedImage::OwnedImage(const VulkanCanvasContext& context, VkFormat format, int width, int height) : context_(context) {
    const VulkanCanvasApi& vk = context.api;
    const VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                 nullptr,
                                 0,
                                 VK_IMAGE_TYPE_2D,
                                 format,
                                 {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1},
                                 1,
                                 1,
                                 VK_SAMPLE_COUNT_1_BIT,
                                 VK_IMAGE_TILING_OPTIMAL,
                                 0x17,
                                 VK_SHARING_MODE_EXCLUSIVE,
                                 0,
                                 nullptr,
                                 VK_IMAGE_LAYOUT_UNDEFINED};
    // GoogleTest's fatal assertions cannot be used in a constructor, so a failure is recorded on
    // the running test and construction goes on.
    EXPECT_EQ(vk.vkCreateImage(context.device, &info, nullptr, &image_), VK_SUCCESS);
    VkMemoryRequirements requirements{};
    vk.vkGetImageMemoryRequirements(context.device, image_, &requirements);
    VkPhysicalDeviceMemoryProperties memory{};
    vk.vkGetPhysicalDeviceMemoryProperties(context.adapter, &memory);
    std::uint32_t type = 0;
    // Bit n of memoryTypeBits says whether type n suits the image, and the lowest suitable one is
    // taken: a mask of binary 0110 gives type 1.
    while (type < memory.memoryTypeCount && (requirements.memoryTypeBits & (1u << type)) == 0) {
        ++type;
    }
    const VkMemoryAllocateInfo allocation{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, requirements.size, type};
    EXPECT_EQ(vk.vkAllocateMemory(context.device, &allocation, nullptr, &memory_), VK_SUCCESS);
    EXPECT_EQ(vk.vkBindImageMemory(context.device, image_, memory_, 0), VK_SUCCESS);
}

// Nothing here waits for the GPU, so work using the image must have finished. The image goes
// before the memory bound to it.
OwnedImage::~OwnedImage() {
    context_.api.vkDestroyImage(context_.device, image_, nullptr);
    context_.api.vkFreeMemory(context_.device, memory_, nullptr);
}

VulkanCanvasDevice* VulkanDevice() {
    struct Shared {
        std::unique_ptr<VulkanTestContext> context;
        std::unique_ptr<VulkanCanvasDevice> device;
        std::string error;
        ~Shared() {
            device.reset(); // before the logical device it draws with
            context.reset();
        }
    };
    static Shared shared;
    // The initialiser runs once, so a failed set-up is not retried and its reason is kept for
    // every later caller. Catching the exception matters: one that escaped would leave the static
    // uninitialised and the next call would start over.
    static const bool made = [] {
        shared.context = VulkanTestContext::Create(shared.error);
        if (shared.context) {
            try {
                shared.device = VulkanCanvasDevice::Create(shared.context->Context());
            } catch (const std::exception& failure) {
                shared.error = failure.what();
            }
        }
        return true;
    }();
    (void)made;
    // ADD_FAILURE does not stop the test, so callers must check for null before using the result.
    if (!shared.device) {
        ADD_FAILURE() << "no Vulkan canvas device: " << shared.error;
    }
    return shared.device.get();
}

} // namespace Vinesnap::Rendering::Canvas::Testing
