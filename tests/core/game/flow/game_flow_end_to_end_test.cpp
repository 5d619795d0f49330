// The whole road of a player, headless under the sanitizers: start-up, menu, a level chosen, won
// with the replay harness's scripted swipe, its stars stored, the next level, then back to the menu.
#include "core/framework/core/preferences.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/flow/results_overlay.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/scene_replay.hpp"

#include <fstream>
#include <iterator>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::TouchLocation;
using Testing::FlowTest;

ReplayScript LoadScript(const std::string& name) {
    std::ifstream in(std::string(VINESNAP_TEST_DATA_DIR) + "/replays/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<ReplayScript> script = ReplayScript::Parse(text, error);
    EXPECT_TRUE(script.has_value()) << error;
    return script.value_or(ReplayScript{});
}

class GameFlowEndToEndTest : public FlowTest, public ::testing::WithParamInterface<MenuStyle> {
protected:
    // The script's pointer events go through the host's touch path (the mouse, at 1:1 scale) before
    // the frames of their ticks, counted from the game screen's first frame. Answers the frames
    // played until the results show, or the script's limit.
    static int PlayScript(const ReplayScript& script) {
        std::size_t next = 0;
        const int limit = script.Until ? script.Until->MaxTicks : 400;
        for (int tick = 0; tick < limit; ++tick) {
            while (next < script.Events.size() && script.Events[next].Tick == tick) {
                const ReplayEvent& event = script.Events[next++];
                const int state = event.Touch == ReplayTouch::Down ? TouchLocation::StatePressed
                                  : event.Touch == ReplayTouch::Up ? TouchLocation::StateReleased
                                                                   : TouchLocation::StateMoved;
                const TouchLocation touch{0, state, Framework::Core::Vector(event.X, event.Y)};
                Framework::Core::GameLifecycle::ProcessTouches(std::span(&touch, 1));
            }
            Tick();
            if (Game() != nullptr && Game()->OverlayMode == GameController::OverlayResults) {
                return tick + 1;
            }
        }
        return limit;
    }
};

TEST_P(GameFlowEndToEndTest, StartMenuLevelWinNextLevelAndBackToTheLevelSelection) {
    MenuTheme::set_Active(GetParam());
    // Level 1-1 of the fixture is the replay's level.
    BootToMenu();
    EXPECT_EQ(Menu()->StartViewId, MenuController::MainMenuViewId);
    PlayLevel(0, 0);
    EXPECT_EQ(Root().CurrentMapName, "1_1.xml");

    const int frames = PlayScript(LoadScript("cut_and_win.replay"));
    ASSERT_EQ(Game()->OverlayMode, GameController::OverlayResults) << "the swipe won the level";
    EXPECT_LT(frames, 400);
    const BoxOpenClose& results = *Game()->Results();
    EXPECT_EQ(results.State, BoxOpenClose::StateWon);
    const int slot = Root().CurrentSaveSlot;
    EXPECT_EQ(Preferences::GetBoxIntForKey(slot, "STARS_0_0"), results.Result.Stars) << "stored in the slot";
    EXPECT_EQ(Preferences::GetBoxIntForKey(slot, "SCORE_0_0"), results.Result.Score);
    EXPECT_GT(results.Result.Score, 1000);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(slot, 0, 1), UNLOCKEDSTATE::UNLOCKED);

    // The results count for 3.8 s while the level plays on, then NEXT opens level 1-2.
    Tick(260);
    EXPECT_EQ(results.CountPhase, 8);
    EXPECT_EQ(results.DisplayedScore, results.Result.Score);
    Game()->OnButtonPressed(GameController::ButtonNext);
    Tick();
    EXPECT_EQ(ActiveChild(), GameRootController::GameChildId);
    EXPECT_EQ(Root().CurrentLevel, 1);
    EXPECT_EQ(Root().CurrentMapName, "1_2.xml");
    EXPECT_EQ(Game()->OverlayMode, GameController::OverlayPlay);
    EXPECT_TRUE(Game()->Scene()->updateable);

    // Level 1-2's candy hangs from nothing: it falls into the mouth, and the results' MENU goes
    // through the loading screen to the pack's level selection.
    int frames2 = 0;
    while (Game()->OverlayMode != GameController::OverlayResults && frames2 < 400) {
        Tick();
        ++frames2;
    }
    ASSERT_EQ(Game()->OverlayMode, GameController::OverlayResults);
    Game()->OnButtonPressed(GameController::ButtonResultsMenu);
    EXPECT_EQ(Game()->ExitCode, GameController::ExitLevelSelect);
    Tick();
    ASSERT_EQ(ActiveChild(), GameRootController::LoadingChildId);
    EXPECT_EQ(Loading()->Mode, LoadingController::ModeLevelSelect);
    ASSERT_LT(TickUntilChild(GameRootController::MenuChildId, 200), 200);
    EXPECT_EQ(Menu()->StartViewId, MenuController::LevelSelectViewId);
    EXPECT_EQ(Menu()->SelectedPack, 0);
    EXPECT_TRUE(Resources().IsCached("bgr_01_cover")) << "the level screen's cover";
    Tick(30);
    EXPECT_EQ(ActiveChild(), GameRootController::MenuChildId);
}

INSTANTIATE_TEST_SUITE_P(BothMenuStyles, GameFlowEndToEndTest,
                         ::testing::Values(MenuStyle::Classic, MenuStyle::Fizzwork),
                         [](const ::testing::TestParamInfo<MenuStyle>& info) {
                             return info.param == MenuStyle::Classic ? "Classic" : "Fizzwork";
                         });

} // namespace
} // namespace Vinesnap::GameMain
