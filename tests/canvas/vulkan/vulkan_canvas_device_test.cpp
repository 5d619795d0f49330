#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "canvas/canvas_test_support.hpp"
#include "canvas/painter.hpp"
#include "canvas/vulkan/vulkan_canvas_device.hpp"
#include "support/lavapipe_environment.hpp"
#include "vulkan_test_device.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

using Testing::ReadAll;
using Vinesnap::Testing::LavapipeEnvironment;

std::vector<std::uint8_t> Pattern(int width, int height, int bpp) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * bpp);
    for (std::size_t i = 0; i < px.size(); ++i) {
        px[i] = static_cast<std::uint8_t>((i * 7 + i / 13) & 0xFF);
    }
    if (bpp == 4) {
        for (std::size_t i = 3; i < px.size(); i += 4) {
            px[i] = 255; // premultiplied pixels stay valid: alpha is never below a channel
        }
    }
    return px;
}

void FillRect(Painter& p, Rect r, CanvasColor color, const Paint& paint = {}) {
    const Point pos[6] = {{r.left, r.top},  {r.right, r.top},    {r.left, r.bottom},
                          {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    const Point tex[6] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    const CanvasColor c[6] = {color, color, color, color, color, color};
    p.DrawVertices(pos, tex, c, 6, paint);
}

std::array<int, 4> PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Every test draws on the process's lavapipe device with the validation layer on, and fails on
// anything the layer reports.
class VulkanCanvasDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = Testing::VulkanDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override { EXPECT_EQ(LavapipeEnvironment::TakeValidationErrors(), ""); }

    VulkanCanvasDevice* device = nullptr;
};

TEST_F(VulkanCanvasDeviceTest, ImagesReadBackWhatWasUploadedAlsoInPart) {
    struct Case {
        PixelFormat format;
        int width, height;
    };
    for (const Case c : {Case{PixelFormat::Rgba8Premul, 37, 23}, Case{PixelFormat::Alpha8, 19, 11}}) {
        const int bpp = BytesPerPixel(c.format);
        const std::vector<std::uint8_t> px = Pattern(c.width, c.height, bpp);
        std::unique_ptr<Image> image = device->MakeImage(c.width, c.height, c.format, px.data(), c.width * bpp);
        ASSERT_NE(image, nullptr);
        std::vector<std::uint8_t> back(px.size());
        ASSERT_TRUE(image->ReadPixels(IRect{0, 0, c.width, c.height}, back.data(), c.width * bpp));
        EXPECT_EQ(back, px) << "bytes per pixel " << bpp;

        // A rectangle replaced from rows with padding, then read back alone.
        const IRect part{3, 2, 9, 7};
        const std::size_t stride = static_cast<std::size_t>(part.Width()) * bpp + 8;
        std::vector<std::uint8_t> patch(stride * part.Height(), 0x5C);
        ASSERT_TRUE(image->WritePixels(part, patch.data(), stride));
        std::vector<std::uint8_t> read(static_cast<std::size_t>(part.Width()) * part.Height() * bpp);
        ASSERT_TRUE(image->ReadPixels(part, read.data(), static_cast<std::size_t>(part.Width()) * bpp));
        EXPECT_EQ(read, std::vector<std::uint8_t>(read.size(), 0x5C));
        ASSERT_TRUE(image->ReadPixels(IRect{0, 0, c.width, c.height}, back.data(), c.width * bpp));
        EXPECT_EQ(back[0], px[0]) << "outside the rectangle nothing changed";

        EXPECT_FALSE(image->ReadPixels(IRect{0, 0, c.width + 1, 1}, back.data(), c.width * bpp));
        EXPECT_FALSE(image->WritePixels(IRect{-1, 0, 2, 2}, patch.data(), stride));
    }
    EXPECT_EQ(device->MakeImage(0, 4, PixelFormat::Rgba8Premul, nullptr, 0), nullptr);
    EXPECT_EQ(device->MakeImage(device->MaxImageSize() + 1, 4, PixelFormat::Rgba8Premul, nullptr, 0), nullptr);
    const auto blank = device->MakeImage(4, 4, PixelFormat::Rgba8Premul, nullptr, 0);
    std::vector<std::uint8_t> zeros(64, 0xEE);
    ASSERT_TRUE(blank->ReadPixels(IRect{0, 0, 4, 4}, zeros.data(), 16));
    EXPECT_EQ(zeros, std::vector<std::uint8_t>(64, 0)) << "an image without pixels is transparent";
}

TEST_F(VulkanCanvasDeviceTest, OneTargetsContentIsDrawnIntoAnotherAndHandedOverAsAnImage) {
    std::unique_ptr<Surface> first = device->MakeSurface(16, 16);
    std::unique_ptr<Surface> second = device->MakeSurface(16, 16);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(ReadAll(*first), std::vector<std::uint8_t>(16 * 16 * 4, 0)) << "a new target is transparent";

    first->GetPainter().Clear(0xFF0000FFu);
    // Back and forth between the targets inside one submission: each sees what the other drew.
    for (int round = 0; round < 3; ++round) {
        second->GetPainter().Clear(kTransparent);
        second->GetPainter().DrawImageRect(*first->Content(), Rect{0, 0, 16, 16});
        first->GetPainter().Clear(round % 2 == 0 ? 0xFF00FF00u : 0xFF0000FFu);
    }
    // The last round drew what the first held before it: blue.
    EXPECT_EQ(PixelAt(ReadAll(*second), 16, 8, 8), (std::array<int, 4>{0, 0, 255, 255}));

    std::unique_ptr<Image> snapshot = second->Snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(second->Width(), 0) << "the surface is empty after handing its pixels over";
    second->GetPainter().Clear(0xFFFFFFFFu); // draws nothing
    std::vector<std::uint8_t> px(16 * 16 * 4);
    ASSERT_TRUE(snapshot->ReadPixels(IRect{0, 0, 16, 16}, px.data(), 64));
    EXPECT_EQ(PixelAt(px, 16, 3, 12), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(VulkanCanvasDeviceTest, DrawsBeyondTheVertexRingAndUploadsBeyondTheStagingRingStillLand) {
    // 225 000 vertices: more than the ring holds, so the device submits in between.
    std::unique_ptr<Surface> target = device->MakeSurface(64, 64);
    Painter& p = target->GetPainter();
    p.Clear(kOpaqueBlack);
    std::vector<Point> positions;
    std::vector<CanvasColor> colours;
    for (int i = 0; i < 75000; ++i) {
        // The last thousand land elsewhere: they are what is left after the ring was full.
        const float x = i < 74000 ? 8.0f : 40.0f;
        positions.insert(positions.end(), {{x, 38}, {x + 6, 38}, {x, 44}});
        colours.insert(colours.end(), 3, 0x01FFFFFFu);
    }
    const std::uint64_t before = device->Submissions();
    p.DrawVertices(positions.data(), nullptr, colours.data(), static_cast<int>(positions.size()),
                   Paint{nullptr, false, BlendMode::Plus});
    EXPECT_GT(device->Submissions(), before) << "the ring was full at least once";
    const std::vector<std::uint8_t> px = ReadAll(*target);
    // Added up 75 000 times, a little white each time: fully white, whatever the submission.
    EXPECT_EQ(PixelAt(px, 64, 10, 40), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(px, 64, 42, 40), (std::array<int, 4>{255, 255, 255, 255}));

    const int side = 2048; // 16 MB of pixels, twice the staging ring
    const std::vector<std::uint8_t> big = Pattern(side, side, 4);
    std::unique_ptr<Image> image = device->MakeImage(side, side, PixelFormat::Rgba8Premul, big.data(), side * 4);
    ASSERT_NE(image, nullptr);
    std::vector<std::uint8_t> corner(16 * 4);
    ASSERT_TRUE(image->ReadPixels(IRect{side - 16, side - 1, side, side}, corner.data(), 64));
    EXPECT_TRUE(std::equal(corner.begin(), corner.end(), big.end() - 64));
}

// A clear of the whole target starts a pass that clears as it loads; one of a part clears inside
// the pass. Either way it lands exactly where it falls in the order of drawing.
TEST_F(VulkanCanvasDeviceTest, ClearsReplaceWhatWasDrawnBeforeThemAndKeepWhatComesAfter) {
    struct Case {
        const char* name;
        bool partial;           // clipped to the left half
        bool drawAfter;         // a green square at (1, 1)-(3, 3) after the clear
        std::array<int, 4> at1; // the pixel at (1, 1)
        std::array<int, 4> at6; // the pixel at (6, 6), under the red drawn before the clear
    };
    const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255};
    const std::array<int, 4> clear{64, 32, 16, 128}; // premultiplied 0x80804020
    for (const Case& c : {Case{"whole target", false, false, clear, clear},
                          Case{"whole target, then drawn on", false, true, green, clear},
                          Case{"left half", true, false, clear, red},
                          Case{"left half, then drawn on", true, true, green, red}}) {
        std::unique_ptr<Surface> target = device->MakeSurface(8, 8);
        ASSERT_NE(target, nullptr);
        Painter& p = target->GetPainter();
        FillRect(p, {0, 0, 8, 8}, 0xFFFF0000u); // queued, in the same pass as the clear
        p.Save();
        if (c.partial) {
            p.ClipRect(Rect{0, 0, 4, 8});
        }
        p.Clear(0x80804020u);
        p.Restore();
        if (c.drawAfter) {
            FillRect(p, {1, 1, 3, 3}, 0xFF00FF00u);
        }
        const std::vector<std::uint8_t> px = ReadAll(*target);
        EXPECT_EQ(PixelAt(px, 8, 1, 1), c.at1) << c.name;
        EXPECT_EQ(PixelAt(px, 8, 6, 6), c.at6) << c.name;
        EXPECT_EQ(PixelAt(px, 8, 2, 6), clear) << c.name;
    }
}

// Drawing inside a layer of full opacity, against the same drawing straight on the target: opaque
// triangles without smoothing land the same either way, so every pixel the layer leaves out of
// its composite shows as a difference.
TEST_F(VulkanCanvasDeviceTest, LayerCompositesAllItsDrawingCovers) {
    struct Case {
        const char* name;
        std::function<void(Painter&)> draw;
    };
    const Case cases[] = {
        {"corners between pixel centres",
         [](Painter& p) { FillRect(p, {3.4f, 2.6f, 11.7f, 9.8f}, 0xFFFF8000u); }},
        {"rotated and scaled",
         [](Painter& p) {
             p.Save();
             p.Concat(Matrix{1.2f, -0.7f, 14.3f, 0.7f, 1.2f, 3.1f, 0, 0, 1});
             FillRect(p, {0, 0, 9, 7}, 0xFF20C0FFu);
             p.Restore();
         }},
        {"a clear of a part",
         [](Painter& p) {
             p.Save();
             p.ClipRect(Rect{5, 17, 13, 23});
             p.Clear(0xFF00FF00u);
             p.Restore();
         }},
        {"a layer inside the layer",
         [](Painter& p) {
             FillRect(p, {1, 1, 4, 4}, 0xFFFFFFFFu);
             p.SaveLayer(1.0f);
             FillRect(p, {18.5f, 19.5f, 23.5f, 23.5f}, 0xFF0000FFu);
             p.Restore();
         }},
        {"beyond the target", [](Painter& p) { FillRect(p, {20, -5, 40, 6}, 0xFFFFFF00u); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Surface> layered = device->MakeSurface(24, 24);
        std::unique_ptr<Surface> direct = device->MakeSurface(24, 24);
        ASSERT_TRUE(layered && direct);
        layered->GetPainter().Clear(kOpaqueBlack);
        layered->GetPainter().SaveLayer(1.0f);
        c.draw(layered->GetPainter());
        layered->GetPainter().Restore();
        direct->GetPainter().Clear(kOpaqueBlack);
        c.draw(direct->GetPainter());
        EXPECT_EQ(ReadAll(*layered), ReadAll(*direct)) << c.name;
    }
}

// A painter keeps its layers for the next use: what one use drew must not show in the next,
// whichever part of the layer either covered.
TEST_F(VulkanCanvasDeviceTest, ALayerUsedAgainShowsNothingOfItsLastUse) {
    const auto first = [](Painter& p) {
        p.SaveLayer(0.5f);
        FillRect(p, {0, 0, 24, 12}, 0xFFFF0000u);
        p.SaveLayer(0.5f);
        FillRect(p, {10, 10, 24, 24}, 0xFF00FF00u);
        p.Restore();
        p.Restore();
    };
    const auto second = [](Painter& p) {
        p.SaveLayer(0.5f);
        FillRect(p, {2, 14, 8, 20}, 0xFF0000FFu);
        p.SaveLayer(0.75f);
        FillRect(p, {4, 4, 6, 6}, 0xFFFFFFFFu);
        p.Restore();
        p.Restore();
        p.SaveLayer(0.25f); // drawn on by nothing this time
        p.Restore();
    };
    std::unique_ptr<Surface> reused = device->MakeSurface(24, 24);
    std::unique_ptr<Surface> fresh = device->MakeSurface(24, 24);
    ASSERT_TRUE(reused && fresh);
    reused->GetPainter().Clear(kOpaqueBlack);
    first(reused->GetPainter());
    reused->GetPainter().Clear(kOpaqueBlack);
    second(reused->GetPainter());
    fresh->GetPainter().Clear(kOpaqueBlack);
    second(fresh->GetPainter());
    const std::vector<std::uint8_t> px = ReadAll(*reused);
    EXPECT_EQ(px, ReadAll(*fresh));
    EXPECT_EQ(PixelAt(px, 24, 20, 20), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(VulkanCanvasDeviceTest, LayerFadesItsDrawingOnceAndBlendModesCombineAsOnTheCpu) {
    std::unique_ptr<Surface> target = device->MakeSurface(8, 8);
    Painter& p = target->GetPainter();
    p.Clear(kOpaqueBlack);
    p.SaveLayer(0.5f);
    FillRect(p, {0, 0, 8, 8}, 0xFFFF0000u);
    FillRect(p, {0, 0, 8, 8}, 0xFFFF0000u); // twice, but the layer fades the result once
    p.Restore();
    FillRect(p, {0, 0, 4, 8}, 0xFF004000u, Paint{nullptr, false, BlendMode::Plus});
    FillRect(p, {4, 0, 8, 8}, 0x80000080u, Paint{nullptr, false, BlendMode::Src});
    const std::vector<std::uint8_t> px = ReadAll(*target);
    EXPECT_EQ(PixelAt(px, 8, 1, 1), (std::array<int, 4>{128, 64, 0, 255}));
    EXPECT_EQ(PixelAt(px, 8, 6, 1), (std::array<int, 4>{0, 0, 64, 128})) << "Src replaces, premultiplied";
}

TEST_F(VulkanCanvasDeviceTest, ValidationLayerReportsAnInvalidCall) {
    // Proof that the layer watches: an image of width 0 is invalid usage.
    const VulkanCanvasContext& c = device->Context();
    const VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                 nullptr,
                                 0,
                                 VK_IMAGE_TYPE_2D,
                                 VK_FORMAT_R8G8B8A8_UNORM,
                                 {0, 4, 1},
                                 1,
                                 1,
                                 VK_SAMPLE_COUNT_1_BIT,
                                 VK_IMAGE_TILING_OPTIMAL,
                                 VK_IMAGE_USAGE_SAMPLED_BIT,
                                 VK_SHARING_MODE_EXCLUSIVE,
                                 0,
                                 nullptr,
                                 VK_IMAGE_LAYOUT_UNDEFINED};
    VkImage image = VK_NULL_HANDLE;
    (void)c.api.vkCreateImage(c.device, &info, nullptr, &image);
    if (image != VK_NULL_HANDLE) {
        c.api.vkDestroyImage(c.device, image, nullptr);
    }
    EXPECT_NE(LavapipeEnvironment::TakeValidationErrors().find("VUID-VkImageCreateInfo-extent"), std::string::npos);
}

// A device of its own, so that it can be lost or go while its images are still held.
class VulkanCanvasDeviceLifeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = Testing::VulkanTestContext::Create(error);
        ASSERT_NE(context, nullptr) << error;
    }
    void TearDown() override { EXPECT_EQ(LavapipeEnvironment::TakeValidationErrors(), ""); }

    std::unique_ptr<Testing::VulkanTestContext> context;
};

TEST_F(VulkanCanvasDeviceLifeTest, ImagesAndSurfacesThatOutliveTheirDeviceTurnInert) {
    auto device = VulkanCanvasDevice::Create(context->Context());
    const std::vector<std::uint8_t> px = Pattern(4, 4, 4);
    std::unique_ptr<Image> image = device->MakeImage(4, 4, PixelFormat::Rgba8Premul, px.data(), 16);
    std::unique_ptr<Surface> surface = device->MakeSurface(8, 8);
    surface->GetPainter().SaveLayer(0.5f); // a layer is open while the device goes
    surface->GetPainter().DrawImageRect(*image, Rect{0, 0, 8, 8});
    device.reset(); // before the logical device, as the window device releases it

    auto* vulkanImage = dynamic_cast<VulkanImage*>(image.get());
    ASSERT_NE(vulkanImage, nullptr);
    EXPECT_TRUE(vulkanImage->IsInert());
    std::vector<std::uint8_t> back(64);
    EXPECT_FALSE(image->ReadPixels(IRect{0, 0, 4, 4}, back.data(), 16));
    EXPECT_FALSE(image->WritePixels(IRect{0, 0, 4, 4}, px.data(), 16));
    EXPECT_FALSE(surface->ReadPixels(back.data(), 32));
    surface->GetPainter().Restore();
    surface->GetPainter().Clear(kOpaqueWhite); // nothing to draw on, and no crash
    surface.reset();
    image.reset();
}

// A submission that fails as on a lost device once the test says so.
PFN_vkQueueSubmit realSubmit = nullptr;
bool submissionsLost = false;
VKAPI_ATTR VkResult VKAPI_CALL SometimesLostSubmit(VkQueue queue, std::uint32_t count, const VkSubmitInfo* submits,
                                                   VkFence fence) {
    return submissionsLost ? VK_ERROR_DEVICE_LOST : realSubmit(queue, count, submits, fence);
}

struct LostDevice : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST_F(VulkanCanvasDeviceLifeTest, ALostDeviceInItsOwnSubmissionsRaisesThroughTheCreatorsCheck) {
    VulkanCanvasContext lost = context->Context();
    realSubmit = lost.api.vkQueueSubmit;
    lost.api.vkQueueSubmit = SometimesLostSubmit;
    submissionsLost = true;
    struct Case {
        VulkanCanvasApi::ResultCheck check;
        std::string message;
    };
    for (const Case& c : {Case{nullptr, "vkQueueSubmit failed with VkResult -4."},
                          Case{[](VkResult result, const char*operation) {
                                   throw LostDevice(std::string(operation) + " " + std::to_string(result));
                               },
                               "vkQueueSubmit -4"}}) {
        lost.api.check = c.check;
        try {
            auto device = VulkanCanvasDevice::Create(lost);
            ADD_FAILURE() << "set-up submits its first upload";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
            EXPECT_EQ(dynamic_cast<const LostDevice*>(&error) != nullptr, c.check != nullptr);
        }
    }

    // A device that is lost later: the draw that needs a submission raises, the release after it
    // does not.
    submissionsLost = false;
    VulkanCanvasContext later = lost;
    later.api.check = [](VkResult result, const char* operation) {
        throw LostDevice(std::string(operation) + " " + std::to_string(result));
    };
    auto device = VulkanCanvasDevice::Create(later);
    std::unique_ptr<Surface> target = device->MakeSurface(8, 8);
    submissionsLost = true;
    target->GetPainter().Clear(kOpaqueWhite);
    std::vector<std::uint8_t> px(8 * 8 * 4);
    EXPECT_THROW(target->ReadPixels(px.data(), 32), LostDevice);
    EXPECT_TRUE(device->IsAbandoned());
    target->GetPainter().Clear(kOpaqueBlack);
    EXPECT_THROW(device->SubmitAndWait(), LostDevice) << "a later submission fails too";
    target.reset();
    device.reset();
    submissionsLost = false;
}

TEST_F(VulkanCanvasDeviceLifeTest, AdapterWithoutTheFormatsTheCanvasDrawsIsRejectedSayingWhatIsMissing) {
    VulkanCanvasContext poor = context->Context();
    poor.api.vkGetPhysicalDeviceFormatProperties = [](VkPhysicalDevice, VkFormat format, VkFormatProperties* out) {
        *out = VkFormatProperties{};
        if (format == VK_FORMAT_R8_UNORM) {
            out->optimalTilingFeatures =
                VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
        }
    };
    EXPECT_EQ(VulkanCanvasDevice::MissingCapabilities(context->Context()), "") << "lavapipe has everything";
    try {
        VulkanCanvasDevice::Create(poor);
        FAIL();
    } catch (const VulkanCanvasError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The canvas rejected this Vulkan device: R8G8B8A8_UNORM cannot be sampled with linear filtering, "
                  "R8G8B8A8_UNORM is not blendable as a colour attachment, B8G8R8A8_UNORM is not blendable as a "
                  "colour attachment.");
    }
    VulkanCanvasContext incomplete = context->Context();
    incomplete.api.vkCmdCopyImageToBuffer = nullptr;
    EXPECT_STREQ(incomplete.api.FirstMissing(), "vkCmdCopyImageToBuffer");
    EXPECT_THROW(VulkanCanvasDevice::Create(incomplete), VulkanCanvasError);
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
