/*
 * Checks how a set of belts shares pointers and items: which belt gets a press, which one holds an
 * item where two belts meet, and in what order belts are sorted, bound and drawn. The time of the
 * last press settles contests between manual belts: the later one wins the next press, is drawn
 * above the others and may pull items from those taken earlier. Automatic belts are drawn on top,
 * take items from manual belts and give none up. Sorting comes before the first binding, since an
 * item goes to the first belt in the list that is near enough.
 */
#include "core/game/objects/conveyor_belt_object.hpp"

#include "core/game/belt_fixture.hpp"
#include "support/recording_render_backend.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

using Vinesnap::GameMain::ConveyorBelt;
using Vinesnap::GameMain::ConveyorBeltObject;
using Vinesnap::GameMain::Grab;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::ITransporterItem;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::GameMain::PathMotion;
using Vinesnap::Testing::BeltTest;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::TestBeltItem;

namespace {

// Seconds per update: a belt of speed 300 carries its items 4.8 units in one step.
constexpr float Step = 0.016f;

class ConveyorBeltObjectTest : public BeltTest {
protected:
    // The set holds its belts by pointer, so the returned reference stays valid while more belts
    // are added or the list is sorted.
    ConveyorBelt& Add(bool manual, float speed = 0.0f, float angle = 0.0f, float x = BeltX, float y = BeltY) {
        return set.Push(MakeBelt(manual, speed, angle, x, y));
    }

    // A horizontal belt along y = 500 and a vertical one up x = 400, crossing at (400, 500).
    void AddCrossing(bool horizontalManual, bool verticalManual) {
        horizontal = &Add(horizontalManual, horizontalManual ? 0.0f : 100.0f);
        // Starts at y = 800 and runs up the screen, so a press at (400, 300) lies 500 along this
        // belt and well off the horizontal one.
        vertical = &Add(verticalManual, verticalManual ? 0.0f : 100.0f, 90.0f, 400.0f, 800.0f);
    }

    bool HeldBy(const ConveyorBelt& belt, const ITransporterItem& item) const {
        // Belts keep the addresses of their items, so this looks for the very same object and not
        // an equal one.
        return std::find(belt.items.begin(), belt.items.end(), &item) != belt.items.end();
    }

    ConveyorBeltObject set;
    ConveyorBelt* horizontal = nullptr;
    ConveyorBelt* vertical = nullptr;
};

TEST_F(ConveyorBeltObjectTest, SortPutsRestingManualThenMovingManualThenAutomaticBelts) {
    ConveyorBelt& a = Add(true);
    ConveyorBelt& b = Add(false, 100.0f);
    ConveyorBelt& c = Add(true);
    ConveyorBelt& d = Add(true);
    ConveyorBelt& e = Add(false, 100.0f);
    ConveyorBelt& f = Add(true);
    c.isMoving = true;
    f.isMoving = true;
    // Marked as moving to show that the flag does not reorder automatic belts: b stays ahead of e,
    // as they were added.
    b.isMoving = true;
    set.SortBelts();
    const std::vector<ConveyorBelt*> expected{&a, &d, &c, &f, &b, &e};
    std::vector<ConveyorBelt*> order;
    for (const auto& belt : set.belts) {
        order.push_back(belt.get());
    }
    EXPECT_EQ(order, expected);
}

TEST_F(ConveyorBeltObjectTest, WithoutBeltsEveryOperationIsANoOpAnsweringFalse) {
    TestBeltItem item(LevelObjectKind::Star, 60.0f);
    std::vector<ITransporterItem*> items{&item};
    set.ProcessItems(items);
    set.Update(Step, false);
    // Draw takes no backend, so the recorder has to exist before the call for the draws to reach
    // it.
    RecordingRenderBackend backend;
    set.Draw();
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_FALSE(set.OnPointerDown(0, 0, 0));
    EXPECT_FALSE(set.OnPointerMove(0, 0, 0));
    EXPECT_FALSE(set.OnPointerUp(0, 0, 0));
    set.CancelAllDrags();
    set.Remove(item);
    EXPECT_FALSE(set.AutoTransportersOwnObject(item));
    EXPECT_FALSE(set.UnbindObjectFromTransporters(item));
    EXPECT_EQ(item.willBindCalls, 0);
}

TEST_F(ConveyorBeltObjectTest, PressGoesToTheManualBeltTakenMostRecently) {
    AddCrossing(true, true);
    // Never taken, equal times: the first in the list gets it.
    ASSERT_TRUE(set.OnPointerDown(400.0f, 500.0f, 0));
    EXPECT_EQ(horizontal->dragTouchIndex, 0);
    now = 2.0;
    // The clock already reads 2.0, so a release must not stamp the belt: if it did, both belts
    // would carry the time 2.0 and the strict comparison below would fail.
    set.OnPointerUp(400.0f, 500.0f, 0);
    ASSERT_TRUE(set.OnPointerDown(400.0f, 300.0f, 1));
    ASSERT_EQ(vertical->dragTouchIndex, 1);
    set.OnPointerUp(400.0f, 300.0f, 1);
    EXPECT_GT(vertical->lastTouchTime, horizontal->lastTouchTime);
    now = 3.0;
    // Both belts lie under this point. List order would pick the horizontal one; the later taking
    // time picks the vertical one.
    ASSERT_TRUE(set.OnPointerDown(400.0f, 500.0f, 2));
    EXPECT_EQ(vertical->dragTouchIndex, 2);
    EXPECT_EQ(horizontal->dragTouchIndex, -1);
    // Moves and the release go to the belt of that touch only.
    EXPECT_FALSE(set.OnPointerMove(400.0f, 480.0f, 0));
    EXPECT_TRUE(set.OnPointerMove(400.0f, 480.0f, 2));
    EXPECT_TRUE(set.OnPointerUp(400.0f, 480.0f, 2));
    EXPECT_FALSE(set.OnPointerUp(400.0f, 480.0f, 2));
}

TEST_F(ConveyorBeltObjectTest, NotANumberTimeCountsAsTakenLongestAgo) {
    AddCrossing(true, true);
    vertical->lastTouchTime = 1.0;
    // A comparison with NaN is false, so a plain search for the largest time that starts at this
    // first belt would never move on to the second.
    horizontal->lastTouchTime = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(set.OnPointerDown(400.0f, 500.0f, 0));
    EXPECT_EQ(vertical->dragTouchIndex, 0);
}

TEST_F(ConveyorBeltObjectTest, DrawsManualBeltsByTakingTimeBelowTheAutomaticOnes) {
    Add(false, 100.0f, 0.0f, 0.0f, 100.0f);
    ConveyorBelt& older = Add(true, 0.0f, 0.0f, 0.0f, 400.0f);
    // Named for when it was added, not for when it was taken: its time of 0.5 is the earlier one,
    // so it is drawn first, below the other.
    ConveyorBelt& newer = Add(true, 0.0f, 0.0f, 0.0f, 800.0f);
    older.lastTouchTime = 1.0;
    newer.lastTouchTime = 0.5;
    RecordingRenderBackend backend;
    set.Draw();
    // Which belt each draw belongs to, by its height on screen.
    std::vector<int> sequence;
    for (const auto& draw : backend.draws) {
        const float y = draw.vertices.front().y;
        const int belt = y < 250.0f ? 0 : (y < 600.0f ? 1 : 2);
        // Consecutive draws of one belt collapse into a single entry, while a belt drawn in two
        // separate passes would appear twice and fail the comparison.
        if (sequence.empty() || sequence.back() != belt) {
            sequence.push_back(belt);
        }
    }
    EXPECT_EQ(sequence, (std::vector<int>{2, 1, 0}));
}

TEST_F(ConveyorBeltObjectTest, InitialBindingTakesTheFirstBeltInSortedOrder) {
    ConveyorBelt& automatic = Add(false, 100.0f);
    ConveyorBelt& manual = Add(true);
    // Moves the manual belt to the front although it was added second. Without this the automatic
    // belt would be asked first and take the item.
    set.SortBelts();
    auto item = ItemAt(300.0f);
    // Beside both belts, but within 0.6 x its radius of them.
    item->PlaceAt(BeltX + 300.0f, BeltY - 40.0f - 23.0f);
    // The strip reaches 40 to either side and the item's radius is 40, so the allowance is 24: a
    // centre 23 beyond the edge binds, one 25 beyond does not.
    auto far = ItemAt(300.0f);
    far->PlaceAt(BeltX + 300.0f, BeltY - 40.0f - 25.0f);
    std::vector<std::unique_ptr<TestBeltItem>> level;
    level.push_back(std::move(item));
    level.push_back(std::move(far));
    set.ProcessItems(level);
    EXPECT_TRUE(HeldBy(manual, *level[0]));
    EXPECT_FALSE(HeldBy(automatic, *level[0]));
    EXPECT_TRUE(
        std::none_of(set.belts.begin(), set.belts.end(), [&](const auto& belt) { return HeldBy(*belt, *level[1]); }));
    // Once bound, never again.
    set.ProcessItems(level);
    EXPECT_EQ(level[0]->willBindCalls, 1);
}

TEST_F(ConveyorBeltObjectTest, HooksThatDoNotStandStillAndGhostFormsNeverBind) {
    Add(false, 100.0f, 0.0f, 200.0f, 200.0f);
    auto still = MakeHook(GrabAxisRequest{});
    GrabAxisRequest railRequest;
    railRequest.moveLength = 100.0f;
    auto rail = MakeHook(railRequest);
    auto path = MakeHook(GrabAxisRequest{});
    // A path moves the hook by itself, so it is passed over just like the one on a rail.
    path->anchorMotion = PathMotion();
    GrabAxisRequest stickerRequest;
    stickerRequest.isKickable = true;
    auto kicked = MakeHook(stickerRequest);
    kicked->Mount()->IsMounted = false;
    set.ProcessItem(*still);
    set.ProcessItem(*rail);
    set.ProcessItem(*path);
    set.ProcessItem(*kicked);
    ConveyorBelt& belt = *set.belts.front();
    EXPECT_TRUE(HeldBy(belt, *still));
    EXPECT_FALSE(HeldBy(belt, *rail));
    EXPECT_FALSE(HeldBy(belt, *path));
    // Binding asks for the motion only; the sticker decides whether it rides.
    EXPECT_TRUE(HeldBy(belt, *kicked));
    for (const LevelObjectKind ghost :
         {LevelObjectKind::GhostHook, LevelObjectKind::GhostBubble, LevelObjectKind::GhostBouncer}) {
        TestBeltItem form(ghost, 40.0f);
        // On the centre line of the belt, so the kind is what refuses it and not the distance.
        form.PlaceAt(500.0f, 200.0f);
        set.ProcessItem(form);
        EXPECT_FALSE(HeldBy(belt, form)) << static_cast<int>(ghost);
    }
}

TEST_F(ConveyorBeltObjectTest, MovedManualBeltTakesItemsFromABeltTakenLessRecently) {
    AddCrossing(true, true);
    auto item = ItemAt(300.0f);
    horizontal->BindObject(*item);
    services.sounds.clear();
    // The horizontal belt was taken after the vertical one: no transfer.
    horizontal->lastTouchTime = 9.0;
    now = 5.0;
    ASSERT_TRUE(set.OnPointerDown(400.0f, 300.0f, 0));
    // The vertical belt moves across the item, but it was taken at 5.0 and the other at 9.0, so
    // the item stays where it is.
    set.OnPointerMove(400.0f, 290.0f, 0);
    EXPECT_TRUE(HeldBy(*horizontal, *item));
    EXPECT_TRUE(services.sounds.empty());
    set.OnPointerUp(400.0f, 290.0f, 0);

    now = 10.0;
    ASSERT_TRUE(set.OnPointerDown(400.0f, 300.0f, 0));
    // 10.0 is later than 9.0, so the item changes belts. It is not carried by this move: it still
    // stands at y = 500, and the next move, 20 up, brings it to 480.
    set.OnPointerMove(400.0f, 290.0f, 0);
    EXPECT_FALSE(HeldBy(*horizontal, *item));
    EXPECT_TRUE(HeldBy(*vertical, *item));
    EXPECT_EQ(services.sounds, std::vector<std::string>{"transporter_move"});
    // Carried by its new belt on the next move: up the screen.
    set.OnPointerMove(400.0f, 270.0f, 0);
    EXPECT_FLOAT_EQ(item->y, 480.0f);
}

TEST_F(ConveyorBeltObjectTest, AnAutomaticBeltNeverGivesUpAnItem) {
    AddCrossing(false, true);
    auto item = ItemAt(300.0f);
    horizontal->BindObject(*item);
    now = 5.0;
    ASSERT_TRUE(set.OnPointerDown(400.0f, 300.0f, 0));
    set.OnPointerMove(400.0f, 290.0f, 0);
    EXPECT_TRUE(HeldBy(*horizontal, *item));
    EXPECT_FALSE(HeldBy(*vertical, *item));

    // Nor to another automatic belt moving under it.
    ConveyorBeltObject automatic;
    ConveyorBelt& first = automatic.Push(MakeBelt(false, 100.0f));
    ConveyorBelt& second = automatic.Push(MakeBelt(false, 100.0f, 90.0f, 400.0f, 800.0f));
    auto carried = ItemAt(300.0f);
    first.BindObject(*carried);
    // Both belts run across the crossing in this update, and the item still stays with the belt it
    // was bound to.
    automatic.Update(Step, false);
    EXPECT_TRUE(HeldBy(first, *carried));
    EXPECT_FALSE(HeldBy(second, *carried));
}

TEST_F(ConveyorBeltObjectTest, AnAutomaticBeltTakesOverFromAManualOne) {
    AddCrossing(true, false);
    auto item = ItemAt(300.0f);
    horizontal->BindObject(*item);
    // A taking time, however late, does not keep a manual belt's items from an automatic belt.
    horizontal->lastTouchTime = 50.0;
    set.Update(Step, false);
    EXPECT_TRUE(HeldBy(*vertical, *item));
    EXPECT_FALSE(HeldBy(*horizontal, *item));
}

TEST_F(ConveyorBeltObjectTest, FrozenTimeStillsAutomaticBeltsTheirItemsAndSurfaces) {
    ConveyorBelt& automatic = Add(false, 300.0f, 0.0f, 100.0f, 200.0f);
    ConveyorBelt& manual = Add(true);
    auto carried = ItemAt(300.0f);
    carried->PlaceAt(400.0f, 200.0f);
    automatic.BindObject(*carried);
    auto aligned = ItemAt(20.0f);
    manual.BindObject(*aligned);
    // The second argument says that time is frozen. The step is still passed, and the manual belt
    // uses it to align its item.
    set.Update(Step, true);
    EXPECT_FLOAT_EQ(carried->position, 300.0f);
    EXPECT_EQ(automatic.visual->scrollOffset, 0.0f);
    // The manual belt keeps working.
    EXPECT_FLOAT_EQ(aligned->position, 20.0f + 240.0f * Step);
    set.Update(Step, false);
    EXPECT_FLOAT_EQ(carried->position, 300.0f - 300.0f * Step);
}

TEST_F(ConveyorBeltObjectTest, PushHandsTheHookHandlerToEveryBeltAndRemoveTakesItemsOffAll) {
    int calls = 0;
    // Set before any belt is added, because Push is what hands it to the belt.
    set.hookWrappedHandler = [&calls](Grab&) { ++calls; };
    ConveyorBelt& belt = Add(false, -500.0f, 0.0f, 0.0f, 200.0f);
    ASSERT_TRUE(belt.hookWrappedHandler);
    auto hook = MakeHook(GrabAxisRequest{});
    GiveRope(*hook, 300.0f);
    belt.BindObject(*hook);
    hook->SetPositionOnTransporter(581.0f);
    // 581 + 2 = 583 passes the far margin at 582, so the hook wraps once and the handler runs
    // once.
    belt.MoveBoundObjects(-2.0f);
    EXPECT_EQ(calls, 1);
    ConveyorBelt& other = Add(true);
    other.BindObject(*hook);
    // The hook was bound to two belts in turn, so removal has to go through the whole set and not
    // stop at the first belt found.
    set.Remove(*hook);
    EXPECT_TRUE(belt.items.empty());
    EXPECT_TRUE(other.items.empty());
}

TEST_F(ConveyorBeltObjectTest, CancelAllDragsRestsEveryManualBelt) {
    AddCrossing(true, true);
    ASSERT_TRUE(set.OnPointerDown(400.0f, 500.0f, 3));
    set.OnPointerMove(400.0f, 480.0f, 3);
    // Touch 3 is forgotten as well, so its next move finds no belt to drag.
    set.CancelAllDrags();
    for (const auto& belt : set.belts) {
        EXPECT_EQ(belt->dragTouchIndex, -1);
        EXPECT_EQ(belt->shift, 0.0f);
    }
    EXPECT_FALSE(set.OnPointerMove(400.0f, 470.0f, 3));
}

} // namespace
