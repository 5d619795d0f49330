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

#include <future>
#include <thread>

namespace Vinesnap::Desktop::Platform {
namespace {

using Framework::Core::InvalidOperationError;

// Both devices on a private X server: the software one through SDL's software renderer, OpenGL
// on Mesa's llvmpipe.
class SdlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SdlThread::RecordMainThread();
    }
    void TearDown() override { SDL_Quit(); }

    Testing::LogCapture logs;
};

TEST_F(SdlDeviceTest, SoftwareDeviceDrawsPresentsAndFollowsTheWindowSize) {
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    {
        CandidateLifetime lifetime;
        auto& device = lifetime.Own(std::make_unique<SdlSoftwareDevice>());
        EXPECT_THROW(device.Canvas(), InvalidOperationError) << "no frame before Initialize";
        device.Initialize();
        EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
        EXPECT_EQ(device.Context(), nullptr) << "images stay in memory";
        EXPECT_EQ(device.Width(), 800);
        EXPECT_EQ(device.Height(), 600);
        EXPECT_EQ(ClearAndReadBack(device, 0xFF336699u), (std::array<int, 4>{0x33, 0x66, 0x99, 0xFF}));

        for (const auto [w, h] : {std::pair{1, 1}, std::pair{640, 480}}) {
            SDL_SetWindowSize(device.Window(), w, h);
            SDL_PumpEvents();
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

TEST_F(SdlDeviceTest, OpenGlDeviceDrawsIntoTheWindowOnLlvmpipe) {
    CandidateLifetime lifetime;
    std::vector<std::string> stages;
    auto& device = lifetime.Own(std::make_unique<SdlGlDevice>(
        [&stages](std::string_view stage) { stages.emplace_back(stage); }, GlContextProfile::Desktop()));
    device.Initialize();
    ASSERT_NE(device.Context(), nullptr);
    EXPECT_EQ(ClearAndReadBack(device, 0xFF336699u), (std::array<int, 4>{0x33, 0x66, 0x99, 0xFF}));
    EXPECT_EQ(stages, (std::vector<std::string>{"after-device", "before-surface", "after-surface"}));

    // Read-back of the window's bottom-up framebuffer comes out top row first.
    ASSERT_TRUE(device.AcquireFrame());
    device.Canvas().Clear(0xFF000000u);
    device.Canvas().ClipRect(Rendering::Canvas::Rect::FromXYWH(0, 0, 800, 10));
    device.Canvas().Clear(0xFFFFFFFFu);
    device.Flush();
    const auto frame = device.ReadPixels();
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
    std::thread([&] {
        try {
            device.Dispose();
        } catch (const InvalidOperationError& error) {
            message = error.what();
        }
    }).join();
    EXPECT_EQ(message, "SDL graphics must run on the main thread.");
    device.Dispose();
    device.Dispose();
    EXPECT_TRUE(device.IsDisposed());
    EXPECT_THROW(device.AcquireFrame(), Rendering::Canvas::ObjectDisposedError);
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
