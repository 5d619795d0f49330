/*
 * Draws one table of small scenes through every canvas back-end and compares the pixels read back.
 * The software device is checked against stored PNGs, and OpenGL and Vulkan are then checked
 * against the software device. A scene is a function of a painter and its device, so the same
 * calls run everywhere; Render gives it a new surface and returns the rows. The window tests wrap
 * a framebuffer or image made by the test instead, but share the scenes and the comparison. GPU
 * results may differ slightly in each channel, and by more in a limited number of pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "canvas/codec/png_codec.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas/gl/open_gl_device.hpp"

#include "canvas/painter.hpp"
#include "canvas/text/font_face.hpp"
#include "canvas/text/glyph_cache.hpp"
#include "canvas/vulkan/vulkan_canvas_device.hpp"
#include "canvas_test_support.hpp"
#include "support/lavapipe_environment.hpp"
#include "vulkan/vulkan_test_device.hpp"
#include <epoxy/gl.h>

namespace Vinesnap::Rendering::Canvas {
namespace {

using Testing::Compare;
using Testing::ReadAll;

// The scenes place their shapes for this size and the stored PNGs have it, so a change here means
// adjusting the scenes and writing all references again.
constexpr int kSize = 64;

// Without uv the painter gets no texel coordinates at all, so a paint with an image needs uv. The
// rectangle and uv are both given as left, top, right, bottom.
void Quad(Painter& p, Rect r, CanvasColor color, const Paint& paint = {}, const Rect* uv = nullptr) {
    const Point pos[6] = {{r.left, r.top},  {r.right, r.top},    {r.left, r.bottom},
                          {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    Point tex[6];
    if (uv != nullptr) {
        const Rect& t = *uv;
        // Must list the corners in the order of pos, since the two arrays are matched by index.
        const Point corners[6] = {{t.left, t.top},  {t.right, t.top},    {t.left, t.bottom},
                                  {t.right, t.top}, {t.right, t.bottom}, {t.left, t.bottom}};
        std::copy(std::begin(corners), std::end(corners), tex);
    }
    const CanvasColor c[6] = {color, color, color, color, color, color};
    p.DrawVertices(pos, uv ? tex : nullptr, c, 6, paint);
}

// An 8 x 8 image with a colour ramp and an alpha ramp, premultiplied.
std::unique_ptr<Image> RampImage(Device& device) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Alpha climbs from 80 in the top row to 80 + 25 * 7 = 255 in the bottom one, so one
            // image covers translucent and opaque texels.
            const unsigned a = 80 + 25 * y;
            px.insert(px.end(), {PremultiplyChannel(x * 36, a), PremultiplyChannel(255 - x * 30, a),
                                 PremultiplyChannel((x + y) % 2 ? 255 : 0, a), std::uint8_t(a)});
        }
    }
    return device.MakeImage(8, 8, PixelFormat::Rgba8Premul, px.data(), 32);
}

std::unique_ptr<Image> DiscMask(Device& device) {
    std::vector<std::uint8_t> px(16 * 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float d = std::hypot(x - 7.5f, y - 7.5f);
            // Full coverage up to about 4.8 texels from the centre, then a ramp down to 0 at 7.5:
            // texel (1, 7) is 6.52 away and gets 94. Clamping comes first because converting a
            // float outside the byte's range is undefined.
            px[y * 16 + x] = static_cast<std::uint8_t>(std::clamp((7.5f - d) * 96.0f, 0.0f, 255.0f));
        }
    }
    return device.MakeImage(16, 16, PixelFormat::Alpha8, px.data(), 16);
}

const FontFace& SceneFont() {
    // Loaded on the first call and kept until the program ends, so the returned reference stays
    // valid for every scene.
    static const std::unique_ptr<FontFace> face = [] {
        std::string error;
        return FontFace::FromBytes(Testing::ReadFileBytes(Testing::kTestFontPath), error);
    }();
    return *face;
}

// draw receives the device as well so that a scene makes its images on the device it draws with.
// name serves as the test name and as the PNG's file name.
struct Scene {
    const char* name;
    std::function<void(Painter&, Device&)> draw;
};

// Each scene clears the whole target before drawing. A new one must too: the window tests start
// from undefined contents. It also adds five tests and needs a reference PNG.
const Scene kScenes[] = {
    {"blend_modes",
     [](Painter& p, Device&) {
         p.Clear(ColorArgb(255, 20, 40, 90));
         Quad(p, {4, 4, 40, 40}, ColorArgb(128, 255, 255, 255));
         Quad(p, {20, 20, 60, 60}, ColorArgb(200, 200, 60, 10), Paint{nullptr, false, BlendMode::Plus});
         // Src replaces even where it is translucent: the pixels here end as premultiplied (0,
         // 100, 0, 100), with nothing left of the quads below.
         Quad(p, {30, 2, 62, 18}, ColorArgb(100, 0, 255, 0), Paint{nullptr, false, BlendMode::Src});
         const Point tri[3] = {{2, 62}, {30, 44}, {12, 40}};
         const CanvasColor colours[3] = {0xFFFF0000u, 0x8000FF00u, 0x200000FFu};
         p.DrawVertices(tri, nullptr, colours, 3, Paint{});
     }},
    {"textured",
     [](Painter& p, Device& d) {
         auto image = RampImage(d);
         p.Clear(ColorArgb(255, 30, 30, 30));
         const Rect all{0, 0, 8, 8};
         Quad(p, {2, 2, 30, 30}, kOpaqueWhite, Paint{image.get(), false, BlendMode::SrcOver}, &all);
         Quad(p, {34, 2, 62, 30}, ColorArgb(180, 255, 200, 100), Paint{image.get(), true, BlendMode::SrcOver}, &all);
         p.Save();
         // A turn by 30 degrees and a move to (20, 30). The far corner (24, 24) lands at about
         // (28.8, 62.8), still inside the target.
         p.Concat(Matrix{0.866f, -0.5f, 20, 0.5f, 0.866f, 30, 0, 0, 1});
         const Rect part{1.5f, 1.5f, 6.5f, 6.5f};
         Quad(p, {0, 0, 24, 24}, kOpaqueWhite, Paint{image.get(), false, BlendMode::Plus}, &part);
         p.Restore();
         // The image dies with this lambda, so what is queued has to be drawn while it still
         // exists. The text and mask scenes flush for the same reason.
         p.Flush();
     }},
    {"clip_and_layer",
     [](Painter& p, Device&) {
         p.Clear(kOpaqueBlack);
         p.Save();
         p.ClipRect({6.3f, 5.7f, 50.2f, 58.6f});
         p.SaveLayer(0.6f);
         Quad(p, {0, 0, 40, 40}, 0xFFFF8000u);
         Quad(p, {20, 20, 64, 64}, 0xC00080FFu);
         // Undoes SaveLayer and lays the layer down at 0.6, still clipped; the next Restore drops
         // the clip. The two quads overlap inside the layer, so they blend with each other before
         // the fade.
         p.Restore();
         p.Restore();
         Quad(p, {44, 0, 64, 20}, 0x80FFFFFFu);
     }},
    {"lines",
     [](Painter& p, Device&) {
         p.Clear(kOpaqueBlack);
         for (int i = 0; i < 8; ++i) {
             const float a = i * 0.39f;
             p.DrawLine({32, 32}, {32 + 28 * std::cos(a), 32 + 28 * std::sin(a)}, 0xFFFFFFFFu, BlendMode::SrcOver);
         }
         p.SetMatrix(Matrix::Scale(2.5f, 2.5f));
         // Scaled by 2.5, the line runs from (5, 55) to (55, 60).
         p.DrawLine({2, 22}, {22, 24}, 0xC0FF4040u, BlendMode::Plus);
     }},
    {"edges_on_pixel_centres",
     [](Painter& p, Device&) {
         // Which side owns a centre lying exactly on an edge must agree between the back-ends.
         p.Clear(kOpaqueBlack);
         Quad(p, {0.5f, 0.5f, 60.5f, 10.5f}, 0xFFFFFFFFu);
         Quad(p, {4.5f, 20.5f, 30.5f, 40.5f}, 0xFF00FF00u);
         // Shares the edge x = 30.5 with the green quad, which is the centre of pixel column 30.
         // Being translucent, it would show both a gap and a column drawn twice.
         Quad(p, {30.5f, 20.5f, 50.5f, 40.5f}, 0x80FF0000u);
     }},
    {"text",
     [](Painter& p, Device&) {
         GlyphCache glyphs;
         p.Clear(ColorArgb(255, 30, 60, 120));
         // The stroked run goes first and the plain one covers its middle, leaving a black outline
         // of 2 pixels around white letters.
         glyphs.DrawRun(p, SceneFont(), U"Snap", {3, 26}, GlyphRunStyle{22, 2.0f, 0xFF000000u});
         glyphs.DrawRun(p, SceneFont(), U"Snap", {3, 26}, GlyphRunStyle{22, 0, 0xFFFFFFFFu});
         p.SetMatrix(Matrix::Scale(1.5f, 1.5f));
         glyphs.DrawRun(p, SceneFont(), U"vine", {2, 38}, GlyphRunStyle{14, 0, 0xC0FFE040u});
         p.Flush();
     }},
    {"masks",
     [](Painter& p, Device& d) {
         auto mask = DiscMask(d);
         p.Clear(ColorArgb(255, 0, 60, 0));
         const Rect all{0, 0, 16, 16};
         Quad(p, {4, 4, 20, 20}, 0xFFFFFF00u, Paint{mask.get(), false, BlendMode::SrcOver}, &all);
         Quad(p, {24, 10, 60, 46}, 0x90FF00FFu, Paint{mask.get(), false, BlendMode::SrcOver}, &all);
         // Offsets of 0.5 and 0.25 pixel put the samples between mask texels, unlike the first
         // quad, which shows one texel a pixel.
         Quad(p, {2.5f, 40.25f, 18.5f, 56.25f}, 0xFFFFFFFFu, Paint{mask.get(), true, BlendMode::Plus}, &all);
         p.Flush();
     }},
};

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

std::vector<std::uint8_t> Render(Device& device, const Scene& scene) {
    std::unique_ptr<Surface> surface = device.MakeSurface(kSize, kSize);
    // ASSERT_NE returns without a value, which a function returning a vector cannot do; hence the
    // expectation and the explicit empty result.
    EXPECT_NE(surface, nullptr);
    if (!surface) {
        return {};
    }
    scene.draw(surface->GetPainter(), device);
    return ReadAll(*surface);
}

class CanvasParityTest : public ::testing::TestWithParam<Scene> {};

// The CPU back-end is the reference: its output is kept as PNGs under tests/data/canvas. Set
// VINESNAP_UPDATE_CANVAS_REFERENCES=1 to write them again after an intended change.
TEST_P(CanvasParityTest, CpuMatchesItsReferenceImage) {
    RasterDevice cpu;
    const std::vector<std::uint8_t> pixels = Render(cpu, GetParam());
    const std::string path = std::string(VINESNAP_TEST_DATA_DIR) + "/canvas/" + GetParam().name + ".png";
    // Any value counts, even an empty one. The test then goes on to read the new file back, so an
    // update run also checks encoding and decoding.
    if (std::getenv("VINESNAP_UPDATE_CANVAS_REFERENCES") != nullptr) {
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(PngCodec::Encode(kSize, kSize, pixels.data(), kSize * 4, png, error)) << error;
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before it is read below.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    const std::vector<std::uint8_t> bytes = Testing::ReadFileBytes(path);
    ASSERT_FALSE(bytes.empty()) << "missing reference " << path;
    DecodedImage reference;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(bytes, reference, error)) << error;
    ASSERT_EQ(reference.width, kSize);
    // The PNG stores straight alpha, so a premultiplied value may come back off by one.
    const auto diff = Compare(pixels, reference.pixels, kSize, 1);
    EXPECT_EQ(diff.pixelsOver, 0) << "first at " << diff.firstX << "," << diff.firstY << ", worst " << diff.maxChannel;
}

// The scene on a GPU device against the CPU reference: GL snaps vertices after its own clip-space
// round trip, so a few edge pixels may differ.
void ExpectCloseToTheCpu(Device& device, const Scene& scene) {
    RasterDevice cpu;
    const std::vector<std::uint8_t> expected = Render(cpu, scene);
    const std::vector<std::uint8_t> actual = Render(device, scene);
    // Two limits apply: a pixel counts only if a channel is off by more than 3, and the number
    // that count is held to the allowance for 4096 pixels.
    const auto diff = Compare(expected, actual, kSize, 3);
    EXPECT_LE(diff.pixelsOver, Testing::EdgeTieAllowance(kSize * kSize))
        << diff.pixelsOver << " pixels differ, first at " << diff.firstX << "," << diff.firstY
        << ", worst channel difference " << diff.maxChannel;
}

TEST_P(CanvasParityTest, OpenGlMatchesTheCpuWithinASmallTolerance) {
    Device* gl = Testing::GlDevice();
    ASSERT_NE(gl, nullptr);
    ExpectCloseToTheCpu(*gl, GetParam());
}

TEST_P(CanvasParityTest, VulkanMatchesTheCpuWithinASmallTolerance) {
    Device* vulkan = Testing::VulkanDevice();
    ASSERT_NE(vulkan, nullptr);
    ExpectCloseToTheCpu(*vulkan, GetParam());
    // Matching pixels do not prove valid use of the API, so the validation layer's messages are
    // checked separately.
    EXPECT_EQ(Vinesnap::Testing::LavapipeEnvironment::TakeValidationErrors(), "");
}

class CanvasWindowParityTest : public ::testing::TestWithParam<Scene> {};

// A window's framebuffer shows its bottom row first and reads back flipped; an FBO of our own
// stands in for the window here.
TEST_P(CanvasWindowParityTest, OpenGlWindowFramebufferReadsBackTopRowFirst) {
    auto* gl = dynamic_cast<OpenGlDevice*>(Testing::GlDevice());
    ASSERT_NE(gl, nullptr);
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null data allocates the storage and leaves its contents undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> actual;
    {
        // The block ends the wrapper's life before the framebuffer and texture, which the test
        // made and deletes itself, go away.
        std::unique_ptr<OpenGlSurface> window = gl->WrapFramebuffer(framebuffer, kSize, kSize);
        ASSERT_NE(window, nullptr);
        // A wrapped target offers its pixels neither as an image to draw from nor as a snapshot to
        // hand over; ReadAll still works.
        EXPECT_EQ(window->Content(), nullptr);
        EXPECT_EQ(window->Snapshot(), nullptr);
        GetParam().draw(window->GetPainter(), *gl);
        actual = ReadAll(*window);
    }
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    RasterDevice cpu;
    const auto diff = Compare(Render(cpu, GetParam()), actual, kSize, 3);
    EXPECT_LE(diff.pixelsOver, Testing::EdgeTieAllowance(kSize * kSize))
        << diff.pixelsOver << " pixels differ, first at " << diff.firstX << "," << diff.firstY;
}

// A window's offscreen image is B8G8R8A8 and owned by its device; the canvas draws into it like into
// its own targets and reads it back as RGBA rows.
TEST_P(CanvasWindowParityTest, VulkanWindowImageInBgraReadsBackAsRgba) {
    auto* vulkan = Testing::VulkanDevice();
    ASSERT_NE(vulkan, nullptr);
    std::vector<std::uint8_t> actual;
    {
        const Testing::OwnedImage image(vulkan->Context(), VK_FORMAT_B8G8R8A8_UNORM, kSize, kSize);
        std::unique_ptr<VulkanSurface> window =
            vulkan->WrapImage(image.Handle(), VK_FORMAT_B8G8R8A8_UNORM, kSize, kSize, VK_IMAGE_LAYOUT_UNDEFINED);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Content(), nullptr);
        EXPECT_EQ(window->Snapshot(), nullptr);
        GetParam().draw(window->GetPainter(), *vulkan);
        actual = ReadAll(*window);
        vulkan->SubmitAndWait();
        EXPECT_EQ(window->ExternalLayout(), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL)
            << "the window device finds its image as the canvas's pass leaves it";
        // Done by hand, since at the end of the block the window would go after the last
        // submission rather than before it.
        window.reset();
        vulkan->SubmitAndWait(); // the image goes only after the canvas let go of it
    }
    RasterDevice cpu;
    const auto diff = Compare(Render(cpu, GetParam()), actual, kSize, 3);
    EXPECT_LE(diff.pixelsOver, Testing::EdgeTieAllowance(kSize * kSize))
        << diff.pixelsOver << " pixels differ, first at " << diff.firstX << "," << diff.firstY;
    EXPECT_EQ(Vinesnap::Testing::LavapipeEnvironment::TakeValidationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, CanvasParityTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Scenes, CanvasWindowParityTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vinesnap::Rendering::Canvas
