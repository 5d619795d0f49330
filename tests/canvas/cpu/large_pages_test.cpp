#include "canvas/cpu/large_pages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/cpu/raster_device.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

// Giving pages back is only sound for the whole pages inside the buffer, and only while it holds
// zeros: odd sizes and odd starts are where a wrong range would lose bytes.
class LargePagesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LargePagesTest, BufferStillReadsAsZerosAndKeepsWhatIsWritten) {
    const std::size_t size = GetParam();
    std::vector<std::uint8_t> before(4096 + 7, 0xA5);
    std::vector<std::uint8_t> buffer(size);
    std::vector<std::uint8_t> after(4096 + 7, 0x5A);
    PreferLargePages(buffer);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
    for (std::size_t i = 0; i < size; ++i) {
        buffer[i] = static_cast<std::uint8_t>(i * 131 + 7);
    }
    for (std::size_t i = 0; i < size; ++i) {
        ASSERT_EQ(buffer[i], static_cast<std::uint8_t>(i * 131 + 7)) << "byte " << i;
    }
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](std::uint8_t b) { return b == 0xA5; }));
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::uint8_t b) { return b == 0x5A; }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargePagesTest,
                         ::testing::Values(std::size_t{1}, std::size_t{4} << 20, (std::size_t{4} << 20) + 1,
                                           (std::size_t{9} << 20) + 4093));

// A frame-sized surface, a large image and a frame-sized layer, which take large pages, draw the
// same bytes as anywhere else: the image's texels land on the surface as they are.
TEST(LargePagesDrawingTest, LargeSurfaceImageAndLayerKeepEveryPixel) {
    constexpr int kWidth = 1920, kHeight = 1080, kImage = 1100;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(kImage) * kImage * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        const auto v = static_cast<std::uint8_t>((i / 4) * 37 % 251);
        texels[i] = v, texels[i + 1] = static_cast<std::uint8_t>(v ^ 0x55), texels[i + 2] = 17, texels[i + 3] = 255;
    }
    RasterDevice device;
    auto surface = device.MakeSurface(kWidth, kHeight);
    auto image = device.MakeImage(kImage, kImage, PixelFormat::Rgba8Premul, texels.data(), kImage * 4);
    ASSERT_TRUE(surface && image);
    Painter& painter = surface->GetPainter();
    painter.Clear(0xFF102030u);
    painter.SaveLayer(1.0f);
    painter.DrawImageRect(*image, {0, 0, kImage, kImage}, BlendMode::Src);
    painter.Restore();
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight * 4);
    ASSERT_TRUE(surface->ReadPixels(frame.data(), kWidth * 4));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            const std::uint8_t* want = x < kImage ? &texels[(static_cast<std::size_t>(y) * kImage + x) * 4] : nullptr;
            const std::uint8_t clear[4] = {0x10, 0x20, 0x30, 0xFF};
            if (want == nullptr) {
                want = clear;
            }
            ASSERT_TRUE(std::equal(p, p + 4, want)) << "pixel " << x << ", " << y;
        }
    }
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
