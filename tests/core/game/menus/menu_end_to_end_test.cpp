// The player's whole road in each menu style, under a recording render back-end: PLAY, the first
// box, the first level (all tapped); the level won by a swipe across its rope, the candy taking a
// star on its way down; its stars and score kept and the next level opened; NEXT through the last
// level back to the pack screen, which moves on to the next pack; or MENU back to the level screen
// with the new result.

#include "core/common/unlocked_state.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/flow/game_controller.hpp"
#include "core/game/menus/menu_fixture.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/game_scene.hpp"
#include "support/recording_render_backend.hpp"

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::TouchLocation;
using Framework::Core::Vector;

class MenuEndToEndTest : public Testing::MenuTest, public ::testing::WithParamInterface<MenuStyle> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        MenuTheme::set_Active(GetParam());
        // A star on the candy's way down into the mouth.
        overlay.Write("maps/1_1.xml", Testing::SmallLevel(R"(<grab x="320" y="50" radius="-1" length="100"/>
            <star x="320" y="300"/><target x="320" y="400"/>)"));
    }
    // The second pack opens with the stars of the first, or needs more than it has.
    void SecondPackNeeds(int stars) {
        const auto pack = [](int levels, int n, int unlock) {
            const std::string two = "0" + std::to_string(n);
            return R"({"levelCount": )" + std::to_string(levels) + R"(, "unlockStars": )" + std::to_string(unlock) +
                   R"(, "boxBackground": ["bgr_)" + two + R"(_p1", "bgr_)" + two + R"(_p2"], "boxCover": ["bgr_)" +
                   two + R"(_cover"], "musicPack": "vyn_original", "packName": "BOX1_LABEL"})";
        };
        overlay.Write("vynoriginal_packs.json", R"({"packs": [)" + pack(2, 1, 0) + "," + pack(1, 2, stars) + "]}");
        PackConfig::ResetForTesting();
    }
    static int Score(int level) {
        return Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0),
                                            Preferences::GetPackLevelKey("SCORE_", 0, level));
    }
    static int Stars(int level) {
        return Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0),
                                            Preferences::GetPackLevelKey("STARS_", 0, level));
    }
    // Frames until the level's result is stored, at most `limit`.
    static bool PlayUntilStored(int level, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            if (Score(level) > 0) {
                return true;
            }
            Tick();
        }
        return Score(level) > 0;
    }
    // From the main menu through PLAY, box 1 and level 1-1 into the game screen.
    void TapIntoTheFirstLevel() {
        TapId(MenuCommand::Play);
        ASSERT_EQ(Shown(), Menus::PackSelectViewId);
        SettleStrip();
        TapId(MenuButtonId::ForPack(0));
        ASSERT_EQ(Shown(), Menus::LevelSelectViewId);
        TapId(MenuButtonId::ForLevel(0));
        ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 2000);
        ASSERT_EQ(Root().CurrentMapName, "1_1.xml");
    }
    // The rope of the small level hangs from (1280, 150) to the candy at (1280, 550): a swipe across
    // it through the lifecycle's touch entry, as the host hands the mouse over.
    static void SwipeAcrossTheRope() {
        Tick(30);
        for (int i = 0; i < 200 && Root().IsTransitionRunning(); ++i) {
            Tick();
        }
        Touch(TouchLocation::StatePressed, Vector(1180, 300));
        Tick();
        Touch(TouchLocation::StateMoved, Vector(1280, 300));
        Tick();
        Touch(TouchLocation::StateMoved, Vector(1380, 300));
        Tick();
        Touch(TouchLocation::StateReleased, Vector(1380, 300));
        Tick();
        ASSERT_NE(Game()->Scene()->Grabs.at(0)->Rope()->cutLink, -1) << "the rope was snipped";
    }
    void WinTheFirstLevel() {
        TapIntoTheFirstLevel();
        SwipeAcrossTheRope();
        ASSERT_TRUE(PlayUntilStored(0)) << "the level was not won";
        EXPECT_EQ(Stars(0), 1) << "STARS_0_0 stored";
        EXPECT_EQ(Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(0), 0, 1), UNLOCKEDSTATE::UNLOCKED)
            << "level 2 opened";
    }

    Testing::RecordingRenderBackend backend;
};

TEST_P(MenuEndToEndTest, NextThroughTheLastLevelMovesThePackScreenOnToTheOpenedPack) {
    SecondPackNeeds(0);
    BootToMenu();
    WinTheFirstLevel();
    Game()->OnButtonPressed(GameController::ButtonNext);
    ASSERT_TRUE(PlayUntilStored(1)) << "the second level (its candy falls into the mouth) was not won";
    backend.ClearRecords();

    Game()->OnButtonPressed(GameController::ButtonNext);
    EXPECT_EQ(Game()->ExitCode, GameController::ExitNextPack);
    ASSERT_LT(TickUntilChild(GameRootController::MenuChildId), 2000);
    EXPECT_EQ(Shown(), Menus::PackSelectViewId);
    SettleStrip();
    EXPECT_EQ(Menu()->SelectedPack, 1) << "the strip moved on to the next pack";
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(1), 1, 0), UNLOCKEDSTATE::UNLOCKED);
    EXPECT_EQ(View(Menus::PackSelectViewId)->GetChildWithName("popup"), nullptr);
    EXPECT_FALSE(backend.draws.empty()) << "the menu was drawn";
}

TEST_P(MenuEndToEndTest, NextThroughTheLastLevelSaysWhenTheNextPackStaysLocked) {
    SecondPackNeeds(30);
    BootToMenu();
    WinTheFirstLevel();
    Game()->OnButtonPressed(GameController::ButtonNext);
    ASSERT_TRUE(PlayUntilStored(1));
    Game()->OnButtonPressed(GameController::ButtonNext);
    ASSERT_LT(TickUntilChild(GameRootController::MenuChildId), 2000);
    SettleStrip();
    EXPECT_EQ(Menu()->SelectedPack, 1);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(1), 1, 0), UNLOCKEDSTATE::LOCKED);
    EXPECT_NE(View(Menus::PackSelectViewId)->GetChildWithName("popup"), nullptr) << "the can't-unlock popup";
}

TEST_P(MenuEndToEndTest, MenuAfterAWinShowsTheLevelScreenWithTheNewResult) {
    BootToMenu();
    WinTheFirstLevel();
    Game()->OnButtonPressed(GameController::ButtonResultsMenu);
    EXPECT_EQ(Game()->ExitCode, GameController::ExitLevelSelect);
    ASSERT_LT(TickUntilChild(GameRootController::MenuChildId), 2000);
    EXPECT_EQ(Shown(), Menus::LevelSelectViewId);
    EXPECT_NE(Find(MenuButtonId::ForLevel(1)), nullptr) << "the opened level is a button now";
    auto* first = dynamic_cast<Menus::TouchBaseElement*>(Find(MenuButtonId::ForLevel(0)));
    ASSERT_NE(first, nullptr);
    Framework::Visual::Image* stars = nullptr;
    for (int i = 0; i < first->GetChild(0)->ChildsCount(); ++i) {
        if (auto* image = dynamic_cast<Framework::Visual::Image*>(first->GetChild(0)->GetChild(i))) {
            stars = image;
        }
    }
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->drawQuad, 2 + Stars(0)) << "the level's button shows its stars";
    TapId(MenuButtonId::ForLevel(1));
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId), 2000);
    EXPECT_EQ(Root().CurrentMapName, "1_2.xml");
}

INSTANTIATE_TEST_SUITE_P(BothStyles, MenuEndToEndTest, ::testing::Values(MenuStyle::Classic, MenuStyle::Fizzwork),
                         [](const ::testing::TestParamInfo<MenuStyle>& info) {
                             return info.param == MenuStyle::Classic ? std::string("Classic") : std::string("Fizzwork");
                         });

} // namespace
} // namespace Vinesnap::GameMain
