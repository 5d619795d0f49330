/*
 * Boots the menu and drives it by taps, back presses and a few direct calls, checking after each
 * step which view is shown. The route to a level runs through the pack and level screens until the
 * root has a game child; on the way the choice passes from the controller's selection and the
 * preferences to the root's current pack, level and map. Tests that bring their own pack lists
 * write them and reset PackConfig before they boot, so the screens are built from the new lists.
 */
#include "core/framework/core/preference_keys.hpp"
#include "core/game/menus/menu_fixture.hpp"

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

class MenuNavigationTest : public Testing::MenuTest {};

TEST_F(MenuNavigationTest, EveryScreenIsBuiltWhenTheMenuComes) {
    BootToMenu();
    for (int id : {Menus::MainMenuViewId, Menus::OptionsViewId, Menus::AboutViewId, Menus::ResetViewId,
                   Menus::PackSelectViewId, Menus::MovieViewId, Menus::SkinSelectionViewId, Menus::LanguageViewId}) {
        EXPECT_NE(View(id), nullptr) << "view " << id;
    }
    EXPECT_EQ(Shown(), Menus::MainMenuViewId);
    EXPECT_NE(Menu()->MapPicker(), nullptr);
    EXPECT_NE(Find(MenuCommand::Play), nullptr);
    EXPECT_NE(Find(MenuCommand::Options), nullptr);
}

TEST_F(MenuNavigationTest, TappedButtonsLeadToTheirScreens) {
    BootToMenu();
    struct Step {
        int button;
        int shown;
    };
    // The steps form one chain, and their order matters: TapId searches the shown screen alone, so
    // each button has to exist in the view the step before led to. Reset, for example, is found
    // because Options was opened first.
    const Step steps[] = {
        {MenuCommand::Options, Menus::OptionsViewId},       {MenuCommand::Reset, Menus::ResetViewId},
        {MenuCommand::ResetNo, Menus::OptionsViewId},       {MenuCommand::Language, Menus::LanguageViewId},
        {MenuCommand::LanguageBack, Menus::OptionsViewId},  {MenuCommand::Credits, Menus::AboutViewId},
        {MenuCommand::BackToOptions, Menus::OptionsViewId}, {MenuCommand::OptionsBack, Menus::MainMenuViewId},
        {MenuCommand::Play, Menus::PackSelectViewId},       {MenuCommand::PackSelectBack, Menus::MainMenuViewId},
    };
    for (const Step& step : steps) {
        const int from = Shown();
        TapId(step.button);
        EXPECT_EQ(Shown(), step.shown) << "button " << step.button << " tapped in view " << from;
    }
}

TEST_F(MenuNavigationTest, PlayThenABoxThenALevelHandsTheLevelToTheRoot) {
    BootToMenu();
    TapId(MenuCommand::Play);
    ASSERT_EQ(Shown(), Menus::PackSelectViewId);
    // A tap works out its point once and holds it for 38 frames. On a moving strip the box would
    // slide away from under that point.
    SettleStrip();

    TapId(MenuButtonId::ForPack(0));
    ASSERT_EQ(Shown(), Menus::LevelSelectViewId) << "the centred, unlocked first box opens its levels";
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_LAST_BOX), 0);
    EXPECT_EQ(Menu()->SelectedPack, 0);

    TapId(MenuButtonId::ForLevel(0));
    // The level is not there right after the tap, so frames are run until the game child appears,
    // and it has to come in fewer than 2000.
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 2000);
    EXPECT_EQ(Root().CurrentPack, 0);
    EXPECT_EQ(Root().CurrentLevel, 0);
    EXPECT_EQ(Root().CurrentMapName, "1_1.xml");
}

TEST_F(MenuNavigationTest, WithOnePackPlayGoesStraightToItsLevelsAndBackLeadsToTheMainMenu) {
    // The order is write, reset, boot. Booting earlier would build the screens from the fixture's
    // usual packs instead of this single one.
    overlay.Write("vynoriginal_packs.json",
                  R"({"packs": [{"levelCount": 2, "unlockStars": 0, "boxBackground": ["bgr_01_p1", "bgr_01_p2"],)"
                  R"( "boxCover": ["bgr_01_cover"], "musicPack": "vyn_original", "packName": "BOX1_LABEL"}]})");
    PackConfig::ResetForTesting();
    BootToMenu();
    // Box 5 does not exist in a list of one pack. Play has to replace the stale value with 0 and
    // not try to open it.
    Preferences::SetIntForKey(5, Keys::PREFS_LAST_BOX, false);

    TapId(MenuCommand::Play);
    EXPECT_EQ(Shown(), Menus::LevelSelectViewId);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_LAST_BOX), 0);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_LAST_GAMEPACK), PackConfig::GetSaveSlot(0));

    // Play skipped the pack screen, so back skips it as well.
    TapId(MenuCommand::LevelSelectBack);
    EXPECT_EQ(Shown(), Menus::MainMenuViewId);
}

TEST_F(MenuNavigationTest, AnIntroMovieBeforeTheFirstWinPlaysAndThePackScreenFollows) {
    overlay.Write("packlist.json", R"({"entries": [{"boxDataName": "vynoriginal_packs", "introVideo": "intro", )"
                                   R"("saveSlot": 0}]})");
    PackConfig::ResetForTesting();
    ASSERT_EQ(PackConfig::get_IntroVideo(), std::optional<std::string>("intro"));
    BootToMenu();
    TapId(MenuCommand::Play);
    Tick();
    EXPECT_EQ(Shown(), Menus::PackSelectViewId) << "the movie (ended at once by the empty player) led on";
    EXPECT_FALSE(Menu()->StartLevelAfterMovie);

    // Replaying level 1-1 after a win shows the intro first and then starts the level.
    Preferences::SetBoxIntForKey(PackConfig::GetSaveSlot(0), Preferences::GetPackLevelKey("SCORE_", 0, 0), 1200);
    // The selection is set by hand and handed over directly, in place of taps on a box and a
    // level. The score of 1200 stored above marks level 1-1 as won.
    Menu()->SelectedPack = 0;
    Menu()->SelectedLevel = 0;
    Menu()->HandOverChosenLevel();
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 2000) << "the level followed the movie";
    EXPECT_EQ(Root().CurrentMapName, "1_1.xml");
}

TEST_F(MenuNavigationTest, NoQuitButtonWithoutAHost) {
    BootToMenu();
    // The plain fixture registers no host, and the quit button is left out for that reason.
    EXPECT_EQ(Framework::Platform::PlatformServices::get_Host(), nullptr);
    EXPECT_EQ(Find(MenuCommand::Quit), nullptr);
    EXPECT_EQ(Menu()->SocialButtons.get(), nullptr) << "the locale names no social page";
}

TEST_F(MenuNavigationTest, BackKeyFollowsTheScreensBackToTheMainMenu) {
    BootToMenu();
    TapId(MenuCommand::Options);
    TapId(MenuCommand::Reset);
    ASSERT_EQ(Shown(), Menus::ResetViewId);
    // A true result means the menu used the key itself. Each press goes up one screen: reset to
    // options, then options to the main menu.
    EXPECT_TRUE(Framework::Core::GameLifecycle::BackPressed());
    Tick();
    EXPECT_EQ(Shown(), Menus::OptionsViewId);
    EXPECT_TRUE(Framework::Core::GameLifecycle::BackPressed());
    Tick();
    EXPECT_EQ(Shown(), Menus::MainMenuViewId);
}

} // namespace
} // namespace Vinesnap::GameMain
