/*
 * Drives the menu controller through the points where it hands over to the rest of the game:
 * booting with its map picker, passing a chosen level to the root controller, and moving on after
 * a finished pack. The level test plants its own exit animation in the active view, because the
 * hand-over waits for that timeline to end.
 */
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/flow/map_picker_controller.hpp"
#include "core/game/menus/popups/popup.hpp"

namespace Vinesnap::GameMain {
namespace {

using Framework::Visual::BaseElement;
using Testing::FlowTest;

class MenuControllerTest : public FlowTest {};

TEST_F(MenuControllerTest, MenuBuildsItsMapPickerAndShowsTheMainScreenUntilTheWantedOneExists) {
    BootToMenu();
    MapPickerController* picker = Menu()->MapPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->AutoLoad);
    EXPECT_TRUE(Root().MapPickerMode) << "a built picker marks the map-picker mode";
    EXPECT_EQ(Menu()->activeViewID, MenuController::MainMenuViewId);
    EXPECT_EQ(Menu()->SelectedPack, Root().CurrentPack);
}

TEST_F(MenuControllerTest, ChosenLevelIsHandedToTheRootAndTheMapPickerOnceTheLevelScreensExitEnds) {
    BootToMenu();
    // The level screen's exit pieces play their timeline 0; the end of "shadow" hands over.
    auto shadow = std::make_unique<BaseElement>();
    shadow->name = "shadow";
    auto timeline = std::make_unique<Framework::Visual::Timeline>(2);
    // Alpha runs from 1 to 0 in 0.2 seconds; the end of this fade is the event the controller
    // waits for.
    timeline->AddKeyFrame(Framework::Visual::KeyFrame::MakeColor({1, 1, 1, 1}, 0, 0));
    timeline->AddKeyFrame(Framework::Visual::KeyFrame::MakeColor({1, 1, 1, 0}, 0, 0.2f));
    shadow->AddTimelinewithID(std::move(timeline), 0);
    Menu()->ActiveView()->AddChild(std::move(shadow));
    Menu()->SelectedPack = 1;
    // The shift binds before the or, so this is category 1 in the high byte with index 0: the
    // first level.
    Menu()->OnButtonPressed(1 << 24 | 0);
    EXPECT_TRUE(Menu()->LevelChosen);
    EXPECT_EQ(ActiveChild(), GameRootController::MenuChildId) << "waits for the exit animation";
    Menu()->OnButtonPressed(1 << 24 | 0);
    EXPECT_EQ(Menu()->SelectedLevel, 0) << "a second level press is ignored";
    // These frames must outlast the 0.2 second fade, since the root's values are checked straight
    // afterwards.
    Tick(14);
    EXPECT_EQ(Root().CurrentPack, 1);
    EXPECT_EQ(Root().CurrentSaveSlot, PackConfig::GetSaveSlot(1));
    EXPECT_FALSE(Root().MapPickerMode);
    // Pack and level count from 0 but map names from 1, so pack 1, level 0 becomes 2_1.
    EXPECT_EQ(Root().CurrentMapName, "2_1.xml");
    ASSERT_LT(TickUntilChild(GameRootController::GameChildId, 200), 200);
}

TEST_F(MenuControllerTest, NextPackScrollsOnAfterAPackAndTheOutroEndsTheLastWithTheFinishedPopup) {
    WritePacks(2, 1, true);
    BootToMenu();
    Root().CurrentPack = 0;
    Menu()->ShowNextPack();
    EXPECT_TRUE(Menu()->NextPackPending);

    Root().CurrentPack = 1;
    // Cleared by hand, so that a true value below could only come from the second call.
    Menu()->NextPackPending = false;
    Menu()->ShowNextPack(); // the headless movie player ends the outro at once
    EXPECT_FALSE(Menu()->NextPackPending);
    EXPECT_NE(Menu()->ActiveView()->GetChildWithName("popup"), nullptr) << "the game finished popup";
}

} // namespace
} // namespace Vinesnap::GameMain
