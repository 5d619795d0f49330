/*
 * Checks how a rail keeps a dragged hook between its ends, which touches start a drag and how its
 * pictures are laid out, and which kinds of motion may ride a turntable. MakeHook builds the hook
 * from a GrabAxisRequest; the test then takes its RailMotion and passes the hook back into each
 * call, which moves the hook's x or y.
 */
#include "core/game/objects/anchor_motion.hpp"

#include "core/game/hook_fixture.hpp"

using Vinesnap::GameMain::AnchorMotion;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::PathMotion;
using Vinesnap::GameMain::RailMotion;
using Vinesnap::GameMain::StaticMotion;

namespace {

class RailMotionTest : public Vinesnap::Testing::HookTest {
protected:
    // The hook stands at (500, 200), 100 along a rail of 300, so the rail runs over x 400 to 700,
    // or over y 100 to 400 when vertical.
    std::unique_ptr<Vinesnap::GameMain::Grab> MakeRailHook(bool vertical) {
        GrabAxisRequest request;
        request.moveLength = 300.0f;
        request.moveOffset = 100.0f;
        request.moveVertical = vertical;
        auto hook = MakeHook(request);
        hook->CreateRailVisuals();
        return hook;
    }
};

TEST_F(RailMotionTest, DragIsHeldWithinTheRailsEnds) {
    auto hook = MakeRailHook(false);
    RailMotion* rail = hook->Rail();
    ASSERT_NE(rail, nullptr);
    ASSERT_TRUE(rail->TryBeginDrag(*hook, 520.0f, 210.0f, 2));
    EXPECT_EQ(rail->DraggingTouch, 2);
    // Only the coordinate along the rail is used: x 2000 is held at 700, and the 900 for y is
    // ignored.
    rail->DragTo(*hook, 2000.0f, 900.0f);
    EXPECT_EQ(hook->x, 700.0f);
    EXPECT_EQ(hook->y, 200.0f);
    rail->DragTo(*hook, -50.0f, 0.0f);
    EXPECT_EQ(hook->x, 400.0f);

    auto vertical = MakeRailHook(true);
    // DragTo moves the hook even without TryBeginDrag before it.
    vertical->Rail()->DragTo(*vertical, 0.0f, 1000.0f);
    EXPECT_EQ(vertical->x, 500.0f);
    EXPECT_EQ(vertical->y, 400.0f);
}

TEST_F(RailMotionTest, TouchSquareIsHalfOpen) {
    auto hook = MakeRailHook(false);
    RailMotion* rail = hook->Rail();
    // The square reaches 65 from the hook each way: 435 <= x < 565 and 135 <= y < 265. So 565
    // misses and 435 hits.
    EXPECT_FALSE(rail->TryBeginDrag(*hook, 565.0f, 200.0f, 1));
    EXPECT_FALSE(rail->TryBeginDrag(*hook, 500.0f, 265.0f, 1));
    // A refused touch leaves no drag behind; -1 means that no touch holds the rail.
    EXPECT_EQ(rail->DraggingTouch, -1);
    EXPECT_TRUE(rail->TryBeginDrag(*hook, 435.0f, 135.0f, 1));
}

TEST_F(RailMotionTest, RailPicturesSpanTheRailBeyondItsEnds) {
    auto hook = MakeRailHook(false);
    RailMotion* rail = hook->Rail();
    ASSERT_NE(rail->railImage, nullptr);
    ASSERT_NE(rail->idleCap, nullptr);
    ASSERT_NE(rail->draggedCap, nullptr);
    // 74 before the start, the 300 of the rail and 68 past its end.
    EXPECT_EQ(rail->railImage->width, 442);
    // 74 before the rail's start (at 400) and 68 beyond its end.
    EXPECT_EQ(rail->railImage->x, 500.0f - 74.0f - 100.0f);
    EXPECT_EQ(rail->railImage->parent, rail->idleCap);
    auto vertical = MakeRailHook(true);
    EXPECT_EQ(vertical->Rail()->railImage->rotation, 90.0f);
    EXPECT_EQ(vertical->Rail()->idleCap->rotation, 90.0f);
}

TEST(AnchorMotionTest, OnlyStandingHooksMayRideATurntable) {
    EXPECT_TRUE(CanBind(AnchorMotion(StaticMotion())));
    EXPECT_FALSE(CanBind(AnchorMotion(PathMotion())));
    EXPECT_FALSE(CanBind(AnchorMotion(RailMotion(100.0f, false, 0.0f, 0.0f, 0.0f))));
}

} // namespace
