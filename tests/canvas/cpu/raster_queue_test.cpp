// An offscreen CPU target queues its draws and draws them at once later; whatever reads its pixels,
// or changes or destroys an image its queue samples, must see the same result as drawing at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/cpu/raster_device.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

constexpr int kSize = 8;

// Takes its size from the surface, so it serves the target and the other surfaces alike. Reading
// goes through ReadPixels and therefore has to see the draws still queued.
PremulColor At(Surface& surface, int x, int y) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(surface.Width()) * surface.Height() * 4);
    EXPECT_TRUE(surface.ReadPixels(rows.data(), static_cast<std::size_t>(surface.Width()) * 4));
    const std::uint8_t* p = rows.data() + (static_cast<std::size_t>(y) * surface.Width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Quad(Painter& painter, const Rect& r, CanvasColor color, const Image* image = nullptr) {
    const Point p[6] = {{r.left, r.top},  {r.right, r.top},    {r.left, r.bottom},
                        {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    // Texture coordinates are in texels, so the far corner is the width and height of the image.
    // Without an image they are zero and are not passed on.
    const float w = image ? static_cast<float>(image->Width()) : 0, h = image ? static_cast<float>(image->Height()) : 0;
    const Point t[6] = {{0, 0}, {w, 0}, {0, h}, {w, 0}, {w, h}, {0, h}};
    const CanvasColor c[6] = {color, color, color, color, color, color};
    painter.DrawVertices(p, image ? t : nullptr, c, 6, Paint{image, false, BlendMode::SrcOver});
}

// Four texels of one colour give the same sample wherever the image is stretched, so the tests can
// look at nearly any pixel.
std::unique_ptr<Image> Solid(Device& device, PremulColor colour) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 4; ++i) {
        px.insert(px.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    return device.MakeImage(2, 2, PixelFormat::Rgba8Premul, px.data(), 8);
}

constexpr PremulColor kRed{255, 0, 0, 255};
constexpr PremulColor kGreen{0, 255, 0, 255};
constexpr PremulColor kBlue{0, 0, 255, 255};

class RasterQueueTest : public ::testing::Test {
protected:
    // The members are built in this order: the target needs the device and the painter refers into
    // the target. They are destroyed in reverse.
    RasterDevice device;
    std::unique_ptr<Surface> target = device.MakeSurface(kSize, kSize);
    Painter& painter = target->GetPainter();
};

TEST_F(RasterQueueTest, ImageChangedAfterItsDrawStillShowsWhatItHeldThen) {
    auto image = Solid(device, kRed);
    // White vertices leave the sample unchanged, so the target shows the colours of the image
    // themselves.
    Quad(painter, {0, 0, 8, 8}, kOpaqueWhite, image.get());
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 4; ++i) {
        px.insert(px.end(), {kGreen.r, kGreen.g, kGreen.b, kGreen.a});
    }
    ASSERT_TRUE(image->WritePixels({0, 0, 2, 2}, px.data(), 8));
    // Only the right half is drawn again. The left half must keep the red of the first draw, and
    // the right half shows the green written in between.
    Quad(painter, {4, 0, 8, 8}, kOpaqueWhite, image.get());
    EXPECT_EQ(At(*target, 1, 1), kRed);
    EXPECT_EQ(At(*target, 6, 1), kGreen);
}

TEST_F(RasterQueueTest, ImageDestroyedAfterItsDrawIsDrawnFirst) {
    auto image = Solid(device, kBlue);
    Quad(painter, {0, 0, 8, 8}, kOpaqueWhite, image.get());
    // The queue may still hold the draw that samples this image, so its destruction has to let
    // that draw finish first.
    image.reset();
    EXPECT_EQ(At(*target, 3, 3), kBlue);
}

TEST_F(RasterQueueTest, ContentDrawnElsewhereShowsTheTargetAsItWasAtThatDraw) {
    auto window = device.MakeSurface(kSize, kSize);
    painter.Clear(ColorArgb(255, 255, 0, 0));
    // The pointer is fetched once and used across later draws; it stands for whatever the target
    // holds at the time of each draw.
    const Image* content = target->Content();
    ASSERT_NE(content, nullptr);
    // The other painter queues a draw of the content, then the target is drawn on again.
    Quad(window->GetPainter(), {0, 0, 8, 8}, kOpaqueWhite, content);
    // The clear must not overtake the draw queued on the window, which has to show the content
    // while it was still red.
    painter.Clear(ColorArgb(255, 0, 255, 0));
    EXPECT_EQ(At(*window, 2, 2), kRed);
    EXPECT_EQ(At(*target, 2, 2), kGreen);
    // And drawn again now, it shows the new content.
    Quad(window->GetPainter(), {0, 0, 8, 8}, kOpaqueWhite, content);
    EXPECT_EQ(At(*window, 2, 2), kGreen);
}

TEST_F(RasterQueueTest, ContentReadAndSnapshotSeeEveryQueuedDraw) {
    Quad(painter, {0, 0, 8, 8}, ColorArgb(255, 0, 0, 255));
    std::uint8_t px[4] = {};
    // Reads through the content image instead of the surface, a second way to the pixels that must
    // also take in the queued quad.
    ASSERT_TRUE(target->Content()->ReadPixels({5, 5, 6, 6}, px, 4));
    EXPECT_EQ(px[2], 255);
    Quad(painter, {0, 0, 8, 8}, ColorArgb(255, 255, 0, 0));
    // The red quad may still be queued here. The snapshot has to contain it, with the blue below
    // fully covered.
    std::unique_ptr<Image> snapshot = target->Snapshot();
    ASSERT_NE(snapshot, nullptr);
    ASSERT_TRUE(snapshot->ReadPixels({5, 5, 6, 6}, px, 4));
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
}

TEST_F(RasterQueueTest, TargetDestroyedWithQueuedWorkLeavesItsImagesAlone) {
    auto image = Solid(device, kRed);
    Quad(painter, {0, 0, 8, 8}, kOpaqueWhite, image.get());
    // The painter member refers into the target, so it must not be used after this line.
    target.reset();
    // The image no longer waits on the painter that is gone.
    std::vector<std::uint8_t> px(16, 7);
    // Writing to an image makes pending draws that sample it run first. Here the painter that
    // queued one is gone, and the write must succeed without reaching for it.
    EXPECT_TRUE(image->WritePixels({0, 0, 2, 2}, px.data(), 8));
}

TEST_F(RasterQueueTest, TwoTargetsQueuingDrawsOfOneImageEachSeeItAsItWas) {
    auto other = device.MakeSurface(kSize, kSize);
    auto image = Solid(device, kRed);
    Quad(painter, {0, 0, 8, 8}, kOpaqueWhite, image.get());
    Quad(other->GetPainter(), {0, 0, 8, 8}, kOpaqueWhite, image.get());
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 4; ++i) {
        px.insert(px.end(), {kBlue.r, kBlue.g, kBlue.b, kBlue.a});
    }
    // One write has to settle the queues of both painters. If just one of them were drawn first,
    // the other target would turn out blue.
    ASSERT_TRUE(image->WritePixels({0, 0, 2, 2}, px.data(), 8));
    EXPECT_EQ(At(*target, 1, 1), kRed);
    EXPECT_EQ(At(*other, 1, 1), kRed);
}

TEST(RasterWindowTest, WindowBitmapHoldsEveryDrawWhenTheCallReturns) {
    RasterDevice device;
    // Declared before the window, so the memory outlives the surface that draws into it.
    std::vector<std::uint8_t> bitmap(kSize * kSize * 4, 0);
    auto window = device.WrapPixels(bitmap.data(), kSize, kSize, kSize * 4);
    ASSERT_NE(window, nullptr);
    window->GetPainter().Clear(ColorArgb(255, 10, 20, 30));
    EXPECT_EQ(bitmap[0], 10);
    Quad(window->GetPainter(), {0, 0, 8, 8}, ColorArgb(255, 0, 0, 255));
    // The bitmap is read directly, with no ReadPixels that could draw a queue. The index is (3 * 8
    // + 3) * 4 + 2 = 110, the blue byte of pixel (3, 3).
    EXPECT_EQ(bitmap[(3 * kSize + 3) * 4 + 2], 255);
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
