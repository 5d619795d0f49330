/*
 * Draws text through the canvas text renderer onto a 200 x 200 software surface and judges it by
 * the pixels read back. A drawing test loads a font from the cache, draws a call with it and takes
 * Pixels(), which also clears the surface for the next drawing. InkWhere reduces those pixels to
 * the box of the ones a colour predicate accepts, and the tests compare boxes or single pixels.
 * The backend registered in PlatformServices and the font cache are shared by the whole process,
 * so the fixture sets up and undoes both around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/framework/core/invalid_operation_error.hpp"

#include <cmath>

#include "canvas/canvas_font.hpp"
#include "canvas/canvas_font_cache.hpp"
#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_text_renderer.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas_test_support.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/text.hpp"
#include "support/temporary_content_folder.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

using Framework::Platform::PlatformServices;
using Framework::Visual::FontConfiguration;
using Framework::Visual::FontEffectSettings;
using Framework::Visual::TextDrawCall;

constexpr int kSize = 200;

// Both ends are inclusive: y1 is the last row with ink, so the bottom edge lies at y1 + 1.
struct Ink {
    // Starts inside out, so the first matching pixel sets all four sides through min and max.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < 0; }
};

class CanvasTextRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Framework::Visual::ScreenPresentation::ResetForTesting();
        const std::vector<std::uint8_t> font = Testing::ReadFileBytes(Testing::kTestFontPath);
        // Config names this file without its folder. If the system font cannot be read, an empty
        // file is written here and the trouble shows where the font is loaded.
        content.Write("fonts/test.ttf", std::string(font.begin(), font.end()));
        content.Write("fonts/broken.ttf", "not a font");
        PlatformServices::set_RenderBackend(&backend);
        backend.SetViewport(0, 0, kSize, kSize);
        // Opaque black matches neither White nor Red, so the background never counts as ink.
        backend.SetClearColor(0xFF000000u);
        backend.Clear();
    }
    // Runs before the members are destroyed, so PlatformServices never points at a dead backend.
    // Clearing the cache keeps the next test from getting this test's fonts.
    void TearDown() override {
        PlatformServices::set_RenderBackend(nullptr);
        CanvasFontCache::Clear();
    }

    static FontConfiguration Config(std::optional<FontEffectSettings> effects = std::nullopt) {
        FontConfiguration c;
        c.FontFile = "test.ttf";
        c.Size = 60;
        c.Color = 0xFFFFFFFFu;
        c.Effects = effects;
        return c;
    }

    static TextDrawCall Call(std::u32string text, float x, float y) {
        TextDrawCall call;
        call.lines.push_back({std::move(text), 0});
        call.x = x;
        call.y = y;
        return call;
    }

    // Takes the picture away as well as reading it: a second call without a new drawing returns
    // plain black. A test that needs several looks at one drawing keeps the returned bytes.
    std::vector<std::uint8_t> Pixels() {
        std::vector<std::uint8_t> px(kSize * kSize * 4);
        auto handle = backend.DetachRenderTarget();
        // The cast is to a reference, so a render target of another type throws std::bad_cast
        // instead of giving a null pointer.
        dynamic_cast<CanvasTexture&>(*handle).GetImage()->ReadPixels({0, 0, kSize, kSize}, px.data(), kSize * 4);
        // Puts the viewport back and clears to black, which lets a test compare two drawings made
        // one after the other.
        backend.SetViewport(0, 0, kSize, kSize);
        backend.Clear();
        return px;
    }

    // The box of pixels where the predicate holds.
    template <class Pred> static Ink InkWhere(const std::vector<std::uint8_t>& px, Pred pred) {
        Ink ink;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Four bytes a pixel, rows without padding: pixel (3, 2) starts at (2 * 200 + 3) *
                // 4 = 1612.
                const std::uint8_t* p = &px[(y * kSize + x) * 4];
                if (pred(p)) {
                    ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                    ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
                }
            }
        }
        return ink;
    }
    // The high threshold leaves out the dim, partly covered pixels at the edges of a glyph.
    static bool White(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
    // The limit on green is what tells red from white.
    static bool Red(const std::uint8_t* p) { return p[0] > 200 && p[1] < 60; }

    // The order matters: window keeps a reference to device and is itself handed to backend, so
    // each is made before its user and destroyed after it.
    Vinesnap::Testing::TemporaryContentFolder content;
    RasterDevice device;
    Testing::TestWindow window{device, false};
    CanvasRenderBackend backend{window, nullptr};
};

TEST_F(CanvasTextRendererTest, FontIsSizedSoItsLineHeightIsTheConfiguredSize) {
    CanvasFont& font = CanvasFontCache::Load(Config());
    EXPECT_NEAR(font.FontHeight(), 60.0f, 1e-3f);
    EXPECT_GT(font.BaselineOffset(), 0.0f);
    EXPECT_LT(font.BaselineOffset(), 60.0f);
}

TEST_F(CanvasTextRendererTest, SpaceIsAlwaysDrawableAndMissingCharactersStillMeasure) {
    CanvasFont& font = CanvasFontCache::Load(Config());
    EXPECT_TRUE(font.CanDraw(U' '));
    EXPECT_EQ(font.GetCharWidth(U' '), font.spaceWidth);
    EXPECT_TRUE(font.CanDraw(U'A'));
    // A Chinese character the test font has no glyph for. It cannot be drawn, yet it has a width,
    // so layout still leaves room for it.
    EXPECT_FALSE(font.CanDraw(U'\u4E2D'));
    EXPECT_GT(font.GetCharWidth(U'\u4E2D'), 0.0f);
}

TEST_F(CanvasTextRendererTest, DisposedFontAnswersSafelyAlsoAfterItsConfigurationIsLoadedAgain) {
    CanvasFont& font = CanvasFontCache::Load(Config());
    font.Dispose();
    // The height still answers with the configured 60 after disposal, while glyph queries give
    // false and zero.
    EXPECT_EQ(font.FontHeight(), 60.0f);
    EXPECT_FALSE(font.CanDraw(U'A'));
    EXPECT_EQ(font.GetCharWidth(U'A'), 0.0f);
    CanvasFont& again = CanvasFontCache::Load(Config());
    EXPECT_TRUE(again.IsAlive()); // made again
    // Both references are in use at this point, so the cache must make a second object and not
    // revive or overwrite the first.
    EXPECT_NE(&again, &font);
    EXPECT_EQ(font.FontHeight(), 60.0f); // a text still holding the old font may go on asking
}

// A reset of the cache (a language change, the asset platform going with its device) must not free
// the font under a text that holds it: AddressSanitizer sees any read of it once freed.
TEST_F(CanvasTextRendererTest, TextHoldingAFontAcrossACacheResetLaysOutAndDrawsSafely) {
    Framework::Visual::Text text;
    CanvasFont& first = CanvasFontCache::Load(Config());
    text.InitWithFont(&first);
    text.SetStringandWidth("Snap", -1);
    EXPECT_GT(text.width, 0);

    CanvasFontCache::Clear();
    // Clear disposes the font but keeps the object while its holder count is above zero.
    EXPECT_EQ(first.Holders(), 1) << "kept for the text";
    EXPECT_FALSE(first.IsAlive());
    text.SetStringandWidth("Snap again", -1);
    text.Draw();
    EXPECT_TRUE(InkWhere(Pixels(), White).Empty()) << "a disposed font draws nothing";

    // The text moves to the new font; the old one, held by nobody, goes at the next reset.
    CanvasFont& second = CanvasFontCache::Load(Config());
    // Taking the second font drops the hold on the first, so first must not be read after the next
    // Clear.
    text.InitWithFont(&second);
    EXPECT_EQ(second.Holders(), 1);
    CanvasFontCache::Clear();
    text.SetStringandWidth("Snap", -1);
    text.Dispose();
    // Reading second is still valid because letting go does not free it; the Clear that follows
    // does.
    EXPECT_EQ(second.Holders(), 0) << "a disposed text lets go";
    CanvasFontCache::Clear();
}

TEST_F(CanvasTextRendererTest, ConfigurationsDifferingInAnEffectColourGetTwoFonts) {
    FontEffectSettings a = FontEffectSettings::CreateStrokeAndShadow(1, 2, 3);
    FontEffectSettings b = a;
    // The two settings differ in the shadow colour alone, so the cache has to tell fonts apart by
    // colour too.
    b.shadowColor = 0xFF0000FFu;
    EXPECT_NE(&CanvasFontCache::Load(Config(a)), &CanvasFontCache::Load(Config(b)));
    EXPECT_EQ(&CanvasFontCache::Load(Config(a)), &CanvasFontCache::Load(Config(a)));
    EXPECT_EQ(CanvasFontCache::Describe(std::nullopt), "none");
    // 4278190080 is 0xFF000000 in decimal, opaque black, for the stroke and the shadow alike.
    EXPECT_EQ(CanvasFontCache::Describe(a), "True:1:4278190080:True:2:3:4278190080");
}

TEST_F(CanvasTextRendererTest, MissingOrUnreadableFontFilesFailWithTheirPath) {
    EXPECT_THROW(CanvasFontCache::GetTypeface("fonts/none.ttf"), std::runtime_error);
    try {
        CanvasFontCache::GetTypeface("fonts/broken.ttf");
        FAIL();
    } catch (const Framework::Core::InvalidOperationError& e) {
        // Just the start is compared, since the rest of the message is FreeType's own wording.
        EXPECT_THAT(e.what(), ::testing::StartsWith("The canvas could not decode font 'fonts/broken.ttf': FreeType "))
            << "FreeType's reason follows the file";
    }
}

TEST_F(CanvasTextRendererTest, LineSitsOnTheBaselineBelowTheBlockTop) {
    CanvasFont& font = CanvasFontCache::Load(Config());
    CanvasTextRenderer::Draw(Call(U"HH", 20, 30), font);
    const Ink ink = InkWhere(Pixels(), White);
    ASSERT_FALSE(ink.Empty());
    // The flat bottom of the letters ends on the baseline, within the pixel it falls in.
    const float baseline = 30 + font.BaselineOffset();
    // With a baseline at 75.3, for example, y1 + 1 may be 75 or 76, depending on whether the
    // partly covered last row is bright enough to count as white.
    EXPECT_LE(ink.y1 + 1, std::ceil(baseline));
    EXPECT_GE(ink.y1 + 1, std::floor(baseline));
}

TEST_F(CanvasTextRendererTest, ShadowIsTheSameShapeDrawnAtTheOffset) {
    FontEffectSettings shadow;
    shadow.shadow = true;
    shadow.shadowOffsetX = 9;
    shadow.shadowOffsetY = 6;
    shadow.shadowColor = 0xFF0000FFu; // red, red lowest
    CanvasFont& font = CanvasFontCache::Load(Config(shadow));
    CanvasTextRenderer::Draw(Call(U"I", 40, 30), font);
    const auto px = Pixels();
    const Ink text = InkWhere(px, White);
    const Ink red = InkWhere(px, Red);
    ASSERT_FALSE(text.Empty());
    ASSERT_FALSE(red.Empty());
    // Right and bottom edges are compared because the shadow sticks out on those sides, where the
    // white text cannot cover it.
    EXPECT_EQ(red.x1 - text.x1, 9);
    EXPECT_EQ(red.y1 - text.y1, 6);
}

TEST_F(CanvasTextRendererTest, StrokeSurroundsTheTextByHalfItsWidth) {
    FontEffectSettings stroke;
    stroke.stroke = true;
    stroke.strokeWidth = 2; // drawn 6 wide: 3 on each side
    stroke.strokeColor = 0xFF0000FFu;
    CanvasFont& font = CanvasFontCache::Load(Config(stroke));
    CanvasTextRenderer::Draw(Call(U"I", 40, 30), font);
    const auto px = Pixels();
    const Ink text = InkWhere(px, White);
    // Takes in fill and stroke together, down to about half coverage. The background is opaque as
    // well, so it is the colour test that excludes it.
    const Ink all = InkWhere(px, [](const std::uint8_t* p) { return p[3] > 0 && (p[0] > 128 || p[1] > 128); });
    EXPECT_NEAR(text.x0 - all.x0, 3, 1);
    EXPECT_NEAR(all.x1 - text.x1, 3, 1);
    EXPECT_NEAR(all.y1 - text.y1, 3, 1);
}

TEST_F(CanvasTextRendererTest, FadingStrokedTextFadesThroughOneLayer) {
    FontEffectSettings stroke;
    stroke.stroke = true;
    stroke.strokeWidth = 2;
    stroke.strokeColor = 0xFF0000FFu;
    CanvasFont& font = CanvasFontCache::Load(Config(stroke));
    TextDrawCall call = Call(U"I", 40, 30);
    call.elementColor.a = 0.5f;
    CanvasTextRenderer::Draw(call, font);
    const auto px = Pixels();
    // White at half opacity over black comes to about 128, which White would reject. The red
    // stroke has no green, so this box holds the fill alone.
    const Ink text = InkWhere(px, [](const std::uint8_t* p) { return p[1] > 100; });
    ASSERT_FALSE(text.Empty());
    // The middle of the box falls inside the stem of the I, away from blended edges.
    const std::uint8_t* centre = &px[(((text.y0 + text.y1) / 2) * kSize + (text.x0 + text.x1) / 2) * 4];
    // The white fill covers the red stroke inside the layer: no red shows through the fade.
    EXPECT_NEAR(centre[0], centre[1], 2);
    // Fading fill and stroke one by one would give the same green but a red of about 191: half of
    // 255 from the fill plus half of the 128 left by the stroke. Equal channels rule that out.
    EXPECT_NEAR(centre[1], 128, 2);
}

TEST_F(CanvasTextRendererTest, EffectsWithNeitherFlagDrawPlainTextFadedInItsColour) {
    CanvasFont& font = CanvasFontCache::Load(Config(FontEffectSettings{}));
    EXPECT_FALSE(font.HasEffects());
    TextDrawCall call = Call(U"I", 40, 30);
    call.currentColor.a = 0.5f;
    // An equal count afterwards shows that Draw restores each state it saves on the target.
    const int saves = backend.Target().SaveCount();
    CanvasTextRenderer::Draw(call, font);
    EXPECT_EQ(backend.Target().SaveCount(), saves);
    const auto px = Pixels();
    const Ink text = InkWhere(px, [](const std::uint8_t* p) { return p[1] > 100; });
    ASSERT_FALSE(text.Empty());
    const std::uint8_t* centre = &px[(((text.y0 + text.y1) / 2) * kSize + (text.x0 + text.x1) / 2) * 4];
    EXPECT_NEAR(centre[1], 127, 2);
}

TEST_F(CanvasTextRendererTest, ScaleOfZeroDrawsAtScaleOne) {
    CanvasFont& font = CanvasFontCache::Load(Config());
    CanvasTextRenderer::Draw(Call(U"Hi", 20, 30), font);
    const auto one = Pixels();
    TextDrawCall call = Call(U"Hi", 20, 30);
    call.scale = 0;
    CanvasTextRenderer::Draw(call, font);
    // Compares the whole surface byte for byte, so even a slight change of scale or position
    // fails.
    EXPECT_EQ(Pixels(), one);
}

TEST_F(CanvasTextRendererTest, MarqueeLinesStartAtTheClipLeftMinusTheScroll) {
    CanvasFont& font = CanvasFontCache::Load(Config());
    TextDrawCall call = Call(U"I", 0, 30);
    call.lines[0].width = 20;
    call.blockWidth = 180;
    call.alignment = 2; // ignored while clipping
    CanvasTextRenderer::Draw(call, font);
    const Ink centred = InkWhere(Pixels(), White);
    call.alignment = 0;
    CanvasTextRenderer::Draw(call, font);
    const Ink left = InkWhere(Pixels(), White);
    EXPECT_EQ(centred.x0 - left.x0, 80);
    call.clip = true;
    call.alignment = 2;
    call.clipX = 50;
    call.clipWidth = 100;
    call.clipHeight = 100;
    call.scrollOffset = -10;
    CanvasTextRenderer::Draw(call, font);
    const Ink marquee = InkWhere(Pixels(), White);
    // The line starts at 50 - (-10) = 60, inside the clip from 50 to 150. Had centring still
    // applied, it would have been moved further right.
    EXPECT_EQ(marquee.x0 - left.x0, 60);
}

TEST(CanvasTextRendererModulateTest, TintScalesColourAndOpacityScalesAlpha) {
    // Colour and tint carry red in the lowest byte, whereas the expected CanvasColor carries it in
    // byte 2.
    struct Case {
        std::uint32_t colour, tint;
        float opacity;
        CanvasColor expected;
    };
    // In the third case each channel is 255 * 128 / 255 = 128 (0x80) and alpha is 255 * 0.5 =
    // 127.5, cut to 0x7F. In the last, 128 * 2 = 256 is held at 255.
    const Case cases[] = {
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f, 0xFFFFFFFFu},
        {0xFF0080FFu, 0x00FFFFFFu, 1.0f, 0xFFFF8000u}, // red lowest in, red in byte 2 out; tint alpha unused
        {0xFFFFFFFFu, 0xFF808080u, 0.5f, 0x7F808080u},
        {0x80FFFFFFu, 0xFFFFFFFFu, 2.0f, 0xFFFFFFFFu}, // clamped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanvasTextRenderer::Modulate(c.colour, c.tint, c.opacity), c.expected) << std::hex << c.colour;
    }
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
