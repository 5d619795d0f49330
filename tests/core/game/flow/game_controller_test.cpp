/*
 * Drives the game screen's controller through direct calls, touches and host key presses, mostly
 * on a runtime booted with a real level. The overlay mode (play, pause or results) is the state
 * behind much of it: it decides what shows, what takes touches, whether the level moves and how
 * input is answered. Leaving goes in steps: the controller sets an exit code and Leaving, and a
 * later frame lets the root switch to the loading screen. A playtest level has to be activated
 * before Boot, which then leads to the game without the menu.
 */
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/utf8_text.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/flow/game_view.hpp"
#include "core/game/flow/results_overlay.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/seasonal/snowfall_overlay.hpp"

#include <gmock/gmock.h>

#include <stdexcept>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::TouchLocation;
using Testing::FlowTest;

TEST(GameControllerInputTest, InputsResolveByOverlayModeRestartAndMenuPermission) {
    using C = GameControllerCommand;
    // A restart of -1 means none is running. The kinds differ in reach: kind 0 can pause, resume
    // and leave, kind 1 can pause and resume, and kind 2 can only pause.
    struct Case {
        int kind, overlay, restart;
        bool menu;
        C command;
    };
    // The rows with restart 0 and 1 would open the pause and resume if no restart were running, so
    // they show that a restart blocks input first. The row with overlay 7 shows that an unknown
    // mode yields no command instead of an error.
    for (const Case& c : {
             Case{0, 0, -1, true, C::OpenPause},
             Case{1, 0, -1, true, C::OpenPause},
             Case{2, 0, -1, true, C::OpenPause},
             Case{0, 1, -1, true, C::Resume},
             Case{1, 1, -1, true, C::Resume},
             Case{2, 1, -1, true, C::None},
             Case{0, 2, -1, true, C::Leave},
             Case{0, 2, -1, false, C::None},
             Case{1, 2, -1, true, C::None},
             Case{2, 2, -1, true, C::None},
             Case{0, 0, 0, true, C::None},
             Case{1, 1, 1, true, C::None},
             Case{0, 7, -1, true, C::None},
         }) {
        EXPECT_EQ(GameControllerInput::Resolve(c.kind, c.overlay, c.restart, c.menu), c.command)
            << "kind " << c.kind << ", overlay " << c.overlay << ", restart " << c.restart << ", menu " << c.menu;
    }
}

class GameControllerTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Installed before any test boots, so exits and key presses of the whole run go through
        // this fake.
        Framework::Platform::PlatformServices::set_Host(&host);
    }
    // Boots from scratch, so a test that calls it again must call Shutdown first.
    void StartLevel(int pack = 0, int level = 0) {
        BootToMenu();
        PlayLevel(pack, level);
    }
    // Scene and View are looked up through the root at each call and need a level on the game
    // screen. Don't keep their references across Shutdown.
    static GameScene& Scene() { return *Game()->Scene(); }
    static GameView& View() { return *Game()->View(); }
    // Sends a single touch in the given state, so it serves for releases as well as presses. It
    // enters through the lifecycle and thus passes the controller's slot handling.
    static void Press(int id, float x, float y, int state) {
        const TouchLocation touch{id, state, Framework::Core::Vector(x, y)};
        Framework::Core::GameLifecycle::ProcessTouches(std::span(&touch, 1));
    }
    static int Slot(int index) { return Game()->TouchSlotPointers[static_cast<std::size_t>(index)]; }

    Testing::FakeHost host;
};

TEST_F(GameControllerTest, OverlayModesShowTouchAndUpdateTheirChildren) {
    StartLevel();
    struct Flags {
        bool visible, touchable, updating;
    };
    const auto flags = [](int id) {
        const Framework::Visual::BaseElement* child = View().GetChild(id);
        return Flags{child->visible, child->touchable, child->updateable};
    };
    // Compares flag by flag, so that a failure names the mode, the child and the one flag that
    // differs.
    const auto expect = [&](int id, Flags want, const char* mode) {
        const Flags got = flags(id);
        EXPECT_EQ(got.visible, want.visible) << mode << " child " << id;
        EXPECT_EQ(got.touchable, want.touchable) << mode << " child " << id;
        EXPECT_EQ(got.updating, want.updating) << mode << " child " << id;
    };
    expect(GameView::PauseButtonId, {true, true, true}, "play");
    expect(GameView::RestartButtonId, {true, true, true}, "play");
    expect(GameView::PausePlateId, {false, false, false}, "play");
    expect(GameView::PauseMenuId, {false, false, false}, "play");
    EXPECT_FALSE(View().GetChild(GameView::ResultsId)->touchable);
    EXPECT_TRUE(Scene().touchable);
    EXPECT_TRUE(Scene().updateable);

    // The pause takes touches and updates away from the scene and gives them to the plate and the
    // menu, while the pause button loses all three flags.
    Game()->EnterOverlayMode(GameController::OverlayPause);
    expect(GameView::PauseButtonId, {false, false, false}, "pause");
    expect(GameView::PausePlateId, {true, true, true}, "pause");
    expect(GameView::PauseMenuId, {true, true, true}, "pause");
    EXPECT_FALSE(Scene().touchable);
    EXPECT_FALSE(Scene().updateable) << "the level stands still";
    EXPECT_EQ(Framework::Media::SoundMgr::PauseDepth(), 1);
    // The sound pause is counted. If a repeated entry raised it to 2, a single return to play
    // would leave the sound paused.
    Game()->EnterOverlayMode(GameController::OverlayPause);
    EXPECT_EQ(Framework::Media::SoundMgr::PauseDepth(), 1) << "entering the mode it is in changes nothing";

    Game()->EnterOverlayMode(GameController::OverlayResults);
    // Under the results the pause button is still drawn and updated but no longer takes touches.
    expect(GameView::PauseButtonId, {true, false, true}, "results from pause");
    expect(GameView::PausePlateId, {false, false, false}, "results from pause");
    EXPECT_TRUE(View().GetChild(GameView::ResultsId)->touchable);
    EXPECT_FALSE(Scene().updateable) << "results entered from the pause keep the level still";

    // Back to play first, so that the results are now entered from a moving level. The same mode
    // leaves the scene updating or not depending on the mode before it.
    Game()->EnterOverlayMode(GameController::OverlayPlay);
    EXPECT_EQ(Framework::Media::SoundMgr::PauseDepth(), 0) << "the overlay's pause is undone";
    Game()->EnterOverlayMode(GameController::OverlayResults);
    EXPECT_TRUE(Scene().updateable) << "after a win the level plays on under the results";
    EXPECT_FALSE(Scene().touchable);
}

TEST_F(GameControllerTest, BackPausesResumesAndLeavesFromTheResultsForTheLevelSelection) {
    StartLevel();
    EXPECT_TRUE(Game()->BackButtonPressed());
    EXPECT_EQ(Game()->OverlayMode, GameController::OverlayPause);
    Game()->BackButtonPressed();
    EXPECT_EQ(Game()->OverlayMode, GameController::OverlayPlay);
    // The answer tells whether this call opened the pause: true from play, false when it is
    // already open.
    EXPECT_TRUE(Game()->EnsurePaused());
    EXPECT_FALSE(Game()->EnsurePaused()) << "the host's request while paused is ignored";
    EXPECT_EQ(Game()->OverlayMode, GameController::OverlayPause);

    Game()->EnterOverlayMode(GameController::OverlayResults);
    Game()->BackButtonPressed();
    EXPECT_TRUE(Game()->Leaving);
    EXPECT_EQ(Game()->ExitCode, GameController::ExitLevelSelect);
    // Leaving from the results counts the box as already closed, so one frame is enough to reach
    // the loading screen.
    EXPECT_TRUE(Game()->BoxClosedHandled);
    Tick();
    EXPECT_EQ(ActiveChild(), GameRootController::LoadingChildId);
    EXPECT_EQ(Loading()->Mode, LoadingController::ModeLevelSelect);
}

TEST_F(GameControllerTest, BackOnThePlaytestResultsDoesNothing) {
    // StartLevel can't be used for a playtest, because it waits for the menu and this boot goes
    // straight to the game.
    CustomLevelSession::Activate(overlay.Write("mine.xml", Testing::SmallLevel()).string());
    Boot();
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    Game()->EnterOverlayMode(GameController::OverlayResults);
    // The press counts as handled although nothing happens.
    EXPECT_TRUE(Game()->BackButtonPressed());
    EXPECT_FALSE(Game()->Leaving);
    Tick();
    EXPECT_EQ(ActiveChild(), GameRootController::GameChildId);
}

TEST_F(GameControllerTest, RestartKeyActsInPlayOnlyAndAPressMadeInThePauseIsLost) {
    StartLevel();
    Game()->OpenPauseMenu();
    host.keys.Add(Framework::Platform::KeyCode::F5);
    Tick();
    EXPECT_TRUE(host.keys.Contains(Framework::Platform::KeyCode::F5)) << "not looked at in the pause";
    // The fake host never empties its keys. Left in the set, F5 would be seen on the first frame
    // of play and start a restart.
    host.keys.Clear(); // the host empties the set after the update
    Game()->EnterOverlayMode(GameController::OverlayPlay);
    Tick();
    EXPECT_EQ(Scene().FlowState.RestartPhase, LevelFlowState::NoRestart) << "resuming does not restart";

    host.keys.Add(Framework::Platform::KeyCode::F5);
    Tick();
    // In play the controller takes the key out of the set as it acts on it, so one press can't
    // restart twice.
    EXPECT_FALSE(host.keys.Contains(Framework::Platform::KeyCode::F5));
    EXPECT_NE(Scene().FlowState.RestartPhase, LevelFlowState::NoRestart) << "the animated restart began";
    // A press during the running restart is taken out too, so it doesn't wait for the fade to end.
    host.keys.Add(Framework::Platform::KeyCode::F5);
    Tick();
    EXPECT_FALSE(host.keys.Contains(Framework::Platform::KeyCode::F5));
    Game()->OnButtonPressed(GameController::ButtonPause);
    EXPECT_EQ(Game()->OverlayMode, GameController::OverlayPlay) << "no pause during a restart fade";
}

TEST_F(GameControllerTest, TouchesTakeTheFirstFreeSlotAndAnUnknownReleaseFreesThemAll) {
    StartLevel();
    // Six fingers for five slots: 7 goes to slot 0, 11 to slot 4, and 12 finds no free one. Its
    // release below therefore matches no slot.
    for (int finger : {7, 8, 9, 10, 11, 12}) {
        Press(finger, 100 + 10.0f * finger, 900, TouchLocation::StatePressed);
    }
    EXPECT_THAT(Game()->TouchSlotPointers, ::testing::ElementsAre(7, 8, 9, 10, 11)) << "a sixth finger is ignored";
    Press(12, 300, 900, TouchLocation::StateReleased);
    EXPECT_THAT(Game()->TouchSlotPointers, ::testing::Each(GameController::FreeSlot)) << "a stray release frees all";

    // The mouse's id equals the free mark, so slot 0 still reads as free after this press and
    // finger 7 takes it next.
    Press(0, 300, 900, TouchLocation::StatePressed); // the mouse
    Press(7, 300, 900, TouchLocation::StatePressed);
    EXPECT_EQ(Slot(0), 7) << "the mouse's id marks its slot free";
    Press(7, 320, 900, TouchLocation::StateReleased);
    EXPECT_EQ(Slot(0), GameController::FreeSlot);

    Press(8, 300, 900, TouchLocation::StatePressed);
    Game()->OpenPauseMenu();
    EXPECT_EQ(Slot(0), GameController::FreeSlot) << "the pause releases every slot";
}

TEST_F(GameControllerTest, PausingWhileAManualBeltIsHeldLeavesItStillOnResume) {
    // Written before StartLevel, since the level is read while it loads. The belt runs from x 20
    // for 600 units at y 300, so the star at 320, 300 lies on it.
    overlay.Write("maps/1_1.xml", Testing::SmallLevel(R"(<target x="320" y="400"/><star x="320" y="300"/>
        <transporter x="20" y="300" length="600" width="40" angle="0" velocity="60" type="manual"/>)"));
    StartLevel();
    ASSERT_EQ(Scene().ConveyorBelts->belts.size(), 1u);
    ConveyorBelt& belt = *Scene().ConveyorBelts->belts[0];
    ASSERT_EQ(Scene().Stars.size(), 1u);
    const Star& star = *Scene().Stars[0];
    // The drag of 40 units goes straight to the belts, so the controller's slots are all free.
    // Pausing must still let go of the belt.
    ASSERT_TRUE(Scene().ConveyorBelts->OnPointerDown(belt.x + 300, belt.y, 0));
    Scene().ConveyorBelts->OnPointerMove(belt.x + 340, belt.y, 0);
    const float held = star.x;

    Game()->OpenPauseMenu();
    EXPECT_EQ(belt.dragTouchIndex, -1);
    EXPECT_EQ(belt.shift, 0.0f) << "the release far off the belt is no drag";
    Game()->EnterOverlayMode(GameController::OverlayPlay);
    Tick(10);
    // Compared exactly: after ten frames even a small leftover movement of the belt would show.
    EXPECT_EQ(star.x, held) << "nothing the belt carries lurches on";
}

TEST_F(GameControllerTest, WonLevelStoresItsBestScoreAndStarsAndShowsARecordOnlyOverAStoredBest) {
    struct Case {
        int storedScore, storedStars, score, stars;
        int keptScore, keptStars;
        bool record;
    };
    // Score and stars are kept separately, each at its higher value, and beating either one makes
    // a record. In the last row 1000 points lose to 2000 but 3 stars beat 1, so 2000 and 3 are
    // kept and the record shows. The first row improves on nothing stored, so it is no record.
    for (const Case& c : {
             Case{0, 0, 2500, 2, 2500, 2, false},
             Case{3000, 3, 2000, 2, 3000, 3, false},
             Case{2000, 1, 3000, 1, 3000, 1, true},
             Case{2000, 1, 1000, 3, 2000, 3, true},
         }) {
        SCOPED_TRACE(std::to_string(c.storedScore) + "/" + std::to_string(c.storedStars) + " then " +
                     std::to_string(c.score) + "/" + std::to_string(c.stars));
        StartLevel();
        const int slot = Root().CurrentSaveSlot;
        Preferences::SetBoxIntForKey(slot, "SCORE_0_0", c.storedScore);
        Preferences::SetBoxIntForKey(slot, "STARS_0_0", c.storedStars);
        // The last field is the score that counts. It need not be the sum of the two before it:
        // the first row passes 2000 and 2000 with a score of 2500.
        Game()->LevelWon(LevelResult{10, c.stars, c.stars * 1000, 2000, c.score});
        EXPECT_EQ(Preferences::GetBoxIntForKey(slot, "SCORE_0_0"), c.keptScore);
        EXPECT_EQ(Preferences::GetBoxIntForKey(slot, "STARS_0_0"), c.keptStars);
        EXPECT_EQ(Game()->Results()->NewRecord, c.record);
        // Depends on the stars of this win, not on the stored ones: the second row has 3 stored
        // but wins with 2.
        EXPECT_EQ(Game()->Results()->Perfect, c.stars == 3);
        EXPECT_EQ(Game()->OverlayMode, GameController::OverlayResults);
        // Levels count from 0, so this is the second level of the first pack, which the win
        // opened.
        EXPECT_EQ(Preferences::GetUnlockedForPackLevel(slot, 0, 1), UNLOCKEDSTATE::UNLOCKED);
        // Ends this runtime so that the next row can boot its own. Each row writes both stored
        // values afresh before it wins.
        Shutdown();
    }
}

TEST_F(GameControllerTest, WonPlaytestLevelStoresAndUnlocksNothing) {
    CustomLevelSession::Activate(overlay.Write("mine.xml", Testing::SmallLevel()).string());
    Boot();
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    // Three stars and 5000 points would beat the empty record of a normal level, so only the
    // playtest keeps them from being stored.
    Game()->LevelWon(LevelResult{10, 3, 3000, 2000, 5000});
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_0_0"), 0);
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 0);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 1), UNLOCKEDSTATE::LOCKED);
    EXPECT_FALSE(Game()->Results()->NewRecord);
}

TEST_F(GameControllerTest, WonLevelIsReportedToPresenceWithItsResult) {
    Testing::FakePresence presence;
    Framework::Platform::PlatformServices::set_Presence(&presence);
    StartLevel();
    // Drops the calls made while booting and loading, which leaves just the report of the win.
    presence.calls.clear();
    Game()->LevelWon(LevelResult{12.7f, 2, 2000, 1730, 3730});
    // The seconds are cut, not rounded: 12.7 is reported as 12.
    EXPECT_THAT(presence.calls, ::testing::ElementsAre("SetLevelPresence(0,0,2,result,,3730,12)"));
}

TEST_F(GameControllerTest, SkipOrNextOnThePacksLastLevelLeavesForTheNextPack) {
    // The fixture gives pack 0 two levels, so level 1 is its last.
    StartLevel(0, 1);
    Game()->OnButtonPressed(GameController::ButtonSkipLevel);
    EXPECT_EQ(Game()->ExitCode, GameController::ExitNextPack);
    EXPECT_TRUE(Game()->Leaving);
    EXPECT_EQ(ActiveChild(), GameRootController::GameChildId) << "the box closes first";
    ASSERT_LT(TickUntilChild(GameRootController::LoadingChildId, 60), 60);
    EXPECT_EQ(Loading()->Mode, LoadingController::ModeNextPack);
    Shutdown();

    StartLevel(0, 1);
    // The win has brought up the results, so NEXT has no box to wait for, unlike the skip from
    // play above.
    Game()->LevelWon(LevelResult{10, 1, 1000, 2000, 3000});
    Game()->OnButtonPressed(GameController::ButtonNext);
    EXPECT_EQ(Game()->ExitCode, GameController::ExitNextPack);
    Tick();
    EXPECT_EQ(ActiveChild(), GameRootController::LoadingChildId) << "NEXT on the last level leaves at once";
    EXPECT_EQ(Loading()->Mode, LoadingController::ModeNextPack);
}

TEST_F(GameControllerTest, SkipOnAnEarlierLevelUnlocksAndLoadsTheNextAtOnce) {
    StartLevel(0, 0);
    Game()->OpenPauseMenu();
    Game()->OnButtonPressed(GameController::ButtonSkipLevel);
    // The level index counts from 0 while map names count from 1, so level 1 of pack 0 is 1_2.xml.
    EXPECT_EQ(Root().CurrentLevel, 1);
    EXPECT_EQ(Root().CurrentMapName, "1_2.xml");
    EXPECT_EQ(Game()->OverlayMode, GameController::OverlayPlay);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(Root().CurrentSaveSlot, 0, 1), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(Game()->Results()->State, BoxOpenClose::StateFirstStart) << "no box animation";
}

TEST_F(GameControllerTest, MainMenuInPlaytestAsksTheHostToExit) {
    CustomLevelSession::Activate(overlay.Write("mine.xml", Testing::SmallLevel()).string());
    Boot();
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 200);
    Game()->OnButtonPressed(GameController::ButtonMainMenu);
    EXPECT_EQ(host.exits, 1);
    // The controller doesn't leave for another screen; ending the playtest is left to the host.
    EXPECT_FALSE(Game()->Leaving);
}

TEST_F(GameControllerTest, CommandOutsideTheFourKnownOnesIsAnArgumentError) {
    StartLevel();
    for (int command : {-1, 4, 100}) {
        // Caught by hand because the message is checked as well as the type. FAIL is reached only
        // if nothing was thrown, and it ends the test. The values -1 and 4 lie just outside the
        // valid range of 0 to 3.
        try {
            Game()->ExecuteInputCommand(command);
            FAIL() << command;
        } catch (const std::out_of_range& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("'command'"));
        }
    }
}

TEST_F(GameControllerTest, PausePlateCoversWideLayoutsAndTheBestScoreLabelSitsOnIt) {
    StartLevel();
    const int storedScore = 4321;
    Preferences::SetBoxIntForKey(Root().CurrentSaveSlot, "SCORE_0_0", storedScore);
    // The surface changes after the boot at 2560 by 1440 but before the pause opens, so the plate
    // and label are checked for the wide layout.
    Framework::Core::GameLifecycle::OnSurfaceChanged(3360, 1440, 1.0f); // 21:9
    Game()->OpenPauseMenu();
    const Framework::Visual::Image& plate = *Game()->PausePlate;
    const float plateScale = Game()->PausePlateScale();
    EXPECT_FLOAT_EQ(plateScale, 2560.0f / Framework::Visual::Image::GetQuadSize(*plate.texture, 0).x);
    // Only the width may stretch to reach both edges; the height keeps the scale that fits the
    // plate's first quad to 2560 units.
    EXPECT_FLOAT_EQ(plate.scaleX, std::max(plateScale, 3360.0f / static_cast<float>(plate.width)));
    EXPECT_FLOAT_EQ(plate.scaleY, plateScale);
    EXPECT_EQ(Game()->MapNameLabel->name, "mapNameLabel");
    EXPECT_EQ(Framework::Helpers::EncodeUtf8(Game()->MapNameLabel->text),
              Framework::Core::Application::GetString("BEST_SCORE", false) + ": " + std::to_string(storedScore));
    // Right-aligned on the plate: for a plate of width w, W - (2560 - (w + 2560) / 2 - k) - (W + w) / 2.
    const float w = static_cast<float>(plate.width);
    // The plate's width cancels out of the position: 3360 - 2560 + 1280 + 246 - 1680 gives 646 for
    // any w. The last term makes up for scaling about the label's middle, which would otherwise
    // move its right edge; at a scale of 1 it is zero.
    const float s = Framework::Visual::ContentFit::Scale();
    EXPECT_FLOAT_EQ(Game()->MapNameLabel->x, 3360 - (2560 - (w + 2560) * 0.5f - 246) - (3360 + w) * 0.5f +
                                                 static_cast<float>(Game()->MapNameLabel->width) * (1 - s) * 0.5f);

    EXPECT_EQ(GameController::BestScoreLabelOffset(), 256.0f);
    Framework::LanguageHelper::set_CurrentLanguage(Framework::Language::LANGJA);
    EXPECT_EQ(GameController::BestScoreLabelOffset(), 200.0f);
    // The language is shared by the whole process, so it is put back for whatever runs next.
    Framework::LanguageHelper::set_CurrentLanguage(Framework::Language::LANGEN);
}

TEST_F(GameControllerTest, HudButtonsKeepTheirCornerAsTheyScale) {
    StartLevel();
    Framework::Visual::Button button;
    button.width = 100;
    button.height = 60;
    // Scaling about the middle grows this button by 7.5 units on each side and 4.5 at top and
    // bottom. Moving it left by 7.5 and down by 4.5 keeps its top right corner in place. The
    // offsets scale too, 8 becoming 9.2, so x is -16.7 and y is 13.7.
    GameController::PlaceCornerAnchoredHudButton(button, -8, 8, 1.15f);
    EXPECT_FLOAT_EQ(button.scaleX, 1.15f);
    EXPECT_FLOAT_EQ(button.x, 100 * 0.5f * (1 - 1.15f) - 8 * 1.15f);
    EXPECT_FLOAT_EQ(button.y, 8 * 1.15f - 60 * 0.5f * (1 - 1.15f));
}

TEST_F(GameControllerTest, MouseHoverIsKeptForClickToCutWhilePlaying) {
    StartLevel();
    Game()->MouseMoved(640, 360);
    EXPECT_FLOAT_EQ(Scene().PointerPosition.x, 640);
    EXPECT_FLOAT_EQ(Scene().PointerPosition.y, 360);
    Game()->OpenPauseMenu();
    // The earlier position must survive this move, which is why 640 is expected again.
    Game()->MouseMoved(10, 10);
    EXPECT_FLOAT_EQ(Scene().PointerPosition.x, 640) << "not while paused";
}

TEST_F(GameControllerTest, SnowFallsOverTheGameScreenOnlyAtChristmasTime) {
    for (const int month : {5, 11, 12, 1}) {
        SCOPED_TRACE("month " + std::to_string(month));
        // The month is set before the level starts, because the snow is decided when the game
        // screen is built. November checks the month just before the season.
        Month(month);
        StartLevel();
        // The cast gives null both for a missing child and for one of another type, so one pointer
        // serves both branches.
        auto* snow = dynamic_cast<SnowfallOverlay*>(View().GetChild(GameView::SnowfallId));
        if (month == 12 || month == 1) {
            ASSERT_NE(snow, nullptr);
            EXPECT_TRUE(snow->get_IsRunning()) << "started as it joins the screen";
            EXPECT_EQ(snow->anchor, 9);
            EXPECT_EQ(snow->parentAnchor, 9);
            EXPECT_FALSE(snow->Snowflakes().empty());
        } else {
            EXPECT_EQ(snow, nullptr);
        }
        Shutdown();
    }
}

TEST_F(GameControllerTest, VoiceButtonOfThePauseMenuFlipsTheVoicePreference) {
    // The theme is chosen before the boot so that the menus are built with it; TearDown puts the
    // classic one back.
    MenuTheme::set_Active(MenuStyle::Fizzwork);
    StartLevel();
    Game()->OpenPauseMenu();
    const bool before = Preferences::GetBooleanForKey(Framework::Core::PreferenceKeys::PREFS_FZW_VOICE_ON);
    Game()->OnButtonPressed(GameController::ButtonVoice);
    EXPECT_NE(Preferences::GetBooleanForKey(Framework::Core::PreferenceKeys::PREFS_FZW_VOICE_ON), before);
    // A second press tells a flip from a plain set, and it returns the preference to its starting
    // value.
    Game()->OnButtonPressed(GameController::ButtonVoice);
    EXPECT_EQ(Preferences::GetBooleanForKey(Framework::Core::PreferenceKeys::PREFS_FZW_VOICE_ON), before);
}

} // namespace
} // namespace Vinesnap::GameMain
