/*
 * Exercises the canvas asset platform against real PNG files in a temporary content folder:
 * loading and caching, background preparation, tinting, freeing, and recovery after the graphics
 * device is lost. Results are judged by pixels read back, by image pointers, and by fake devices
 * that record what they are asked to make. A recurring trick is to overwrite a file with text that
 * is no PNG: a later load that still succeeds must have used pixels in memory, and one that throws
 * must have gone back to the file. Device loss is played as DiscardDeviceResources, then
 * Invalidate on the shared registry, then optionally SetGpuContext. The end covers fonts, the
 * content root and the number of decode slots.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "canvas/canvas_asset_platform.hpp"
#include "canvas/canvas_errors.hpp"
#include "canvas/canvas_font.hpp"
#include "canvas/canvas_font_cache.hpp"
#include "canvas/canvas_resource_registry.hpp"
#include "canvas/codec/png_codec.hpp"
#include "canvas/cpu/raster_image.hpp"
#include "canvas_test_support.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_content_folder.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

// Takes w * h * 4 bytes of premultiplied pixels in tightly packed rows, and returns the encoded
// file as a string because that is what the content folder writes. A failed encode is reported
// with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string Png(int w, int h, std::vector<std::uint8_t> premultiplied) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(PngCodec::Encode(w, h, premultiplied.data(), static_cast<std::size_t>(w) * 4, bytes, error));
    return std::string(bytes.begin(), bytes.end());
}

class CanvasAssetPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opaque red, then blue at half alpha. Premultiplied, the second pixel is (0, 0, 128,
        // 128), so byte 6 of a read-back row is its blue: 128 here, where straight alpha would
        // give 255. Many tests below check that byte.
        content.Write("images/two.png", Png(2, 1, {255, 0, 0, 255, 0, 0, 128, 128}));
        content.Write("images/broken.png", "not a png at all");
    }

    CanvasTexture& Loaded(std::string_view path) {
        auto* texture = dynamic_cast<CanvasTexture*>(platform.Load(path));
        EXPECT_NE(texture, nullptr);
        return *texture;
    }

    // The order of these members matters: the platform is built from the content store and the
    // registry, so both must be constructed before it and destroyed after it. The null device
    // makes this the software platform.
    Vinesnap::Testing::TemporaryContentFolder content;
    CanvasResourceRegistry registry;
    CanvasAssetPlatform platform{content.Store(), nullptr, &registry};
};

TEST_F(CanvasAssetPlatformTest, LoadDecodesOnceAndCachesByPath) {
    CanvasTexture& texture = Loaded("images/two");
    // The same address shows that the second call was answered from the cache and made no new
    // texture.
    EXPECT_EQ(&texture, platform.Load("images/two"));
    // A fresh registry hands out generation 1; the tests that invalidate it once expect 2
    // afterwards.
    EXPECT_EQ(texture.Generation(), 1);
    std::uint8_t px[8];
    ASSERT_TRUE(texture.GetImage()->ReadPixels({0, 0, 2, 1}, px, 8));
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[6], 128); // premultiplied
    const auto size = platform.ImageDimensions("images/two");
    EXPECT_TRUE(size.found);
    EXPECT_EQ(size.width, 2);
    EXPECT_EQ(size.height, 1);
}

TEST_F(CanvasAssetPlatformTest, MissingImageIsLoggedAndAnsweredWithNone) {
    // The capture has to be in place before the loads whose entries it collects.
    Vinesnap::Testing::LogCapture logs;
    EXPECT_EQ(platform.Load("images/nothing"), nullptr);
    EXPECT_EQ(platform.Load("nowhere/nothing"), nullptr);
    const auto entries = logs.WithName("TextureMissing");
    // One entry for each failed load. The second path also lies in a folder that does not exist,
    // which must be answered in the same way as a missing file.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].EventId, 263524396);
    EXPECT_EQ(entries[0].Category, "Content.Resources");
    EXPECT_EQ(entries[0].Message, "Texture 'images/nothing' is not in the content tree.");
    EXPECT_FALSE(entries[0].Exception.empty());
    // Asking for the size of a missing image does not throw: found is false and the width stays 0.
    const auto size = platform.ImageDimensions("images/nothing");
    EXPECT_FALSE(size.found);
    EXPECT_EQ(size.width, 0);
}

TEST_F(CanvasAssetPlatformTest, CorruptImageFailsWithItsPathEvenAfterAPreparedDecode) {
    // The background decode fails here, yet nothing is thrown on this call. The image still
    // becomes ready, so that a caller polling for it does not wait for ever, and the error comes
    // out of the Load that follows.
    platform.PrepareImage("images/broken");
    ASSERT_TRUE(Testing::Eventually([&] { return platform.IsImageReady("images/broken"); }));
    try {
        platform.Load("images/broken");
        FAIL();
    } catch (const Framework::Core::InvalidDataError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("Could not decode PNG 'images/broken': not a readable PNG"))
            << "the decoder's reason follows the path";
    }
}

// A GPU device that cannot make images (out of video memory).
class RefusingGpuDevice final : public Device {
public:
    const char* Name() const override { return "refusing"; }
    bool IsGpu() const override { return true; }
    // Far larger than the 2 x 1 test image, so a size limit cannot be the reason an upload fails.
    int MaxImageSize() const override { return 16384; }
    // The null result is the refusal under test: decoding has gone well by then, so the platform
    // has to report the upload and not the file.
    std::unique_ptr<Image> MakeImage(int, int, PixelFormat, const std::uint8_t*, std::size_t) override {
        return nullptr;
    }
    std::unique_ptr<Surface> MakeSurface(int, int) override { return nullptr; }
};

// One way of making the device refuse an upload, with the exact message expected. The action
// receives both a platform on the refusing device and a working software one, because some uploads
// need a source texture that the refusing device could never supply.
struct UploadCase {
    const char* name;
    std::function<void(CanvasAssetPlatform& onGpu, CanvasAssetPlatform& onCpu)> upload;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasUploadFailureTest : public CanvasAssetPlatformTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(CanvasUploadFailureTest, UploadTheDeviceRefusesIsAnInvalidOperation) {
    RefusingGpuDevice gpu;
    // Declared after the device it points to, so it is destroyed first. It shares the content and
    // registry with the fixture's own software platform.
    CanvasAssetPlatform onGpu{content.Store(), &gpu, &registry};
    try {
        GetParam().upload(onGpu, platform);
        FAIL();
    } catch (const Framework::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Uploads, CanvasUploadFailureTest,
    ::testing::Values(UploadCase{"png", [](CanvasAssetPlatform& gpu, CanvasAssetPlatform&) { gpu.Load("images/two"); },
                                 "Could not upload PNG 'images/two'."},
                      UploadCase{"tinted_region",
                                 [](CanvasAssetPlatform& gpu, CanvasAssetPlatform& cpu) {
                                     // The source comes from the software platform: loading it
                                     // through the refusing device would already throw with the
                                     // PNG message and never reach the tinting.
                                     gpu.TintedRegion(cpu.Load("images/two"), 0, 0, 2, 1, 1.0f, 0.5f, 0.0f);
                                 },
                                 "Could not upload a tinted region."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasAssetPlatformTest, PreparedDecodeIsUploadedByLoadAndItsBytesAccounted) {
    // A path that was never prepared counts as ready, as there is no decode to wait for; Load
    // would simply do the work itself.
    EXPECT_TRUE(platform.IsImageReady("images/two")); // never prepared
    platform.PrepareImage("images/two");
    ASSERT_TRUE(Testing::Eventually([&] { return platform.IsImageReady("images/two"); }));
    Loaded("images/two");
    // The peak is 2 x 1 pixels x 4 bytes = 8. Taking it starts a new measurement, and since Load
    // has used up the prepared pixels, the next answer is 0.
    EXPECT_EQ(platform.TakePeakPreparedPixelBytes(), 8);
    EXPECT_EQ(platform.TakePeakPreparedPixelBytes(), 0);
    platform.PrepareImage("images/two"); // cached: nothing to decode
    EXPECT_TRUE(platform.IsImageReady("images/two"));
}

// A sheet whose upper rows are transparent (whole pages of zeros once decoded) with a visible
// pixel here and there, read back through the software device's texture.
TEST_F(CanvasAssetPlatformTest, ASheetWithTransparentGapsReadsBackAsDecodedPreparedOrNot) {
    // A row is 1024 x 4 = 4096 bytes, so the eight transparent rows at the top make up 32768 bytes
    // of zeros in one run.
    constexpr int kWidth = 1024;
    constexpr int kHeight = 16;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
    for (int y = 8; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* px = &sheet[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            // The cast wraps, so red repeats every 256 columns: column 700 gets 700 - 512 = 188.
            // With alpha at 255 any colour value is valid premultiplied data and survives the trip
            // through the PNG unchanged.
            px[0] = static_cast<std::uint8_t>(x);
            px[3] = 255;
        }
    }
    // Column 700 of row 3. Alpha and green are both 64, which is full green at a quarter opacity;
    // a colour above its alpha would not be valid premultiplied data.
    sheet[(3 * kWidth + 700) * 4 + 3] = 64; // a faint pixel inside the gap
    sheet[(3 * kWidth + 700) * 4 + 1] = 64;
    content.Write("images/gappy.png", Png(kWidth, kHeight, sheet));
    // The same sheet under a second path that is never prepared, so the loop below compares a load
    // from a prepared decode with one that decodes on the spot.
    content.Write("images/gappy_too.png", Png(kWidth, kHeight, sheet));

    platform.PrepareImage("images/gappy");
    ASSERT_TRUE(Testing::Eventually([&] { return platform.IsImageReady("images/gappy"); }));
    for (const char* path : {"images/gappy", "images/gappy_too"}) {
        // The filler differs from the transparent zeros, so a gap that ReadPixels failed to write
        // would show up and not pass as transparent.
        std::vector<std::uint8_t> read(sheet.size(), 0xAB);
        ASSERT_TRUE(Loaded(path).GetImage()->ReadPixels({0, 0, kWidth, kHeight}, read.data(), kWidth * 4));
        EXPECT_EQ(read, sheet) << path;
    }
}

TEST_F(CanvasAssetPlatformTest, TintedRegionIsASilhouetteInTheTint) {
    CanvasTexture& texture = Loaded("images/two");
    // Picks the half-transparent blue pixel alone. The source colour is dropped and the tint is
    // scaled by its alpha of 128: 1.0 gives 128, 0.5 gives 64 and 0.0 gives 0, with alpha kept at
    // 128.
    auto tinted = platform.TintedRegion(&texture, 1, 0, 1, 1, 1.0f, 0.5f, 0.0f);
    auto* result = dynamic_cast<CanvasTexture*>(tinted.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Generation(), 0); // in memory: never stale
    std::uint8_t px[4];
    ASSERT_TRUE(result->GetImage()->ReadPixels({0, 0, 1, 1}, px, 4));
    EXPECT_EQ(px[0], 128);
    EXPECT_EQ(px[1], 64);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 128);
}

TEST_F(CanvasAssetPlatformTest, TintedRegionOutsideTheImageOrOfAForeignHandleIsNone) {
    CanvasTexture& texture = Loaded("images/two");
    // Starts at column 1 and is 2 wide, so it would end at column 3 of an image that has 2.
    EXPECT_EQ(platform.TintedRegion(&texture, 1, 0, 2, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(platform.TintedRegion(&texture, -1, 0, 1, 1, 1, 1, 1), nullptr);
    // Width times height is far beyond the range of int here, so the bounds have to be checked
    // before any size is worked out from them.
    EXPECT_EQ(platform.TintedRegion(&texture, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1, 1), nullptr);
    EXPECT_EQ(platform.TintedRegion(nullptr, 0, 0, 1, 1, 1, 1, 1), nullptr);
}

TEST_F(CanvasAssetPlatformTest, FreeImageForgetsTheTextureAndANeverLoadedPathIsHarmless) {
    Loaded("images/two");
    platform.FreeImage("images/two");
    // Freeing a path that was never loaded must do nothing, so callers need not track what they
    // have loaded.
    platform.FreeImage("images/never");
    EXPECT_EQ(platform.TakePeakPreparedPixelBytes(), 0);
    EXPECT_NE(platform.Load("images/two"), nullptr); // loaded again
}

TEST_F(CanvasAssetPlatformTest, TexturesOfTheLostDeviceGoAndDisposalRefusesFurtherWork) {
    Loaded("images/two");
    // The platform lets go of the device's textures first, then the registry moves on to the next
    // generation. The texture loaded after both steps carries generation 2, which is how it
    // differs from those made before the loss.
    platform.DiscardDeviceResources();
    registry.Invalidate();
    EXPECT_EQ(Loaded("images/two").Generation(), 2);
    platform.Dispose();
    // The second call must have no effect. From here on loading and preparing both throw, and do
    // not quietly start new work.
    platform.Dispose();
    EXPECT_THROW(platform.Load("images/two"), ObjectDisposedError);
    EXPECT_THROW(platform.PrepareImage("images/two"), ObjectDisposedError);
}

// Pixels in memory that stand for a GPU device's image: they go with their device.
class DeviceImage final : public Image {
public:
    // The base class reads the size and format before the pointer is moved into the member,
    // because bases are initialised before members. The pointer must not be null; MakeImage below
    // checks that first.
    explicit DeviceImage(std::unique_ptr<RasterImage> pixels)
        : Image(pixels->Width(), pixels->Height(), pixels->Format()), pixels_(std::move(pixels)) {}
    bool ReadPixels(const IRect& area, std::uint8_t* dst, std::size_t rowBytes) const override {
        return pixels_->ReadPixels(area, dst, rowBytes);
    }
    bool WritePixels(const IRect& area, const std::uint8_t* src, std::size_t rowBytes) override {
        return pixels_->WritePixels(area, src, rowBytes);
    }

private:
    std::unique_ptr<RasterImage> pixels_;
};

// A GPU device whose images are pixels in memory, counting what it is given to upload.
class CountingGpuDevice final : public Device {
public:
    const char* Name() const override { return "counting"; }
    bool IsGpu() const override { return true; }
    int MaxImageSize() const override { return 16384; }
    // Records the request before trying to fulfil it, so the counters include requests that end in
    // null. Wrapping the copy in a DeviceImage keeps it distinguishable by type from the
    // RasterImage a software platform holds.
    std::unique_ptr<Image> MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                     std::size_t rowBytes) override {
        ++uploads;
        emptyImages += pixels == nullptr ? 1 : 0;
        widths.push_back(width);
        std::unique_ptr<RasterImage> image = RasterImage::Copy(width, height, format, pixels, rowBytes);
        return image ? std::make_unique<DeviceImage>(std::move(image)) : nullptr;
    }
    std::unique_ptr<Surface> MakeSurface(int, int) override { return nullptr; }
    int uploads = 0;
    int emptyImages = 0; // made to be written in bands
    std::vector<int> widths; // of every image made, in order
};

TEST_F(CanvasAssetPlatformTest, PixelsInMemoryOutliveTheLostDeviceAndComeBackWithoutTheFile) {
    // Kept for its address: finding the same image object after the loss proves that the pixels
    // were neither decoded nor copied again.
    const Image* pixels = Loaded("images/two").GetImage();
    platform.DiscardDeviceResources();
    registry.Invalidate();
    // Decoding the file again would fail now.
    content.Write("images/two.png", "not a png at all");
    // Ready at once, and preparing again starts no decode, because the kept pixels are enough to
    // serve the next load.
    EXPECT_TRUE(platform.IsImageReady("images/two"));
    platform.PrepareImage("images/two");
    EXPECT_EQ(platform.TakePeakPreparedPixelBytes(), 0) << "nothing was decoded";

    CanvasTexture& back = Loaded("images/two");
    EXPECT_EQ(back.GetImage(), pixels);
    // The image is the old one, but the texture around it belongs to the generation after the
    // loss.
    EXPECT_EQ(back.Generation(), 2);
    std::uint8_t px[8];
    ASSERT_TRUE(back.GetImage()->ReadPixels({0, 0, 2, 1}, px, 8));
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[6], 128);

    // A replacement on a GPU gets them uploaded once; kept pixels of a freed path go with it.
    platform.DiscardDeviceResources();
    CountingGpuDevice gpu;
    // The platform moves from software to a GPU, so the kept pixels now have to be uploaded; the
    // file is still unreadable and cannot be their source.
    platform.SetGpuContext(&gpu);
    ASSERT_TRUE(Loaded("images/two").GetImage()->ReadPixels({0, 0, 2, 1}, px, 8));
    EXPECT_EQ(gpu.uploads, 1);
    EXPECT_EQ(px[6], 128);
    platform.DiscardDeviceResources();
    // Freeing after the loss also drops the pixels that were kept for the path, which forces the
    // next load to the damaged file and makes it throw.
    platform.FreeImage("images/two");
    EXPECT_THROW(platform.Load("images/two"), Framework::Core::InvalidDataError);
}

TEST_F(CanvasAssetPlatformTest, PreparedImageOnAGpuIsReadyOnceUploadedAndLoadOnlyWrapsIt) {
    // 600 x 600 pixels: more than one band of rows.
    std::vector<std::uint8_t> pixels(600 * 600 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // A row is 600 x 4 = 2400 bytes, so the quotient is the row number, wrapped at 256: row
        // 300 is stored as 44. A band of rows written at the wrong height therefore shows in the
        // final comparison.
        pixels[i] = static_cast<std::uint8_t>(i / 2400);
        pixels[i + 3] = 255;
    }
    content.Write("images/big.png", Png(600, 600, pixels));
    CountingGpuDevice gpu;
    CanvasAssetPlatform onGpu{content.Store(), &gpu, &registry};
    onGpu.PrepareImage("images/big");
    // The decode runs in the background: wait for it by the clock, since a loaded machine can take
    // any count of checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The loop asks IsImageReady itself, and does not just sleep, because finished decodes are
    // uploaded while readiness is being asked.
    while (!onGpu.IsImageReady("images/big") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(onGpu.IsImageReady("images/big"));
    // One image was created without pixels, to be filled by WritePixels afterwards; it counts as a
    // single upload however many bands follow.
    EXPECT_EQ(gpu.emptyImages, 1) << "the rows go up in bands";
    onGpu.PrepareImage("images/big"); // up already: not decoded again
    auto* texture = dynamic_cast<CanvasTexture*>(onGpu.Load("images/big"));
    ASSERT_NE(texture, nullptr);
    // Still one after Load, so Load wrapped the image that was already uploaded and made no second
    // one.
    EXPECT_EQ(gpu.uploads, 1);
    std::vector<std::uint8_t> back(pixels.size());
    ASSERT_TRUE(texture->GetImage()->ReadPixels({0, 0, 600, 600}, back.data(), 600 * 4));
    EXPECT_EQ(back, pixels);

    // A freed image is gone once the frame has ended: loading it decodes the file again.
    content.Write("images/big.png", "not a png at all");
    onGpu.FreeImage("images/big");
    // FreeImage alone keeps the image available until the end of the frame. This call ends that
    // grace period, and without it the load below would succeed from memory.
    onGpu.ReleaseFreedImages();
    EXPECT_THROW(onGpu.Load("images/big"), Framework::Core::InvalidDataError);
}

// The loading screen draws the atlas that the menu it replaces freed in the same pass: the image
// comes back as it was, without its file, until the host ends the frame.
class FreedImageTest : public CanvasAssetPlatformTest, public ::testing::WithParamInterface<bool> {
protected:
    CountingGpuDevice gpu;
    // The parameter chooses between the counting GPU and the software device, so the same
    // expectations run on both. The GPU is declared first because the platform must not outlive
    // it.
    CanvasAssetPlatform device{content.Store(), GetParam() ? &gpu : nullptr, &registry};
};

TEST_P(FreedImageTest, AnImageFreedAndAskedForAgainInThePassComesBackWithItsPixels) {
    auto* first = dynamic_cast<CanvasTexture*>(device.Load("images/two"));
    ASSERT_NE(first, nullptr);
    const Image* image = first->GetImage();
    device.FreeImage("images/two");
    content.Write("images/two.png", "not a png at all"); // reading the file again would fail
    EXPECT_TRUE(device.IsImageReady("images/two"));

    auto* again = dynamic_cast<CanvasTexture*>(device.Load("images/two"));
    ASSERT_NE(again, nullptr);
    // The identical image object came back, so neither the file nor a second upload was involved.
    EXPECT_EQ(again->GetImage(), image);
    std::uint8_t px[8];
    ASSERT_TRUE(again->GetImage()->ReadPixels({0, 0, 2, 1}, px, 8));
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[6], 128);
    // In the software run the GPU is never handed to the platform, so its count stays 0.
    EXPECT_EQ(gpu.uploads, GetParam() ? 1 : 0) << "not uploaded again";

    // Freed again and the frame ended: gone for good.
    device.FreeImage("images/two");
    device.ReleaseFreedImages();
    EXPECT_THROW(device.Load("images/two"), Framework::Core::InvalidDataError);
}

TEST_P(FreedImageTest, AFreedImageOfALostDeviceIsNotGivenBack) {
    ASSERT_NE(device.Load("images/two"), nullptr);
    device.FreeImage("images/two");
    // The one step that differs from the test above: losing the device between the free and the
    // next load ends the grace period early. The load has to read the file, which is damaged by
    // then, and throws.
    device.DiscardDeviceResources();
    registry.Invalidate();
    content.Write("images/two.png", "not a png at all");
    EXPECT_THROW(device.Load("images/two"), Framework::Core::InvalidDataError);
}

INSTANTIATE_TEST_SUITE_P(Devices, FreedImageTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "gpu" : "software"; });

// A content store whose files under one path are not readable until the test lets them be: a
// decode of it waits as long as the test wants.
class GatedContentStore final : public Framework::Platform::IContentStore {
public:
    GatedContentStore(const Framework::Platform::IContentStore& store, std::string gated)
        : store_(store), gated_(std::move(gated)) {}
    // Called from the background decode, which is held here until the gate opens; other paths pass
    // straight through. The predicate covers both a spurious wake-up and a gate opened before the
    // wait began. The method is const, hence the mutable mutex and condition variable.
    std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const override {
        if (relativePath == gated_) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return open_; });
        }
        return store_.Resolve(relativePath);
    }
    // The flag is set under the lock so that a waiter cannot miss it between checking and
    // sleeping. The lock is released before notifying, so a woken thread does not run straight
    // into it. The gate never closes again.
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

private:
    const Framework::Platform::IContentStore& store_;
    std::string gated_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool open_ = false;
};

TEST_F(CanvasAssetPlatformTest, ImagesDecodedBehindOneStillDecodingGoUpWhileItsReadinessIsAsked) {
    // The three images are 3, 1 and 2 pixels wide, so the widths recorded by the device tell which
    // image was uploaded and in what order.
    content.Write("images/slow.png", Png(3, 1, std::vector<std::uint8_t>(12, 255)));
    content.Write("images/early.png", Png(1, 1, std::vector<std::uint8_t>(4, 255)));
    GatedContentStore gated{content.Store(), "images/slow.png"};
    CountingGpuDevice gpu;
    CanvasAssetPlatform onGpu{gated, &gpu, &registry};
    // Before the platform waits for its decodes on the way out, whatever fails here.
    struct OpenOnExit {
        // Declared after the platform and so destroyed before it, even when an ASSERT leaves the
        // test early. Otherwise the platform's destructor would wait for a decode that is held at
        // the gate.
        GatedContentStore& store;
        ~OpenOnExit() { store.Open(); }
    } openOnExit{gated};
    {
        // early was prepared before slow and is not on its way with it (a cover the menu prepared).
        onGpu.PrepareImage("images/early");
        onGpu.PrepareImage("images/slow");
        onGpu.PrepareImage("images/two");
        // Only early's and two's pixels can arrive: 1 x 1 and 2 x 1 pixels.
        ASSERT_TRUE(Testing::Eventually([&] { return onGpu.TakePeakPreparedPixelBytes() == 12; }));

        // Asking about the image that is still held back is what lets the finished one behind it
        // go up, as the next check shows.
        EXPECT_FALSE(onGpu.IsImageReady("images/slow"));
        EXPECT_EQ(gpu.widths, std::vector<int>{2}) << "two went up while slow still decodes, early did not";
        EXPECT_TRUE(onGpu.IsImageReady("images/two"));
        EXPECT_EQ(gpu.uploads, 1);

        gated.Open();
        ASSERT_TRUE(Testing::Eventually([&] { return onGpu.IsImageReady("images/slow"); }));
        // Slow follows two. Width 1 is still absent: early was decoded, but nobody has loaded it
        // or asked whether it is ready.
        EXPECT_EQ(gpu.widths, (std::vector<int>{2, 3}));
        auto* two = dynamic_cast<CanvasTexture*>(onGpu.Load("images/two"));
        auto* slow = dynamic_cast<CanvasTexture*>(onGpu.Load("images/slow"));
        ASSERT_NE(two, nullptr);
        ASSERT_NE(slow, nullptr);
        std::uint8_t px[12];
        ASSERT_TRUE(two->GetImage()->ReadPixels({0, 0, 2, 1}, px, 8));
        EXPECT_EQ(px[6], 128);
        ASSERT_TRUE(slow->GetImage()->ReadPixels({0, 0, 3, 1}, px, 12));
        EXPECT_EQ(px[11], 255);
        EXPECT_EQ(gpu.uploads, 2) << "each once";
    }
}

// Images 1 to count pixels wide and one high, each pixel grey of its width: which image a
// texture holds shows in its pixels and in the widths the device was asked for.
class LostGpuTest : public CanvasAssetPlatformTest {
protected:
    // Passed to ContinueRestoring so that the limit never cuts a call short and the results do not
    // depend on the machine's speed.
    static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

    static std::string PathOf(int width) { return "images/w" + std::to_string(width); }
    // For width 3 this gives three pixels of (30, 30, 30, 255). The widest image used is 9, whose
    // grey of 90 fits a byte.
    static std::vector<std::uint8_t> PixelsOf(int width) {
        std::vector<std::uint8_t> pixels;
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(width * 10), static_cast<std::uint8_t>(width * 10),
                                         static_cast<std::uint8_t>(width * 10), 255});
        }
        return pixels;
    }
    // Loads images 1 to count on the first device and loses it.
    void LoseWith(int count) {
        for (int width = 1; width <= count; ++width) {
            content.Write(PathOf(width) + ".png", Png(width, 1, PixelsOf(width)));
            ASSERT_NE(onGpu.Load(PathOf(width)), nullptr);
        }
        // Leaves the platform without usable textures but with the files still in place; each test
        // then decides what replaces the device and what happens to the files.
        onGpu.DiscardDeviceResources();
        registry.Invalidate();
    }
    // Hands out the texture without touching its image. That matters after a loss, since asking
    // for the image is what forces its upload.
    CanvasTexture& Again(int width) {
        auto* texture = dynamic_cast<CanvasTexture*>(onGpu.Load(PathOf(width)));
        EXPECT_NE(texture, nullptr) << width;
        return *texture;
    }
    // Calling GetImage on a texture that is not restored yet brings its pixels back at once, so
    // reading can change the upload order. A texture without an image gives an empty vector, which
    // matches none of the expected pixels.
    static std::vector<std::uint8_t> Read(const CanvasTexture& texture) {
        const Image* image = texture.GetImage();
        if (image == nullptr) {
            return {};
        }
        std::vector<std::uint8_t> pixels(image->ByteSize());
        EXPECT_TRUE(image->ReadPixels({0, 0, image->Width(), image->Height()}, pixels.data(),
                                      static_cast<std::size_t>(image->Width()) * 4));
        return pixels;
    }
    // One call may not be enough even without a limit, because decodes run in the background.
    // ContinueRestoring answers true when nothing is left to restore.
    bool RestoreAll() {
        return Testing::Eventually([&] { return onGpu.ContinueRestoring(kNoLimit); });
    }

    // Both devices are declared before the platform that points to them, so they outlive it.
    CountingGpuDevice lost;
    CountingGpuDevice next;
    CanvasAssetPlatform onGpu{content.Store(), &lost, &registry};
};

TEST_F(LostGpuTest, TexturesComeBackAtOnceAndTheirPixelsFollowInLoadOrderUnlessAskedForFirst) {
    LoseWith(5);
    onGpu.SetGpuContext(&next);
    std::map<int, CanvasTexture*> textures;
    // A deliberately mixed order, different from the order of the first loads, so the upload order
    // checked below can only come from these requests.
    for (int width : {5, 1, 4, 2, 3}) {
        textures[width] = &Again(width);
        EXPECT_TRUE(onGpu.IsImageReady(PathOf(width)));
    }
    EXPECT_EQ(next.uploads, 0) << "nothing is uploaded while the textures are handed out";
    EXPECT_EQ(textures[4], &Again(4)) << "cached like any texture";

    // The first to be drawn is uploaded when it is asked for, ahead of the others.
    EXPECT_EQ(Read(*textures[4]), PixelsOf(4));
    EXPECT_EQ(next.widths, std::vector<int>{4});

    ASSERT_TRUE(RestoreAll());
    // Image 4 jumped the queue when it was read; the others follow in the order they were
    // requested, 5, 1, 2, 3, with 4 left out the second time.
    EXPECT_EQ(next.widths, (std::vector<int>{4, 5, 1, 2, 3}));
    for (auto [width, texture] : textures) {
        EXPECT_EQ(Read(*texture), PixelsOf(width)) << width;
        EXPECT_EQ(texture->Generation(), 2) << width;
        EXPECT_EQ(onGpu.ImageDimensions(PathOf(width)).width, width);
    }
    EXPECT_EQ(next.uploads, 5) << "each image once";
}

TEST_F(LostGpuTest, AtMostFourDecodedImagesWaitForTheirUpload) {
    LoseWith(9);
    onGpu.SetGpuContext(&next);
    // The result is ignored: taking the peak clears what the loads before the loss may have left,
    // so the later reading covers the restoring alone.
    onGpu.TakePeakPreparedPixelBytes();
    for (int width = 1; width <= 9; ++width) {
        Again(width);
    }
    ASSERT_TRUE(RestoreAll());
    // Never more than the four largest at once (all nine would be 180 bytes).
    EXPECT_LE(onGpu.TakePeakPreparedPixelBytes(), (6 + 7 + 8 + 9) * 4);
    // Uploads keep the order of the requests, whichever background decode finishes first.
    EXPECT_EQ(next.widths, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(LostGpuTest, AFileGoneAfterTheLossIsNoneAndADamagedOneIsLoggedAndDrawsNothing) {
    LoseWith(2);
    // The two files fail at different moments. A missing one is noticed by Load, which answers
    // null; a damaged one is noticed when its pixels are needed, after Load has already handed out
    // a texture.
    std::filesystem::remove(content.Path() / (PathOf(1) + ".png"));
    content.Write(PathOf(2) + ".png", "not a png at all");
    onGpu.SetGpuContext(&next);
    Vinesnap::Testing::LogCapture logs;

    EXPECT_EQ(onGpu.Load(PathOf(1)), nullptr);
    EXPECT_EQ(logs.WithName("TextureMissing").size(), 1u);
    CanvasTexture& damaged = Again(2);
    EXPECT_EQ(damaged.GetImage(), nullptr);
    const auto failures = logs.WithName("RestoreFailed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Message,
              "Could not load the image 'images/w2' again after the graphics device was lost; it draws nothing");
    EXPECT_FALSE(failures[0].Exception.empty());
    EXPECT_FALSE(onGpu.ImageDimensions(PathOf(2)).found);
    // The failed image has left the queue. If it were tried again, restoring would never finish.
    EXPECT_TRUE(onGpu.ContinueRestoring(kNoLimit)) << "nothing is left to restore";
}

TEST_F(LostGpuTest, ALossWhileRestoringLosesTheTexturesAgainAndAFreedOneIsForgotten) {
    LoseWith(3);
    onGpu.SetGpuContext(&next);
    Again(1);
    Again(2);
    Again(3);
    // Restores image 3 ahead of the others, so the second loss strikes one texture that has its
    // pixels back and two that may still be waiting.
    EXPECT_EQ(Read(Again(3)), PixelsOf(3));
    onGpu.DiscardDeviceResources();
    registry.Invalidate();
    // Freed while lost, so path 2 is no longer among the textures to restore. Loading it later is
    // an ordinary load that uploads immediately, which is why the third device sees width 2 first.
    onGpu.FreeImage(PathOf(2));
    CountingGpuDevice third;
    onGpu.SetGpuContext(&third);

    CanvasTexture& first = Again(1);
    CanvasTexture& last = Again(3);
    EXPECT_EQ(third.uploads, 0) << "still lost, restored or not";
    EXPECT_EQ(Read(Again(2)), PixelsOf(2)) << "a freed path loads afresh";
    EXPECT_EQ(third.widths, std::vector<int>{2});
    ASSERT_TRUE(RestoreAll());
    EXPECT_EQ(Read(first), PixelsOf(1));
    EXPECT_EQ(Read(last), PixelsOf(3));
    // Two invalidations since the first load: generation 1 became 2, then 3.
    EXPECT_EQ(first.Generation(), 3);
}

TEST_F(LostGpuTest, ASoftwareReplacementGetsThePixelsInMemory) {
    LoseWith(2);
    // Null selects software rendering for the replacement, so restored pixels have to end up in
    // plain memory images and neither counting device may see another upload.
    onGpu.SetGpuContext(nullptr);
    CanvasTexture& first = Again(1);
    CanvasTexture& second = Again(2);
    EXPECT_EQ(Read(second), PixelsOf(2));
    ASSERT_TRUE(RestoreAll());
    EXPECT_EQ(Read(first), PixelsOf(1));
    // The cast tells the two kinds of image apart: on a counting device this would be a
    // DeviceImage and the cast would give null.
    EXPECT_NE(dynamic_cast<const RasterImage*>(first.GetImage()), nullptr);
    EXPECT_EQ(next.uploads + lost.uploads, 2) << "only the first device's";
}

TEST_F(CanvasAssetPlatformTest, FontOfAResourceNameIsSizedToItsLineHeight) {
    // Reads a font installed on the system, so the test depends on that file being present. It is
    // stored under the path that the resource name small_font leads to.
    const std::vector<std::uint8_t> font =
        Testing::ReadFileBytes("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf");
    content.Write("fonts/ComicNeue-Bold.otf", std::string(font.begin(), font.end()));
    auto* loaded = dynamic_cast<CanvasFont*>(platform.Font("small_font"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NEAR(loaded->FontHeight(), loaded->Configuration().Size, 1e-3f);
    // A second request gives the same font object, as with textures.
    EXPECT_EQ(loaded, platform.Font("small_font"));
    platform.ClearFontCache();
}

// A damaged font file leaves the game without that font, which stops it further on; the log must
// say which file and why first.
TEST_F(CanvasAssetPlatformTest, ADamagedFontIsLoggedWithItsFileAndTheDecoderReason) {
    content.Write("fonts/ComicNeue-Bold.otf", "not a font");
    // Application::GetFont goes through the installed platform, so the fixture's one has to be put
    // in place first.
    Framework::Platform::IAssetPlatform::Install(&platform);
    Vinesnap::Testing::LogCapture logs;

    EXPECT_EQ(Framework::Core::Application::GetFont("small_font"), nullptr);

    const auto failures = logs.WithName("FontLoadFailed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Level, Framework::Diagnostics::LogLevel::Error);
    EXPECT_EQ(failures[0].Message, "Could not load font 'small_font'");
    // The message names the resource, while the exception text adds the file and the decoder's
    // reason; both are needed to trace the failure.
    EXPECT_THAT(failures[0].Exception,
                ::testing::HasSubstr("could not decode font 'fonts/ComicNeue-Bold.otf': FreeType"));
    // The shared application state is released while its platform is still installed. The platform
    // is then uninstalled, because it is a member of this fixture and is destroyed with it.
    Framework::Core::Application::DisposeShared();
    Framework::Platform::IAssetPlatform::Install(nullptr);
    platform.ClearFontCache();
}

struct ContentRootCase {
    const char* name;
    const char* base;
    const char* root;
};

void PrintTo(const ContentRootCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasContentRootTest : public ::testing::TestWithParam<ContentRootCase> {};

TEST_P(CanvasContentRootTest, FindsTheContentFolderBesideTheProgramOrInItsBundle) {
    // The result follows from the text of the path; the folders in the table need not exist on the
    // machine running the test.
    EXPECT_EQ(CanvasAssetPlatform::ResolveContentRoot(GetParam().base), std::filesystem::path(GetParam().root));
}

// A program in Contents/MacOS under a folder ending in .app, in either case, finds its content in
// the neighbouring Resources folder. The last row has the same inner folders without such a parent
// and is treated as a plain folder.
INSTANTIATE_TEST_SUITE_P(Folders, CanvasContentRootTest,
                         ::testing::Values(ContentRootCase{"plain", "/opt/game", "/opt/game/content"},
                                           ContentRootCase{"trailing_separator", "/opt/game/", "/opt/game/content"},
                                           ContentRootCase{"bundle", "/Apps/Game.app/Contents/MacOS",
                                                           "/Apps/Game.app/Contents/Resources/content"},
                                           ContentRootCase{"bundle_in_capitals", "/Apps/GAME.APP/Contents/MacOS",
                                                           "/Apps/GAME.APP/Contents/Resources/content"},
                                           ContentRootCase{"contents_outside_a_bundle", "/srv/Contents/MacOS",
                                                           "/srv/Contents/MacOS/content"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasAssetPlatformSlotsTest, DecodesOnAtMostTwoCoresAndLeavesOneFree) {
    // One core is left free and the rest is held between 1 and 2 slots: 3 cores give 2, 64 still
    // give 2, and 2 give 1. Zero is a real input, since the standard library reports it when the
    // core count is unknown; subtracting one from it unsigned would wrap to a huge number.
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {64, 2}};
    for (const auto& [processors, slots] : cases) {
        EXPECT_EQ(CanvasAssetPlatform::DecodeSlotCount(processors), slots) << processors;
    }
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
