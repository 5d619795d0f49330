/*
 * Works the options, reset and language screens and compares what has to agree: the stored
 * preferences, the faces the toggles show and the views the controller holds. Taps change the
 * preferences through the controller; in the other direction, a preference written directly
 * reaches the faces once the options view is recreated. A rebuilt screen is recognised by its new
 * address, and a reload from the save folder plays the part of a restart.
 */
#include "core/common/unlocked_state.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/game/menus/menu_fixture.hpp"

#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Visual::ToggleButton;
namespace Keys = Framework::Core::PreferenceKeys;

class MenuOptionsTest : public Testing::MenuTest {
protected:
    // Searches the options view even when another screen is shown. The result is null when no
    // visible element there carries the id, or when the one found is not a toggle.
    static ToggleButton* Toggle(int id) { return dynamic_cast<ToggleButton*>(FindIn(View(Menus::OptionsViewId), id)); }
    // Face 1 means on.
    static bool ShowsOn(const ToggleButton& toggle) { return toggle.button1 != nullptr && toggle.button1->visible; }
    // The preferences written to the save folder and read back, as the next start reads them.
    void ReloadPreferencesFromDisk() {
        // The order is essential: the forced update writes the pending save before ResetState
        // drops the values in memory. The save folder is named again after the reset and before
        // the load, so the values that come back can only be those on disk.
        Preferences::RequestSave();
        Preferences::Update(true);
        Preferences::ResetState();
        Preferences::SetSaveDirectory(sandbox.SaveFolder().Path().string());
        Preferences::LoadPreferences();
    }
};

TEST_F(MenuOptionsTest, TappedTogglesFlipTheirPreferencesWhichAreSaved) {
    BootToMenu();
    TapId(MenuCommand::Options);
    struct Case {
        int id;
        std::string_view key;
    };
    const Case cases[] = {
        {MenuCommand::SoundToggle, Keys::SOUND_ON},
        {MenuCommand::MusicToggle, Keys::MUSIC_ON},
        {MenuCommand::ClickToCutToggle, Keys::PREFS_CLICK_TO_CUT},
    };
    // Holds the value of each toggle before its tap, at the same index as its case, so the second
    // loop can compare against it after the reload. The test does not depend on what the defaults
    // are.
    std::vector<bool> before;
    for (const Case& c : cases) {
        before.push_back(Preferences::GetBooleanForKey(c.key));
        TapId(c.id);
        EXPECT_NE(Preferences::GetBooleanForKey(c.key), before.back()) << c.key;
    }
    EXPECT_EQ(Shown(), Menus::OptionsViewId) << "toggles stay on their screen";

    // The menu is taken down first, so that no running screen uses the preferences while they are
    // reset and read back.
    Shutdown();
    ReloadPreferencesFromDisk();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(Preferences::GetBooleanForKey(cases[i].key), before[i]) << cases[i].key << " after a restart";
    }
}

TEST_F(MenuOptionsTest, OptionFacesFollowThePreferencesWithoutSendingPresses) {
    // Music is set opposite to sound in both passes, so a face wired to the wrong preference
    // cannot pass. With `on` true, sound shows on, music shows off and click-to-cut shows its
    // second face.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        BootToMenu();
        Preferences::SetBooleanForKey(on, Keys::SOUND_ON, false);
        Preferences::SetBooleanForKey(!on, Keys::MUSIC_ON, false);
        Preferences::SetBooleanForKey(on, Keys::PREFS_CLICK_TO_CUT, false);
        // The preferences were changed behind a screen that was already built; recreating it makes
        // the faces read them again.
        Menu()->RecreateOptions();
        Tick();
        ASSERT_NE(Toggle(MenuCommand::SoundToggle), nullptr);
        EXPECT_EQ(ShowsOn(*Toggle(MenuCommand::SoundToggle)), on);
        EXPECT_EQ(ShowsOn(*Toggle(MenuCommand::MusicToggle)), !on);
        // The click-to-cut tile shows its second face when clicking snips.
        ASSERT_NE(Toggle(MenuCommand::ClickToCutToggle), nullptr);
        EXPECT_EQ(ShowsOn(*Toggle(MenuCommand::ClickToCutToggle)), !on);
        // A press sent while the faces were being set would have flipped its preference, so all
        // three are read back here.
        EXPECT_EQ(Preferences::GetBooleanForKey(Keys::SOUND_ON), on) << "building the faces sent no press";
        EXPECT_EQ(Preferences::GetBooleanForKey(Keys::MUSIC_ON), !on);
        EXPECT_EQ(Preferences::GetBooleanForKey(Keys::PREFS_CLICK_TO_CUT), on);
        EXPECT_EQ(Shown(), Menus::MainMenuViewId);
        // Each pass boots a menu of its own, so this one has to end before the loop comes round.
        Shutdown();
    }
}

TEST_F(MenuOptionsTest, ResetYesClearsProgressAndNoKeepsIt) {
    BootToMenu();
    const int slot = PackConfig::GetSaveSlot(0);
    const std::string stars = Preferences::GetPackLevelKey("STARS_", 0, 0);
    // The progress at stake is three stars on the first level and an unlocked second level (index
    // 1). The same progress goes through the no answer first and the yes answer afterwards.
    Preferences::SetBoxIntForKey(slot, stars, 3);
    Preferences::SetUnlockedForPackLevel(slot, UNLOCKEDSTATE::UNLOCKED, 0, 1);

    TapId(MenuCommand::Options);
    TapId(MenuCommand::Reset);
    TapId(MenuCommand::ResetNo);
    EXPECT_EQ(Shown(), Menus::OptionsViewId);
    EXPECT_EQ(Preferences::GetBoxIntForKey(slot, stars), 3) << "no keeps the progress";

    TapId(MenuCommand::Reset);
    TapId(MenuCommand::ResetYes);
    EXPECT_EQ(Shown(), Menus::OptionsViewId);
    EXPECT_EQ(Preferences::GetBoxIntForKey(slot, stars), 0);
    // Yes locks index 1 again but leaves index 0 open, as otherwise the box would have no level to
    // start with.
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(slot, 0, 1), UNLOCKEDSTATE::LOCKED);
    EXPECT_NE(Preferences::GetUnlockedForPackLevel(slot, 0, 0), UNLOCKEDSTATE::LOCKED) << "the first level stays open";
    EXPECT_EQ(Preferences::GetTotalStars(), 0);
    EXPECT_NE(View(Menus::PackSelectViewId), nullptr) << "the pack screen was built again";

    TapId(MenuCommand::OptionsBack);
    TapId(MenuCommand::Play);
    EXPECT_EQ(Shown(), Menus::PackSelectViewId);
}

TEST_F(MenuOptionsTest, ChoosingALanguageRebuildsTheScreensInItAndShowsOptions) {
    BootToMenu();
    TapId(MenuCommand::Options);
    TapId(MenuCommand::Language);
    ASSERT_EQ(Shown(), Menus::LanguageViewId);
    // Options is left out of this list because it is the screen that stays shown, and it is
    // replaced on a later frame; it gets its own check after the Tick below.
    const int rebuilt[] = {Menus::PackSelectViewId, Menus::MainMenuViewId, Menus::ResetViewId,
                           Menus::LanguageViewId,   Menus::AboutViewId,    Menus::SkinSelectionViewId};
    // The old pointers are kept for comparing addresses and are not to be dereferenced after the
    // language tap, as their views have been replaced.
    std::vector<Framework::Core::View*> before;
    for (int id : rebuilt) {
        before.push_back(View(id));
    }
    Framework::Core::View* optionsBefore = View(Menus::OptionsViewId);
    Framework::Core::ViewController* loadingBefore = Loading();
    const int german = 2;
    // Ties the index to its language, so a reordered list stops the test here and not at a
    // puzzling failure further down.
    ASSERT_EQ(Framework::LanguageHelper::UiLanguageCodes()[german], "de");

    TapId(MenuButtonId::ForLanguage(german));
    EXPECT_EQ(Framework::LanguageHelper::get_CurrentLanguage(), Framework::Language::LANGDE);
    EXPECT_EQ(Preferences::GetStringForKey(Keys::PREFS_LOCALE), "de");
    EXPECT_EQ(Shown(), Menus::OptionsViewId);
    for (std::size_t i = 0; i < std::size(rebuilt); ++i) {
        EXPECT_NE(View(rebuilt[i]), before[i]) << "view " << rebuilt[i] << " rebuilt";
    }
    EXPECT_NE(Loading(), loadingBefore) << "the loading screen is made again";
    Tick();
    EXPECT_NE(View(Menus::OptionsViewId), optionsBefore) << "options follow a moment later";
    EXPECT_EQ(Shown(), Menus::OptionsViewId);
}

TEST_F(MenuOptionsTest, ALanguageOutsideTheListIsIgnored) {
    BootToMenu();
    TapId(MenuCommand::Options);
    Framework::Core::View* main = View(Menus::MainMenuViewId);
    // There are twelve languages with indices 0 to 11, so 12 is the first one outside the list;
    // the second value lies far beyond it.
    Menu()->OnButtonPressed(MenuButtonId::ForLanguage(12));
    Menu()->OnButtonPressed(MenuButtonId::ForLanguage(0xFFFFFF));
    Tick();
    EXPECT_EQ(Framework::LanguageHelper::get_CurrentLanguage(), Framework::Language::LANGEN);
    EXPECT_EQ(View(Menus::MainMenuViewId), main) << "nothing rebuilt";
    EXPECT_EQ(Shown(), Menus::OptionsViewId);
}

TEST_F(MenuOptionsTest, LanguageButtonsFillRowsOfTheColumnCount) {
    BootToMenu();
    // Twelve buttons are shared out by filling each row before the next begins: five columns give
    // 5 + 5 and a last row of 2, while three and four columns divide evenly.
    const std::pair<int, std::vector<int>> cases[] = {{4, {4, 4, 4}}, {5, {5, 5, 2}}, {3, {3, 3, 3, 3}}};
    for (const auto& [columns, rows] : cases) {
        {
            // The guard covers the rebuild alone; its block closes before the new tree is read.
            Framework::Visual::TreeWalk::Guard walk;
            Menu()->CreateLanguageSelectWithColumns(columns);
        }
        Framework::Visual::BaseElement* group = Menu()->LanguageGroup.get();
        ASSERT_NE(group, nullptr);
        auto* column = dynamic_cast<Framework::Visual::VBox*>(group->GetChild(0));
        ASSERT_NE(column, nullptr);
        std::vector<int> counts;
        for (int i = 0; i < column->ChildsCount(); ++i) {
            // Empty child slots are passed over, so the counts cover real rows.
            if (Framework::Visual::BaseElement* row = column->GetChild(i)) {
                counts.push_back(row->ChildsCount());
            }
        }
        EXPECT_EQ(counts, rows) << columns << " columns";
        EXPECT_EQ(Menu()->LanguageColumnsBuilt, columns);
    }
}

} // namespace
} // namespace Vinesnap::GameMain
