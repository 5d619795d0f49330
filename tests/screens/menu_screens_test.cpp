// The menu screens a player reaches, drawn at every window shape in every menu style and kept for
// review.
#include "screens/screen_fixture.hpp"

#include "core/game/flow/startup_controller.hpp"
#include "core/game/menus/menu_button_id.hpp"

#include <chrono>
#include <thread>

namespace Vinesnap::Testing {
namespace {

namespace MenuCommand = GameMain::MenuCommand;
using Menus = GameMain::MenuController;

class MenuScreensTest : public ScreenTest {
protected:
    // The shown screen, drawn and kept; it must be the one the press led to.
    void Shows(int viewId, const std::string& name) {
        EXPECT_EQ(Menu()->activeViewID, viewId) << name;
        Capture(name);
    }
};

TEST_P(MenuScreensTest, EveryMenuScreenIsDrawn) {
    Boot();
    Tick(10);
    Capture("01_startup_loading");
    auto* startup =
        static_cast<GameMain::StartupController*>(Root().GetChild(GameMain::GameRootController::StartupChildId));
    for (int i = 0; i < 5000 && startup->Phase != GameMain::StartupController::PhaseSplash; ++i) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(startup->Phase, GameMain::StartupController::PhaseSplash) << "the start-up batch loaded";
    Tick(90);
    Capture("01_startup_splash");
    TickUntilChild(GameMain::GameRootController::MenuChildId);
    Shows(Menus::MainMenuViewId, "02_main_menu");
    Press(MenuCommand::Options);
    Shows(Menus::OptionsViewId, "03_options");
    Press(MenuCommand::Language);
    Shows(Menus::LanguageViewId, "04_language");
    Press(MenuCommand::LanguageBack);
    Press(MenuCommand::Credits, 120);
    Shows(Menus::AboutViewId, "05_about");
    Press(MenuCommand::BackToOptions);
    Press(MenuCommand::Reset);
    Shows(Menus::ResetViewId, "06_reset");
    Press(MenuCommand::ResetNo);
    Press(MenuCommand::OptionsBack);
    Press(MenuCommand::CandyTab, 60);
    Shows(Menus::SkinSelectionViewId, "07_skins_candies");
    Press(MenuCommand::MawbitTab, 60);
    Shows(Menus::SkinSelectionViewId, "07_skins_mawbits");
    Press(MenuCommand::SkinSelectionBack);
    Press(MenuCommand::Quit);
    Shows(Menus::MainMenuViewId, "08_quit_popup");
}

INSTANTIATE_TEST_SUITE_P(EveryStyleAndShape, MenuScreensTest, ::testing::ValuesIn(EveryStyleAndShape()),
                         ScreenCaseName);

} // namespace
} // namespace Vinesnap::Testing
