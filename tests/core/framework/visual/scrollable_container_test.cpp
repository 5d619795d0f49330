/*
 * Plays touches, wheel turns and time steps into a scrollable view and checks where its content
 * ends up and what its delegates hear. A touch is first held back; it then either becomes a drag
 * of the content or is passed to the button inside after a delay. After a release, updates let the
 * content coast, spring back from an edge or approach a scroll point. Content positions are
 * negative scroll values, so scrolling by 100 puts the content at -100.
 */
#include "core/framework/visual/scrollable_container.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/color_rect.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// Gives a bare element with nothing but a size, enough to serve as content or as the face of a
// button.
std::unique_ptr<BaseElement> Sized(int w, int h) {
    auto element = std::make_unique<BaseElement>();
    element->width = w;
    element->height = h;
    return element;
}

// Keeps each kind of event in its own list, so a test can check how often something was reported
// as well as which index or id came with it.
struct ScrollEvents : IScrollableContainerProtocol, IButtonDelegation {
    void ScrollableContainerreachedScrollPoint(ScrollableContainer*, int index) override { reached.push_back(index); }
    void ScrollableContainerchangedTargetScrollPoint(ScrollableContainer*, int index) override {
        changed.push_back(index);
    }
    void OnButtonPressed(int id) override { presses.push_back(id); }
    std::vector<int> reached, changed, presses;
};

// A 400 x 300 view over content of the given size, with a 100 x 40 button at (50, 50) of the
// content, drawn once so that the button knows where it is.
class ScrollableContainerTest : public ::testing::Test {
protected:
    void Make(int contentWidth, int contentHeight) {
        scroll.InitWithWidthHeightContainer(400, 300, Sized(contentWidth, contentHeight));
        scroll.delegate = &events;
        auto owned = std::make_unique<Button>();
        owned->InitWithUpElementDownElementandID(Sized(100, 40), Sized(100, 40), 5);
        owned->x = 50;
        owned->y = 50;
        owned->delegate = &events;
        // The raw pointer is taken before ownership moves to the scrollable, and stays good as
        // long as that keeps the child.
        button = owned.get();
        scroll.AddChild(std::move(owned));
        scroll.Draw();
    }
    void Run(int updates, float dt) {
        for (int i = 0; i < updates; ++i) {
            scroll.Update(dt);
        }
    }
    // Drags by (dx, dy) in each of `steps` updates of dt, then releases.
    void Drag(float startX, float dx, int steps, float dt) {
        float px = startX;
        scroll.OnTouchDownXY(px, 150);
        for (int i = 0; i < steps; ++i) {
            px += dx;
            // The move comes before the update, so each update measures dx over dt: -30 in 1/60 s
            // gives the -1800 units per second expected below.
            scroll.OnTouchMoveXY(px, 150);
            scroll.Update(dt);
        }
        // Releasing at the last moved position adds no movement of its own.
        scroll.OnTouchUpXY(px, 150);
    }
    float ContentX() const { return scroll.container->x; }

    RecordingRenderBackend backend;
    ScrollableContainer scroll;
    ScrollEvents events;
    Button* button = nullptr;
};

TEST_F(ScrollableContainerTest, ChildrenGoToTheContentAtItsTopLeft) {
    Make(1000, 300);
    EXPECT_EQ(scroll.ChildsCount(), 1);
    EXPECT_EQ(scroll.GetChild(0), button);
    // AddChild on the scrollable hands the child to the inner content element, which is what
    // moves; the child count and lookup go through to it as well.
    EXPECT_EQ(button->parent, scroll.container);
    EXPECT_EQ(button->parentAnchor, BaseElement::AnchorLeft | BaseElement::AnchorTop);
    // The scroll range is what the view cannot show at once: 1000 - 400 = 600.
    EXPECT_EQ(scroll.GetMaxScroll().x, 600);
}

TEST_F(ScrollableContainerTest, ARestingTouchReachesTheContentOnlyAfterTheDelay) {
    Make(1000, 300);
    ASSERT_TRUE(scroll.OnTouchDownXY(60, 60));
    // Three steps make 0.375 s and the touch is still held back; the fourth reaches 0.5 s and
    // hands it on. Steps of 0.125 add up exactly in binary, so rounding cannot shift the moment.
    Run(3, 0.125f);
    EXPECT_EQ(button->state, Button::StateUp);
    Run(1, 0.125f);
    EXPECT_EQ(button->state, Button::StateDown);
    scroll.OnTouchUpXY(60, 60);
    EXPECT_EQ(events.presses, std::vector<int>{5});
}

TEST_F(ScrollableContainerTest, AQuickTapPressesAtReleaseAndLetsGoALittleLater) {
    Make(1000, 300);
    scroll.OnTouchDownXY(60, 60);
    Run(1, 0.125f);
    // The touch ends before the delay, so the content gets its touch down only now. The matching
    // touch up follows from a later update, which keeps the button visibly down: still pressed
    // after 0.125 s, let go after 0.25 s.
    scroll.OnTouchUpXY(60, 60);
    EXPECT_EQ(button->state, Button::StateDown);
    EXPECT_TRUE(events.presses.empty());
    Run(1, 0.125f);
    EXPECT_TRUE(events.presses.empty());
    Run(1, 0.125f);
    EXPECT_EQ(button->state, Button::StateUp);
    EXPECT_EQ(events.presses, std::vector<int>{5});
}

TEST_F(ScrollableContainerTest, ADragBeforeTheDelayNeverReachesTheContent) {
    Make(1000, 300);
    scroll.OnTouchDownXY(60, 60);
    // A move of 6 units already makes this a drag. The full second of updates that follows is
    // longer than the delay, yet the button hears nothing.
    scroll.OnTouchMoveXY(54, 60);
    Run(8, 0.125f);
    scroll.OnTouchUpXY(54, 60);
    Run(4, 0.125f);
    EXPECT_EQ(button->state, Button::StateUp);
    EXPECT_TRUE(events.presses.empty());
    EXPECT_FLOAT_EQ(ContentX(), -6);
}

TEST_F(ScrollableContainerTest, AReleaseCoastsWithTheMeasuredVelocityUntilItStops) {
    Make(1000, 300);
    scroll.SetScroll(Vector(100, 0));
    Drag(300, -30, 5, 1.0f / 60);
    EXPECT_NEAR(scroll.velocity.x, -1800, 0.5f);
    // The content starts at -100 and takes five moves of -30.
    EXPECT_FLOAT_EQ(ContentX(), -250);
    const float before = scroll.velocity.x;
    scroll.Update(1.0f / 60);
    // Coasting loses three times the velocity per second, here a factor of 0.95. The content then
    // moves by the reduced velocity: -1800 becomes -1710, a step of -28.5 to about -278.5.
    EXPECT_NEAR(scroll.velocity.x, before * (1 - 3.0f / 60), 0.01f);
    EXPECT_NEAR(ContentX(), -250 + scroll.velocity.x / 60, 0.01f);
    // Undisturbed, the content would coast about 570 units in all, to -820, so it is sure to meet
    // the end of the range.
    Run(600, 1.0f / 60);
    EXPECT_EQ(scroll.velocity.x, 0);
    EXPECT_FLOAT_EQ(ContentX(), -600) << "held inside the scroll range";
}

TEST_F(ScrollableContainerTest, SlowCoastingStopsBelowTheStopSpeed) {
    Make(4000, 300);
    // Starting at 2000 in a range of 3600 leaves room on both sides, so the content stops for lack
    // of speed and not at an edge.
    scroll.SetScroll(Vector(2000, 0));
    scroll.velocity = Vector(100, 0);
    int updates = 0;
    // The bound on updates turns a velocity that never reaches zero into a failed check instead of
    // an endless loop.
    while (scroll.velocity.x != 0 && updates < 1000) {
        const float previous = scroll.velocity.x;
        scroll.Update(0.1f);
        ++updates;
        if (scroll.velocity.x != 0) {
            EXPECT_GE(scroll.velocity.x, 12);
            EXPECT_FLOAT_EQ(scroll.velocity.x, previous * 0.7f);
        }
    }
    EXPECT_EQ(updates, 6); // 100 x 0.7^6 = 11.8 stops
}

TEST_F(ScrollableContainerTest, AJumpBeyondTheMoveStepIsIgnoredButBecomesTheLastTouch) {
    Make(3000, 300);
    scroll.SetScroll(Vector(1000, 0));
    scroll.OnTouchDownXY(390, 150);
    // The finger appears to leap 700 units in one move. The content stays where it is, but -310 is
    // remembered as the last position.
    EXPECT_FALSE(scroll.OnTouchMoveXY(-310, 150));
    EXPECT_FLOAT_EQ(ContentX(), -1000);
    // Measured from the remembered -310 this is a normal move of -10. Measured from 390 it would
    // be another leap and the content would stay stuck.
    EXPECT_TRUE(scroll.OnTouchMoveXY(-320, 150));
    EXPECT_FLOAT_EQ(ContentX(), -1010);
}

TEST_F(ScrollableContainerTest, WithoutBounceTheContentStaysInTheScrollRange) {
    Make(1000, 300);
    scroll.OnTouchDownXY(100, 150);
    scroll.OnTouchMoveXY(200, 150);
    EXPECT_FLOAT_EQ(ContentX(), 0);
    for (int i = 0; i < 10; ++i) {
        // The ten moves ask for 1000 units to the left, well beyond the range of 600.
        scroll.OnTouchMoveXY(200 - 100.0f * static_cast<float>(i + 1), 150);
    }
    EXPECT_FLOAT_EQ(ContentX(), -600);
    scroll.OnTouchMoveXY(-900, 200);
    EXPECT_EQ(scroll.container->y, 0) << "content no taller than the view does not move vertically";
}

TEST_F(ScrollableContainerTest, PastTheEdgeABounceDragsAtHalfSpeedAndSpringsBack) {
    Make(1000, 300);
    scroll.bounceX = true;
    scroll.OnTouchDownXY(100, 150);
    scroll.OnTouchMoveXY(140, 150);
    // The content stood at the edge before this move, not past it, so the full 40 counts.
    EXPECT_FLOAT_EQ(ContentX(), 40);
    scroll.OnTouchMoveXY(180, 150);
    // Now it starts 40 past the edge, and another 40 of finger movement counts as 20.
    EXPECT_FLOAT_EQ(ContentX(), 60);
    scroll.OnTouchUpXY(180, 150);
    scroll.Update(0.1f);
    // At 350 units per second a step of 0.1 s brings it back by 35, from 60 to 25. The speed falls
    // with the distance, and the fixed 50 makes sure it arrives.
    EXPECT_FLOAT_EQ(ContentX(), 25); // speed 60 x 5 + 50
    Run(20, 0.1f);
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

TEST_F(ScrollableContainerTest, AFastReleaseChoosesTheScrollPointInItsDirection) {
    struct Case {
        float startScroll, step;
        int expected;
    };
    // From -500 after the drag: leftwards at 600 units/s picks -800, at 300 the nearest (-400).
    for (const Case c : {Case{200, -60, 2}, Case{350, -30, 1}}) {
        // Both cases end the drag at -500 (-200 - 5 x 60 and -350 - 5 x 30), so only the release
        // speed, 600 or 300 against the minimum of 500, can make the choice differ.
        ScrollableContainer fresh;
        fresh.InitWithWidthHeightContainer(400, 300, Sized(1200, 300));
        ScrollEvents heard;
        fresh.delegate = &heard;
        fresh.touchDelay = 0;
        fresh.minFlickSpeed = 500;
        fresh.scrollPoints = {Vector(0, 0), Vector(-400, 0), Vector(-800, 0)};
        // The count is a field of its own beside the list and is set together with it.
        fresh.scrollPointsCount = 3;
        fresh.SetScroll(Vector(c.startScroll, 0));
        float px = 300;
        fresh.OnTouchDownXY(px, 150);
        for (int i = 0; i < 5; ++i) {
            px += c.step;
            fresh.OnTouchMoveXY(px, 150);
            fresh.Update(0.1f);
        }
        ASSERT_FLOAT_EQ(fresh.container->x, -500);
        fresh.OnTouchUpXY(px, 150);
        EXPECT_EQ(fresh.targetScrollPoint, c.expected);
        EXPECT_EQ(heard.changed, std::vector<int>{c.expected});
        EXPECT_TRUE(fresh.movingToScrollPoint);
        for (int i = 0; i < 200 && heard.reached.empty(); ++i) {
            fresh.Update(1.0f / 60);
        }
        EXPECT_EQ(heard.reached, std::vector<int>{c.expected});
        // Exact equality is meant: on arrival the content is set to the point itself instead of
        // stopping close by.
        EXPECT_EQ(fresh.container->x, fresh.scrollPoints[static_cast<std::size_t>(c.expected)].x);
        EXPECT_FALSE(fresh.movingToScrollPoint);
        // A further update at rest must not report the same arrival again.
        fresh.Update(1.0f / 60);
        EXPECT_EQ(heard.reached.size(), 1u);
    }
}

TEST_F(ScrollableContainerTest, SnappingWhileCoastingWaitsForTheContentToSlowDown) {
    Make(1200, 300);
    scroll.snapWhileCoasting = true;
    scroll.scrollPoints = {Vector(0, 0), Vector(-400, 0), Vector(-800, 0)};
    scroll.scrollPointsCount = 3;
    scroll.SetScroll(Vector(100, 0));
    scroll.velocity = Vector(-1000, 0);
    scroll.Update(0.1f);
    // After the first update the speed is still 1000 x 0.7 = 700, too fast for a scroll point to
    // be chosen.
    EXPECT_FALSE(scroll.movingToScrollPoint);
    for (int i = 0; i < 100 && !scroll.movingToScrollPoint; ++i) {
        scroll.Update(0.1f);
    }
    ASSERT_TRUE(scroll.movingToScrollPoint);
    // The points are 400 apart, so a distance below 400 means that the content goes to a
    // neighbouring point and does not cross another one on its way.
    EXPECT_LT(std::abs(ContentX() - scroll.scrollPoints[std::size_t(scroll.targetScrollPoint)].x), 400);
    Run(300, 1.0f / 60);
    EXPECT_EQ(events.reached.size(), 1u);
}

TEST_F(ScrollableContainerTest, NoScrollPointInsideTheRangeMeansNoApproach) {
    Make(1200, 300);
    scroll.touchDelay = 0;
    // The content can stand between -800 and 0, and both points lie outside that, so neither can
    // be reached.
    scroll.scrollPoints = {Vector(100, 0), Vector(-5000, 0)};
    scroll.scrollPointsCount = 2;
    scroll.SetScroll(Vector(300, 0));
    scroll.OnTouchDownXY(200, 150);
    scroll.OnTouchUpXY(200, 150);
    // -1 stands for no target; the code must not use it as an index or start an approach with it.
    EXPECT_EQ(scroll.targetScrollPoint, -1);
    EXPECT_FALSE(scroll.movingToScrollPoint);
    Run(10, 0.1f);
    EXPECT_FLOAT_EQ(ContentX(), -300);
    EXPECT_TRUE(events.changed.empty());
    EXPECT_TRUE(events.reached.empty());

    scroll.snapWhileCoasting = true;
    // The same has to hold on the other way to a scroll point, when coasting slows down instead of
    // a touch ending.
    scroll.velocity = Vector(-100, 0);
    Run(10, 0.1f);
    EXPECT_FALSE(scroll.movingToScrollPoint);
}

TEST_F(ScrollableContainerTest, TheWheelAddsVerticalVelocityOnlyToTallContent) {
    Make(400, 1000);
    scroll.HandleMouseWheel(1);
    EXPECT_NEAR(scroll.velocity.y, 1.714f, 0.001f);
    // Content exactly as high as the view has a vertical range of 0, so the wheel leaves it
    // without velocity.
    ScrollableContainer fits;
    fits.InitWithWidthHeightContainer(400, 300, Sized(400, 300));
    fits.HandleMouseWheel(1);
    EXPECT_EQ(fits.velocity.y, 0);
}

TEST_F(ScrollableContainerTest, TheFarTouchUpPositionIsIgnored) {
    Make(1000, 300);
    scroll.OnTouchDownXY(100, 100);
    EXPECT_FALSE(scroll.OnTouchUpXY(-10000, -10000));
    // The state has not changed, so the touch still counts as held after the ignored release.
    EXPECT_EQ(scroll.touchState, 1);
    // The view covers x from 0 up to but not including 400.
    EXPECT_FALSE(scroll.OnTouchDownXY(400, 100)) << "the right edge is outside";
}

TEST_F(ScrollableContainerTest, PlacingAtAScrollPointJumpsAndReports) {
    Vinesnap::Testing::LogCapture logs;
    Make(1200, 300);
    scroll.scrollPoints = {Vector(0, 0), Vector(-400, 0)};
    scroll.scrollPointsCount = 2;
    scroll.velocity = Vector(300, 0);
    scroll.PlaceToScrollPoint(1);
    EXPECT_FLOAT_EQ(ContentX(), -400);
    // The old velocity is cleared, as otherwise the next update would carry the content away from
    // the point.
    EXPECT_EQ(scroll.velocity.x, 0);
    EXPECT_EQ(scroll.lastTargetScrollPoint, 1);
    EXPECT_EQ(events.reached, std::vector<int>{1});
    // With a count of 2 the first invalid index is 2; it is logged and the content does not move.
    scroll.PlaceToScrollPoint(2);
    EXPECT_EQ(logs.Count("UnknownScrollPoint"), 1u);
    EXPECT_FLOAT_EQ(ContentX(), -400);

    scroll.resetScrollOnShow = false;
    scroll.Show();
    EXPECT_FLOAT_EQ(ContentX(), -400);
    scroll.resetScrollOnShow = true;
    scroll.Show();
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

TEST_F(ScrollableContainerTest, OnlyChildrenInsideTheViewAreDrawnInsideTheScissor) {
    scroll.InitWithWidthHeightContainer(400, 300, Sized(3000, 300));
    for (const float x : {0.0f, 2000.0f}) {
        auto rect = std::make_unique<ColorRect>();
        rect->x = x;
        rect->width = 100;
        rect->height = 100;
        scroll.AddChild(std::move(rect));
    }
    scroll.Draw(); // the first frame places the far child
    // Drops the records of the placing frame, so the checks below see a single frame.
    backend.ClearRecords();
    scroll.Draw();
    EXPECT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.calls.front(), "SetScissor(0,0,400,300)");
    EXPECT_EQ(backend.calls.back(), "EndScissor");

    // At a scroll of 1900 the child at 2000 appears at x = 100, while the one at 0 lies far to the
    // left. The choice of what to draw uses the positions of the frame before, hence the two
    // draws.
    scroll.SetScroll(Vector(1900, 0));
    scroll.Draw(); // positions refresh for the next frame
    backend.ClearRecords();
    scroll.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[0].x, 100);
}

TEST_F(ScrollableContainerTest, ATintedScrollableDoesNotTintWhatIsDrawnAfterIt) {
    Make(1000, 300);
    scroll.color = RGBAColor(1, 1, 1, 0.5f);
    scroll.blendingMode = 2;
    scroll.Draw();
    // Colour and blending are global renderer state, so a scrollable that did not put them back
    // would tint the elements drawn next.
    EXPECT_EQ(backend.CurrentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(Renderer::BlendDestination(), 771);
}

} // namespace
