/*
 * Checks the tint cache, the tutorial signs and the tutorial texts against a fake runtime that
 * records what the platform was asked to do. A tint is found by atlas, quad and colour, and the
 * sign factory borrows the same cache by pointer, so a sign's texture can be compared by address
 * with what the cache returns. The recorded tinted regions show when pixels were really made and
 * when a kept tint was handed back.
 */
#include "core/framework/core/application.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/graphics_recovery.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/tutorials/tutorial_runtime.hpp"
#include "core/game/tutorials/tutorial_sign.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"
#include "core/game/tutorials/tutorial_text.hpp"
#include "core/game/tutorials/tutorial_values.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::GraphicsRecovery;
using Framework::Core::RGBAColor;
using Framework::Helpers::Mover;
using Framework::Visual::Texture2D;
using Testing::FakeTextureHandle;

// The parse result is dereferenced at once, so pass only text that is a valid colour. The tests
// use both the hex form and the comma-separated decimal form.
RGBAColor Color(std::string_view text) {
    return *TutorialValues::ParseColor(text, "1_1.xml", "color");
}

// Compares addresses and never reads through the pointer, so it can also be asked about a texture
// that has been freed.
bool IsRegistered(const Texture2D* texture) {
    const std::vector<Texture2D*> all = Texture2D::Registered();
    return std::find(all.begin(), all.end(), texture) != all.end();
}

// Members are destroyed in reverse order, so the tint cache goes before the runtime whose atlas
// and assets its tints came from.
class TutorialVisualsTest : public ::testing::Test {
protected:
    // The returned node is a handle into the fixture's document, so it stays usable only until the
    // next call resets that document. Finish with one element before asking for another.
    pugi::xml_node Element(const char* xml) {
        document.reset();
        EXPECT_TRUE(document.load_string(xml)) << xml;
        return document.first_child();
    }

    Testing::TutorialRuntime runtime;
    TutorialSignTints tints;
    pugi::xml_document document;
};

TEST_F(TutorialVisualsTest, EqualColoursShareOneTintAndEachQuadHasItsOwn) {
    Texture2D& signs = runtime.Signs();
    Texture2D& hex = tints.Tinted(signs, 2, Color("#FF0000"));
    Texture2D& channels = tints.Tinted(signs, 2, Color("255,0,0"));
    Texture2D& otherQuad = tints.Tinted(signs, 3, Color("#FF0000"));

    EXPECT_EQ(&hex, &channels);
    EXPECT_NE(&hex, &otherQuad);
    EXPECT_EQ(tints.Count(), 2u);
    // Three requests made two platform calls: the second names the same colour in another notation
    // and is answered from the cache.
    ASSERT_EQ(runtime.assets.tintedRegions.size(), 2u) << "each pair is tinted once";
    const Testing::FakeTintedRegionCall& call = runtime.assets.tintedRegions[0];
    EXPECT_EQ(call.texture, signs.Handle());
    // The fake atlas has its quads in a row, 40 wide: quad 2 starts at 2 * 40 = 80, and quad 3,
    // checked below, at 120.
    EXPECT_EQ(call.x, 80);
    EXPECT_EQ(call.y, 0);
    EXPECT_EQ(call.width, 40);
    EXPECT_EQ(call.height, 30);
    // The platform receives channels scaled to 0..1, so 255 arrives as 1.0.
    EXPECT_EQ(call.red, 1.0f);
    EXPECT_EQ(call.green, 0.0f);
    EXPECT_EQ(call.blue, 0.0f);
    EXPECT_EQ(runtime.assets.tintedRegions[1].x, 120);
}

TEST_F(TutorialVisualsTest, ATintIsOneRegisteredQuadOfTheAtlasQuadsSizeAndOffset) {
    Texture2D& tint = tints.Tinted(runtime.Signs(), 4, Color("10, 20, 30"));

    EXPECT_TRUE(IsRegistered(&tint));
    EXPECT_EQ(tint.width, 40);
    EXPECT_EQ(tint.height, 30);
    ASSERT_EQ(tint.quadsCount, 1);
    // The tint is a texture of its own, so its single quad starts at 0 whatever the quad's place
    // in the atlas.
    EXPECT_EQ(tint.quadRects[0].x, 0.0f);
    EXPECT_EQ(tint.quadRects[0].width, 40.0f);
    EXPECT_EQ(tint.quadRects[0].height, 30.0f);
    // The offset is carried over from the atlas quad, so a tint lands where the plain quad would.
    EXPECT_EQ(tint.quadOffsets[0].x, 4.0f);
    EXPECT_EQ(tint.quadOffsets[0].y, 8.0f);
    const auto* handle = dynamic_cast<const FakeTextureHandle*>(tint.Handle());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->path, "images/tutorial_signs#tinted");
}

TEST_F(TutorialVisualsTest, WithoutPixelsFromThePlatformATintStillHasItsSizeAndQuad) {
    std::unique_ptr<Texture2D> bare = Texture2D::InitWithHandle(nullptr, 64, 64);
    // The atlas gets one quad, at index 0, which makes index 5 below a quad it lacks.
    bare->SetQuadsCapacity(1);
    bare->SetQuadAt(Framework::Core::Rectangle(8, 8, 16, 12), 0);

    Texture2D& tint = tints.Tinted(*bare, 0, Color("#00FF00"));

    EXPECT_EQ(tint.Handle(), nullptr);
    EXPECT_TRUE(IsRegistered(&tint));
    // The size comes from the 16 by 12 quad, not from the 64 by 64 atlas.
    EXPECT_EQ(tint.width, 16);
    EXPECT_EQ(tint.height, 12);
    EXPECT_EQ(tint.quadsCount, 1);
    EXPECT_EQ(&tints.Tinted(*bare, 5, Color("#00FF00")), &tints.Tinted(*bare, 5, Color("#00FF00")))
        << "a quad the atlas lacks gives an empty tint, kept like any other";
    EXPECT_EQ(tints.Tinted(*bare, 5, Color("#00FF00")).width, 0);
}

TEST_F(TutorialVisualsTest, DisposingTheCacheFreesItsTintsAndMayBeRepeated) {
    Texture2D& tint = tints.Tinted(runtime.Signs(), 0, Color("#123456"));
    // The address is taken first because the reference dangles once Dispose has freed the tint.
    const Texture2D* address = &tint;
    tints.Dispose();
    EXPECT_EQ(tints.Count(), 0u);
    EXPECT_FALSE(IsRegistered(address));
    tints.Dispose();
    EXPECT_EQ(tints.Count(), 0u);
    Texture2D& again = tints.Tinted(runtime.Signs(), 0, Color("#123456"));
    EXPECT_TRUE(IsRegistered(&again)) << "the cache stays usable";
    // One region from before Dispose and one from after it: the same colour has to be made again.
    EXPECT_EQ(runtime.assets.tintedRegions.size(), 2u);
}

TEST_F(TutorialVisualsTest, AfterADeviceLossATintIsMadeAgainFromTheReloadedAtlas) {
    Texture2D& signs = runtime.Signs();
    Texture2D& tint = tints.Tinted(signs, 7, Color("#FF8000"));

    // Begin drops the handles but keeps the Texture2D objects, so the references held here stay
    // good and Complete fills the same objects again.
    const Framework::Core::GraphicsRecoveryPlan plan = GraphicsRecovery::Begin();
    EXPECT_EQ(tint.Handle(), nullptr);
    EXPECT_EQ(signs.Handle(), nullptr);
    runtime.assets.FreeImage("images/tutorial_signs"); // the old device's pixels are gone
    const Framework::Core::GraphicsRecoveryReport report = GraphicsRecovery::Complete(plan);

    EXPECT_EQ(report.rebuilt, 1);
    EXPECT_EQ(report.lost, 0);
    ASSERT_NE(signs.Handle(), nullptr);
    ASSERT_NE(tint.Handle(), nullptr);
    ASSERT_EQ(runtime.assets.tintedRegions.size(), 2u);
    // Entry 0 is the first making of the tint and entry 1 the rebuild, again from quad 7 at 7 * 40
    // = 280.
    const Testing::FakeTintedRegionCall& rebuild = runtime.assets.tintedRegions[1];
    EXPECT_EQ(rebuild.texture, signs.Handle()) << "made from the atlas as reloaded";
    EXPECT_EQ(rebuild.x, 280);
    EXPECT_EQ(rebuild.width, 40);
    EXPECT_EQ(rebuild.height, 30);
    // Hex 80 is 128, so the original colour survives the loss without being rounded.
    EXPECT_EQ(rebuild.green, 128.0f / 255.0f);
    EXPECT_EQ(tint.width, 40);
    EXPECT_EQ(tint.height, 30);
    EXPECT_EQ(tint.quadOffsets[0].x, 7.0f);
    EXPECT_EQ(tint.quadOffsets[0].y, 14.0f);
}

TEST_F(TutorialVisualsTest, SignsShowTheirQuadOrTheirTint) {
    TutorialVisualFactory factory(&tints);
    const pugi::xml_node element = Element(R"(<tutorial03 color="#FF0000"/>)");

    // The element carries a colour attribute, yet this sign stays plain: the optional colour
    // argument decides, not the attribute.
    const auto plain = factory.CreateSign(element, 2, 100, 200, std::nullopt);
    EXPECT_EQ(plain->texture, &runtime.Signs());
    EXPECT_EQ(plain->drawQuad, 2);
    EXPECT_EQ(plain->width, 40);
    EXPECT_EQ(plain->height, 30);
    EXPECT_EQ(plain->x, 100.0f);
    EXPECT_EQ(plain->y, 200.0f);
    EXPECT_NE(dynamic_cast<TutorialSign*>(plain.get()), nullptr);

    const auto tinted = factory.CreateSign(element, 2, 100, 200, Color("#FF0000"));
    const auto twin = factory.CreateSign(element, 2, 300, 200, Color("255,0,0"));
    EXPECT_EQ(tinted->texture, &tints.Tinted(runtime.Signs(), 2, Color("#FF0000")));
    EXPECT_EQ(twin->texture, tinted->texture);
    // A tint holds a single quad, so the atlas index 2 no longer applies and the sign draws quad
    // 0.
    EXPECT_EQ(tinted->drawQuad, 0);
    EXPECT_EQ(tinted->width, 40);

    // Earlier records are cleared so that the draw found afterwards must come from this sign.
    runtime.backend.ClearRecords();
    tinted->Draw();
    ASSERT_FALSE(runtime.backend.draws.empty());
    EXPECT_EQ(runtime.backend.LastDraw().texture, tinted->texture);

    try {
        TutorialVisualFactory noCache(nullptr);
        FAIL() << "made without a cache";
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "tints");
    }
}

TEST_F(TutorialVisualsTest, ATextShowsItsKeyInTheCurrentLanguageCentredInItsWidth) {
    const auto english = TutorialText::Create(Element(R"(<tutorialText text="TUT_CUT_ROPE"/>)"), 10, 20, 300);
    EXPECT_EQ(english->text, U"Snip the rope");
    EXPECT_EQ(english->font, Framework::Core::Application::GetFont("small_font"));
    EXPECT_EQ(english->alignment, Framework::Visual::TextAlignCenter);
    EXPECT_EQ(english->wrapWidth, 300.0f);
    EXPECT_EQ(english->x, 10.0f);
    EXPECT_EQ(english->y, 20.0f);

    Framework::LanguageHelper::set_CurrentLanguage(Framework::Language::LANGDE);
    EXPECT_EQ(TutorialText::Create(Element(R"(<tutorialText text="TUT_CUT_ROPE"/>)"), 0, 0, 300)->text,
              U"Schnippel das Seil");
    // The lookup falls back step by step: the current language, then English, then the key itself.
    // A missing attribute gives an empty text.
    EXPECT_EQ(TutorialText::Create(Element(R"(<tutorialText text="TUT_POP"/>)"), 0, 0, 300)->text, U"Pop the bubble")
        << "English stands in for a missing German text";
    EXPECT_EQ(TutorialText::Create(Element(R"(<tutorialText text="TUT_UNKNOWN"/>)"), 0, 0, 300)->text, U"TUT_UNKNOWN");
    EXPECT_EQ(TutorialText::Create(Element(R"(<tutorialText/>)"), 0, 0, 300)->text, U"");
}

TEST_F(TutorialVisualsTest, ATextOnAClassicPathMovesAndTurnsFromTheFirstUpdate) {
    const pugi::xml_node element =
        Element(R"(<tutorialText text="TUT_CUT_ROPE" path="0,0,30,40" moveSpeed="100" rotateSpeed="90"/>)");
    const auto text = TutorialText::Create(element, 100, 100, 300);
    // The mover is attached by hand and starts from the text's own position and angle, so the
    // first update must not make the text jump elsewhere.
    text->mover = Mover::FromXml(element, Framework::Core::Vector(text->x, text->y), 15.0f);
    ASSERT_NE(text->mover, nullptr);
    text->rotation = 15.0f;

    text->Update(0.016f);

    EXPECT_GT(text->x, 100.0f);
    EXPECT_GT(text->y, 100.0f);
    // The text takes position and angle from its mover. The strict comparisons with the starting
    // values would fail if the first update merely primed the mover.
    EXPECT_EQ(text->x, text->mover->pos.x);
    EXPECT_EQ(text->y, text->mover->pos.y);
    EXPECT_EQ(text->rotation, text->mover->angle);
    EXPECT_GT(text->rotation, 15.0f);
}

} // namespace
} // namespace Vinesnap::GameMain
