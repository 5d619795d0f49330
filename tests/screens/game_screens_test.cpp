// The game screens as a player reaches them, drawn at every window shape in every menu style: the
// first level of every pack, the pause menu, and the results of a perfect win of level 1-1.
#include "screens/screen_fixture.hpp"

#include "core/framework/visual/button.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/game/flow/results_overlay.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/game_scene.hpp"

namespace Vinesnap::Testing {
namespace {

using Framework::Visual::BaseElement;
using GameMain::BoxOpenClose;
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

    // One swipe across the middle of every rope, as a player snips them.
    static void SnipEveryRope() {
        GameMain::GameScene& scene = *Game()->Scene();
        for (const auto& grab : scene.Grabs) {
            const GameMain::Bungee* rope = grab->Rope();
            if (rope == nullptr || rope->parts.empty()) {
                continue;
            }
            const Framework::Core::Vector at = rope->parts[rope->parts.size() / 2]->pos;
            const float x = (at.x - scene.Camera->offset.x) * scene.Camera->zoom;
            const float y = (at.y - scene.Camera->offset.y) * scene.Camera->zoom;
            scene.TouchDownXYIndex(x - 60, y, 0);
            Tick();
            scene.TouchMoveXYIndex(x + 60, y, 0);
            Tick();
            scene.TouchUpXYIndex(x + 60, y, 0);
            Tick();
        }
    }

    // Level 1-1 won with all three stars: frames until the results show.
    static void WinTheFirstLevel() {
        PlayLevel(0, 0);
        SnipEveryRope();
        for (int i = 0; i < 600 && Game()->OverlayMode != GameController::OverlayResults; ++i) {
            Tick();
        }
        ASSERT_EQ(Game()->OverlayMode, GameController::OverlayResults) << "the snip won the level";
        ASSERT_EQ(Game()->Results()->Result.Stars, 3) << "the candy fell through every star";
    }

    // The element is seen: its pixels cover at least `share` of its own size on the screen.
    void ExpectSeen(BaseElement& element, float share, const std::string& what) {
        const float unit = PixelsPerUnit(element);
        const float size = static_cast<float>(element.width) * static_cast<float>(element.height) * unit * unit;
        const DrawnPixels drawn = DrawnBy(element);
        EXPECT_GT(static_cast<float>(drawn.Count), share * size) << what << " at " << drawn.Box;
        EXPECT_TRUE(drawn.Box.Within(ScreenBox())) << what << " at " << drawn.Box;
    }

    // Every button of the pause menu stands on the screen, centred across it, and below the plate
    // at the top that names the best score.
    void ExpectThePauseMenuInTheMiddleBelowThePlate() {
        const PixelBox screen = ScreenBox();
        // The plate hangs from the top and scales about its top edge (the dim behind it is drawn
        // with it, so its own pixels cannot be told apart).
        const Framework::Visual::Image& plate = *Game()->PausePlate;
        const float plateBottom = Framework::Visual::ScreenPresentation::Current().scale *
                                  (plate.drawY + static_cast<float>(plate.height) * plate.scaleY);
        std::vector<BaseElement*> buttons;
        for (BaseElement* child : Children(*Game()->PauseMenu->GetChild(0))) {
            if (dynamic_cast<Framework::Visual::Button*>(child) != nullptr) {
                buttons.push_back(child);
            }
        }
        ASSERT_EQ(buttons.size(), 4u) << "CONTINUE, SKIP_LEVEL, LEVEL_SELECT and MAIN_MENU";
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const DrawnPixels drawn = DrawnBy(*buttons[i]);
            EXPECT_TRUE(drawn.Box.Within(screen)) << "button " << i << " at " << drawn.Box;
            EXPECT_NEAR(drawn.Box.CentreX(), screen.CentreX(), 4) << "button " << i << " at " << drawn.Box;
        }
        const DrawnPixels first = DrawnBy(*buttons[0]);
        EXPECT_GE(static_cast<float>(first.Box.Top), plateBottom) << "the first button at " << first.Box;
    }
};

class ClassicGameScreensTest : public GameScreensTest {};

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
            ExpectThePauseMenuInTheMiddleBelowThePlate();
            Game()->OnButtonPressed(GameController::ButtonContinue);
            Tick(40);
        }
        LeaveLevel();
    }
}

TEST_P(GameScreensTest, OnceTheScoreHasCountedTheStarsThePassTextAndTheButtonsStayOnTheScreen) {
    BootToMenu();
    WinTheFirstLevel();
    BoxOpenClose& results = *Game()->Results();
    for (int i = 0; i < 400 && results.CountPhase != 8; ++i) {
        Tick();
    }
    ASSERT_EQ(results.CountPhase, 8);
    Tick(30);
    Capture("16_results");
    BaseElement& panel = *results.ResultsPanel;
    for (const char* star : {"star1", "star2", "star3"}) {
        ExpectSeen(*panel.GetChildWithName(star), 0.3f, star);
    }
    ExpectSeen(*panel.GetChildWithName("passText"), 0.05f, "the pass text");
    ExpectSeen(*panel.GetChildWithName("scoreValue"), 0.05f, "the score");
    int buttons = 0;
    for (BaseElement* child : Children(panel)) {
        if (dynamic_cast<Framework::Visual::Button*>(child) != nullptr) {
            ExpectSeen(*child, 0.75f, "button " + std::to_string(++buttons));
        }
    }
    EXPECT_EQ(buttons, 3) << "REPLAY, NEXT and MENU";
}

TEST_P(GameScreensTest, APerfectWinThrowsConfettiOverTheResults) {
    BootToMenu();
    WinTheFirstLevel();
    BoxOpenClose& results = *Game()->Results();
    Tick(90); // the box has closed a second ago
    Capture("15_results_confetti");
    ASSERT_EQ(results.ConfettiLayer->ChildsCount(), BoxOpenClose::ConfettiCount);
    const DrawnPixels confetti = DrawnBy(*results.ConfettiLayer);
    const float unit = PixelsPerUnit(*results.ConfettiLayer);
    // Half of the 70 paper strips of 20 x 32 units show at least half of themselves, over most of
    // the screen's width.
    EXPECT_GT(static_cast<float>(confetti.Count), 35 * 0.5f * 20 * 32 * unit * unit) << confetti.Box;
    EXPECT_GT(confetti.Box.Width(), ScreenBox().Width() / 2) << confetti.Box;
}

TEST_P(ClassicGameScreensTest, TheClosedBoxBehindTheResultsHasNoSeamDownTheMiddle) {
    BootToMenu();
    WinTheFirstLevel();
    BoxOpenClose& results = *Game()->Results();
    Tick(90);
    results.ResultsPanel->visible = false;
    const Picture box = Capture("16_results_box");
    results.ResultsPanel->visible = true;
    const PixelBox screen = ScreenBox();
    EXPECT_LT(SeamRows(box, screen, screen.Width() / 2), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(EveryStyleAndShape, GameScreensTest, ::testing::ValuesIn(EveryStyleAndShape()),
                         ScreenCaseName);
INSTANTIATE_TEST_SUITE_P(EveryShape, ClassicGameScreensTest,
                         ::testing::ValuesIn(EveryShapeIn(GameMain::MenuStyle::Classic)), ScreenCaseName);

} // namespace
} // namespace Vinesnap::Testing
