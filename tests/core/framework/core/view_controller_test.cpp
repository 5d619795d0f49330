/*
 * Builds a small tree of root, menu and picker and checks how control, touches, pauses and layout
 * move through it. The root forwards ticks, draws and touches to the active controller; activating
 * a child pauses its parent, and the parent's view returns when the child finishes. A journal
 * records what the screens receive, so that tests can compare order as well as effect. Several
 * tests change the tree from within a running update, where the controller at work has to live
 * until that update returns.
 */
#include "core/framework/core/view_controller.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/controller_test_support.hpp"
#include "core/framework/visual/rectangle_element.hpp"
#include "core/framework/visual/screen_presentation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace Vinesnap::Framework::Core {
namespace {

using Testing::FlowRoot;
using Testing::ScreenController;
using Visual::ScreenPresentation;

class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.AddChildwithID(std::make_unique<ScreenController>(&root, journal, "menu"), 1);
        root.ActivateChild(1);
        menu = static_cast<ScreenController*>(root.GetChild(1));
        journal.clear();
    }
    // The surface size is shared by the whole process, so it is reset here; otherwise touch
    // coordinates in later tests would be scaled.
    void TearDown() override { ScreenPresentation::ResetForTesting(); }

    // Child id 0 is fixed, so a second call replaces the picker added before.
    ScreenController* AddPicker() {
        return static_cast<ScreenController*>(
            menu->AddChildwithID(std::make_unique<ScreenController>(menu, journal, "picker"), 0));
    }

    std::vector<std::string> journal;
    FlowRoot root;
    ScreenController* menu = nullptr;
};

TEST_F(ViewControllerTest, TouchesReachTheShownViewInDesignUnits) {
    ScreenPresentation::SetSurfaceSize(1280, 720, 1); // half a design unit per pixel
    struct Case {
        int state;
        std::string expected;
    };
    for (const Case& c :
         {Case{TouchLocation::StatePressed, "menu down 200,100"}, Case{TouchLocation::StateReleased, "menu up 200,100"},
          Case{TouchLocation::StateMoved, "menu move 200,100"}}) {
        journal.clear();
        // On this surface both coordinates double: pixel (100, 50) reaches the view as (200, 100).
        const std::array<TouchLocation, 1> batch{TouchLocation{1, c.state, Vector(100, 50)}};
        // The same batch goes to all three phases; the sum counts how many of them used it.
        const int used = int{root.TouchesBeganwithEvent(batch)} + int{root.TouchesEndedwithEvent(batch)} +
                         int{root.TouchesMovedwithEvent(batch)};
        EXPECT_EQ(used, 1) << "only the phase of the touch uses it";
        EXPECT_EQ(journal, std::vector<std::string>{c.expected});
    }
}

TEST_F(ViewControllerTest, EachPhaseTakesTheFirstMatchingTouchOfTheFirstTwo) {
    const std::array<TouchLocation, 3> batch{TouchLocation{1, TouchLocation::StateMoved, Vector(10, 10)},
                                             TouchLocation{2, TouchLocation::StateReleased, Vector(20, 20)},
                                             TouchLocation{3, TouchLocation::StatePressed, Vector(30, 30)}};

    EXPECT_FALSE(root.TouchesBeganwithEvent(batch)) << "the pressed touch is third";
    EXPECT_TRUE(root.TouchesEndedwithEvent(batch));
    EXPECT_TRUE(root.TouchesMovedwithEvent(batch));
    EXPECT_EQ(journal, (std::vector<std::string>{"menu up 20,20", "menu move 10,10"}));
}

TEST_F(ViewControllerTest, TouchesWithNoShownViewAreNotUsed) {
    menu->HideActiveView();
    const std::array<TouchLocation, 1> batch{TouchLocation{1, TouchLocation::StatePressed, Vector(1, 1)}};
    EXPECT_FALSE(root.TouchesBeganwithEvent(batch));
}

TEST_F(ViewControllerTest, ChildTakesOverAndTheParentComesBackWhenItFinishes) {
    ScreenController* picker = AddPicker();
    menu->ActivateChild(0);

    EXPECT_EQ(menu->controllerState, ViewController::StatePaused);
    EXPECT_EQ(menu->pausedViewID, 0);
    EXPECT_EQ(root.activeController, picker);
    // Before the menu's view is hidden it gets a touch-up at (-10000, -10000), a point far outside
    // the visible area.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"menu up -10000,-10000", "menu hide", "picker show", "picker relayout"}));

    journal.clear();
    picker->onUpdate = [picker] { picker->Deactivate(); };
    root.PerformTick(0.016f);

    // The deactivation asked for during the update happens after it, in the same tick.
    EXPECT_EQ(journal, (std::vector<std::string>{"picker update", "picker up -10000,-10000", "picker hide", "menu show",
                                                 "menu relayout"}));
    EXPECT_EQ(picker->controllerState, ViewController::StateInactive);
    EXPECT_EQ(menu->controllerState, ViewController::StateActive);
    EXPECT_EQ(menu->activeChildID, -1);
    EXPECT_EQ(root.activeController, menu);
}

TEST_F(ViewControllerTest, UnpauseShowsOnlyAViewRememberedByAPause) {
    // Never showed a view, so the pause has nothing to remember and unpausing leaves activeViewID
    // at -1.
    ViewController plain(&root);
    plain.Pause();
    plain.Unpause();
    EXPECT_EQ(plain.activeViewID, -1);

    menu->Pause();
    menu->Unpause();
    EXPECT_EQ(menu->activeViewID, 0);
    menu->HideActiveView();
    menu->Pause(); // nothing shown: the remembered view stays
    menu->Unpause();
    EXPECT_EQ(menu->activeViewID, 0);
}

// Acting on an unknown id throws, while looking one up with GetChild just gives null.
TEST_F(ViewControllerTest, UnknownIdsAreProgrammingErrors) {
    EXPECT_THROW(menu->ShowView(7), std::out_of_range);
    EXPECT_THROW(menu->ActivateChild(9), std::out_of_range);
    EXPECT_EQ(menu->GetChild(9), nullptr);
}

TEST_F(ViewControllerTest, ControllerReplacedDuringItsOwnUpdateFinishesTheUpdate) {
    ScreenController* picker = AddPicker();
    menu->ActivateChild(0);
    // The lambda is stored in the picker it replaces. If the old picker were destroyed at once,
    // the running update would go on in freed memory, so it has to be kept until the update is
    // over.
    picker->onUpdate = [this] {
        AddPicker(); // retires the running controller
    };

    root.PerformTick(0.016f);

    ASSERT_NE(menu->GetChild(0), picker);
    EXPECT_EQ(root.activeController, nullptr) << "the retired controller is no longer active";
    root.PerformTick(0.016f);
    root.PerformDraw();
}

// A screen with a dispatcher of delayed calls that it advances in its update.
class DispatchingController : public ScreenController {
public:
    using ScreenController::ScreenController;
    void Update(float dt) override {
        ScreenController::Update(dt);
        dispatcher.Update(dt);
    }
    Helpers::DelayedDispatcher dispatcher;
};

TEST_F(ViewControllerTest, DelayedCallMayClearItsOwnDispatcher) {
    auto* screen = static_cast<DispatchingController*>(
        menu->AddChildwithID(std::make_unique<DispatchingController>(menu, journal, "dialog"), 0));
    menu->ActivateChild(0);
    int laterCalls = 0;
    // Both calls have a delay of 0 and are due in the same tick. The first empties the list being
    // worked through, so the second must not run, in this tick or the next.
    screen->dispatcher.CallObjectSelectorParamafterDelay([screen](void*) { screen->dispatcher.Dispose(); }, nullptr, 0);
    screen->dispatcher.CallObjectSelectorParamafterDelay([&](void*) { ++laterCalls; }, nullptr, 0);

    root.PerformTick(0.016f);
    root.PerformTick(0.016f);

    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(screen->dispatcher.PendingCount(), 0u);
}

TEST_F(ViewControllerTest, DelayedCallMayEndItsOwnersScreen) {
    auto* screen = static_cast<DispatchingController*>(
        menu->AddChildwithID(std::make_unique<DispatchingController>(menu, journal, "dialog"), 0));
    menu->ActivateChild(0);
    // The call removes the controller that owns the dispatcher running it.
    screen->dispatcher.CallObjectSelectorParamafterDelay([this](void*) { menu->DeleteChild(0); }, nullptr, 0);
    screen->dispatcher.CallObjectSelectorParamafterDelay([this](void*) { journal.push_back("second call"); }, nullptr,
                                                         0);

    // The delete happens while the dispatcher's Update is still on the stack, so controller and
    // dispatcher must outlive the call; the second tick then finds no active controller.
    root.PerformTick(0.016f);

    EXPECT_EQ(menu->GetChild(0), nullptr);
    EXPECT_EQ(root.activeController, nullptr);
    root.PerformTick(0.016f);
}

TEST_F(ViewControllerTest, RelayoutSizesEveryViewToTheVisibleBounds) {
    ScreenPresentation::SetSurfaceSize(1000, 1000, 1); // visible 1440 x 1440
    // Starts at the root and reaches the menu's view through the tree: 1000 pixels at 1.44 design
    // units each give 1440.
    ViewController::RelayoutTree(&root, ScreenPresentation::Current());
    const View* view = menu->GetView(0);
    EXPECT_EQ(view->width, 1440);
    EXPECT_EQ(view->height, 1440);
}

TEST_F(ViewControllerTest, FittedGroupIsScaledAboutItsCentreIntoTheFittedBox) {
    Visual::BaseElement group;
    ViewController::PlaceFittedGroup(group, 0.5f);
    const Rectangle box = ViewController::FittedBoxAt(0.5f);
    EXPECT_EQ(group.width, 2560);
    EXPECT_FLOAT_EQ(group.scaleX, 0.5f);
    // Scaling by 0.5 about the centre moves the left edge of a 2560 wide group inward by 1280 * (1
    // - 0.5) = 640. Placing it 640 to the left of the box makes the scaled edge meet the box.
    EXPECT_FLOAT_EQ(group.x, box.x - 1280 * 0.5f);
    EXPECT_FLOAT_EQ(group.y, box.y - 720 * 0.5f);
}

TEST_F(ViewControllerTest, FittedContentIsEnlargedOnlyAsFarAsItStaysInsideTheView) {
    const auto groupWith = [](float x, float y, int w, int h) {
        auto group = std::make_unique<Visual::BaseElement>();
        auto panel = std::make_unique<Visual::RectangleElement>();
        panel->x = x;
        panel->y = y;
        panel->width = w;
        panel->height = h;
        group->AddChild(std::move(panel));
        return group;
    };
    // The small panel is centred on (1280, 720) and grows from 400 to 460 at 1.15, well inside
    // 2560 x 1440. The wide one already fills that area, so its scale stays at 1.
    const auto small = groupWith(1080, 520, 400, 400);
    const auto wide = groupWith(0, 0, 2560, 1440);

    ViewController::PlaceFittedContent(*small, 1.15f);
    ViewController::PlaceFittedContent(*wide, 1.15f);

    EXPECT_FLOAT_EQ(small->scaleX, 1.15f);
    EXPECT_FLOAT_EQ(wide->scaleX, 1.0f) << "content reaching the edges is not enlarged";
}

} // namespace
} // namespace Vinesnap::Framework::Core
