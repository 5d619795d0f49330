// The pack strip, the level screen and the loading screen as a player reaches them, drawn at
// every window shape in every menu style.
#include "screens/screen_fixture.hpp"

#include "core/framework/core/preferences.hpp"
#include "core/game/menus/menu_button_id.hpp"
#include "core/game/menus/pack_config.hpp"

namespace Vinesnap::Testing {
namespace {

using Framework::Core::Preferences;
namespace MenuCommand = GameMain::MenuCommand;
using GameMain::PackConfig;
using Menus = GameMain::MenuController;

class PackScreensTest : public ScreenTest {
protected:
    // The menu on the pack strip, every level of the first pack won with three stars.
    void OpenPackStrip() {
        BootToMenu();
        const int slot = PackConfig::GetSaveSlot(0);
        for (int level = 0; level < PackConfig::GetLevelCount(0); ++level) {
            Preferences::SetUnlockedForPackLevel(slot, GameMain::UNLOCKEDSTATE::UNLOCKED, 0, level);
            Preferences::SetBoxIntForKey(slot, Preferences::GetPackLevelKey("STARS_", 0, level), 3);
        }
        Menu()->CreatePackSelect();
        Press(MenuCommand::Play, 60);
        ASSERT_EQ(Menu()->activeViewID, Menus::PackSelectViewId);
    }
};

TEST_P(PackScreensTest, ThePackStripTheLevelScreenAndTheLoadingScreenAreDrawn) {
    OpenPackStrip();
    Capture("10_packs");
    Press(GameMain::MenuButtonId::ForPack(0), 60);
    EXPECT_EQ(Menu()->activeViewID, Menus::LevelSelectViewId);
    Capture("11_levels");
    Menu()->SelectedLevel = 0;
    Menu()->HandOverChosenLevel();
    TickUntilChild(GameMain::GameRootController::LoadingChildId);
    Capture("12_loading");
}

INSTANTIATE_TEST_SUITE_P(EveryStyleAndShape, PackScreensTest, ::testing::ValuesIn(EveryStyleAndShape()),
                         ScreenCaseName);

} // namespace
} // namespace Vinesnap::Testing
