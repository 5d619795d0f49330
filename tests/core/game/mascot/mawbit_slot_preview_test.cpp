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

namespace Vinesnap::GameMain {
namespace {

// Skins 1 "MAWBIT_ORIGINAL_FLASH" (its third idle is timeline 2, a 0.2 s one), 2 "PLAIN" (excited
// mapped to 4) and 3 "BARE" (only its idle), all on the stage fixture.
class MawbitSlotPreviewTest : public Testing::FlashSkinFixture {
protected:
    void SetUp() override {
        FlashSkinFixture::SetUp();
        for (const auto& [name, quads] : Testing::ClassicSheets) {
            textures.Add(name, quads, 40, 48);
        }
        const std::pair<const char*, const char*> skins[] = {
            {"MAWBIT_ORIGINAL_FLASH", R"("IdleLoop": 0, "IdleVariationThree": 2, "Excited": 4)"},
            {"PLAIN", R"("IdleLoop": 0, "Excited": 4)"},
            {"BARE", R"("IdleLoop": 0)"},
        };
        std::string manifest;
        for (const auto& [id, timelines] : skins) {
            const std::string file = std::filesystem::path(Skin(StageSkinXml).AnimationPath).filename().string();
            manifest += std::string(manifest.empty() ? "[" : ",") + R"({"id": ")" + id + R"(", "animationXml": ")" +
                        file + R"(", "idleVariants": [1, 2], "timelines": {)" + timelines + "}}";
        }
        content.Write(MawbitSkinRegistry::ManifestPath, manifest + "]");
        MawbitSkinRegistry::ResetForTesting();
    }
    void TearDown() override {
        MawbitSkinRegistry::ResetForTesting();
        FlashSkinFixture::TearDown();
    }
};

TEST_F(MawbitSlotPreviewTest, TheClassicCardShowsTheMascotWithoutSeasonsOrTicks) {
    for (const auto mode : {MawbitSlotPreviewMode::ClassicStatic, MawbitSlotPreviewMode::ClassicAnimated}) {
        const auto preview = MawbitSlotPreview::Create(0, mode, mode == MawbitSlotPreviewMode::ClassicAnimated, {});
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
            if (part->currentTimelineIndex == c.timeline && part->currentTimeline != nullptr &&
                part->currentTimeline->length > 0) {
                EXPECT_NEAR(part->currentTimeline->time, c.time, 1e-5f);
            }
        }
    }
}

TEST_F(MawbitSlotPreviewTest, AModeOutsideTheThreeIsAnArgumentError) {
    try {
        (void)MawbitSlotPreview::Create(0, static_cast<MawbitSlotPreviewMode>(3), false, {});
        ADD_FAILURE();
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "previewMode");
    }
}

} // namespace
} // namespace Vinesnap::GameMain
