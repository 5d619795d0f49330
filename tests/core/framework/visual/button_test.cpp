/*
 * Checks the button's press cycle: a touch-down inside the zone swaps the up look for the down
 * look, and a release close enough reports the id to the delegate. The zone depends on the
 * position computed by the last draw, so the tests draw a button before touching it. Children 0
 * and 1 are the up and down looks, and the down look gives the button its size. The final test
 * puts two such buttons inside a toggle that reports an id of its own.
 */
#include "core/framework/visual/button.hpp"

#include "core/framework/visual/toggle_button.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// A bare element with nothing but a size, which is all that the button's layout needs; the caller
// gets ownership.
std::unique_ptr<BaseElement> Look(int w, int h) {
    auto look = std::make_unique<BaseElement>();
    look->width = w;
    look->height = h;
    return look;
}

struct PressLog : IButtonDelegation {
    void OnButtonPressed(int buttonId) override { presses.push_back(buttonId); }
    std::vector<int> presses;
};

class ButtonTest : public ::testing::Test {
protected:
    // A 100 x 40 button (its down look's size; the up look is smaller) drawn at (x, y).
    Button& MakeButton(float x = 0, float y = 0) {
        button.InitWithUpElementDownElementandID(Look(80, 30), Look(100, 40), 7);
        button.delegate = &log;
        button.x = x;
        button.y = y;
        // Computes the draw position that the touch zone is measured from.
        button.Draw();
        return button;
    }

    // Declared first, so it exists before the button is drawn and is destroyed after it.
    RecordingRenderBackend backend;
    Button button;
    PressLog log;
};

TEST_F(ButtonTest, TakesTheSizeOfItsDownLookAndStartsUp) {
    MakeButton();
    EXPECT_EQ(button.width, 100);
    EXPECT_EQ(button.height, 40);
    EXPECT_EQ(button.state, Button::StateUp);
    EXPECT_TRUE(button.GetChild(0)->IsEnabled());
    EXPECT_FALSE(button.GetChild(1)->visible);
    // Pins the look to the button's top-left corner, so that it follows the button.
    EXPECT_EQ(button.GetChild(1)->parentAnchor, BaseElement::AnchorLeft | BaseElement::AnchorTop);
}

TEST_F(ButtonTest, APressReleasedWithinTheToleranceIsReported) {
    struct Case {
        float releaseX;
        bool reported;
    };
    // A release may miss the 100-wide box by up to 15 units: 114.9 is still inside the limit of
    // 115, while 116 and -16 lie beyond it on either side.
    for (const Case c : {Case{50, true}, Case{110, true}, Case{114.9f, true}, Case{116, false}, Case{-16, false}}) {
        Button fresh;
        fresh.InitWithUpElementDownElementandID(Look(80, 30), Look(100, 40), 7);
        fresh.delegate = &log;
        fresh.Draw();
        log.presses.clear();
        // A touch-down gets no such tolerance, and the far edge is exclusive: 100 is out, 99 is
        // in.
        EXPECT_FALSE(fresh.OnTouchDownXY(100, 20)) << "the right edge is outside";
        ASSERT_TRUE(fresh.OnTouchDownXY(99, 20));
        EXPECT_EQ(fresh.state, Button::StateDown);
        EXPECT_FALSE(fresh.GetChild(0)->visible);
        EXPECT_TRUE(fresh.GetChild(1)->IsEnabled());
        EXPECT_EQ(fresh.OnTouchUpXY(c.releaseX, 20), c.reported) << c.releaseX;
        EXPECT_EQ(log.presses, c.reported ? std::vector<int>{7} : std::vector<int>{}) << c.releaseX;
        EXPECT_EQ(fresh.state, Button::StateUp);
        EXPECT_TRUE(fresh.GetChild(0)->visible);
    }
}

TEST_F(ButtonTest, MovingOutOfTheZoneAbandonsThePress) {
    MakeButton();
    ASSERT_TRUE(button.OnTouchDownXY(50, 20));
    EXPECT_FALSE(button.OnTouchDownXY(50, 20)) << "a second touch-down while pressed is refused";
    // 112 is outside the box but within 100 + 15, so the press goes on; 120 exceeds it and puts
    // the button back up for good, so that returning does not revive the press.
    EXPECT_TRUE(button.OnTouchMoveXY(112, 20));
    EXPECT_FALSE(button.OnTouchMoveXY(120, 20));
    EXPECT_EQ(button.state, Button::StateUp);
    EXPECT_FALSE(button.OnTouchUpXY(50, 20));
    EXPECT_TRUE(log.presses.empty());
}

TEST_F(ButtonTest, TheZoneFollowsTheLastDrawPosition) {
    MakeButton(200, 100);
    EXPECT_FALSE(button.OnTouchDownXY(50, 20));
    button.touchLeftInc = 10;
    button.touchBottomInc = 5;
    // The increments widen the zone to the left edge 200 - 10 = 190, which is inclusive, and the
    // bottom edge 100 + 40 + 5 = 145, which is exclusive.
    EXPECT_TRUE(button.OnTouchDownXY(190, 144));
    button.OnTouchUpXY(190, 144);
    // Moved but not drawn again: the old position still counts.
    button.x = 0;
    EXPECT_TRUE(button.OnTouchDownXY(250, 120));
    // Only the first touch was released, so there is a single press.
    EXPECT_EQ(log.presses, std::vector<int>{7});
}

TEST_F(ButtonTest, AForcedZoneReplacesTheBox) {
    MakeButton(5, 5);
    // Given relative to the button: drawn at (5, 5), the zone covers 15 up to but not including 35
    // on both axes. The point (80, 20) lies in the button's box and is refused all the same.
    button.forcedTouchZone = {10, 10, 20, 20};
    struct Case {
        float x, y;
        bool inside;
    };
    for (const Case c : {Case{15, 15, true}, Case{34, 34, true}, Case{14, 20, false}, Case{35, 20, false},
                         Case{20, 35, false}, Case{80, 20, false}}) {
        EXPECT_EQ(button.IsInTouchZoneXYforTouchDown(c.x, c.y, true), c.inside) << c.x << ", " << c.y;
    }
    // False asks for the wider zone used after the touch-down: 35 + 15 = 50, so 49 is inside.
    EXPECT_TRUE(button.IsInTouchZoneXYforTouchDown(49, 20, false)) << "the tolerance applies to a forced zone too";
}

TEST_F(ButtonTest, AddingTheDownLookLaterResizesTheButton) {
    Button late;
    late.InitWithID(3);
    late.AddChildwithID(Look(10, 10), 0);
    // Id 1 marks the down look, so adding it sets the size and leaves it hidden while the button
    // is up.
    late.AddChildwithID(Look(60, 25), 1);
    EXPECT_EQ(late.width, 60);
    EXPECT_EQ(late.height, 25);
    EXPECT_TRUE(late.GetChild(0)->visible);
    EXPECT_FALSE(late.GetChild(1)->visible);
}

TEST_F(ButtonTest, AToggleSwapsItsButtonsAndReportsItsOwnId) {
    ToggleButton toggle;
    toggle.InitWithUpElement1DownElement1UpElement2DownElement2andID(Look(50, 50), Look(50, 50), Look(50, 50),
                                                                     Look(50, 50), 42);
    toggle.delegate = &log;
    toggle.Draw();
    EXPECT_EQ(toggle.width, 50);
    EXPECT_TRUE(toggle.button1->IsEnabled());
    EXPECT_FALSE(toggle.button2->visible);

    ASSERT_TRUE(toggle.OnTouchDownXY(10, 10));
    ASSERT_TRUE(toggle.OnTouchUpXY(10, 10));
    EXPECT_FALSE(toggle.button1->visible);
    EXPECT_TRUE(toggle.button2->IsEnabled());
    // The delegate receives the toggle's id, not one belonging to the inner button that was
    // touched.
    EXPECT_EQ(log.presses, std::vector<int>{42});

    // The second button was hidden until now, so it needs a draw to get the position its touch
    // zone is measured from.
    toggle.Draw();
    ASSERT_TRUE(toggle.OnTouchDownXY(10, 10));
    ASSERT_TRUE(toggle.OnTouchUpXY(10, 10));
    EXPECT_TRUE(toggle.button1->visible);
    EXPECT_EQ(log.presses, (std::vector<int>{42, 42}));

    // Swapping from code changes the visible button without reporting a press.
    toggle.Toggle();
    EXPECT_TRUE(toggle.button2->visible);
    EXPECT_EQ(log.presses.size(), 2u);
}

} // namespace
