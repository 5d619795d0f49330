/*
 * Checks how text is wrapped, measured, cut and drawn, with three kinds of font: a headless one
 * that is 6 wide for every character, a bitmap font over texture quads, and a recording platform
 * font. Setting the string and width does the layout: it fills the formatted lines and, for quad
 * fonts, the drawers. Draw then uses that result, or hands the lines of a platform font over in
 * one call. Alignment, scale and height limit are therefore set before the string. Textures and
 * fonts come from static sources, which the fixture removes again.
 */
#include "core/framework/visual/text.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/headless_font.hpp"
#include "core/framework/visual/font.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Framework::Platform::HeadlessFont;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

FakeQuad Quad(float x, float y, float w, float h) {
    return FakeQuad{Rectangle(x, y, w, h), Vector(0, 0), std::nullopt};
}

// A platform font with a fixed advance per character that records what it is asked to draw.
class RecordingPlatformFont : public FontGeneric {
public:
    // The advance is 10 for any character but the space, which uses the font's own field. A font
    // that is no longer alive measures 0, which the test of the disposed font relies on.
    float GetCharWidth(char32_t ch) const override { return alive ? (ch == U' ' ? spaceWidth : 10) : 0; }
    float FontHeight() const override { return 20; }
    bool CanDraw(char32_t) const override { return alive; }
    bool IsAlive() const override { return alive; }
    void DrawTextBlock(const TextDrawCall& call) override { calls.push_back(call); }

    bool alive = true;
    std::vector<TextDrawCall> calls;
};

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The quad is 6 x 10, the size from which the expected positions and heights of the
        // headless texts follow.
        assets.AddImage("images/hud_ui", 64, 64, {Quad(0, 0, 6, 10)});
        hud = assets.LoadTexture("images/hud_ui");
        // The lambda reads the pointer at each request, so a test that frees or reloads the
        // texture changes what the source returns from then on.
        Image::SetTextureSource(
            [this](std::string_view name) -> Texture2D* { return name == "hud_ui" ? hud.get() : nullptr; });
    }
    void TearDown() override {
        // The installed sources are static and capture this fixture; left in place, they would
        // point to a destroyed object when the next test asks for a texture or font.
        Image::SetTextureSource(nullptr);
        Text::SetFontSource(nullptr);
    }

    // A negative width asks for the natural width of the string. The font is kept by pointer, so
    // it has to outlive the text.
    static std::unique_ptr<Text> MakeText(FontGeneric& font, std::u32string_view string, float width) {
        auto text = std::make_unique<Text>();
        text->InitWithFont(&font);
        text->SetStringandWidth(string, width);
        return text;
    }

    // Copies just the strings out of the formatted lines, so a test can compare a whole layout in
    // one check.
    static std::vector<std::u32string> Lines(const Text& text) {
        std::vector<std::u32string> lines;
        for (const FormattedString& line : text.formattedStrings) {
            lines.push_back(line.text);
        }
        return lines;
    }

    FakeAssetPlatform assets;
    std::unique_ptr<Texture2D> hud;
    HeadlessFont headless;
};

struct WrapCase {
    const char* name;
    std::u32string text;
    float width;
    bool wrapInsideWords;
    std::vector<std::u32string> lines;
};

// Joins the fixture, with its textures and headless font, to the parameter interface, so each wrap
// case gets a fresh setup.
class TextWrapTest : public TextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TextWrapTest, WrapsIntoTheExpectedLines) {
    const WrapCase& c = GetParam();
    Text text;
    text.InitWithFont(&headless);
    // Set before the string, since the next call does the wrapping.
    text.wrapInsideWords = c.wrapInsideWords;
    text.SetStringandWidth(c.text, c.width);
    EXPECT_EQ(Lines(text), c.lines);
}

// A width of 30 holds five characters: "abc def" needs 42 and breaks at the space. A star takes no
// width, so "a*b" fills exactly 12 and stays together. The case names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(HeadlessMetrics, TextWrapTest,
                         ::testing::Values(
                             // Every character is 6 wide.
                             WrapCase{"SpaceAtTheBreakIsDropped", U"abc def", 30, false, {U"abc", U"def"}},
                             WrapCase{"StarIsAnInvisibleBreak", U"a*b*c", 12, false, {U"a*b", U"c"}},
                             WrapCase{"LineFeedEndsALineThatWouldFit", U"ab\ncd", 1000, false, {U"ab", U"cd"}},
                             WrapCase{"TrailingLineFeedAddsNoLine", U"ab\n", 1000, false, {U"ab"}},
                             WrapCase{"TwoLineFeedsLeaveAnEmptyLine", U"ab\n\ncd", 1000, false, {U"ab", U"", U"cd"}},
                             WrapCase{"LongWordOverflowsOnItsOwnLine", U"abcdefgh ij", 30, false, {U"abcdefgh", U"ij"}},
                             WrapCase{"LongWordIsCutWhereItOverflows", U"abcdefgh", 30, true, {U"abcde", U"fgh"}},
                             WrapCase{"CharacterWiderThanTheLineStandsAlone", U"ab", 4, true, {U"a", U"b"}},
                             WrapCase{"TrailingSpaceStaysOnTheLastLine", U"abc ", 1000, false, {U"abc "}},
                             WrapCase{"TrailingStarKeepsTheLastLine", U"ab cd*", 18, false, {U"ab", U"cd*"}},
                             WrapCase{"EmptyStringHasNoLines", U"", 100, false, {}}),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(TextTest, NaturalWidthKeepsTheStringOnOneLine) {
    auto text = MakeText(headless, U"hello world", -1);
    // Eleven characters make 66, and the wrap width gets 0.1 on top so that rounding cannot push
    // the last character to a new line; the integer width drops it again.
    EXPECT_FLOAT_EQ(text->wrapWidth, 66.1f);
    EXPECT_EQ(text->width, 66);
    EXPECT_EQ(text->formattedStrings.size(), 1u);
    EXPECT_FLOAT_EQ(text->formattedStrings[0].width, 66);
}

TEST_F(TextTest, HeightCountsLinesAndAnEmptyTextIsOneLineHigh) {
    EXPECT_EQ(MakeText(headless, U"abc def", 30)->height, 20);
    EXPECT_EQ(MakeText(headless, U"", 30)->height, 10);
    // These fields belong to the fixture's font, which is made anew for each test, so the change
    // does not spread.
    headless.lineOffset = 4;
    headless.extraHeight = 3;
    // (10 + 4) x 3 - 4 + 3
    EXPECT_EQ(MakeText(headless, U"a\nb\nc", 30)->height, 41);
}

TEST_F(TextTest, BitmapLinesAreAlignedInTheWrapWidth) {
    struct Case {
        int alignment;
        float firstX;
    };
    // "abc" is 18 wide in a 60 wide text.
    for (const Case c : {Case{TextAlignLeft, 0}, Case{TextAlignCenter, 21}, Case{TextAlignRight, 42}, Case{0, 42}}) {
        // The spare width is 60 - 18 = 42: none of it goes before the line on the left, half when
        // centred and all of it on the right. The last case shows that an alignment of 0 is laid
        // out like the right one.
        Text text;
        text.InitWithFont(&headless);
        text.alignment = c.alignment;
        text.SetStringandWidth(U"abc", 60);
        ASSERT_EQ(text.drawers.size(), 1u);
        ASSERT_EQ(text.drawnQuadCount, 3);
        EXPECT_FLOAT_EQ(text.drawers[0]->vertices[0].tlX, c.firstX) << "alignment " << c.alignment;
        // The third character stands two advances of 6 after the first, whatever the alignment.
        EXPECT_FLOAT_EQ(text.drawers[0]->vertices[2].tlX, c.firstX + 12) << "alignment " << c.alignment;
    }
}

TEST_F(TextTest, SeparatorsTakeNoQuadsAndLinesStepDown) {
    auto text = MakeText(headless, U"a*b c\nd", 100);
    ASSERT_EQ(text->drawnQuadCount, 4);
    const auto& v = text->drawers[0]->vertices;
    // "a*b c": the star has no room, the space advances.
    EXPECT_FLOAT_EQ(v[0].tlX, 0);
    EXPECT_FLOAT_EQ(v[1].tlX, 6);
    // "a" and "b" take 12, the star nothing and the space 6, so "c" starts at 18 although it is
    // only the third quad.
    EXPECT_FLOAT_EQ(v[2].tlX, 18);
    EXPECT_FLOAT_EQ(v[3].tlX, 0);
    EXPECT_FLOAT_EQ(v[3].tlY, 10);
}

TEST_F(TextTest, HeightLimitShowsWholeLinesAndEndsTheLastWithDots) {
    Text text;
    text.InitWithFont(&headless);
    // 25 holds two lines of 10 and not a third, so the layout keeps three lines while only two are
    // drawn.
    text.maxHeight = 25;
    text.SetStringandWidth(U"aaa bbb ccc", 18);
    ASSERT_EQ(text.formattedStrings.size(), 3u);
    // The height is the limit itself and not the 20 that the two visible lines need.
    EXPECT_EQ(text.height, 25);
    // "aaa", then "bb" and three dots in place of the last "b" (no room after it).
    ASSERT_EQ(text.drawnQuadCount, 8);
    const auto& v = text.drawers[0]->vertices;
    // Quads 0 to 2 are the first line, 3 and 4 the "bb", and 5 to 7 the dots at 12, 18 and 24. The
    // dots may reach past the wrap width of 18.
    EXPECT_FLOAT_EQ(v[4].tlX, 6);
    EXPECT_FLOAT_EQ(v[5].tlX, 12);
    EXPECT_FLOAT_EQ(v[7].tlX, 24);
    EXPECT_FLOAT_EQ(v[7].tlY, 10);
}

TEST_F(TextTest, DotsFollowTheLastCharacterWhenThereIsRoom) {
    Text text;
    text.InitWithFont(&headless);
    text.maxHeight = 10;
    text.SetStringandWidth(U"ab\ncd", 100);
    // The line is 12 wide in 100, so both letters stay and the dots are added: 2 + 3 quads.
    ASSERT_EQ(text.drawnQuadCount, 5);
    EXPECT_FLOAT_EQ(text.drawers[0]->vertices[2].tlX, 12);
    EXPECT_EQ(text.height, 10);
}

TEST_F(TextTest, DrawingPlacesTheQuadsAtTheDrawPosition) {
    RecordingRenderBackend backend;
    auto text = MakeText(headless, U"ab", -1);
    text->x = 100;
    text->y = 50;
    text->Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& draw = backend.draws[0];
    EXPECT_EQ(draw.texture, hud.get());
    EXPECT_EQ(draw.indices.size(), 12u);
    EXPECT_FLOAT_EQ(draw.vertices[0].x, 100);
    EXPECT_FLOAT_EQ(draw.vertices[0].y, 50);
    // Each quad has four vertices, so vertex 4 is the first of the second character, one advance
    // of 6 further on.
    EXPECT_FLOAT_EQ(draw.vertices[4].x, 106);
}

TEST_F(TextTest, HeadlessTextWithoutItsGlyphTextureLaysOutAndDrawsNothing) {
    Vinesnap::Testing::LogCapture logs;
    Image::SetTextureSource(nullptr);
    HeadlessFont bare;
    auto text = MakeText(bare, U"abc def", 30);
    EXPECT_EQ(text->formattedStrings.size(), 2u);
    // The lines and the height come from the font's own metrics, so a layout can be checked
    // without any texture.
    EXPECT_EQ(text->height, 20);
    EXPECT_EQ(text->drawnQuadCount, 0);
    MakeText(bare, U"again", 30);
    // The second text meets the same missing texture, but the font has already reported it.
    EXPECT_EQ(logs.Count("GlyphTextureMissing"), 1u);
}

TEST_F(TextTest, HeadlessTextsFollowTheGlyphTextureWhenItIsFreedAndLoadedAgain) {
    RecordingRenderBackend backend;
    Vinesnap::Testing::LogCapture logs;
    auto before = MakeText(headless, U"ab", -1);

    // The resource manager frees "hud_ui": the font still lives, the texture it drew with does not.
    hud.reset();
    // The text still has its laid out quads. Drawing has to ask for the texture again, because a
    // pointer kept from the layout would refer to a destroyed object.
    before->Draw();
    EXPECT_TRUE(backend.draws.empty()) << "nothing is drawn with a texture that is gone";
    EXPECT_EQ(MakeText(headless, U"cd", -1)->drawnQuadCount, 0);

    // Loaded again, with a taller quad 0: new layouts and earlier texts both use the new texture.
    assets.AddImage("images/hud_ui", 64, 64, {Quad(0, 0, 6, 12)});
    hud = assets.LoadTexture("images/hud_ui");
    auto after = MakeText(headless, U"ab", -1);
    ASSERT_EQ(after->drawnQuadCount, 2);
    // The lower edge at 12 instead of 10 proves that the new layout took its quad from the
    // reloaded texture.
    EXPECT_FLOAT_EQ(after->drawers[0]->vertices[0].blY, 12);
    // The earlier text is drawn again without a new layout, so finding the texture at draw time is
    // enough to bring it back.
    before->Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].texture, hud.get());
    EXPECT_EQ(logs.Count("GlyphTextureMissing"), 1u);
}

TEST_F(TextTest, BitmapFontMeasuresByQuadWidthAndSkipsTheLastCharOffset) {
    assets.AddImage("images/font", 128, 32, {Quad(0, 0, 8, 16), Quad(8, 0, 12, 16), Quad(20, 0, 4, 16)});
    auto texture = assets.LoadTexture("images/font");
    Font font;
    // Characters and quads are matched by position: "a" gets the first quad, 8 wide, "b" the
    // second, 12 wide, and the dot the third, 4 wide.
    font.InitWithVariableSizeCharscharMapFileKerning(U"ab.", texture.get());
    font.SetCharOffsetLineOffsetSpaceWidth(2, 3, 5);
    EXPECT_FLOAT_EQ(font.height, 16);
    EXPECT_FLOAT_EQ(font.GetCharWidth(U'b'), 12);
    EXPECT_FLOAT_EQ(font.GetCharWidth(U' '), 5);
    EXPECT_FLOAT_EQ(font.GetCharWidth(U'*'), 0);
    // A character missing from the map measures 0, the same as the star, and does not throw.
    EXPECT_FLOAT_EQ(font.GetCharWidth(U'z'), 0);
    // 8 + 2 + 12: the character offset stands between characters, so the last one has none after
    // it.
    EXPECT_FLOAT_EQ(font.StringWidth(U"ab"), 22);

    // "ab ab": a(8+2) b(12+2) space(5+2) a(8+2) and the last b(12) without offset: 53 in all.
    Text text;
    text.InitWithFont(&font);
    // One unit less than the line needs forces the break; the exact width of 53 must still fit, so
    // the limit is inclusive.
    text.SetStringandWidth(U"ab ab", 52);
    EXPECT_EQ(text.formattedStrings.size(), 2u);
    text.SetStringandWidth(U"ab ab", 53);
    ASSERT_EQ(text.formattedStrings.size(), 1u);
    ASSERT_EQ(text.drawnQuadCount, 4);
    // The second "a" starts after a(10), b(14) and the space(7), which is 31. The space moves the
    // position on without taking a quad.
    EXPECT_FLOAT_EQ(text.drawers[0]->vertices[2].tlX, 31);
    EXPECT_EQ(text.height, 16); // one line: the font height alone
    font.Dispose();
}

TEST_F(TextTest, FontsDisposedUnderALaidOutTextLeaveItDrawingNothing) {
    RecordingRenderBackend backend;
    assets.AddImage("images/font", 64, 32, {Quad(0, 0, 8, 16)});
    auto texture = assets.LoadTexture("images/font");
    Font bitmap;
    bitmap.InitWithVariableSizeCharscharMapFileKerning(U"a", texture.get());
    auto bitmapText = MakeText(bitmap, U"aa", -1);
    HeadlessFont glyphs;
    auto headlessText = MakeText(glyphs, U"aa", -1);
    // Both texts are known to have quads here, so an empty draw list later comes from the disposal
    // and not from an empty layout.
    ASSERT_EQ(bitmapText->drawnQuadCount, 2);
    ASSERT_EQ(headlessText->drawnQuadCount, 2);

    bitmap.Dispose();
    bitmapText->Draw();
    EXPECT_TRUE(backend.draws.empty());
    glyphs.Dispose();
    headlessText->Draw();
    // The one draw recorded is the headless text; the disposed bitmap font has added nothing.
    EXPECT_EQ(backend.draws.size(), 1u) << "the headless font has nothing of its own to release";
}

TEST_F(TextTest, BitmapFontOffsetsShrinkOnAHighResolutionTexture) {
    assets.AddImage("images/font_hd", 64, 64, {Quad(0, 0, 10, 30)});
    auto texture = assets.LoadTexture("images/font_hd");
    // Marks the texture as high resolution before the font is made on it. The offsets are then
    // divided by 1.5, so 3, 6 and 9 become 2, 4 and 6.
    texture->scaled = true;
    Font font;
    font.InitWithVariableSizeCharscharMapFileKerning(U"a", texture.get());
    font.SetCharOffsetLineOffsetSpaceWidth(3, 6, 9);
    EXPECT_TRUE(font.hiRes);
    EXPECT_FLOAT_EQ(font.charOffset, 2);
    EXPECT_FLOAT_EQ(font.lineOffset, 4);
    EXPECT_FLOAT_EQ(font.spaceWidth, 6);
    font.Dispose();

    assets.AddImage("images/no_quads", 64, 64);
    auto bare = assets.LoadTexture("images/no_quads");
    Font broken;
    // The map names one character but the texture has no quad for it, and the font refuses this at
    // setup instead of failing later during a layout.
    EXPECT_THROW(broken.InitWithVariableSizeCharscharMapFileKerning(U"a", bare.get()), std::out_of_range);
}

TEST_F(TextTest, PlatformTextIsSizedByScaleAndLineSpacing) {
    RecordingPlatformFont font;
    font.lineOffset = 4;
    font.extraHeight = 2;
    Text text;
    text.InitWithFont(&font);
    text.scale = 0.5f;
    text.lineSpacing = 2;
    text.SetStringandWidth(U"ab cd", 15);
    ASSERT_EQ(text.formattedStrings.size(), 2u); // the limit is 15 / 0.5 = 30 unscaled units
    // A platform font draws its own lines, so the text builds no quads for it.
    EXPECT_TRUE(text.drawers.empty());
    // Line advance offset: (20 + 4) x 0.5 x 2 - 20 x 0.5 = 14; (10 + 14) x 2 - 14 + 2 = 36.
    EXPECT_FLOAT_EQ(text.LineAdvanceOffset(), 14);
    EXPECT_EQ(text.height, 36);
    // Changing the limit has no effect on the finished layout until the string is set again; the
    // height of 36 is then cut to 30.
    text.maxHeight = 30;
    text.SetStringandWidth(U"ab cd", 15);
    EXPECT_EQ(text.height, 30);
}

TEST_F(TextTest, PlatformTextHandsOneDrawCallToALiveFont) {
    RecordingRenderBackend backend;
    RecordingPlatformFont font;
    BaseElement parent;
    parent.width = 300;
    parent.x = 40;
    auto owned = std::make_unique<Text>();
    // The reference stays usable after ownership moves to the parent, which keeps the same object.
    Text& text = *owned;
    text.InitWithFont(&font);
    text.parentAnchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;
    text.alignment = TextAlignRight;
    text.textColor = RGBAColor(1, 0, 0, 1);
    text.SetStringandWidth(U"hello", 200);
    parent.AddChild(std::move(owned));
    // The colour current at the time of drawing must reach the font: an alpha byte of 0x80 is 128
    // / 255, about 0.5.
    Renderer::SetColor(0x80FFFFFFu);
    parent.Draw();
    ASSERT_EQ(font.calls.size(), 1u);
    const TextDrawCall& call = font.calls[0];
    EXPECT_EQ(call.lines.size(), 1u);
    EXPECT_FLOAT_EQ(call.x, 40);
    EXPECT_FLOAT_EQ(call.blockWidth, 200);
    EXPECT_EQ(call.alignment, TextAlignRight);
    // The padding is 60: 40 + 60 = 100 on the left, and 300 - 2 x 60 = 180 of width remains.
    EXPECT_FLOAT_EQ(call.clipX, 100);     // the parent's draw x + the padding
    EXPECT_FLOAT_EQ(call.clipWidth, 180); // the parent's width - 2 x the padding
    EXPECT_FLOAT_EQ(call.clipHeight, 20);
    EXPECT_FALSE(call.clip);
    EXPECT_TRUE(call.overrideColor);
    EXPECT_FLOAT_EQ(call.overrideTextColor.r, 1);
    EXPECT_NEAR(call.currentColor.a, 0.5f, 0.01f);

    // "one" takes 30 and fits in 35, while the whole string does not, so a second line appears and
    // must replace the earlier layout in the next call.
    text.SetStringandWidth(U"one two", 35);
    parent.Draw();
    ASSERT_EQ(font.calls.size(), 2u);
    ASSERT_EQ(font.calls[1].lines.size(), 2u) << "a new layout reaches the next draw";
    EXPECT_EQ(font.calls[1].lines[1].text, U"two");

    // The text keeps its font pointer, so it has to ask whether the font is alive at each draw;
    // the count of calls stays at 2.
    font.alive = false;
    parent.Draw();
    EXPECT_EQ(font.calls.size(), 2u);
}

TEST_F(TextTest, MarqueeRestsScrollsToTheOverflowAndBack) {
    RecordingPlatformFont font; // 30 characters of 10: a line 300 wide
    Text text;
    text.InitWithFont(&font);
    text.pingPongEnabled = true;
    text.pingPongClipWidth = 200;
    text.SetStringandWidth(std::u32string(30, U'x'), -1);
    // The overflow is the line width less the clip width, 300 - 200, and is as far as the text
    // travels.
    ASSERT_FLOAT_EQ(text.GetPingPongOverflow(), 100);
    const auto run = [&](float seconds) {
        // Turns seconds into steps of 0.125 s; adding 0.5 rounds to the nearest whole step. These
        // steps are exact in binary, so offsets can be compared without drift.
        for (int i = 0; i < static_cast<int>(seconds * 8 + 0.5f); ++i) {
            text.Update(0.125f);
        }
    };
    run(2.5f);
    EXPECT_FLOAT_EQ(text.pingPongOffset, 0);
    // The first rest is over but nothing has moved yet; the movement begins with the next step.
    EXPECT_TRUE(text.pingPongStarted);
    run(0.5f);
    // 40 units in half a second is a speed of 80 per second, so the remaining 60 take the next
    // 0.75 s and the way back 1.25 s.
    EXPECT_FLOAT_EQ(text.pingPongOffset, 40);
    run(0.75f);
    EXPECT_FLOAT_EQ(text.pingPongOffset, 100);
    EXPECT_EQ(text.pingPongDirection, -1);
    run(2.5f); // the rest at the end
    EXPECT_FLOAT_EQ(text.pingPongOffset, 100);
    run(1.25f);
    EXPECT_FLOAT_EQ(text.pingPongOffset, 0);
    EXPECT_EQ(text.pingPongDirection, 1);

    Text fits;
    fits.InitWithFont(&font);
    fits.pingPongEnabled = true;
    fits.pingPongClipWidth = 200;
    // Five characters are 50 wide in a clip of 200. Without an overflow the marquee never starts,
    // even after ten seconds.
    fits.SetStringandWidth(U"short", -1);
    for (int i = 0; i < 100; ++i) {
        fits.Update(0.1f);
    }
    EXPECT_FLOAT_EQ(fits.pingPongOffset, 0);
    EXPECT_FALSE(fits.pingPongStarted);
}

TEST_F(TextTest, ADisposedPlatformFontMeasuresNothing) {
    RecordingPlatformFont font;
    font.alive = false;
    auto text = MakeText(font, U"abc", -1);
    // The characters measure 0, so only the margin of 0.1 that is added to a natural width
    // remains.
    EXPECT_FLOAT_EQ(text->wrapWidth, 0.1f);
}

// A damaged locale can hold a megabyte where a word belongs: no screen shows that much, and laying
// it out (and drawing it every frame) must not stall the game.
TEST_F(TextTest, TextsLongerThanAnyScreenAreCutWithOneWarningForTheRun) {
    // The warning is given once per run and remembered statically, so an earlier test could have
    // used it up.
    Text::ResetCutWarningForTesting();
    Vinesnap::Testing::LogCapture logs;
    // 1 << 20 is 1,048,576 characters without a break, which tests the bound on a single line. The
    // repeated "abc " below, 1,040,000 characters, tests the bound on the number of lines.
    const std::u32string word(1 << 20, U'x');
    std::u32string words;
    for (int i = 0; i < 260000; ++i) {
        words += U"abc ";
    }

    RecordingPlatformFont platform;
    auto oneWord = MakeText(platform, word, -1);
    auto manyWords = MakeText(headless, words, 120);

    EXPECT_EQ(oneWord->text.size(), Text::MaxCharacters);
    ASSERT_EQ(oneWord->formattedStrings.size(), 1u);
    EXPECT_EQ(oneWord->formattedStrings[0].text.size(), Text::MaxLineCharacters);
    EXPECT_FLOAT_EQ(oneWord->formattedStrings[0].width, 10.0f * Text::MaxLineCharacters);
    EXPECT_FLOAT_EQ(oneWord->wrapWidth, 10.0f * Text::MaxLineCharacters + 0.1f) << "the width of what is shown";
    EXPECT_EQ(manyWords->text.size(), Text::MaxCharacters);
    EXPECT_EQ(manyWords->formattedStrings.size(), Text::MaxLines) << "five words a line, cut at the last line";
    // 120 holds 20 characters. Five words with their spaces between are 19, and a sixth would need
    // 23; the space at the break is dropped.
    EXPECT_EQ(Lines(*manyWords).back(), U"abc abc abc abc abc");
    const auto cuts = logs.WithName("TextCut");
    // Both texts were cut, yet there is one warning, and its beginning shows the first 40
    // characters of the text that was cut first.
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
    EXPECT_EQ(cuts[0].Field("Limit"), std::to_string(Text::MaxCharacters));
    EXPECT_EQ(cuts[0].Field("Beginning"), std::string(40, 'x'));

    std::u32string longest;
    for (int line = 0; line < 3; ++line) {
        // Each line has exactly the permitted length, so nothing may be cut: the bound itself is
        // still allowed.
        longest += std::u32string(Text::MaxLineCharacters, U'y') + U'\n';
    }
    auto justFits = MakeText(headless, longest, -1);
    ASSERT_EQ(justFits->formattedStrings.size(), 3u);
    EXPECT_EQ(justFits->formattedStrings[2].text.size(), Text::MaxLineCharacters);
    // The size includes the three line feeds, which count as 6 wide here like other characters.
    // The result is far wider than the longest line, so no line wraps.
    EXPECT_FLOAT_EQ(justFits->wrapWidth, 6.0f * static_cast<float>(longest.size()) + 0.1f)
        << "the natural width of a text within the bounds is that of the whole string";
}

TEST_F(TextTest, ManyShortLinesAreCutAtTheLineBound) {
    std::u32string lines;
    for (std::size_t i = 0; i < Text::MaxLines + 1; ++i) {
        lines += U"a\n";
    }
    // These characters come after the last permitted line, so finding "a" at the end shows that
    // the surplus is dropped from the end of the text.
    lines += U"last";
    auto text = MakeText(headless, lines, 100);
    ASSERT_EQ(text->formattedStrings.size(), Text::MaxLines);
    EXPECT_EQ(Lines(*text).back(), U"a");
    EXPECT_EQ(MakeText(headless, U"a\nb", 100)->formattedStrings.size(), 2u);
}

TEST_F(TextTest, TextsAreMadeFromTheInstalledFontSource) {
    // An unknown name gives a null font, which text creation must turn into an exception.
    Text::SetFontSource(
        [this](std::string_view name) -> FontGeneric* { return name == "small_font" ? &headless : nullptr; });
    auto text = Text::CreateWithFontandString("small_font", "h\xC3\xA9llo");
    // The input is UTF-8, where the accented letter takes two bytes. It has to become one
    // character, which makes the width 5 x 6 = 30 and not 36.
    EXPECT_EQ(text->text, U"h\u00E9llo");
    EXPECT_EQ(text->width, 30);
    EXPECT_THROW(Text::CreateWithFontandString("no_font", "x"), std::invalid_argument);
    Text bare;
    EXPECT_THROW(bare.InitWithFont(nullptr), std::invalid_argument);
}

} // namespace
