/*
 * Tests the frame that decides whether a graphics device really shades, and the making of the
 * devices it judges. DrawCheck is tried alone first: which colors count as drawn, and what its
 * gradient looks like on a raster surface. BrokenDevice then goes through
 * SdlDesktopHost::ValidateDevice with a canvas that fails in one of two ways, and the error must
 * quote the pixel read back. Last, CreateDevice is tested with kinds that must fail and with real
 * software, OpenGL and Vulkan devices on a virtual display.
 */
#include "canvas/cpu/raster_device.hpp"
#include "canvas/painter.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop/draw_check.hpp"
#include "desktop/sdl_desktop_host.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"
#include "desktop_platform/platform_errors.hpp"
#include "desktop_platform/sdl_support.hpp"
#include "support/lavapipe_environment.hpp"
#include "support/xvfb_display.hpp"

#include <SDL.h>

#include <gtest/gtest.h>

namespace Vinesnap::Desktop {
namespace {

using namespace Rendering::Canvas;

// Opaque black is what the target is cleared to, and the values with zero alpha are refused even
// when their color bits are set, as in 0x00FFFFFF. One step away from black is enough to pass:
// 0xFF000001 counts as drawn.
TEST(DrawCheckTest, DrewAcceptsOnlyAShadedPixel) {
    struct Case {
        std::uint32_t argb;
        bool drew;
    };
    for (const Case& c :
         {Case{0xFF000000u, false}, Case{0x00000000u, false}, Case{0x00FFFFFFu, false}, Case{0x01000000u, true},
          Case{0xFF7F0080u, true}, Case{0xFFFFFFFFu, true}, Case{0xFF000001u, true}}) {
        EXPECT_EQ(DrawCheck::Drew(c.argb), c.drew) << std::hex << c.argb;
    }
}

// The gradient runs from corner to corner, so (0, 0) is nearly pure red, (63, 31) nearly pure
// blue, and (32, 16) holds about half of each, 128 give or take 8. The bounds leave room because
// pixels are sampled a little off the exact ends and middle.
TEST(DrawCheckTest, GradientRunsFromRedToBlueAndItsMiddlePasses) {
    RasterDevice device;
    const auto surface = device.MakeSurface(64, 32);
    DrawCheck::Draw(surface->GetPainter(), 64, 32);
    std::vector<std::uint8_t> rgba(64 * 32 * 4);
    ASSERT_TRUE(surface->ReadPixels(rgba.data(), 64 * 4));
    // Rows are packed without padding, four bytes a pixel in the order red, green, blue, alpha:
    // (32, 16) starts at byte (16 * 64 + 32) * 4 = 4224.
    const auto at = [&rgba](int x, int y) { return rgba.data() + (y * 64 + x) * 4; };
    EXPECT_GT(at(0, 0)[0], 240) << "red at the start";
    EXPECT_LT(at(0, 0)[2], 15);
    EXPECT_GT(at(63, 31)[2], 240) << "blue at the end";
    const std::uint8_t* middle = at(32, 16);
    EXPECT_NEAR(middle[0], 128, 8);
    EXPECT_NEAR(middle[2], 128, 8);
    EXPECT_EQ(middle[3], 255);
}

// A device whose canvas clears but ignores every draw, or reads back transparent pixels.
class BrokenDevice final : public Platform::SdlGraphicsDevice {
public:
    enum class Fault { IgnoresDraws, ReadsTransparent };

    BrokenDevice(int width, int height, Fault fault) : fault_(fault) {
        width_ = width;
        height_ = height;
    }
    bool AcquireFrame() override {
        // The target is made on the first frame only; later frames reuse it with whatever pixels
        // it holds.
        if (!HasSurface()) {
            SetRasterSurface(std::make_unique<Target>(raster_, width_, height_, fault_));
        }
        return true;
    }
    // Counted so that a test can show that validation rejects a device without presenting
    // anything.
    void Present() override { ++presented; }
    void Resize() override {}

    int presented = 0;

private:
    class Target final : public Surface {
    public:
        Target(RasterDevice& device, int width, int height, Fault fault)
            : pixels_(static_cast<std::size_t>(width) * height * 4), painter_(device, pixels_, width, height),
              fault_(fault) {}
        int Width() const override { return painter_.Width(); }
        int Height() const override { return painter_.Height(); }
        Painter& GetPainter() override { return painter_; }
        const Image* Content() override { return nullptr; }
        std::unique_ptr<Image> Snapshot() override { return nullptr; }
        // The source rows are packed, while the destination advances by rowBytes, which may be
        // larger. ReadsTransparent blanks each row after the copy, so the stored pixels stay right
        // and only the reading is wrong.
        bool ReadPixels(std::uint8_t* dst, std::size_t rowBytes) override {
            for (int y = 0; y < Height(); ++y) {
                std::uint8_t* row = dst + y * rowBytes;
                std::copy_n(pixels_.data() + static_cast<std::size_t>(y) * Width() * 4, Width() * 4, row);
                if (fault_ == Fault::ReadsTransparent) {
                    std::fill_n(row, Width() * 4, 0);
                }
            }
            return true;
        }

    private:
        class IgnoringPainter final : public Painter {
        public:
            IgnoringPainter(Device& device, std::vector<std::uint8_t>& pixels, int width, int height)
                : Painter(device), pixels_(pixels), width_(width), height_(height) {
                ResetState(width, height);
            }
            int Width() const override { return width_; }
            int Height() const override { return height_; }

        protected:
            // Dropping the triangles here, while OnClear still works, leaves the clear color in
            // the target as if nothing had been drawn.
            void OnDrawTriangles(const DeviceVertex*, int, const DrawState&) override {}
            // Fills the whole buffer whatever the rectangle says, which is enough for a canvas
            // that shows nothing but its last clear.
            void OnClear(PremulColor color, const IRect&) override {
                for (std::size_t i = 0; i < pixels_.size(); i += 4) {
                    pixels_[i] = color.r;
                    pixels_[i + 1] = color.g;
                    pixels_[i + 2] = color.b;
                    pixels_[i + 3] = color.a;
                }
            }
            void OnBeginLayer(const IRect&) override {}
            void OnEndLayer(float, const IRect&) override {}

        private:
            std::vector<std::uint8_t>& pixels_;
            int width_;
            int height_;
        };

        // Must stay declared before painter_, which keeps a reference to it: members are built in
        // this order and destroyed in reverse.
        std::vector<std::uint8_t> pixels_;
        IgnoringPainter painter_;
        Fault fault_;
    };

    RasterDevice raster_;
    Fault fault_;
};

// Returns the message of the rejection, or an empty string when the device passes. An exception of
// another type is not caught and fails the calling test.
std::string ValidationFailure(BrokenDevice& device) {
    try {
        SdlDesktopHost::ValidateDevice(device);
        return "";
    } catch (const Framework::Core::InvalidOperationError& error) {
        return error.what();
    }
}

// The pixel examined is the middle one, with halves rounded down: 801 by 601 gives 400,300 and 64
// by 48 gives 32,24. Both faults get the same wording and differ only in the color read back,
// opaque black or fully transparent.
TEST(DeviceValidationTest, DeviceThatShowsNoShadingIsRejectedWithWhatItReadBack) {
    Platform::SdlThread::RecordMainThread();
    BrokenDevice ignoring(801, 601, BrokenDevice::Fault::IgnoresDraws);
    EXPECT_EQ(ValidationFailure(ignoring), "The renderer accepted a shaded draw but its target read back #ff000000 "
                                           "at 400,300, which is the color it was cleared to.");
    EXPECT_EQ(ignoring.presented, 0);
    BrokenDevice transparent(64, 48, BrokenDevice::Fault::ReadsTransparent);
    EXPECT_EQ(ValidationFailure(transparent), "The renderer accepted a shaded draw but its target read back "
                                              "#00000000 at 32,24, which is the color it was cleared to.");
    ignoring.Dispose();
    transparent.Dispose();
}

// The made column tells how far each kind gets. Metal fails while it is being initialised, when
// the lifetime already owns its object, so the count is 1; the other two fail before there is an
// object. The cast value 9 matches no named kind and is printed as its number.
TEST(CreateDeviceTest, KindsThatCannotBeMadeHereFailWithTheirReason) {
    Platform::SdlThread::RecordMainThread();
    struct Case {
        GraphicsBackendKind kind;
        std::string message;
        std::size_t made; // the device object is registered before it is initialised
    };
    for (const Case& c :
         {Case{GraphicsBackendKind::Metal, "Metal requires macOS.", 1},
          Case{static_cast<GraphicsBackendKind>(9), "9 device is not implemented.", 0},
          Case{GraphicsBackendKind::Angle, "The ANGLE libraries are not installed beside the game.", 0}}) {
        Platform::CandidateLifetime lifetime;
        try {
            SdlDesktopHost::CreateDevice(c.kind, lifetime);
            ADD_FAILURE() << c.message;
        } catch (const Platform::PlatformNotSupportedError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_EQ(lifetime.Count(), c.made);
        // Releases the device that was registered before its initialisation failed, as in the
        // Metal case.
        lifetime.Dispose();
    }
}

TEST(CreateDeviceTest, RealDevicesPassTheValidationFrameAndShowBlack) {
    std::string error;
    // The display and the Lavapipe environment have to be ready before SDL_Init, which opens the
    // video driver.
    ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
    ASSERT_TRUE(Testing::LavapipeEnvironment::Ensure(error)) << error;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Platform::SdlThread::RecordMainThread();
    for (const GraphicsBackendKind kind :
         {GraphicsBackendKind::Software, GraphicsBackendKind::OpenGL, GraphicsBackendKind::Vulkan}) {
        Platform::CandidateLifetime lifetime;
        Platform::SdlGraphicsDevice& device = SdlDesktopHost::CreateDevice(kind, lifetime);
        EXPECT_NO_THROW(SdlDesktopHost::ValidateDevice(device)) << Platform::KindName(kind);
        const auto frame = device.ReadPixels();
        // Row 300, column 400, at four bytes a pixel; RowBytes is used for the rows because they
        // may be padded. The channels are unsigned, so their sum is 0 only when all three are.
        const std::uint8_t* middle = frame->Pixels() + 300 * frame->RowBytes() + 400 * 4;
        EXPECT_EQ(middle[0] + middle[1] + middle[2], 0) << "the gradient is never shown";
        // Each device goes before the next kind is made, and the last one before SDL_Quit shuts
        // the video system down.
        lifetime.Dispose();
    }
    SDL_Quit();
    // Read after the teardown, so that errors raised while devices are released count as well.
    EXPECT_EQ(Testing::LavapipeEnvironment::TakeValidationErrors(), "");
}

} // namespace
} // namespace Vinesnap::Desktop
