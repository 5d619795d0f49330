// The game screens as a player reaches them, drawn at every window shape in every menu style: the
// first level of every pack and the pause menu.
#include "screens/screen_fixture.hpp"

#include "core/game/menus/pack_config.hpp"

namespace Vinesnap::Testing {
namespace {

using GameMain::GameController;
using GameMain::GameRootController;

class GameScreensTest : public ScreenTest {
protected:
    // From the menu, the level through the loading screen into the game, its box opened.
    static void PlayLevel(int pack, int level) {
        ASSERT_EQ(ActiveChild(), GameRootController::MenuChildId);
        Menu()->SelectedPack = pack;
        Menu()->SelectedLevel = level;
        Menu()->HandOverChosenLevel();
        TickUntilChild(GameRootController::GameChildId);
        Tick(45);
    }

    // Back to the pack's level screen.
    static void LeaveLevel() {
        Game()->OnButtonPressed(GameController::ButtonLevelSelect);
        TickUntilChild(GameRootController::MenuChildId);
    }
};

TEST_P(GameScreensTest, TheFirstLevelOfEveryPackAndThePauseMenuAreDrawn) {
    BootToMenu();
    const int packs = GameMain::PackConfig::get_PacksCount();
    for (int pack = 0; pack < packs; ++pack) {
        PlayLevel(pack, 0);
        ASSERT_NE(Game()->Scene(), nullptr);
        Capture("13_level_" + std::to_string(pack + 1) + "_1");
        if (pack == 0) {
            Game()->OnButtonPressed(GameController::ButtonPause);
            Tick(40);
            EXPECT_EQ(Game()->OverlayMode, GameController::OverlayPause);
            Capture("14_pause");
            Game()->OnButtonPressed(GameController::ButtonContinue);
            Tick(40);
        }
        LeaveLevel();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStyleAndShape, GameScreensTest, ::testing::ValuesIn(EveryStyleAndShape()),
                         ScreenCaseName);

} // namespace
} // namespace Vinesnap::Testing
