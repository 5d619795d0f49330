/*
 * Checks the mascot cards that MawbitSlotPreview::Create builds from a skin index, a preview mode,
 * an animated flag and a random draw. The fixture writes a skin manifest and resets the registry,
 * so that index 0 is the classic mascot and indices from 1 follow manifest order. The tests then
 * cast the returned back-end to its concrete type and inspect its root element, timeline and
 * parts. Static cards are also compared with a full back-end that was initialized and then posed
 * by PlayStaticXmlPreviewState. The registry is shared static state, so it must be reset after a
 * manifest changes and again at teardown.
 */
#include "core/game/mascot/mawbit_slot_preview.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/classic_mascot_fixture.hpp"
#include "core/game/mascot/flash_skin_fixture.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

// Skins 1 "MAWBIT_ORIGINAL_FLASH" (its third idle is timeline 2, a 0.2 s one), 2 "PLAIN" (excited
// mapped to 4) and 3 "BARE" (only its idle), all on the stage fixture.
class MawbitSlotPreviewTest : public Testing::FlashSkinFixture {
protected:
    // The base fixture goes first, since the textures and content used here belong to it. Classic
    // sheets are registered too, because the card for index 0 is drawn from them rather than from
    // a skin file.
    void SetUp() override {
        FlashSkinFixture::SetUp();
        for (const auto& [name, quads] : Testing::ClassicSheets) {
            textures.Add(name, quads, 40, 48);
        }
        // Order matters: the tests address these by position, so Create(2, ...) means "PLAIN".
        // Each string is the inside of a JSON object and is pasted unescaped into the manifest
        // below.
        const std::pair<const char*, const char*> skins[] = {
            {"MAWBIT_ORIGINAL_FLASH", R"("IdleLoop": 0, "IdleVariationThree": 2, "Excited": 4)"},
            {"PLAIN", R"("IdleLoop": 0, "Excited": 4)"},
            {"BARE", R"("IdleLoop": 0)"},
        };
        std::string manifest;
        for (const auto& [id, timelines] : skins) {
            // The manifest names the animation by bare file name, so the directory part of the
            // path is cut off.
            const std::string file = std::filesystem::path(Skin(StageSkinXml).AnimationPath).filename().string();
            manifest += std::string(manifest.empty() ? "[" : ",") + R"({"id": ")" + id + R"(", "animationXml": ")" +
                        file + R"(", "idleVariants": [1, 2], "timelines": {)" + timelines + "}}";
        }
        content.Write(MawbitSkinRegistry::ManifestPath, manifest + "]");
        // The reset comes after the write, so that the next lookup reads this manifest and not one
        // loaded earlier.
        MawbitSkinRegistry::ResetForTesting();
    }
    void TearDown() override {
        // Registry state outlives the fixture object; without this reset the next test could see
        // skins whose files belonged to this one.
        MawbitSkinRegistry::ResetForTesting();
        FlashSkinFixture::TearDown();
    }
};

TEST_F(MawbitSlotPreviewTest, TheClassicCardShowsTheMascotWithoutSeasonsOrTicks) {
    for (const auto mode : {MawbitSlotPreviewMode::ClassicStatic, MawbitSlotPreviewMode::ClassicAnimated}) {
        // No draw function is supplied even for the animated card: the classic look must settle in
        // its idle loop without asking for a random number.
        const auto preview = MawbitSlotPreview::Create(0, mode, mode == MawbitSlotPreviewMode::ClassicAnimated, {});
        // This must be an ASSERT, because the static_cast below is only valid once the kind is
        // known to be Original.
        ASSERT_EQ(preview->Kind(), TargetAnimationBackendKind::Original);
        const auto& classic = static_cast<const OriginalTargetAnimationBackend&>(*preview);
        EXPECT_EQ(classic.ZzzOverlay(0), nullptr);
        EXPECT_EQ(classic.JanuaryHat(), nullptr);
        EXPECT_FALSE(classic.IsFizzworkTheme());
        EXPECT_EQ(classic.Sheets().GetAnimation("char_greeting_xmas"), nullptr);
        EXPECT_TRUE(preview->IsPlaying(TargetAnimationState::IdleLoop));
        const auto* root = preview->RootElement();
        EXPECT_EQ(root->scaleX, 0.75f);
        EXPECT_EQ(root->scaleY, 0.75f);
        EXPECT_EQ(root->y, -10);
        EXPECT_EQ(root->x, 0);
        EXPECT_EQ(root->anchor, 18);
        EXPECT_EQ(root->parentAnchor, 18);
        EXPECT_FALSE(root->touchable);
    }
}

TEST_F(MawbitSlotPreviewTest, AnAnimatedSkinCardPlaysAnIdleVariantOfTheDraw) {
    // PLAIN lists idleVariants [1, 2], so the draw is asked for an index from 0 to 1, both ends
    // included. Returning 1 picks the second entry, which is timeline 2, as checked below.
    const auto preview = MawbitSlotPreview::Create(2, MawbitSlotPreviewMode::Xml, true, [](int min, int max) {
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, 1);
        return 1;
    });
    ASSERT_EQ(preview->Kind(), TargetAnimationBackendKind::FlashXml);
    EXPECT_EQ(static_cast<const FlashXmlTargetAnimationBackend&>(*preview).CurrentTimelineId(), 2);
    EXPECT_EQ(preview->RootElement()->scaleX, 1.25f);
    EXPECT_EQ(preview->RootElement()->y, -10);
}

TEST_F(MawbitSlotPreviewTest, AStaticSkinCardFreezesItsTellingMomentShortOfTheEnd) {
    struct Case {
        int index;
        int timeline;
        float time; // of the first part playing it
    };
    // The usual freeze time is 0.4666667 s, or 14/30. The third idle lasts just 0.2 s and can't
    // get that far, so it stops 1/30 s before its end, at about 0.1667 s. BARE maps neither a
    // third idle nor excitement and falls back to timeline 0.
    const Case cases[] = {
        {1, 2, 0.2f - 1.0f / 30.0f}, // the third idle, 0.2 s long
        {2, 4, 0.4666667f},          // excitement
        {3, 0, 0.4666667f},          // the idle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto preview = MawbitSlotPreview::Create(c.index, MawbitSlotPreviewMode::Xml, false, {});
        const auto& skin = static_cast<const FlashXmlTargetAnimationBackend&>(*preview);
        EXPECT_EQ(skin.CurrentTimelineId(), c.timeline);
        for (const auto* part : skin.Parts()) {
            // Parts that play another timeline, or one of zero length, have no meaningful freeze
            // time and are left out of the comparison.
            if (part->currentTimelineIndex == c.timeline && part->currentTimeline != nullptr &&
                part->currentTimeline->length > 0) {
                EXPECT_NEAR(part->currentTimeline->time, c.time, 1e-5f);
            }
        }
    }
}

// What a full back-end of the skin shows once Initialize and the static pose played, part by part.
struct PartPose {
    bool visible;
    float x, y, scaleX, scaleY, rotation, anchorX, anchorY, centreX, centreY;
    int quad;
    int timeline;
    float time;
    // Memberwise and exact, floats included: two poses are equal only if both back-ends reached
    // them with the same arithmetic, so a nearly equal position counts as a difference.
    bool operator==(const PartPose&) const = default;
};

std::vector<PartPose> PoseOf(const FlashXmlTargetAnimationBackend& skin) {
    std::vector<PartPose> pose;
    for (const auto* part : skin.Parts()) {
        // Values follow the member order of PartPose, so a new field must be added in the same
        // place in both. A time of -1 marks a part without a timeline and keeps it distinct from
        // one standing at time 0.
        pose.push_back({part->visible, part->x, part->y, part->scaleX, part->scaleY, part->rotation,
                        part->customAnchorX, part->customAnchorY, part->rotationCenterX, part->rotationCenterY,
                        part->drawQuad, part->currentTimelineIndex,
                        part->currentTimeline != nullptr ? part->currentTimeline->time : -1.0f});
    }
    return pose;
}

TEST_F(MawbitSlotPreviewTest, AStaticSkinCardKeepsWhatTheOpeningStateLeftOnTheParts) {
    // The idle doubles the body and turns the eye to quad 3, the greeting tilts the body and moves
    // its anchor; the excitement (the pose) only moves both parts, so the rest stays as the state
    // played before it left it.
    constexpr std::string_view xml = R"(<FlashAnimation src="char_animations_smooth" width="200" height="150">
  <Image name="body" src="char_animations_smooth" quadToDraw="1">
    <Timeline ID="0"><Scale>2,2(0)@0 + 2,2(0)@1</Scale><Action>AC_SDQ,eye,3,0(0)@0</Action></Timeline>
    <Timeline ID="4"><Pos>0,0(0)@0 + 5,0(0)@0.5 + 9,0(0)@0.5</Pos></Timeline>
    <Timeline ID="11"><Rot>30(0)@0 + 30(0)@0.6</Rot><Action>AC_SAP,self,7,8(0)@0</Action></Timeline>
  </Image>
  <Image name="eye" src="char_animations_smooth" quadToDraw="2">
    <Timeline ID="0"><Pos>1,1(0)@0 + 2,2(0)@1</Pos></Timeline>
    <Timeline ID="4"><Pos>0,3(0)@0 + 0,6(0)@1</Pos></Timeline>
    <Timeline ID="11"><Pos>4,4(0)@0 + 4,0(0)@0.6</Pos></Timeline>
  </Image>
  <Timeline ID="4"><Action>AC_NONE,self,0,0(0)@0 + AC_NONE,self,0,0(0)@1</Action></Timeline>
</FlashAnimation>)";
    // Both skins below share this one animation file and differ in startWithGreeting and the
    // Greeting mapping, so a difference between their poses comes from the opening state.
    const std::string file = std::filesystem::path(Skin(xml).AnimationPath).filename().string();
    content.Write(MawbitSkinRegistry::ManifestPath,
                  R"([{"id": "EXCITABLE", "animationXml": ")" + file +
                      R"(", "timelines": {"IdleLoop": 0, "Excited": 4}},)"
                      R"({"id": "GREETER", "animationXml": ")" +
                      file +
                      R"(", "startWithGreeting": true, "timelines": {"IdleLoop": 0, "Excited": 4, "Greeting": 11}}])");
    // SetUp has already installed another manifest; this makes the registry take the one just
    // written.
    MawbitSkinRegistry::ResetForTesting();

    struct Case {
        int index;
        float scale, rotation, anchorX;
        int eyeQuad;
    };
    // Skin 1 opens with the idle, which leaves scale 2 and eye quad 3. Skin 2 opens with the
    // greeting, which leaves rotation 30 and anchor 7, while scale 1 and quad 2 stay as the XML
    // declares them.
    const Case cases[] = {{1, 2, 0, 0, 3}, {2, 1, 30, 7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The reference goes through the full sequence by hand: Initialize first, to start the
        // opening state, then the static pose on top of it. The other order would not leave the
        // opening state's traces beneath the pose.
        FlashXmlTargetAnimationBackend whole(MawbitSkinRegistry::GetXmlSkinDefinition(c.index));
        whole.Initialize(nullptr);
        MawbitSlotPreview::PlayStaticXmlPreviewState(whole);
        const auto preview = MawbitSlotPreview::Create(c.index, MawbitSlotPreviewMode::Xml, false, {});
        const auto& card = static_cast<const FlashXmlTargetAnimationBackend&>(*preview);
        EXPECT_EQ(card.CurrentTimelineId(), 4);
        EXPECT_TRUE(PoseOf(card) == PoseOf(whole)) << "the card shows the whole mascot's pose";
        ASSERT_EQ(card.Parts().size(), 2u);
        const auto& body = *card.Parts()[0];
        EXPECT_EQ(body.scaleX, c.scale);
        EXPECT_EQ(body.rotation, c.rotation);
        EXPECT_EQ(body.customAnchorX, c.anchorX);
        EXPECT_EQ(card.Parts()[1]->drawQuad, c.eyeQuad);
        EXPECT_NEAR(body.x, 4.666667f, 1e-4f) << "0.4666667 s into the excitement, 10 units a second";
    }
}

TEST_F(MawbitSlotPreviewTest, AModeOutsideTheThreeIsAnArgumentError) {
    try {
        (void)MawbitSlotPreview::Create(0, static_cast<MawbitSlotPreviewMode>(3), false, {});
        // Reached only if Create returns normally, so a missing exception fails the test instead
        // of passing unnoticed.
        ADD_FAILURE();
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "previewMode");
    }
}

} // namespace
} // namespace Vinesnap::GameMain
