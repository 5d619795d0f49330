/*
 * Checks how the target type of a level and the stored skin preference combine into one effective
 * skin, and which animation back end results from it. The fixture writes a manifest with two skins
 * and makes the registry read it; the factory then takes the selection from the preferences, which
 * the tests share as global state. Reading the targetType attribute is checked apart from this,
 * without a fixture.
 */
#include "core/game/mascot/target_animation_backend_factory.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/game/mascot/classic_mascot_fixture.hpp"
#include "core/game/mascot/flash_skin_fixture.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

// Two manifest skins ("FIRST", "SECOND") and the classic sheets.
class TargetAnimationBackendFactoryTest : public Testing::FlashSkinFixture {
protected:
    // The base set-up runs first, because the textures and the content folder filled here belong
    // to it.
    void SetUp() override {
        FlashSkinFixture::SetUp();
        for (const auto& [name, quads] : Testing::ClassicSheets) {
            textures.Add(name, quads, 40, 48);
        }
        std::string manifest = "[";
        for (const char* id : {"FIRST", "SECOND"}) {
            const std::string file = std::filesystem::path(Skin(StageSkinXml).AnimationPath).filename().string();
            // The size is 1 while only the opening bracket is there, so the comma goes in front of
            // "SECOND" but not of "FIRST".
            manifest += std::string(manifest.size() > 1 ? "," : "") + R"({"id": ")" + id + R"(", "animationXml": ")" +
                        file + R"(", "timelines": {"IdleLoop": 0}})";
        }
        content.Write(MawbitSkinRegistry::ManifestPath, manifest + "]");
        // Follows the write, so that the next lookup reads this manifest and not skins kept from
        // before.
        MawbitSkinRegistry::ResetForTesting();
    }
    // Neither the selection nor the two skins may reach the next test, so both go before the base
    // takes the folder down.
    void TearDown() override {
        Select(0);
        MawbitSkinRegistry::ResetForTesting();
        FlashSkinFixture::TearDown();
    }
    static void Select(int skin) { Preferences::SetIntForKey(skin, Keys::PREFS_SELECTED_MAWBIT, false); }
};

TEST_F(TargetAnimationBackendFactoryTest, TheLevelForcesASkinOnlyWithATargetTypeThatNamesOne) {
    struct Case {
        int selected;
        int targetType;
        int skin; // 0 classic
    };
    // A type t from 2 to count + 1 names skin t - 1: with two skins, 2 gives 1 and 3 gives 2.
    const Case cases[] = {
        {2, 1, 0},  // 1 forces the classic look
        {0, 3, 2},  // count + 1: the last skin
        {0, 2, 1},  //
        {1, 4, 1},  // count + 2 keeps the selection
        {2, 0, 2},  // 0 (missing) keeps it
        {1, -1, 1}, //
        {3, 0, 0},  // a selection past the skins is the classic look
        {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << ", targetType " << c.targetType);
        Select(c.selected);
        EXPECT_EQ(TargetAnimationBackendFactory::EffectiveSkinIndex(c.targetType), c.skin);
        const auto backend =
            TargetAnimationBackendFactory::CreateForTarget(c.targetType, false, false, false, false, false);
        // Stops the test here, since the checks below dereference the pointer.
        ASSERT_NE(backend, nullptr);
        if (c.skin == 0) {
            EXPECT_EQ(backend->Kind(), TargetAnimationBackendKind::Original);
            EXPECT_EQ(backend->SkinDefinition(), nullptr);
        } else {
            EXPECT_EQ(backend->Kind(), TargetAnimationBackendKind::FlashXml);
            EXPECT_EQ(backend->SkinDefinition()->Id, c.skin == 1 ? "FIRST" : "SECOND");
        }
    }
}

TEST_F(TargetAnimationBackendFactoryTest, TheClassicBackEndGetsTheFlagsInOrder) {
    const auto backend = TargetAnimationBackendFactory::CreateForTarget(1, true, true, true, true, true);
    // The static_cast below is valid only for the original back end, so another kind has to end
    // the test first.
    ASSERT_EQ(backend->Kind(), TargetAnimationBackendKind::Original);
    const auto& classic = static_cast<const OriginalTargetAnimationBackend&>(*backend);
    EXPECT_TRUE(classic.IsNightLevel());
    EXPECT_NE(classic.Sheets().GetAnimation("char_greeting_xmas"), nullptr);
    EXPECT_TRUE(classic.IsJanuaryVariant());
    ASSERT_NE(classic.JanuaryHat(), nullptr);
    EXPECT_FALSE(classic.JanuaryHat()->visible) << "the January greeting is pending";
    EXPECT_TRUE(classic.IsFizzworkTheme());
}

// Zero stands for "no type" and is the result for a missing attribute as well as for unusable
// text. A sign and spaces around the number are accepted. 99999999999 does not fit a 32-bit int
// and gives 0, not a clamped or wrapped value.
TEST(MawbitTargetTypeTest, OnlyAWholeNumberIsATargetType) {
    struct Case {
        const char* element;
        int targetType;
    };
    const Case cases[] = {
        {R"(<target x="1"/>)", 0},
        {R"(<target targetType="2"/>)", 2},
        {R"(<target targetType=" +3 "/>)", 3},
        {R"(<target targetType="-4"/>)", -4},
        {R"(<target targetType="2.0"/>)", 0},
        {R"(<target targetType="2,5"/>)", 0},
        {R"(<target targetType="1e1"/>)", 0},
        {R"(<target targetType="two"/>)", 0},
        {R"(<target targetType=""/>)", 0},
        {R"(<target targetType="99999999999"/>)", 0},
    };
    for (const Case& c : cases) {
        pugi::xml_document document;
        // Without this check, XML that fails to parse would also read as 0 and pass the rows that
        // expect 0.
        ASSERT_TRUE(document.load_string(c.element));
        EXPECT_EQ(TargetAnimationBackendFactory::ReadTargetType(document.document_element()), c.targetType)
            << c.element;
    }
}

} // namespace
} // namespace Vinesnap::GameMain
