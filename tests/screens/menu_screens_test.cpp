// The menu screens a player reaches, drawn at every window shape in every menu style: each is kept
// for review, and the pieces that once stood in the wrong place are checked where they land.
#include "screens/screen_fixture.hpp"

#include "core/framework/core/view.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/game/flow/startup_controller.hpp"
#include "core/game/menus/menu_button_id.hpp"
#include "core/game/menus/popups/pop_up_menu.hpp"
#include "core/game/menus/popups/popup.hpp"

namespace Vinesnap::Testing {
namespace {

using Framework::Visual::BaseElement;
using Framework::Visual::Image;
namespace MenuCommand = GameMain::MenuCommand;
using Menus = GameMain::MenuController;

class MenuScreensTest : public ScreenTest {
protected:
    // The shown screen, drawn and kept; it must be the one the press led to.
    void Shows(int viewId, const std::string& name) {
        EXPECT_EQ(Menu()->activeViewID, viewId) << name;
        Capture(name);
    }

    // The popup's panel is centred on the screen, and everything on it stands on the panel.
    void ExpectCentredPopup(Commons::Popup* popup, const std::string& name) {
        ASSERT_NE(popup, nullptr) << name;
        Tick(60); // the opening bounce is over
        Capture(name);
        const std::vector<BaseElement*> pieces = Children(*popup->Content);
        ASSERT_FALSE(pieces.empty());
        const DrawnPixels background = DrawnBy(*pieces.front(), true);
        const PixelBox screen = ScreenBox();
        EXPECT_NEAR(background.Box.CentreX(), screen.CentreX(), 3) << name << ": panel " << background.Box;
        EXPECT_NEAR(background.Box.CentreY(), screen.CentreY(), 3) << name << ": panel " << background.Box;
        // None of it is clipped: it stays clear of the screen's edges.
        EXPECT_TRUE(background.Box.Left > screen.Left && background.Box.Top > screen.Top &&
                    background.Box.Right < screen.Right && background.Box.Bottom < screen.Bottom)
            << name << ": panel " << background.Box;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            const DrawnPixels drawn = DrawnBy(*pieces[i]);
            EXPECT_TRUE(drawn.Box.Within(background.Box))
                << name << ": piece " << i << " at " << drawn.Box << ", the panel at " << background.Box;
        }
    }
};

TEST_P(MenuScreensTest, EveryMenuScreenIsDrawn) {
    Boot();
    Tick(10);
    Capture("01_startup_loading");
    auto* startup =
        static_cast<GameMain::StartupController*>(Root().GetChild(GameMain::GameRootController::StartupChildId));
    TickUntil([startup] { return startup->Phase == GameMain::StartupController::PhaseSplash; });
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

TEST_P(MenuScreensTest, TheSkinButtonsCandyStandsOnTheLogosPlate) {
    BootToMenu();
    Capture("02_main_menu");
    BaseElement* button =
        FindElement(Menu()->ActiveView(), [](const BaseElement& element) { return element.name == "logoCandyButton"; });
    ASSERT_NE(button, nullptr);
    // The button's up face: the candy without the hint that points at it.
    const DrawnPixels candy = DrawnBy(*Children(*button).front());
    ASSERT_GT(candy.Count, 0) << "the candy is drawn";
    const DrawnPixels logo = DrawnBy(*button->parent, true);
    EXPECT_GT(logo.Covers(candy.Box), 0.95f) << "the plate is under the candy at " << candy.Box;
}

TEST_P(MenuScreensTest, TheOptionTilesSwitchesStandCentredUnderTheirTitles) {
    BootToMenu();
    Press(MenuCommand::Options);
    Capture("03_options");
    const std::vector<BaseElement*> groups = Children(*Menu()->OptionsGroup);
    ASSERT_FALSE(groups.empty());
    const std::vector<BaseElement*> tiles = Children(*groups.front());
    ASSERT_EQ(tiles.size(), 2u);
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        BaseElement& tile = *tiles[t];
        const std::vector<BaseElement*> parts = Children(tile);
        ASSERT_EQ(parts.size(), 3u) << "a title and two switch pieces";
        const DrawnPixels picture = DrawnBy(tile, true);
        ASSERT_GT(picture.Count, 0) << "tile " << t;
        const float unit = PixelsPerUnit(tile);
        // The tile reaches 140 units and more below its picture: the title, then the switch.
        const PixelBox room{picture.Box.Left, picture.Box.Top, picture.Box.Right,
                            picture.Box.Top + static_cast<int>(static_cast<float>(tile.height) * unit) + 2};
        const DrawnPixels title = DrawnBy(*parts[0]);
        for (std::size_t piece = 1; piece < parts.size(); ++piece) {
            const DrawnPixels drawn = DrawnBy(*parts[piece]);
            if (piece == 1) {
                EXPECT_GT(drawn.Count, 0) << "tile " << t << ": the switch's track is drawn";
            } else if (drawn.Count == 0) {
                continue; // the toggle's off face is empty: only the track shows
            }
            EXPECT_TRUE(drawn.Box.Within(room))
                << "tile " << t << ", switch piece " << piece << " at " << drawn.Box << ", the tile at " << room;
            // The track sits 10 units left of the middle, the knob in it.
            EXPECT_NEAR(drawn.Box.CentreX(), picture.Box.CentreX(), 12 * unit + 2)
                << "tile " << t << ", switch piece " << piece;
            EXPECT_GE(drawn.Box.Top, title.Box.Bottom - 2) << "tile " << t << ", piece " << piece << " under the title";
        }
    }
}

TEST_P(MenuScreensTest, PopupsOpenCentredOnTheScreen) {
    BootToMenu();
    Press(MenuCommand::Quit, 0);
    ExpectCentredPopup(Menu()->ActivePopup.get(), "08_quit_popup");
    Press(MenuCommand::QuitNo, 30);

    GameMain::PopUpMenu& popups = Menu()->Popups();
    ExpectCentredPopup(popups.ShowCantUnlockPopup(), "09_popup_cant_unlock");
    Menu()->ActiveView()->RemoveChild(Menu()->ActiveView()->GetChildWithName("popup"));
    Tick();
    ExpectCentredPopup(popups.ShowGameFinishedPopup(), "09_popup_game_finished");
    Menu()->ActiveView()->RemoveChild(Menu()->ActiveView()->GetChildWithName("popup"));
    Tick();
    ExpectCentredPopup(
        popups.ShowUpdateAvailablePopup("1.0.0", "1.1.0", MenuCommand::UpdateDownload, MenuCommand::QuitNo),
        "09_popup_update");
}

INSTANTIATE_TEST_SUITE_P(EveryStyleAndShape, MenuScreensTest, ::testing::ValuesIn(EveryStyleAndShape()),
                         ScreenCaseName);

} // namespace
} // namespace Vinesnap::Testing
