/*
 * Checks the Vulkan decisions that need no driver: how results become exceptions, how entry points
 * are resolved, and how adapter, swapchain and memory settings are chosen. Resolution runs against
 * a fake lookup that shares a list of withheld names with the tests. The choices are static
 * functions fed with hand-filled Vulkan structures, so each rule can be tested with values a real
 * machine might never report.
 */
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/graphics/graphics_device_lost_exception.hpp"
#include "desktop_platform/graphics/vulkan_api.hpp"
#include "desktop_platform/graphics/vulkan_device.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Platform {
namespace {

using Framework::Core::InvalidOperationError;

// What a check raised: "lost", "invalid" or "none", with the message.
std::pair<std::string, std::string> Outcome(VkResult result, const char* operation) {
    // Catches the loss type first, so a loss would still be told apart if its class were a kind of
    // InvalidOperationError.
    try {
        VulkanApi::Check(result, operation);
        return {"none", ""};
    } catch (const GraphicsDeviceLostException& lost) {
        return {"lost", lost.what()};
    } catch (const InvalidOperationError& invalid) {
        return {"invalid", invalid.what()};
    }
}

TEST(VulkanApiTest, CheckRaisesALostDeviceOnlyForTheThreeLossResults) {
    struct Case {
        VkResult result;
        std::string kind;
        std::string message;
    };
    // Out-of-date is an ordinary failure and not a loss. Even the positive VK_SUBOPTIMAL_KHR
    // raises, so code that accepts such a result must deal with it before calling Check.
    for (const Case& c : {
             Case{VK_SUCCESS, "none", ""},
             Case{VK_ERROR_INCOMPATIBLE_DRIVER, "invalid", "vkCreateInstance failed with VkResult -9."},
             Case{VK_ERROR_DEVICE_LOST, "lost", "vkCreateInstance failed with VkResult -4."},
             Case{VK_ERROR_SURFACE_LOST_KHR, "lost", "vkCreateInstance failed with VkResult -1000000000."},
             Case{VK_ERROR_FULL_SCREEN_EXCLUSIVE_MODE_LOST_EXT, "lost",
                  "vkCreateInstance failed with VkResult -1000255000."},
             Case{VK_ERROR_OUT_OF_DATE_KHR, "invalid", "vkCreateInstance failed with VkResult -1000001004."},
             Case{VK_SUBOPTIMAL_KHR, "invalid", "vkCreateInstance failed with VkResult 1000001003."},
         }) {
        EXPECT_EQ(Outcome(c.result, "vkCreateInstance"), std::make_pair(c.kind, c.message)) << c.result;
        // The yes-or-no query has to agree with the exception type for every result in the table.
        EXPECT_EQ(VulkanApi::IsDeviceLost(c.result), c.kind == "lost") << c.result;
    }
}

// A loader that has every entry point but the names a test leaves out; the functions it hands
// out are never called.
std::vector<std::string> withheld;
// Stands in for every entry point. Its signature matches hardly any of them, which does no harm
// only while nobody calls it.
void NeverCalled() {}
VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL FakeLookup(VkInstance, const char* name) {
    for (const std::string& missing : withheld) {
        if (missing == name) {
            return nullptr;
        }
    }
    // Resolution can only look for null here, so one shared address will do for every name.
    return &NeverCalled;
}

// Runs the three resolve steps in the order global, instance, device and turns the outcome into
// text: empty on success, otherwise the error message or the first canvas function that is still
// missing.
std::string ResolveAll() {
    try {
        VulkanApi api(&FakeLookup);
        api.ResolveGlobal();
        // An invented handle that is not null. The fake lookup ignores it, and nothing may use it
        // as a real instance.
        const auto instance = reinterpret_cast<VkInstance>(std::uintptr_t{0x10});
        api.ResolveInstance(instance);
        api.ResolveDevice(instance);
        return api.canvas.FirstMissing() == nullptr ? "" : api.canvas.FirstMissing();
    } catch (const InvalidOperationError& error) {
        return error.what();
    }
}

TEST(VulkanApiTest, EveryEntryPointIsResolvedAtSetUpAlsoThoseNeverCalled) {
    struct Case {
        std::vector<std::string> missing;
        std::string failure;
    };
    for (const Case& c : {
             Case{{}, ""},
             Case{{"vkGetPhysicalDeviceSurfacePresentModesKHR"},
                  "Vulkan entry point unavailable: vkGetPhysicalDeviceSurfacePresentModesKHR"},
             Case{{"vkEnumerateInstanceLayerProperties"},
                  "Vulkan entry point unavailable: vkEnumerateInstanceLayerProperties"},
             Case{{"vkCmdBlitImage"}, "Vulkan entry point unavailable: vkCmdBlitImage"},
             // One the canvas draws with, resolved with the device group.
             Case{{"vkCmdCopyImageToBuffer"}, "Vulkan entry point unavailable: vkCmdCopyImageToBuffer"},
             Case{{"vkGetPhysicalDeviceFormatProperties"},
                  "Vulkan entry point unavailable: vkGetPhysicalDeviceFormatProperties"},
         }) {
        // Sets the list before the VulkanApi is built, since FakeLookup reads it on each request.
        withheld = c.missing;
        EXPECT_EQ(ResolveAll(), c.failure);
    }
    // The list is global, so it is emptied here to keep the last withheld name out of later tests.
    withheld.clear();
    try {
        // Without a lookup function nothing could be resolved, so the constructor already fails
        // and names that function.
        VulkanApi none(nullptr);
        ADD_FAILURE();
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Vulkan entry point unavailable: vkGetInstanceProcAddr");
    }
}

TEST(VulkanApiTest, TheCanvasReportsItsFailuresThroughTheSameCheck) {
    VulkanApi api(&FakeLookup);
    // The check is in place right after construction, before any resolve step has run.
    ASSERT_NE(api.canvas.check, nullptr);
    // The same sorting as in VulkanApi::Check: a lost device gets its own exception, and running
    // out of memory is an ordinary failure.
    EXPECT_THROW(api.canvas.Check(VK_ERROR_DEVICE_LOST, "vkQueueSubmit"), GraphicsDeviceLostException);
    EXPECT_THROW(api.canvas.Check(VK_ERROR_OUT_OF_DEVICE_MEMORY, "vkQueueSubmit"), InvalidOperationError);
    EXPECT_NO_THROW(api.canvas.Check(VK_SUCCESS, "vkQueueSubmit"));
}

TEST(VulkanDeviceChoiceTest, AdapterRankingPrefersDiscreteThenTheFirstOfEqualsAndAcceptsACpu) {
    using Candidate = VulkanDevice::AdapterCandidate;
    constexpr auto discrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    constexpr auto integrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
    constexpr auto cpu = VK_PHYSICAL_DEVICE_TYPE_CPU;
    struct Case {
        std::vector<Candidate> adapters;
        // Index into adapters, or empty when none of them can be used.
        std::optional<std::size_t> chosen;
    };
    // The flag beside each type rules an adapter out when false, whatever its type: an unusable
    // discrete adapter loses to a usable CPU at index 1. Position decides only between equals, so
    // two discrete adapters give index 0.
    for (const Case& c : {
             Case{{{integrated, true}, {discrete, true}}, 1},
             Case{{{discrete, true}, {integrated, true}}, 0},
             Case{{{discrete, true}, {discrete, true}}, 0},
             Case{{{cpu, true}}, 0},
             Case{{{discrete, false}, {cpu, true}}, 1},
             Case{{{VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU, true}, {VK_PHYSICAL_DEVICE_TYPE_OTHER, true}}, 0},
             Case{{{discrete, false}}, std::nullopt},
             Case{{}, std::nullopt},
         }) {
        EXPECT_EQ(VulkanDevice::ChooseAdapter(c.adapters), c.chosen);
    }
    // The name is derived from the rank and not from the Vulkan type, so ranks and names must be
    // changed together.
    EXPECT_STREQ(VulkanDevice::AdapterTypeName(VulkanDevice::AdapterRank(cpu)), "software");
    EXPECT_STREQ(VulkanDevice::AdapterTypeName(VulkanDevice::AdapterRank(discrete)), "discrete");
    EXPECT_STREQ(VulkanDevice::AdapterTypeName(VulkanDevice::AdapterRank(integrated)), "integrated");
    EXPECT_STREQ(VulkanDevice::AdapterTypeName(VulkanDevice::AdapterRank(VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU)),
                 "virtual");
}

TEST(VulkanDeviceChoiceTest, VersionTextHasTheApiPartsAndEightUpperCaseHexDigitsOfTheDriver) {
    // The driver number is padded to eight digits and not split into parts, because its layout is
    // up to the vendor.
    EXPECT_EQ(VulkanDevice::VersionText(VK_MAKE_API_VERSION(0, 1, 3, 230), 0x1u), "API 1.3.230, driver 0x00000001");
    EXPECT_EQ(VulkanDevice::VersionText(VK_MAKE_API_VERSION(0, 1, 1, 0), 0xDEADBEEFu), "API 1.1.0, driver 0xDEADBEEF");
    // With all bits set, the ten top bits are read as the major number (1023), the next ten as the
    // minor (1023) and the last twelve as the patch (4095).
    EXPECT_EQ(VulkanDevice::VersionText(0xFFFFFFFFu, 0xABCu), "API 1023.1023.4095, driver 0x00000ABC");
}

// Builds a surface description in which only the image counts and the current size vary. The size
// limits stay at 64x48 and 4096x2048, and a maxCount of 0 means no upper limit, as in Vulkan.
VkSurfaceCapabilitiesKHR Capabilities(std::uint32_t minCount, std::uint32_t maxCount, VkExtent2D current) {
    VkSurfaceCapabilitiesKHR c{};
    c.minImageCount = minCount;
    c.maxImageCount = maxCount;
    c.currentExtent = current;
    c.minImageExtent = {64, 48};
    c.maxImageExtent = {4096, 2048};
    c.supportedTransforms = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    c.currentTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    c.supportedUsageFlags = 0x9F;
    return c;
}

TEST(VulkanDeviceChoiceTest, SwapchainExtentImageCountTransformAndUsageFollowTheSurface) {
    struct ExtentCase {
        VkExtent2D current;
        int pixelWidth, pixelHeight;
        VkExtent2D chosen;
    };
    // A current size of 0xFFFFFFFF means that the surface leaves the size to the swapchain; any
    // other value wins over the window's pixels, as in the first case. The window size is clamped
    // to the limits: 10x5000 becomes 64x2048. A width of -3 must also end at 64; converted to
    // unsigned before clamping it would be huge and end at 4096.
    for (const ExtentCase& c : {
             ExtentCase{{800, 600}, 1, 1, {800, 600}},
             ExtentCase{{0xFFFFFFFFu, 0xFFFFFFFFu}, 1820, 980, {1820, 980}},
             ExtentCase{{0xFFFFFFFFu, 0xFFFFFFFFu}, 10, 5000, {64, 2048}},
             ExtentCase{{0xFFFFFFFFu, 0xFFFFFFFFu}, -3, 9000, {64, 2048}},
         }) {
        const VkExtent2D extent =
            VulkanDevice::ChooseExtent(Capabilities(2, 0, c.current), c.pixelWidth, c.pixelHeight);
        EXPECT_EQ(extent.width, c.chosen.width);
        EXPECT_EQ(extent.height, c.chosen.height);
    }
    struct CountCase {
        std::uint32_t min, max, chosen;
    };
    // One image more than the minimum, capped by the maximum unless that is 0: 2 without a limit
    // gives 3, and 3 with a limit of 8 gives 4, but 2 with a limit of 2 stays 2.
    for (const CountCase& c : {CountCase{2, 2, 2}, CountCase{2, 0, 3}, CountCase{3, 8, 4}, CountCase{1, 1, 1}}) {
        EXPECT_EQ(VulkanDevice::ChooseImageCount(Capabilities(c.min, c.max, {1, 1})), c.chosen)
            << c.min << " to " << c.max;
    }
    VkSurfaceCapabilitiesKHR rotated = Capabilities(2, 0, {1, 1});
    EXPECT_EQ(VulkanDevice::ChoosePreTransform(rotated), VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR);
    // When identity is not offered, the surface's current transform is taken instead.
    rotated.supportedTransforms = VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR;
    rotated.currentTransform = VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR;
    EXPECT_EQ(VulkanDevice::ChoosePreTransform(rotated), VK_SURFACE_TRANSFORM_ROTATE_90_BIT_KHR);

    VkSurfaceCapabilitiesKHR usage = Capabilities(2, 0, {1, 1});
    // Swapchain images must allow copying into them, because the device blits its offscreen image
    // to the window; being drawable is not enough.
    EXPECT_TRUE(VulkanDevice::SupportsSwapchainUsage(usage));
    usage.supportedUsageFlags = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT; // drawable, but no copy into it
    EXPECT_FALSE(VulkanDevice::SupportsSwapchainUsage(usage));
}

TEST(VulkanDeviceChoiceTest, MemoryTypeIsTheLowestAllowedOneWithEveryRequiredProperty) {
    VkPhysicalDeviceMemoryProperties memory{};
    memory.memoryTypeCount = 4;
    memory.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    memory.memoryTypes[1].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    memory.memoryTypes[2].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    memory.memoryTypes[3].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    const VkMemoryPropertyFlags local = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    // Each bit of the mask allows the memory type of the same index. 0xF allows all four, and type
    // 1 is the first that is device-local; 0xC leaves types 2 and 3, so 2 wins although it has an
    // extra property.
    EXPECT_EQ(VulkanDevice::FindMemoryType(memory, 0xF, local), 1u);
    EXPECT_EQ(VulkanDevice::FindMemoryType(memory, 0xC, local), 2u);
    EXPECT_EQ(VulkanDevice::FindMemoryType(memory, 0x8, local), 3u);
    try {
        // Allows only type 0, which is host-visible but not device-local.
        VulkanDevice::FindMemoryType(memory, 0x1, local);
        ADD_FAILURE();
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "No Vulkan memory type satisfies the offscreen image.");
    }
    // Bit 4 points past the four valid types. No property is asked for, so only the count can rule
    // it out.
    EXPECT_THROW(VulkanDevice::FindMemoryType(memory, 0x10, 0), InvalidOperationError) << "beyond the count";
}

TEST(VulkanDeviceChoiceTest, PortabilitySubsetIsEnabledBesideTheSwapchainWhenOffered) {
    auto extension = [](const char* name) {
        VkExtensionProperties e{};
        // Copies one character less than the array holds, so the zeroed last byte ends the name.
        std::strncpy(e.extensionName, name, sizeof e.extensionName - 1);
        return e;
    };
    const std::vector<VkExtensionProperties> plain{extension("VK_KHR_swapchain"), extension("VK_KHR_maintenance1")};
    // Extensions are not enabled merely because they are offered: maintenance1 is left out.
    EXPECT_EQ(VulkanDevice::DeviceExtensions(plain), std::vector<std::string>{"VK_KHR_swapchain"});
    const std::vector<VkExtensionProperties> portable{extension("VK_KHR_swapchain"),
                                                      extension("VK_KHR_portability_subset")};
    // Vulkan requires the portability subset to be enabled on a device that offers it.
    EXPECT_EQ(VulkanDevice::DeviceExtensions(portable),
              (std::vector<std::string>{"VK_KHR_swapchain", "VK_KHR_portability_subset"}));
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
