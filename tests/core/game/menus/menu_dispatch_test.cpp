/*
 * Checks how a menu button's number turns into an action. The number packs a category into its
 * high byte and an index into the low 24 bits; the first two tests check that packing and the skin
 * window's resolver without booting a menu. The MenuDispatchTest cases then boot the menu, send
 * such numbers, the back key or the wheel to it, and look at the shown screen, the stored
 * preferences and the popup. Tests that visit the level screen select a pack and call
 * PreLevelSelect before they show it.
 */
#include "core/framework/core/preference_keys.hpp"
#include "core/game/menus/menu_fixture.hpp"
#include "core/game/menus/menu_skin_selection_action_resolver.hpp"
#include "core/game/menus/popups/popup.hpp"

#include <optional>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

TEST(MenuButtonIdTest, CategoriesAreTheHighByteReadWithAnArithmeticShift) {
    struct Case {
        std::int32_t id;
        int category;
        int index;
    };
    // The arithmetic shift keeps the sign: -1 has category -1 and index 0xFFFFFF, and 0x80000001
    // has category -128 and index 1. An index too large for 24 bits is cut rather than spilling
    // into the category, so 0x1000002 becomes 2 and the pack category stays intact.
    const Case cases[] = {
        {-1, -1, 0xFFFFFF},
        {MenuCommand::Play, MenuButtonId::CommandCategory, 0},
        {MenuCommand::VoiceToggle, MenuButtonId::CommandCategory, 39},
        {MenuButtonId::ForLevel(25), MenuButtonId::LevelCategory, 25},
        {MenuButtonId::ForPack(3), MenuButtonId::PackCategory, 3},
        {MenuButtonId::ForCandySlot(51), MenuButtonId::CandySlotCategory, 51},
        {MenuButtonId::ForRopeSlot(8), MenuButtonId::RopeSlotCategory, 8},
        {MenuButtonId::ForMawbitSlot(0), MenuButtonId::MawbitSlotCategory, 0},
        {MenuButtonId::ForTraceSlot(10), MenuButtonId::TraceSlotCategory, 10},
        {MenuButtonId::ForLanguage(11), MenuButtonId::LanguageCategory, 11},
        {MenuButtonId::Make(MenuButtonId::PackCategory, 0x1000002), MenuButtonId::PackCategory, 2},
        {static_cast<std::int32_t>(0x80000001u), -128, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuButtonId::CategoryOf(c.id), c.category) << c.id;
        EXPECT_EQ(MenuButtonId::IndexOf(c.id), c.index) << c.id;
        // The member form has to agree with the static one.
        EXPECT_EQ((MenuButtonId{c.id}.Category()), c.category) << c.id;
    }
}

TEST(MenuSkinSelectionActionResolverTest, TabsCardsAndEverythingElse) {
    using Kind = MenuSkinSelectionActionResolver::ActionKind;
    struct Case {
        std::int32_t id;
        Kind kind;
        SkinSelectionMode mode;
        int index;
        std::string_view key;
    };
    // Tabs carry a mode but no index or key; cards carry all three, and the key is the preference
    // that the choice is stored under. Numbers that are neither resolve to None with index 0 and
    // an empty key, so the 1 in ForPack(1) does not leak through.
    const Case cases[] = {
        {MenuCommand::CandyTab, Kind::Tab, SkinSelectionMode::Candy, 0, {}},
        {MenuCommand::RopeTab, Kind::Tab, SkinSelectionMode::Rope, 0, {}},
        {MenuCommand::MawbitTab, Kind::Tab, SkinSelectionMode::Mawbit, 0, {}},
        {MenuCommand::TraceTab, Kind::Tab, SkinSelectionMode::Trace, 0, {}},
        {MenuButtonId::ForCandySlot(7), Kind::Slot, SkinSelectionMode::Candy, 7, Keys::PREFS_SELECTED_CANDY},
        {MenuButtonId::ForRopeSlot(2), Kind::Slot, SkinSelectionMode::Rope, 2, Keys::PREFS_SELECTED_ROPE},
        {MenuButtonId::ForMawbitSlot(4), Kind::Slot, SkinSelectionMode::Mawbit, 4, Keys::PREFS_SELECTED_MAWBIT},
        {MenuButtonId::ForTraceSlot(9), Kind::Slot, SkinSelectionMode::Trace, 9, Keys::PREFS_SELECTED_TRACE},
        {MenuButtonId::ForPack(1), Kind::None, SkinSelectionMode::Candy, 0, {}},
        {MenuButtonId::ForLanguage(1), Kind::None, SkinSelectionMode::Candy, 0, {}},
        {MenuCommand::Play, Kind::None, SkinSelectionMode::Candy, 0, {}},
        {-1, Kind::None, SkinSelectionMode::Candy, 0, {}},
    };
    for (const Case& c : cases) {
        const MenuSkinSelectionActionResolver::Action action = MenuSkinSelectionActionResolver::Resolve(c.id);
        EXPECT_EQ(action.Kind, c.kind) << c.id;
        // The mode in the None rows is only a filler, so it is not compared.
        if (c.kind != Kind::None) {
            EXPECT_EQ(action.Mode, c.mode) << c.id;
        }
        EXPECT_EQ(action.Index, c.index) << c.id;
        EXPECT_EQ(action.PreferenceKey, c.key) << c.id;
        EXPECT_EQ(action.IsSlot, c.kind == Kind::Slot) << c.id;
    }
}

// Every command of the menu as one table: the screen it is pressed in, the screen shown after it,
// the boolean preference it flips and whether it leaves a popup open.
class MenuDispatchTest : public Testing::MenuTest {};

TEST_F(MenuDispatchTest, EachCommandShowsItsScreenWritesItsPreferenceOrOpensItsPopup) {
    struct Case {
        const char* what;
        int from;
        std::int32_t id;
        int shown;
        // Left empty, the row makes no check on preferences; it does not assert that none changed.
        std::optional<std::string_view> flips = std::nullopt;
        bool popup = false;
    };
    // Rows whose two screens are equal expect the press to leave the screen alone, as for unknown
    // commands and categories. CandyTab opens the skin window from the main menu, whereas the rope
    // and mascot tabs do nothing outside that window.
    const Case cases[] = {
        {"play", Menus::MainMenuViewId, MenuCommand::Play, Menus::PackSelectViewId},
        {"options", Menus::MainMenuViewId, MenuCommand::Options, Menus::OptionsViewId},
        {"sound", Menus::OptionsViewId, MenuCommand::SoundToggle, Menus::OptionsViewId, Keys::SOUND_ON},
        {"music", Menus::OptionsViewId, MenuCommand::MusicToggle, Menus::OptionsViewId, Keys::MUSIC_ON},
        {"click to snip", Menus::OptionsViewId, MenuCommand::ClickToCutToggle, Menus::OptionsViewId,
         Keys::PREFS_CLICK_TO_CUT},
        {"credits", Menus::OptionsViewId, MenuCommand::Credits, Menus::AboutViewId},
        {"reset", Menus::OptionsViewId, MenuCommand::Reset, Menus::ResetViewId},
        {"about back", Menus::AboutViewId, MenuCommand::BackToOptions, Menus::OptionsViewId},
        {"reset back", Menus::ResetViewId, MenuCommand::BackToOptions, Menus::OptionsViewId},
        {"reset no", Menus::ResetViewId, MenuCommand::ResetNo, Menus::OptionsViewId},
        {"reset yes", Menus::ResetViewId, MenuCommand::ResetYes, Menus::OptionsViewId},
        {"levels back with two packs", Menus::LevelSelectViewId, MenuCommand::LevelSelectBack, Menus::PackSelectViewId},
        {"packs back", Menus::PackSelectViewId, MenuCommand::PackSelectBack, Menus::MainMenuViewId},
        {"options back", Menus::OptionsViewId, MenuCommand::OptionsBack, Menus::MainMenuViewId},
        {"language", Menus::OptionsViewId, MenuCommand::Language, Menus::LanguageViewId},
        {"language back", Menus::LanguageViewId, MenuCommand::LanguageBack, Menus::OptionsViewId},
        {"skin button on the logo", Menus::MainMenuViewId, MenuCommand::CandyTab, Menus::SkinSelectionViewId},
        {"skin window back", Menus::SkinSelectionViewId, MenuCommand::SkinSelectionBack, Menus::MainMenuViewId},
        {"quit asks", Menus::MainMenuViewId, MenuCommand::Quit, Menus::MainMenuViewId, std::nullopt, true},
        {"empty social page", Menus::MainMenuViewId, MenuCommand::FirstSocialPage, Menus::MainMenuViewId},
        {"empty about link", Menus::AboutViewId, MenuCommand::AboutProjectLink, Menus::AboutViewId},
        {"notice ok without a notice", Menus::MainMenuViewId, MenuCommand::NoticeOk, Menus::MainMenuViewId},
        {"unknown command", Menus::MainMenuViewId, 99, Menus::MainMenuViewId},
        {"rope tab outside the skin window", Menus::MainMenuViewId, MenuCommand::RopeTab, Menus::MainMenuViewId},
        {"mascot tab outside the skin window", Menus::OptionsViewId, MenuCommand::MawbitTab, Menus::OptionsViewId},
        {"unknown category", Menus::MainMenuViewId, MenuButtonId::Make(9, 1), Menus::MainMenuViewId},
        {"no button", Menus::MainMenuViewId, -1, Menus::MainMenuViewId},
    };
    BootToMenu();
    // The pack is chosen before PreLevelSelect prepares the level screen, which one of the rows
    // starts from.
    Menu()->SelectedPack = 0;
    {
        Framework::Visual::TreeWalk::Guard walk;
        Menu()->PreLevelSelect();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the question left by the quit row, since the rows after it expect no popup.
        Menu()->ActivePopup = nullptr;
        Menu()->ShowView(c.from);
        // Without this check, a row that expects to stay where it is could pass although its
        // starting screen never appeared.
        ASSERT_EQ(Shown(), c.from);
        // Toggles are compared with the value read just before the press, so the rows depend
        // neither on defaults nor on what earlier rows, such as the reset, did to the preferences.
        const bool before = c.flips ? Preferences::GetBooleanForKey(*c.flips) : false;
        Menu()->OnButtonPressed(c.id);
        Tick();
        EXPECT_EQ(Shown(), c.shown);
        if (c.flips) {
            EXPECT_NE(Preferences::GetBooleanForKey(*c.flips), before);
        }
        // Checked in both directions: the quit row must open a popup and the other rows must not.
        EXPECT_EQ(Menu()->ActivePopup.get() != nullptr, c.popup);
    }
}

TEST_F(MenuDispatchTest, QuitNoClosesTheQuestion) {
    BootToMenu();
    Menu()->OnButtonPressed(MenuCommand::Quit);
    // The question must be open first, or its absence after QuitNo would say nothing.
    ASSERT_NE(Menu()->ActivePopup.get(), nullptr);
    Menu()->OnButtonPressed(MenuCommand::QuitNo);
    EXPECT_EQ(Menu()->ActivePopup.get(), nullptr);
    EXPECT_EQ(Shown(), Menus::MainMenuViewId);
}

TEST_F(MenuDispatchTest, SkinCardsWriteTheirTabsPreference) {
    BootToMenu();
    Menu()->OnButtonPressed(MenuCommand::CandyTab);
    ASSERT_EQ(Shown(), Menus::SkinSelectionViewId);
    // Opening the window already sets this flag, before a card is pressed.
    EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_CANDY_WAS_CHANGED));
    const std::pair<std::int32_t, std::string_view> cards[] = {
        {MenuButtonId::ForCandySlot(5), Keys::PREFS_SELECTED_CANDY},
        {MenuButtonId::ForRopeSlot(2), Keys::PREFS_SELECTED_ROPE},
        {MenuButtonId::ForTraceSlot(1), Keys::PREFS_SELECTED_TRACE},
    };
    // No tab is pressed between the cards: the category in the number, not a tab press, selects
    // the preference, and the index is the value stored. ForRopeSlot(2) thus writes 2 to the rope
    // preference.
    for (auto [id, key] : cards) {
        Menu()->OnButtonPressed(id);
        EXPECT_EQ(Preferences::GetIntForKey(key), MenuButtonId::IndexOf(id)) << key;
    }
    EXPECT_EQ(Shown(), Menus::SkinSelectionViewId);
}

// The back key in each screen: it is always taken, and leads where the screen's back button does.
TEST_F(MenuDispatchTest, TheBackKeyLeadsWhereEachScreensBackButtonDoes) {
    // Each pair is the screen where the key is pressed and the screen expected a frame later. The
    // movie view stays where it is, yet the key still counts as taken there.
    const std::pair<int, int> cases[] = {
        {Menus::MainMenuViewId, Menus::MainMenuViewId}, // no host: nothing to quit
        {Menus::OptionsViewId, Menus::MainMenuViewId},       {Menus::AboutViewId, Menus::OptionsViewId},
        {Menus::ResetViewId, Menus::OptionsViewId},          {Menus::PackSelectViewId, Menus::MainMenuViewId},
        {Menus::LevelSelectViewId, Menus::PackSelectViewId}, {Menus::SkinSelectionViewId, Menus::MainMenuViewId},
        {Menus::LanguageViewId, Menus::OptionsViewId},       {Menus::MovieViewId, Menus::MovieViewId},
    };
    BootToMenu();
    Menu()->SelectedPack = 0;
    {
        Framework::Visual::TreeWalk::Guard walk;
        Menu()->PreLevelSelect();
    }
    for (auto [from, to] : cases) {
        Menu()->ShowView(from);
        // The key goes in through the lifecycle, not through the menu directly, and true means
        // that it was taken.
        EXPECT_TRUE(Framework::Core::GameLifecycle::BackPressed()) << from;
        Tick();
        EXPECT_EQ(Shown(), to) << "back in view " << from;
    }
    // The quit button opens a question, but the back key leaves no popup behind after the whole
    // round.
    EXPECT_EQ(Menu()->ActivePopup.get(), nullptr);
}

TEST_F(MenuDispatchTest, TheWheelGoesToTheScrollerOfTheShownScreen) {
    // Two levels fit without a scroller; the skin window always scrolls.
    const std::pair<int, bool> cases[] = {
        {Menus::LevelSelectViewId, false}, {Menus::SkinSelectionViewId, true}, {Menus::MainMenuViewId, false},
        {Menus::OptionsViewId, false},     {Menus::PackSelectViewId, false},
    };
    BootToMenu();
    Menu()->SelectedPack = 0;
    {
        Framework::Visual::TreeWalk::Guard walk;
        Menu()->PreLevelSelect();
    }
    for (auto [view, taken] : cases) {
        Menu()->ShowView(view);
        // No frame runs between showing the screen and turning the wheel, so the answer must
        // already follow the new screen. The result tells whether a scroller took the movement.
        EXPECT_EQ(Menu()->TakeMouseWheel(-120), taken) << "view " << view;
    }
}

TEST_F(MenuDispatchTest, ALevelThatDoesNotLoadReopensItsLevelScreenWithTheMenuMusic) {
    // The unclosed tag makes the map unparsable. It replaces the map of pack 0, level 0, which is
    // the level pressed below.
    overlay.Write("maps/1_1.xml", "<level><broken");
    BootToMenu();
    Menu()->SelectedPack = 0;
    {
        Framework::Visual::TreeWalk::Guard walk;
        Menu()->PreLevelSelect();
    }
    Menu()->ShowView(Menus::LevelSelectViewId);
    Menu()->OnButtonPressed(MenuButtonId::ForLevel(0));
    // Ends early when LevelChosen drops, the sign that the failed load was handled, or when
    // another child takes over, which the assertion below reports. The limit of 200 frames keeps a
    // stuck load from hanging the test.
    for (int i = 0; i < 200 && ActiveChild() == GameRootController::MenuChildId && Menu()->LevelChosen; ++i) {
        Tick();
    }
    ASSERT_EQ(ActiveChild(), GameRootController::MenuChildId) << "the player stays in the menu";
    EXPECT_EQ(Shown(), Menus::LevelSelectViewId);
    EXPECT_FALSE(Menu()->LevelChosen) << "another level may be chosen";
    // An activeChildID of -1 stands for no active child.
    EXPECT_EQ(Menu()->activeChildID, -1) << "the map picker is no longer active";
}

} // namespace
} // namespace Vinesnap::GameMain
