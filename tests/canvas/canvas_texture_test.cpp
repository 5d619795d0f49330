/*
 * Checks who owns canvas images and how long they stay valid, from the registry's generations
 * through texture shaders to video frames. A video frame keeps its pixels in a bitmap that Update
 * overwrites, and ImageFor hands out a copy belonging to a given device. The GPU tests use a
 * device that works in memory and counts the images requested, so an unwanted or missing copy
 * shows up as a wrong count. Disposal is called twice in places because a repeat must change
 * nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "canvas/canvas_errors.hpp"
#include "canvas/canvas_resource_registry.hpp"
#include "canvas/canvas_texture.hpp"
#include "canvas/canvas_video_frame_texture.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "core/framework/core/invalid_operation_error.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

TEST(CanvasResourceRegistryTest, DurableTrackingNeedsANameAndKeepsTheGeneration) {
    CanvasResourceRegistry registry;
    EXPECT_EQ(registry.TrackDurable("images/candy"), 1);
    EXPECT_EQ(registry.Generation(), 1);
    try {
        registry.TrackDurable("");
        // FAIL returns from the test, so a call that does not throw ends here and never reaches
        // the handler.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'description'"), std::string::npos);
    }
    registry.Invalidate();
    // Invalidate moves the generation from 1 to 2, and transient tracking reports the new one.
    EXPECT_EQ(registry.TrackTransient(), 2);
    EXPECT_TRUE(registry.IsStale(1));
    // Generation 0 does not count as stale although it is below the current 2; real generations
    // start at 1.
    EXPECT_FALSE(registry.IsStale(0));
}

TEST(CanvasTextureTest, ShadersAreMadeOnceAndTheAlphaVariantSharesTheImage) {
    RasterDevice device;
    // Null pixels are enough, since the test compares identities and never looks at the contents.
    CanvasTexture texture(device.MakeImage(2, 2, PixelFormat::Rgba8Premul, nullptr, 0), 1);
    const Paint& alpha = texture.Shader(true);
    EXPECT_EQ(&alpha, &texture.Shader(true));
    EXPECT_TRUE(alpha.alphaVariant);
    const Paint& plain = texture.Shader(false);
    EXPECT_FALSE(plain.alphaVariant);
    // Reads alpha after the plain shader was made, so making one variant must not move or destroy
    // the other.
    EXPECT_EQ(plain.image, alpha.image);
    EXPECT_EQ(plain.image, texture.GetImage());
    texture.Dispose();
    texture.Dispose();
    EXPECT_EQ(texture.GetImage(), nullptr);
}

// Here bytes is the size of the second frame sent, which need not fit width and height.
struct FrameSizeCase {
    const char* name;
    int width, height;
    std::size_t bytes;
    bool accepted;
};

// GoogleTest finds this through the namespace of the type and prints the name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const FrameSizeCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasVideoFrameSizeTest : public ::testing::TestWithParam<FrameSizeCase> {};

TEST_P(CanvasVideoFrameSizeTest, AcceptsExactlyOneFrameOfBytes) {
    const FrameSizeCase& c = GetParam();
    CanvasVideoFrameTexture frame(c.width, c.height);
    // A full frame of sevens goes in first, so that a refused second frame has something to leave
    // behind. The cast makes the product a std::size_t.
    const std::vector<std::uint8_t> first(static_cast<std::size_t>(c.width) * c.height * 4, 7);
    frame.Update(first);
    const std::vector<std::uint8_t> next(c.bytes, 9);
    if (c.accepted) {
        frame.Update(next);
    } else {
        try {
            frame.Update(next);
            FAIL();
        } catch (const std::invalid_argument& e) {
            // The message gives both sizes. For the case one byte short it asks for exactly 48
            // bytes, not 47.
            const std::string expected = "A " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                         " frame needs exactly " + std::to_string(first.size()) + " bytes, not " +
                                         std::to_string(c.bytes) + ". (Parameter 'pixels')";
            EXPECT_EQ(e.what(), expected);
        }
    }
    std::uint8_t pixel[4];
    ASSERT_TRUE(frame.Bitmap()->ReadPixels({0, 0, 1, 1}, pixel, 4));
    EXPECT_EQ(pixel[0], c.accepted ? 9 : 7); // a refused frame leaves the previous one in place
}

// A 4 x 3 frame takes 4 * 3 * 4 = 48 bytes, so the cases lie on the limit and one byte to either
// side.
INSTANTIATE_TEST_SUITE_P(Sizes, CanvasVideoFrameSizeTest,
                         ::testing::Values(FrameSizeCase{"exact", 4, 3, 48, true},
                                           FrameSizeCase{"one_byte_short", 4, 3, 47, false},
                                           FrameSizeCase{"one_byte_over", 4, 3, 49, false},
                                           FrameSizeCase{"empty", 2, 2, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasVideoFrameTextureTest, FramesAreStoredOpaqueWhateverAlphaTheyCarry) {
    CanvasVideoFrameTexture frame(2, 1);
    // The alphas 0 and 128 become 255 and the colours stay as they are. Premultiplying would have
    // turned the first pixel black and halved the second.
    frame.Update(std::vector<std::uint8_t>{10, 20, 30, 0, 40, 50, 60, 128});

    std::uint8_t pixels[8] = {};
    ASSERT_TRUE(frame.Bitmap()->ReadPixels({0, 0, 2, 1}, pixels, 8));
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 8),
              (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    const Framework::Media::IVideoFrameTexture& seen = frame;
    EXPECT_EQ(seen.get_Width(), 2);
    EXPECT_EQ(seen.get_Height(), 1);
}

TEST(CanvasVideoFrameTextureTest, ImpossibleSizesFailWithTheSurfaceMessage) {
    try {
        CanvasVideoFrameTexture frame(0, 10);
        FAIL();
    } catch (const Framework::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Could not create a 0x10 video frame surface.");
    }
    // 0x20000000 pixels of four bytes make a row of 2147483648 bytes, one more than a signed
    // 32-bit integer holds, and this fails with a different exception from the zero width.
    EXPECT_THROW(CanvasVideoFrameTexture(0x20000000, 1), std::overflow_error);
}

// A GPU device whose images live in memory, counting the images it is asked for.
class MemoryGpuDevice final : public Device {
public:
    const char* Name() const override { return "memory"; }
    // Claims to be a GPU while raster_ does the work, so these tests need no graphics context.
    bool IsGpu() const override { return true; }
    int MaxImageSize() const override { return raster_.MaxImageSize(); }
    std::unique_ptr<Image> MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                     std::size_t rowBytes) override {
        // Counts requests, including any that yield no image.
        ++imagesMade;
        return raster_.MakeImage(width, height, format, pixels, rowBytes);
    }
    // Offers no surfaces, so it suits code that asks for images alone.
    std::unique_ptr<Surface> MakeSurface(int, int) override { return nullptr; }

    int imagesMade = 0;

private:
    RasterDevice raster_;
};

// A failed read marks the test as failed and returns 0, because the buffer starts zeroed.
std::uint8_t FirstRed(const Image& image) {
    std::uint8_t pixel[4] = {};
    EXPECT_TRUE(image.ReadPixels({0, 0, 1, 1}, pixel, 4));
    return pixel[0];
}

TEST(CanvasVideoFrameTextureTest, GpuCopyIsMadeOnceAndRefreshedWithEachFrame) {
    CanvasVideoFrameTexture frame(2, 1);
    MemoryGpuDevice device;
    frame.Update(std::vector<std::uint8_t>(8, 40));
    ASSERT_NE(frame.ImageFor(device), nullptr);
    frame.Update(std::vector<std::uint8_t>(8, 90));
    const Image* image = frame.ImageFor(device);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(FirstRed(*image), 90);
    // The second ImageFor must write the new frame into the existing copy: red is 90, yet one
    // image was made.
    EXPECT_EQ(device.imagesMade, 1);
}

// After a device loss the new device is often made where the old one stood; the old copy must not
// be taken for one of the new device.
TEST(CanvasVideoFrameTextureTest, DeviceMadeInPlaceOfALostOneGetsItsOwnCopy) {
    CanvasVideoFrameTexture frame(2, 1);
    // The optional holds its device in its own storage, so the second emplace builds the new
    // device at the old address. Comparing addresses could not tell the two apart.
    std::optional<MemoryGpuDevice> device;
    device.emplace();
    ASSERT_NE(frame.ImageFor(*device), nullptr);
    device.reset();
    device.emplace();
    ASSERT_NE(frame.ImageFor(*device), nullptr);
    // The new device starts counting at zero, so 1 means that it was asked for a copy of its own.
    EXPECT_EQ(device->imagesMade, 1);
}

TEST(CanvasVideoFrameTextureTest, UpdateAfterDisposeFailsAndDisposeTwiceIsHarmless) {
    CanvasVideoFrameTexture frame(2, 2);
    frame.Dispose();
    frame.Dispose();
    EXPECT_EQ(frame.Bitmap(), nullptr);
    // Sixteen bytes is the right size for 2 x 2, so the exception comes from the disposal and not
    // from the size check.
    EXPECT_THROW(frame.Update(std::vector<std::uint8_t>(16)), ObjectDisposedError);
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
