/*
 * Covers cursor handling at three levels: the size chosen for a display scale, the resampling from
 * premultiplied RGBA to straight BGRA, and the SDL cursors built from the result. The size and
 * resampler tests are plain arithmetic and need no display. The window tests share a fixture that
 * ensures an X display, starts SDL's video subsystem and writes two PNG pictures, which the
 * service reads by path. There Load only supplies pictures; the cursors come into being in Update,
 * once the cursor has been made visible.
 */
#include "desktop_platform/sdl_cursor_service.hpp"

#include "core/framework/core/invalid_data_error.hpp"
#include "desktop_platform/cursor_resampler.hpp"
#include "support/temporary_folder.hpp"
#include "support/xvfb_display.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Platform {
namespace {

using Rendering::Canvas::DecodedImage;
using Extent = SdlCursorService::Extent;

// Premultiplied pixels: the left half opaque red, the right half fully transparent.
DecodedImage HalfRed(int width, int height) {
    // The vector starts zeroed, and zero in all four bytes is the premultiplied form of full
    // transparency, so only the red half has to be written.
    DecodedImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            std::uint8_t* px = image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            px[0] = 255;
            px[3] = 255;
        }
    }
    return image;
}

// Encodes in memory, then writes the bytes to the folder and returns the path. The stride passed
// is width * 4, so the rows must be tightly packed. EXPECT is used because gtest's ASSERT cannot
// stand in a function that returns a value.
std::string WritePng(const Testing::TemporaryFolder& folder, const std::string& name, const DecodedImage& image) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Rendering::Canvas::PngCodec::Encode(image.width, image.height, image.pixels.data(), image.width * 4,
                                                    bytes, error))
        << error;
    return folder.Write(name, std::string(bytes.begin(), bytes.end())).string();
}

TEST(SdlCursorServiceTest, CursorSizeIsHalfBelowOneAndAHalfPixelsAPointElseFull) {
    struct Case {
        int width, height;
        float scale;
        Extent expected;
    };
    // The scales 1.49 and 1.5 pin the boundary, which belongs to the full size. Half of 1 is 0.5
    // and would round to the even 0, so the 1x1 case demands a minimum of one pixel. For 5x7 the
    // halves are 2.5 and 3.5, hence 2 and 4.
    for (const Case& c : {
             Case{48, 48, 1.0f, {24, 24}},
             Case{48, 48, 1.49f, {24, 24}},
             Case{48, 48, 1.5f, {48, 48}},
             Case{48, 48, 2.0f, {48, 48}},
             Case{1, 1, 1.0f, {1, 1}},
             Case{5, 7, 1.0f, {2, 4}}, // halves round to the even neighbour
             Case{96, 3, 1.0f, {48, 2}},
         }) {
        EXPECT_EQ(SdlCursorService::CursorSize(c.width, c.height, c.scale), c.expected)
            << c.width << "x" << c.height << " at " << c.scale;
    }
}

TEST(CursorResamplerTest, MitchellWeightsAddUpToOneAtWholeOffsets) {
    // A position on a sample takes weights at 0, -1 and 1; one midway between samples takes those
    // at ±0.5 and ±1.5. Each set has to add up to 1, or weighting alone would change the level of
    // a flat picture. From distance 2 on, the weight is zero.
    EXPECT_NEAR(CursorResampler::Mitchell(0) + 2 * CursorResampler::Mitchell(1), 1.0, 1e-12);
    EXPECT_NEAR(CursorResampler::Mitchell(0.5) + CursorResampler::Mitchell(1.5) + CursorResampler::Mitchell(-0.5) +
                    CursorResampler::Mitchell(-1.5),
                1.0, 1e-12);
    EXPECT_EQ(CursorResampler::Mitchell(2.0), 0.0);
    EXPECT_EQ(CursorResampler::Mitchell(-3.0), 0.0);
}

TEST(CursorResamplerTest, SoftEdgesKeepTheirStraightColour) {
    const DecodedImage image = HalfRed(16, 16);
    // Five columns out of 16 span 3.2 source columns each, so column 2 covers 6.4 to 9.6 and the
    // edge at 8 falls inside it.
    const std::vector<std::uint8_t> bgra = CursorResampler::ToStraightBgra(image, 5, 5);
    int softPixels = 0;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        const int b = bgra[i], g = bgra[i + 1], r = bgra[i + 2], a = bgra[i + 3];
        // At alpha 0 there is no straight colour to recover, since that would mean dividing by
        // zero.
        if (a == 0) {
            continue;
        }
        softPixels += a < 255 ? 1 : 0;
        EXPECT_EQ(r, 255) << "pixel " << i / 4 << " alpha " << a << ": no dark fringe";
        EXPECT_EQ(g, 0);
        EXPECT_EQ(b, 0);
    }
    EXPECT_GT(softPixels, 0) << "the middle column straddles the edge";
}

TEST(CursorResamplerTest, UniformPictureStaysUniformAtAnySize) {
    DecodedImage image{3, 3, std::vector<std::uint8_t>(3 * 3 * 4)};
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 40; // premultiplied (80, 160, 240) at alpha 128
        image.pixels[i + 1] = 80;
        image.pixels[i + 2] = 120;
        image.pixels[i + 3] = 128;
    }
    for (const Extent size : {Extent{1, 1}, Extent{3, 3}, Extent{7, 2}}) {
        const std::vector<std::uint8_t> bgra = CursorResampler::ToStraightBgra(image, size.width, size.height);
        for (std::size_t i = 0; i < bgra.size(); i += 4) {
            // Straight colour is premultiplied * 255 / alpha, stored blue first: 120 gives 239.06,
            // 80 gives 159.4 and 40 gives 79.7. The tolerance of 1 leaves room for rounding.
            EXPECT_NEAR(bgra[i], 239, 1);
            EXPECT_NEAR(bgra[i + 1], 159, 1);
            EXPECT_NEAR(bgra[i + 2], 80, 1);
            EXPECT_EQ(bgra[i + 3], 128);
        }
    }
}

// A fatal failure in SetUp makes gtest skip the test body, so no window test runs without a
// display and a started SDL. TearDown comes after the body has returned, when a service declared
// there is already destroyed.
class SdlCursorServiceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Testing::XvfbDisplay::Ensure(error)) << error;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        normal = WritePng(folder, "cursor.png", HalfRed(48, 48));
        // Half of width 1 is 0 in integer division, so this picture is a single transparent pixel.
        pressed = WritePng(folder, "cursor_active.png", HalfRed(1, 1));
    }
    void TearDown() override { SDL_Quit(); }

    Testing::TemporaryFolder folder;
    std::string normal;
    std::string pressed;
};

TEST_F(SdlCursorServiceWindowTest, CursorsAreMadeOnTheFirstVisibleFrameAndFollowThePress) {
    SdlCursorService cursors;
    cursors.Load(normal, pressed);
    cursors.Update(false);
    EXPECT_FALSE(cursors.HasCursors()) << "before a screen makes it visible the system cursor stays";

    cursors.set_CursorVisible(true);
    cursors.Update(true);
    ASSERT_TRUE(cursors.HasCursors());
    EXPECT_EQ(SDL_GetCursor(), cursors.PressedCursor());
    cursors.Update(false);
    EXPECT_EQ(SDL_GetCursor(), cursors.NormalCursor());

    SDL_Cursor* small = cursors.NormalCursor();
    // A scale of 2 calls for the full 48x48, so Update has to replace cursors it has already made.
    // The old pointer is only compared, not dereferenced.
    cursors.set_PixelScaleSource([] { return 2.0f; });
    cursors.Update(false);
    EXPECT_NE(cursors.NormalCursor(), small) << "a denser display gets cursors of the full size";

    cursors.Dispose();
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

TEST_F(SdlCursorServiceWindowTest, SurfaceHasTheAskedSizeAndStraightAlpha) {
    SDL_Surface* surface = SdlCursorService::ToSurface(HalfRed(48, 48), 24, 24);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 24);
    EXPECT_EQ(surface->h, 24);
    EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    // ARGB8888 is a packed 32-bit format, so little-endian memory holds B, G, R, A and red is byte
    // 2. The pitch is in bytes and may include padding, hence the byte pointer. Column 0 lies well
    // away from the edge at column 12.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + 5 * surface->pitch;
    EXPECT_EQ(row[2], 255) << "red of the opaque half";
    EXPECT_EQ(row[3], 255);
    SDL_FreeSurface(surface);
}

TEST_F(SdlCursorServiceWindowTest, UndecodablePictureNamesItsFileAndKeepsTheOldOnes) {
    SdlCursorService cursors;
    cursors.Load(normal, pressed);
    const std::string broken = folder.Write("broken.png", "not a png").string();
    const std::string missing = (folder.Path() / "missing.png").string();
    // One bad file in each place: first an undecodable normal picture, then a pressed picture that
    // does not exist beside a good normal one. The error text must be exactly the path of the bad
    // file.
    for (const auto& [first, second, named] :
         {std::tuple{broken, pressed, broken}, std::tuple{normal, missing, missing}}) {
        try {
            cursors.Load(first, second);
            ADD_FAILURE() << "loaded " << named;
        } catch (const Framework::Core::InvalidDataError& error) {
            EXPECT_EQ(std::string(error.what()), named);
        }
    }
    cursors.set_CursorVisible(true);
    cursors.Update(false);
    EXPECT_TRUE(cursors.HasCursors()) << "the pictures of the first load still serve";
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
