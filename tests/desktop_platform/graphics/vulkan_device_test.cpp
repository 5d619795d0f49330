/*
 * Runs the Vulkan device on Mesa's software driver in a real window and makes chosen driver calls
 * fail. Each device gets Lookup as its entry-point source; it passes requests on to SDL's function
 * but puts wrappers in front of four calls, and the wrappers consult the global faults. A test
 * sets a fault, drives the device through its frames and checks the error or the recovery. The
 * fixture releases the device before Vulkan and SDL go, and only then asks for validation errors.
 */
#include "canvas/device.hpp"
#include "canvas/painter.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/graphics/device_frame_check.hpp"
#include "desktop_platform/graphics/graphics_device_lost_exception.hpp"
#include "desktop_platform/graphics/metal_device.hpp"
#include "desktop_platform/graphics/vulkan_device.hpp"
#include "desktop_platform/platform_errors.hpp"
#include "desktop_platform/sdl_support.hpp"
#include "support/lavapipe_environment.hpp"
#include "support/log_capture.hpp"
#include "support/xvfb_display.hpp"

#include <SDL_vulkan.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace Vinesnap::Desktop::Platform {
namespace {

using Framework::Core::InvalidOperationError;
using ::testing::MatchesRegex;

// SDL's own lookup, wrapped so that a test can make one entry point answer as a failing driver
// does. Each fault counts down: it strikes that many calls, then the real function answers.
struct Faults {
    // The real functions. This one is set by SetUp, the four below by Lookup when the device asks
    // for them, so a wrapper works only after its own name was looked up.
    PFN_vkGetInstanceProcAddr real = nullptr;
    PFN_vkAcquireNextImageKHR realAcquire = nullptr;
    PFN_vkQueuePresentKHR realPresent = nullptr;
    PFN_vkGetPhysicalDeviceSurfaceCapabilitiesKHR realCapabilities = nullptr;
    PFN_vkQueueSubmit realSubmit = nullptr;
    int outOfDateAcquires = 0;
    int lostPresents = 0;
    int lostSubmits = 0;
    // Unlike the counters, this flag and the withheld name stay in force until they are changed.
    bool noCopyIntoSwapchain = false;
    const char* withheld = nullptr;
};
// Global because Vulkan's function pointers have no room for a context of the test's own.
Faults faults;

// A faulted call returns before it reaches the driver, so the semaphore, the fence and the index
// stay untouched, as they would after a real out-of-date answer.
VKAPI_ATTR VkResult VKAPI_CALL Acquire(VkDevice device, VkSwapchainKHR swapchain, std::uint64_t timeout,
                                       VkSemaphore semaphore, VkFence fence, std::uint32_t* index) {
    if (faults.outOfDateAcquires > 0) {
        --faults.outOfDateAcquires;
        return VK_ERROR_OUT_OF_DATE_KHR;
    }
    return faults.realAcquire(device, swapchain, timeout, semaphore, fence, index);
}

// Answers with a loss without presenting anything; the driver's device underneath stays healthy,
// so work after the fault can go on.
VKAPI_ATTR VkResult VKAPI_CALL Present(VkQueue queue, const VkPresentInfoKHR* info) {
    if (faults.lostPresents > 0) {
        --faults.lostPresents;
        return VK_ERROR_DEVICE_LOST;
    }
    return faults.realPresent(queue, info);
}

// The canvas submits through this wrapper too, which lets a test place a loss inside its flush.
VKAPI_ATTR VkResult VKAPI_CALL Submit(VkQueue queue, std::uint32_t count, const VkSubmitInfo* submits, VkFence fence) {
    if (faults.lostSubmits > 0) {
        --faults.lostSubmits;
        return VK_ERROR_DEVICE_LOST;
    }
    return faults.realSubmit(queue, count, submits, fence);
}

VKAPI_ATTR VkResult VKAPI_CALL Capabilities(VkPhysicalDevice adapter, VkSurfaceKHR surface,
                                            VkSurfaceCapabilitiesKHR* out) {
    // Asks the driver first and then removes a single bit, so the rest of the description stays
    // real and only the copy check can fail.
    const VkResult result = faults.realCapabilities(adapter, surface, out);
    if (faults.noCopyIntoSwapchain) {
        out->supportedUsageFlags &= ~static_cast<VkImageUsageFlags>(VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    }
    return result;
}

// Keeps the real function and hands out the wrapper in its place. All other names go straight
// through, and a withheld name is reported as absent before the driver is asked.
VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL Lookup(VkInstance instance, const char* name) {
    const std::string_view wanted(name);
    if (faults.withheld != nullptr && wanted == faults.withheld) {
        return nullptr;
    }
    const PFN_vkVoidFunction real = faults.real(instance, name);
    if (wanted == "vkAcquireNextImageKHR") {
        faults.realAcquire = reinterpret_cast<PFN_vkAcquireNextImageKHR>(real);
        return reinterpret_cast<PFN_vkVoidFunction>(&Acquire);
    }
    if (wanted == "vkQueuePresentKHR") {
        faults.realPresent = reinterpret_cast<PFN_vkQueuePresentKHR>(real);
        return reinterpret_cast<PFN_vkVoidFunction>(&Present);
    }
    if (wanted == "vkQueueSubmit") {
        faults.realSubmit = reinterpret_cast<PFN_vkQueueSubmit>(real);
        return reinterpret_cast<PFN_vkVoidFunction>(&Submit);
    }
    if (wanted == "vkGetPhysicalDeviceSurfaceCapabilitiesKHR") {
        faults.realCapabilities = reinterpret_cast<PFN_vkGetPhysicalDeviceSurfaceCapabilitiesKHR>(real);
        return reinterpret_cast<PFN_vkVoidFunction>(&Capabilities);
    }
    return real;
}

// The Vulkan device on lavapipe in a window of a private X server, with the validation layer on:
// anything it reports fails the test.
class VulkanDeviceTest : public ::testing::Test {
protected:
    // Display and driver environment are prepared before SDL starts and loads the Vulkan library,
    // since both are looked up at that point.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
        ASSERT_TRUE(Testing::LavapipeEnvironment::Ensure(error)) << error;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SdlThread::RecordMainThread();
        ASSERT_EQ(SDL_Vulkan_LoadLibrary(nullptr), 0) << SDL_GetError();
        // Clears the faults and function pointers that an earlier test may have left behind.
        faults = Faults{};
        // SDL can name this function only once the Vulkan library is loaded, hence the load above.
        faults.real = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    }
    void TearDown() override {
        // The device goes first, while the library and the window system it needs are still there.
        lifetime.Dispose();
        SDL_Vulkan_UnloadLibrary();
        SDL_Quit();
        // Asked last, so that errors reported during the release count as well.
        EXPECT_EQ(Testing::LavapipeEnvironment::TakeValidationErrors(), "");
    }

    // Creates a device owned by the fixture, without initializing it. With no stages vector the
    // stage names are dropped.
    VulkanDevice& Make(std::vector<std::string>* stages = nullptr) {
        auto stage = [stages](std::string_view name) {
            if (stages != nullptr) {
                stages->emplace_back(name);
            }
        };
        return lifetime.Own(std::make_unique<VulkanDevice>(stage, &Lookup));
    }

    // Turns a failed set-up into its message; an empty text means that Initialize succeeded.
    std::string InitializeFailure(VulkanDevice& device) {
        try {
            device.Initialize();
            return "";
        } catch (const std::exception& error) {
            return error.what();
        }
    }

    // A member and not a local of each test, so that TearDown decides when the device is released.
    CandidateLifetime lifetime;
    Testing::LogCapture logs;
};

TEST_F(VulkanDeviceTest, SetsUpOnLavapipeDrawsAndPresentsFrames) {
    std::vector<std::string> stages;
    VulkanDevice& device = Make(&stages);
    device.Initialize();
    ASSERT_NE(device.Context(), nullptr);
    EXPECT_STREQ(device.Context()->Name(), "vulkan");
    EXPECT_EQ(device.Width(), 800);
    EXPECT_EQ(device.Height(), 600);
    EXPECT_TRUE(device.HasSwapchain());
    EXPECT_EQ(device.SwapchainImageCount(), 4u) << "lavapipe asks for at least 3, without a limit";
    ASSERT_EQ(logs.Count("Adapter"), 1u);
    EXPECT_THAT(logs.WithName("Adapter")[0].Message,
                MatchesRegex("Adapter type=software name=llvmpipe.* version=API 1\\.[0-9]+\\.[0-9]+, driver "
                             "0x[0-9A-F]{8}"));

    // RGBA colours come back as RGBA rows from the B8G8R8A8 image.
    for (const auto [colour, rgba] : {std::pair{0xFF336699u, std::array<int, 4>{0x33, 0x66, 0x99, 0xFF}},
                                      std::pair{0xFFFF0000u, std::array<int, 4>{0xFF, 0, 0, 0xFF}}}) {
        EXPECT_EQ(ClearAndReadBack(device, colour), rgba);
    }
    // Set-up and two frames give one device stage followed by two surface pairs.
    EXPECT_EQ(stages, (std::vector<std::string>{"after-device", "before-surface", "after-surface", "before-surface",
                                                "after-surface"}));
    EXPECT_EQ(device.OffscreenLayout(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL) << "the last frame was blitted from it";
    // Present uses up the acquired image, so a second call without a new AcquireFrame has nothing
    // to show and must raise.
    try {
        device.Present();
        ADD_FAILURE();
    } catch (const InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "No acquired Vulkan swapchain image to present.");
    }
}

TEST_F(VulkanDeviceTest, AResizedWindowGetsANewSwapchainAndOffscreenImageBeforeTheNextFrame) {
    VulkanDevice& device = Make();
    device.Initialize();
    EXPECT_EQ(ClearAndReadBack(device, 0xFF00FF00u), (std::array<int, 4>{0, 0xFF, 0, 0xFF}));
    for (const auto [w, h] : {std::pair{640, 360}, std::pair{1021, 703}}) {
        // Only the difference is checked, so the swapchain made during set-up does not matter.
        const int before = device.SwapchainsMade();
        SDL_SetWindowSize(device.Window(), w, h);
        SDL_PumpEvents();
        // A resize costs no frame: the new swapchain is made within this call, which still returns
        // true.
        ASSERT_TRUE(device.AcquireFrame());
        EXPECT_EQ(device.SwapchainsMade(), before + 1);
        EXPECT_EQ(device.Width(), w);
        EXPECT_EQ(device.Height(), h);
        device.Canvas().Clear(0xFF0000FFu);
        device.Flush();
        EXPECT_EQ(device.ReadPixels()->Width(), w) << "the offscreen image has the new size";
        device.Present();
    }
}

// Under an X server with no window manager a fullscreen request is never carried out: SDL reports
// the screen's size while the surface keeps the window's. Such a window is not resized, and must
// not get a new swapchain every frame.
TEST_F(VulkanDeviceTest, ASurfaceThatKeepsItsOwnSizeKeepsItsSwapchainFromFrameToFrame) {
    VulkanDevice& device = Make();
    device.Initialize();
    SDL_ShowWindow(device.Window());
    ASSERT_EQ(SDL_SetWindowFullscreen(device.Window(), SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
    SDL_PumpEvents();
    // Draws one frame after the request, so a swapchain it might cause is already included in the
    // count taken below.
    EXPECT_EQ(ClearAndReadBack(device, 0xFF00FF00u), (std::array<int, 4>{0, 0xFF, 0, 0xFF}));
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSizeInPixels(device.Window(), &windowWidth, &windowHeight);
    // Guards the premise: if both sizes agreed, the unchanged count at the end would prove
    // nothing.
    ASSERT_NE(std::pair(device.Width(), device.Height()), std::pair(windowWidth, windowHeight))
        << "the case needs a surface whose extent is not the window's pixel size";
    const int made = device.SwapchainsMade();
    for (const auto [colour, rgba] : {std::pair{0xFFFF0000u, std::array<int, 4>{0xFF, 0, 0, 0xFF}},
                                      std::pair{0xFF336699u, std::array<int, 4>{0x33, 0x66, 0x99, 0xFF}}}) {
        EXPECT_EQ(ClearAndReadBack(device, colour), rgba);
    }
    // Two more frames must not add a swapchain, even though the window size still differs from the
    // surface.
    EXPECT_EQ(device.SwapchainsMade(), made);
}

// The game loads textures during its updates, between frames: the canvas submits their uploads
// while the window image waits, copied from, for the next frame.
TEST_F(VulkanDeviceTest, TexturesMadeBetweenFramesLeaveTheWindowImageToItsDevice) {
    VulkanDevice& device = Make();
    device.Initialize();
    EXPECT_EQ(ClearAndReadBack(device, 0xFF00FF00u), (std::array<int, 4>{0, 0xFF, 0, 0xFF}));
    // 16 by 16 pixels of four bytes make 1024 bytes, 64 to a row. With all channels at 0x80 no
    // colour exceeds its alpha, as premultiplied pixels require.
    const std::vector<std::uint8_t> px(16 * 16 * 4, 0x80);
    std::unique_ptr<Rendering::Canvas::Image> image =
        device.Context()->MakeImage(16, 16, Rendering::Canvas::PixelFormat::Rgba8Premul, px.data(), 64);
    std::vector<std::uint8_t> back(px.size());
    ASSERT_TRUE(image->ReadPixels({0, 0, 16, 16}, back.data(), 64)); // submits the upload
    EXPECT_EQ(back, px);
    // Drawing again brings the window image back into use; had the upload disturbed its state, the
    // validation layer would report it and TearDown would fail.
    EXPECT_EQ(ClearAndReadBack(device, 0xFF0000FFu), (std::array<int, 4>{0, 0, 0xFF, 0xFF}));
}

TEST_F(VulkanDeviceTest, AnOutOfDateAcquireSkipsOneFrameAndRebuildsTheSwapchain) {
    VulkanDevice& device = Make();
    device.Initialize();
    const int before = device.SwapchainsMade();
    // Strikes a single call, so an acquire made after that answer reaches the driver again.
    faults.outOfDateAcquires = 1;
    EXPECT_FALSE(device.AcquireFrame()) << "nothing is drawn this frame";
    // The rebuild happens in the same call that gave up the frame, not at the start of the next
    // one.
    EXPECT_EQ(device.SwapchainsMade(), before + 1);
    EXPECT_EQ(ClearAndReadBack(device, 0xFF336699u), (std::array<int, 4>{0x33, 0x66, 0x99, 0xFF}))
        << "the next frame draws normally";
}

// Gives the message of a device loss, or an empty text if nothing was thrown. Any other exception
// passes through and fails the test, so a loss cannot be mistaken for an ordinary error.
std::string LossOf(const std::function<void()>& action) {
    try {
        action();
        return "";
    } catch (const GraphicsDeviceLostException& loss) {
        return loss.what();
    }
}

TEST_F(VulkanDeviceTest, ALostDeviceRaisesTheLossWhereverItIsMetAndTheDeviceStillReleasesCleanly) {
    VulkanDevice& device = Make();
    device.Initialize();
    ASSERT_TRUE(device.AcquireFrame());
    device.Canvas().Clear(0xFFFFFFFFu);
    device.Flush();
    faults.lostPresents = 1;
    EXPECT_EQ(LossOf([&] { device.Present(); }), "vkQueuePresentKHR failed with VkResult -4.");

    // In the canvas's own submission, then on every later flush.
    ASSERT_TRUE(device.AcquireFrame());
    device.Canvas().Clear(0xFF000000u);
    faults.lostSubmits = 1;
    EXPECT_EQ(LossOf([&] { device.Flush(); }), "vkQueueSubmit failed with VkResult -4.");
    // The fault is used up by now, so this error comes from the canvas, which remembers the loss
    // and refuses further work.
    EXPECT_EQ(LossOf([&] { device.Flush(); }), "The canvas abandoned the graphics context.");
    device.Dispose(); // everything it made goes before the logical device (the layer would say)
}

TEST_F(VulkanDeviceTest, SetUpFailuresNameWhatIsMissingAndReleaseWhatWasMade) {
    struct Case {
        const char* withheld;
        bool noCopy;
        std::string failure;
    };
    // The first two cases fail while entry points are resolved, even for vkCmdDraw, which set-up
    // itself need not call; the third passes that step and fails at the surface check.
    for (const Case& c : {Case{"vkGetPhysicalDeviceSurfacePresentModesKHR", false,
                               "Vulkan entry point unavailable: vkGetPhysicalDeviceSurfacePresentModesKHR"},
                          Case{"vkCmdDraw", false, "Vulkan entry point unavailable: vkCmdDraw"},
                          Case{nullptr, true, "The surface does not support copying into swapchain images."}}) {
        faults.withheld = c.withheld;
        faults.noCopyIntoSwapchain = c.noCopy;
        // Each case has its own lifetime, because a device whose set-up failed halfway must still
        // release what it made. Anything left over would show up as a validation error in
        // TearDown.
        CandidateLifetime candidate;
        // The stage callback may be null.
        VulkanDevice& device = candidate.Own(std::make_unique<VulkanDevice>(nullptr, &Lookup));
        EXPECT_EQ(InitializeFailure(device), c.failure);
        candidate.Dispose();
    }
}

TEST_F(VulkanDeviceTest, MetalIsNotSupportedOffMacOs) {
    CandidateLifetime candidate;
    // The class exists on every platform and can be constructed; only Initialize refuses.
    MetalDevice& device = candidate.Own(std::make_unique<MetalDevice>(nullptr));
    try {
        device.Initialize();
        ADD_FAILURE();
    } catch (const PlatformNotSupportedError& error) {
        EXPECT_STREQ(error.what(), "Metal requires macOS.");
    }
    // Without set-up there is no frame to acquire, which is a plain false, while presenting one is
    // an error.
    EXPECT_FALSE(device.AcquireFrame());
    EXPECT_THROW(device.Present(), InvalidOperationError);
    candidate.Dispose();
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
