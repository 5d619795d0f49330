/*
 * Runs the software and OpenGL devices in real windows on a private X server and compares the
 * pixels they draw, read back and show. Each test hands its device to a local lifetime,
 * initializes it, and then goes through acquire, draw, flush, read and present. The devices are
 * bound to the main thread that the fixture records, and a test's lifetime ends before the fixture
 * shuts SDL down.
 */
#include "canvas/canvas_errors.hpp"
#include "canvas/painter.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/graphics/device_frame_check.hpp"
#include "desktop_platform/graphics/sdl_gl_device.hpp"
#include "desktop_platform/graphics/sdl_software_device.hpp"
#include "desktop_platform/sdl_support.hpp"
#include "support/log_capture.hpp"
#include "support/xvfb_display.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace Vinesnap::Desktop::Platform {
namespace {

using Framework::Core::InvalidOperationError;

// Both devices on a private X server: the software one through SDL's software renderer, OpenGL
// on Mesa's llvmpipe.
class SdlDeviceTest : public ::testing::Test {
protected:
    // The X server has to be there before SDL opens its video system, and a failed assertion here
    // keeps the test body from running.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Records the thread that the devices compare their callers with; the thread test below
        // relies on it.
        SdlThread::RecordMainThread();
    }
    void TearDown() override { SDL_Quit(); }

    Testing::LogCapture logs;
};

TEST_F(SdlDeviceTest, SoftwareDeviceDrawsPresentsAndFollowsTheWindowSize) {
    // Starts with the hint unset, so that putting it back can be checked as a null value at the
    // end.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    {
        CandidateLifetime lifetime;
        // Own takes the pointer and gives back a reference, which is valid only as long as the
        // lifetime holds the device.
        auto& device = lifetime.Own(std::make_unique<SdlSoftwareDevice>());
        EXPECT_THROW(device.Canvas(), InvalidOperationError) << "no frame before Initialize";
        device.Initialize();
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
        EXPECT_EQ(device.Context(), nullptr) << "images stay in memory";
        EXPECT_EQ(device.Width(), 800);
        EXPECT_EQ(device.Height(), 600);
        // The colour is written as alpha, red, green, blue, while the read-back gives red, green,
        // blue, alpha: 0xFF336699 becomes 33 66 99 FF.
        EXPECT_EQ(ClearAndReadBack(device, 0xFF336699u), (std::array<int, 4>{0x33, 0x66, 0x99, 0xFF}));

        // Goes down to a single pixel and then up again, so the buffers must both shrink and grow.
        for (const auto [w, h] : {std::pair{1, 1}, std::pair{640, 480}}) {
            SDL_SetWindowSize(device.Window(), w, h);
            SDL_PumpEvents();
            // Acquiring the frame is the step at which the device takes over the new window size.
            ASSERT_TRUE(device.AcquireFrame());
            EXPECT_EQ(device.Width(), w) << "bitmap, surface and texture follow the size";
            EXPECT_EQ(device.ReadPixels()->Width(), w);
            device.Present();
        }
        ASSERT_EQ(logs.Count("Adapter"), 1u);
        EXPECT_EQ(logs.WithName("Adapter")[0].Message,
                  "Adapter type=software name=Canvas raster / SDL software version=CPU");
        lifetime.Dispose();
    }
    EXPECT_EQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), nullptr) << "the hint is put back with the device";
}

// The window shows the bitmap as SDL's conversion of its bytes would, whatever format the window
// has and whichever way the frame gets there: opaque, translucent and transparent pixels, at a size
// whose rows are no multiple of a vector and after a resize.
TEST_F(SdlDeviceTest, SoftwareDeviceShowsExactlyTheBitmapInTheWindowsFormat) {
    CandidateLifetime lifetime;
    auto& device = lifetime.Own(std::make_unique<SdlSoftwareDevice>());
    device.Initialize();
    // At width 333 a row has 1332 bytes, which is not a multiple of 16.
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{333, 201}}) {
        SDL_SetWindowSize(device.Window(), w, h);
        SDL_PumpEvents();
        ASSERT_TRUE(device.AcquireFrame());
        Rendering::Canvas::Painter& canvas = device.Canvas();
        canvas.Clear(0xFF336699u);
        // Half-transparent red, fully transparent, opaque, and a quarter-opaque dark colour.
        const Rendering::Canvas::CanvasColor stripes[] = {0x80FF0000u, 0x00000000u, 0xFF01FE7Fu, 0x40102030u};
        for (int i = 0; i < 4; ++i) {
            canvas.Save();
            // The stripes start at x = 3, 64, 125 and 186 and are 53 wide, so background stays
            // visible between them and the last ends at 239, inside the narrower window.
            canvas.ClipRect(Rendering::Canvas::Rect::FromXYWH(static_cast<float>(i * 61 + 3), static_cast<float>(i * 17),
                                                              53.0f, static_cast<float>(h) / 2.0f));
            canvas.Clear(stripes[i]);
            canvas.Restore();
        }
        device.Flush();
        // Taken between Flush and Present, so it holds the very frame that the window is about to
        // show.
        const auto bitmap = device.ReadPixels();
        device.Present();

        SDL_Surface* window = SDL_GetWindowSurface(device.Window());
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_EQ(window->w, w);
        ASSERT_EQ(window->h, h);
        const auto rowBytes = static_cast<std::size_t>(w) * 4;
        // Uses the window's own pitch, so a row has the same offset in the expected and the shown
        // pixels.
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(window->pitch) * h);
        // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory
        // as R, G, B, A, the order of the bitmap.
        ASSERT_EQ(SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ABGR8888, bitmap->Pixels(),
                                    static_cast<int>(bitmap->RowBytes()), window->format->format, expected.data(),
                                    window->pitch),
                  0)
            << SDL_GetError();
        // SDL may require the lock before the pixels of a surface are read directly.
        ASSERT_EQ(SDL_LockSurface(window), 0);
        const auto* shown = static_cast<const std::uint8_t*>(window->pixels);
        int wrongRows = 0;
        for (int y = 0; y < h; ++y) {
            const std::size_t at = static_cast<std::size_t>(window->pitch) * y;
            // Compares only the w * 4 bytes of the picture, since padding up to the pitch has no
            // defined content. Counting bad rows gives one message per size instead of hundreds.
            wrongRows += std::memcmp(shown + at, expected.data() + at, rowBytes) != 0 ? 1 : 0;
        }
        SDL_UnlockSurface(window);
        EXPECT_EQ(wrongRows, 0) << w << "x" << h << " in " << SDL_GetPixelFormatName(window->format->format);
    }
    lifetime.Dispose();
}

TEST_F(SdlDeviceTest, OpenGlDeviceDrawsIntoTheWindowOnLlvmpipe) {
    CandidateLifetime lifetime;
    std::vector<std::string> stages;
    auto& device = lifetime.Own(std::make_unique<SdlGlDevice>(
        [&stages](std::string_view stage) { stages.emplace_back(stage); }, GlContextProfile::Desktop()));
    device.Initialize();
    ASSERT_NE(device.Context(), nullptr);
    EXPECT_EQ(ClearAndReadBack(device, 0xFF336699u), (std::array<int, 4>{0x33, 0x66, 0x99, 0xFF}));
    // The stage callback has to name the steps in this order, so a caller can tell how far set-up
    // got.
    EXPECT_EQ(stages, (std::vector<std::string>{"after-device", "before-surface", "after-surface"}));

    // Read-back of the window's bottom-up framebuffer comes out top row first.
    ASSERT_TRUE(device.AcquireFrame());
    device.Canvas().Clear(0xFF000000u);
    // Limits the second clear to the ten top rows, which makes the picture different at top and
    // bottom.
    device.Canvas().ClipRect(Rendering::Canvas::Rect::FromXYWH(0, 0, 800, 10));
    device.Canvas().Clear(0xFFFFFFFFu);
    device.Flush();
    const auto frame = device.ReadPixels();
    // Row 3 lies inside the white band. If the rows came out bottom first, the band would be at
    // rows 590 to 599 and this byte would be black.
    EXPECT_EQ(frame->Pixels()[3 * frame->RowBytes()], 0xFF) << "the top rows are white";
    EXPECT_EQ(frame->Pixels()[500 * frame->RowBytes()], 0x00);
    device.Present();

    ASSERT_EQ(logs.Count("Adapter"), 1u);
    EXPECT_NE(logs.WithName("Adapter")[0].Message.find("llvmpipe"), std::string::npos)
        << logs.WithName("Adapter")[0].Message;
    lifetime.Dispose();
}

TEST_F(SdlDeviceTest, DevicesRefuseOtherThreadsAndASecondDispose) {
    CandidateLifetime lifetime;
    auto& device = lifetime.Own(std::make_unique<SdlSoftwareDevice>());
    device.Initialize();
    std::string message;
    // The exception is caught inside the thread because one that escaped would end the process;
    // join makes the message complete before it is read.
    std::thread([&] {
        try {
            device.Dispose();
        } catch (const InvalidOperationError& error) {
            message = error.what();
        }
    }).join();
    EXPECT_EQ(message, "SDL graphics must run on the main thread.");
    // The refused call must have left the device intact, so that the main thread can still dispose
    // it.
    device.Dispose();
    device.Dispose();
    EXPECT_TRUE(device.IsDisposed());
    EXPECT_THROW(device.AcquireFrame(), Rendering::Canvas::ObjectDisposedError);
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
