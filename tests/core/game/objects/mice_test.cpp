/*
 * Tests the mice that take turns coming out of their holes, grab the candy, carry it to their
 * mouth and pass it on when they dive. One MiceObject owns the mice, picks the active one by index
 * and lends it the single set of pictures, so only the mouse whose turn it is has sprites. The
 * fixture drives everything through MiceObject's Update in steps of 0.016 s, with the random
 * numbers seeded so that runs repeat. A fake host records which points were to be cut loose from
 * ropes and hands.
 */
#include "core/game/objects/mice_object.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/mouse.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::GameMain::IMiceHost;
using Vinesnap::GameMain::MiceObject;
using Vinesnap::GameMain::Mouse;
using Vinesnap::GameMain::MouseGrab;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::VectorAt;

namespace {

// Stands in for the level: it notes the points it was asked to free and leaves them untouched.
struct FakeMiceHost : IMiceHost {
    void ReleaseRopesAndHandsOnPoint(ConstrainedPoint* point) override { released.push_back(point); }
    std::vector<ConstrainedPoint*> released;
};

class MiceTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_mouse", 29, 60, 60);
        // The shared random numbers are seeded so that whatever draws on them comes out the same
        // in each run.
        MathHelper::SeedSharedRandom(2);
        candy.pos = Vector(0.0f, 0.0f);
        candy.prevPos = candy.pos;
    }

    // A mouse of the level at (x, 800) facing up, with a radius of 80 and 1 s out.
    Mouse* AddMouse(int index, float x, float activeTime = 1.0f) {
        // The mouse is set up before it is registered, because registering can bring it out at
        // once. The list takes ownership, and the returned pointer is good while mice lives.
        auto mouse = std::make_unique<Mouse>(&mice);
        mouse->Initialize(x, 800.0f, 0.0f, 80.0f, activeTime);
        return mice.RegisterMouse(std::move(mouse), index);
    }

    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.016f) {
            mice.Update(0.016f);
        }
    }

    // The order in which the mice come out over the given number of turns.
    std::vector<Mouse*> Turns(int turns) {
        std::vector<Mouse*> order{mice.ActiveMouse()};
        // The limit of 4000 steps, 64 s of play, ends the loop if the turn never passes on; the
        // list is then too short and the test fails instead of hanging.
        for (int step = 0; step < 4000 && static_cast<int>(order.size()) < turns; ++step) {
            mice.Update(0.016f);
            if (mice.ActiveMouse() != order.back()) {
                order.push_back(mice.ActiveMouse());
            }
        }
        return order;
    }

    GameTextures textures;
    RecordingObjectServices services;
    FakeMiceHost host;
    // Declared after host because it is given host's address: members are destroyed in reverse
    // order, so the host outlives the mice.
    MiceObject mice{&host};
    ConstrainedPoint candy;
};

TEST(MiceMouthPathTest, OffsetMovesLinearlyBetweenPointsAndStopsOnTheLast) {
    Mouse::MouthPathPlayer path;
    EXPECT_THAT(path.Update(0.1f), VectorAt(0.0f, 0.0f));
    // Each time counts from the start of the path and not from the point before. At 0.025 the
    // offset is halfway to the second point, (0, -30); at 0.075 it is halfway from the second to
    // the third, (5, -65).
    path.Play({{Vector(0.0f, 0.0f), 0.0f}, {Vector(0.0f, -60.0f), 0.05f}, {Vector(10.0f, -70.0f), 0.1f}});
    EXPECT_TRUE(path.IsPlaying());
    EXPECT_THAT(path.Update(0.025f), VectorAt(0.0f, -30.0f, 1e-3f));
    EXPECT_THAT(path.Update(0.05f), VectorAt(5.0f, -65.0f, 1e-3f));
    EXPECT_THAT(path.Update(1.0f), VectorAt(10.0f, -70.0f));
    EXPECT_FALSE(path.IsPlaying());
    EXPECT_THAT(path.Update(0.1f), VectorAt(10.0f, -70.0f));

    // An empty path or one of no length does not play.
    path.Play({});
    EXPECT_FALSE(path.IsPlaying());
    path.Play({{Vector(3.0f, 4.0f), 0.0f}});
    EXPECT_FALSE(path.IsPlaying());
    EXPECT_THAT(path.Offset(), VectorAt(3.0f, 4.0f));
}

// The first mouse registered comes out at once, and a later one takes its place only if it has
// index 1. Mouse 2 therefore waits although its index is lower.
TEST_F(MiceTest, WithoutAMouseOfIndexOneTheFirstRegisteredComesOutFirst) {
    Mouse* three = AddMouse(3, 300.0f);
    Mouse* two = AddMouse(2, 600.0f);
    EXPECT_EQ(mice.ActiveMouse(), three);
    EXPECT_EQ(mice.ActiveIndex(), 3);
    EXPECT_TRUE(three->hasSprites);
    EXPECT_FALSE(two->hasSprites);
    EXPECT_THAT(services.sounds, ElementsAre("mouse_rustle"));
    // After the last by index comes the first again.
    EXPECT_THAT(Turns(4), ElementsAre(three, two, three, two));
}

TEST_F(MiceTest, TheMouseOfIndexOneComesOutWhenItIsRegistered) {
    Mouse* two = AddMouse(2, 300.0f);
    Mouse* one = AddMouse(1, 600.0f);
    Mouse* three = AddMouse(3, 900.0f);
    EXPECT_EQ(mice.ActiveMouse(), one);
    EXPECT_FALSE(two->hasSprites) << "the first one gave its pictures back";
    EXPECT_TRUE(one->hasSprites);
    EXPECT_THAT(Turns(4), ElementsAre(one, two, three, one));
}

// Registering b with index 1 takes the turn from a, so the round starts at b, goes on to c and
// reaches a after the wrap. Stepping by index value alone would pass over one of the pair.
TEST_F(MiceTest, MiceSharingAnIndexStillEachGetTheirTurn) {
    Mouse* a = AddMouse(1, 300.0f);
    Mouse* b = AddMouse(1, 600.0f);
    Mouse* c = AddMouse(2, 900.0f);
    const std::vector<Mouse*> turns = Turns(7);
    EXPECT_EQ(std::set<Mouse*>(turns.begin(), turns.end()), (std::set<Mouse*>{a, b, c}));
    EXPECT_THAT(turns, ElementsAre(b, c, a, b, c, a, b));
}

TEST_F(MiceTest, OnlyTheActiveMouseIsDrawnWhileEveryHoleIs) {
    AddMouse(1, 300.0f);
    AddMouse(2, 600.0f);
    Run(0.3f);
    RecordingRenderBackend backend;
    mice.DrawHoles();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(Mouse::HoleQuad, Mouse::HoleQuad));
    backend.ClearRecords();
    mice.DrawMice();
    // The body, and the eyes while they blink.
    ASSERT_GE(backend.draws.size(), 1u);
    ASSERT_LE(backend.draws.size(), 2u);
    EXPECT_EQ(DrawnQuads(backend.draws)[0], mice.ActiveMouse()->body->drawQuad);
}

// The hole is at (300, 800) with a radius of 80, so the points tried are 79.9 and 80 away.
TEST_F(MiceTest, AMouseGrabsOnlyWhatLiesStrictlyInsideItsRadius) {
    Mouse* mouse = AddMouse(1, 300.0f);
    // The point is only 40 from the hole, so it is refused because the mouse has not come out yet.
    EXPECT_FALSE(mice.IsActiveMouseInRange(Vector(300.0f, 760.0f))) << "not out yet";
    Run(0.2f);
    ASSERT_TRUE(mouse->isOut);
    EXPECT_TRUE(mice.IsActiveMouseInRange(Vector(300.0f, 720.1f)));
    EXPECT_FALSE(mice.IsActiveMouseInRange(Vector(300.0f, 720.0f)));
    EXPECT_FALSE(mouse->IsWithinGrabRadius(Vector(380.0f, 800.0f)));
    EXPECT_TRUE(MouseGrab::ShouldGrab(false, true, true));
    // Starting from the flags that allow a grab, raising the first or lowering the second is
    // enough to forbid it.
    EXPECT_FALSE(MouseGrab::ShouldGrab(true, true, true));
    EXPECT_FALSE(MouseGrab::ShouldGrab(false, false, true));
}

TEST_F(MiceTest, AGrabbedCandyIsCutLooseAndCarriedToTheMouth) {
    Mouse* mouse = AddMouse(1, 300.0f);
    Run(0.2f);
    services.sounds.clear();
    candy.pos = Vector(300.0f, 760.0f);
    // The candy arrives in motion, 10 units on each axis since its last position, so the test can
    // show that carrying ends that motion.
    candy.prevPos = Vector(290.0f, 750.0f);
    mice.GrabWithActiveMouse(&candy, nullptr);
    EXPECT_THAT(host.released, ElementsAre(&candy));
    EXPECT_TRUE(mice.CarriesCandy(&candy));
    EXPECT_TRUE(candy.disableGravity);
    EXPECT_THAT(services.sounds, ElementsAre("mouse_idle"));
    EXPECT_EQ(mouse->body->drawQuad, Mouse::HoldingFrame);
    EXPECT_TRUE(mouse->IsBounceTimelinePlaying());

    // A second grab while carrying does nothing.
    ConstrainedPoint other;
    mice.GrabWithActiveMouse(&other, nullptr);
    // The host still has one entry, so the refused grab did not cut the other point loose.
    EXPECT_EQ(host.released.size(), 1u);

    mice.Update(0.016f);
    EXPECT_TRUE(mouse->isMovingCandy);
    Run(0.16f);
    EXPECT_FALSE(mouse->isMovingCandy);
    // The mouth is 66 above the hole, at y = 734.
    EXPECT_THAT(candy.pos, VectorAt(300.0f, 800.0f - 66.0f, 1e-3f));
    EXPECT_THAT(candy.prevPos, VectorAt(300.0f, 800.0f - 66.0f, 1e-3f)) << "carried without motion";
}

// The mouse stays out for 0.5 s and has spent 0.4 s of it before the grab. The nine steps add
// 0.144 s, which would take it past its time if the clock ran while the candy travels.
TEST_F(MiceTest, TheActiveTimeWaitsWhileTheCandyTravelsToTheMouth) {
    Mouse* mouse = AddMouse(1, 300.0f, 0.5f);
    AddMouse(2, 600.0f, 0.5f);
    Run(0.16f);
    ASSERT_TRUE(mouse->isOut);
    Run(0.4f);
    mice.GrabWithActiveMouse(&candy, nullptr);
    const float waited = mouse->elapsed;
    for (int step = 0; step < 9; ++step) {
        mice.Update(0.016f);
    }
    EXPECT_FLOAT_EQ(mouse->elapsed, waited) << "no time passes while the candy moves";
    // The grab restarts nothing: the mouse dives once its time is up, with the candy.
    Run(0.2f);
    EXPECT_TRUE(mouse->isRetreating);
    EXPECT_TRUE(mice.CarriesCandy(&candy));
}

TEST_F(MiceTest, ADivingMouseHandsItsCandyToTheNextWhichBringsItToItsMouth) {
    Mouse* first = AddMouse(1, 300.0f, 0.3f);
    Mouse* second = AddMouse(2, 900.0f, 0.3f);
    Run(0.2f);
    mice.GrabWithActiveMouse(&candy, nullptr);
    // The loop stops on the step that changes the active mouse, so the checks below see the candy
    // just as it is handed over. The limit of 200 steps keeps a missing change from looping
    // forever.
    for (int step = 0; step < 200 && mice.ActiveMouse() == first; ++step) {
        mice.Update(0.016f);
    }
    ASSERT_EQ(mice.ActiveMouse(), second);
    EXPECT_FALSE(first->carried.has_value());
    EXPECT_TRUE(mice.CarriesCandy(&candy));
    EXPECT_EQ(second->body->currentTimelineIndex, Mouse::AppearWithCandy);
    // The candy reaches the second mouth while that mouse is coming out.
    Run(0.16f);
    EXPECT_THAT(candy.pos, VectorAt(900.0f, 800.0f - 66.0f, 1e-3f));
    EXPECT_TRUE(second->isOut);
    EXPECT_EQ(second->body->drawQuad, 24);
}

TEST_F(MiceTest, ATapOnACarryingMouseDropsTheCandyAtItsMouthAndItDives) {
    // With 5 s out the mouse does not dive by itself during the test, so the retreat at the end
    // comes from the tap.
    Mouse* mouse = AddMouse(1, 300.0f, 5.0f);
    Run(0.2f);
    mice.GrabWithActiveMouse(&candy, nullptr);
    Run(0.3f);
    services.sounds.clear();
    ConstrainedPoint* released = nullptr;
    // The tap is exactly 80 from the hole, and the edge does not count.
    EXPECT_FALSE(mice.HandleClick(300.0f, 880.0f, released)) << "outside the radius";
    ASSERT_TRUE(mice.HandleClick(300.0f, 760.0f, released));
    EXPECT_EQ(released, &candy);
    EXPECT_FALSE(candy.disableGravity);
    // Equal positions let the candy go without motion, so it falls from the mouth instead of being
    // flung.
    EXPECT_THAT(candy.prevPos, VectorAt(candy.pos.x, candy.pos.y));
    EXPECT_THAT(candy.pos, VectorAt(300.0f, 734.0f, 1e-3f));
    EXPECT_THAT(services.sounds, ElementsAre("mouse_tap"));
    EXPECT_TRUE(mouse->isRetreating);
    EXPECT_FALSE(mice.HandleClick(300.0f, 760.0f, released)) << "nothing left to drop";
}

TEST_F(MiceTest, AfterShutDownNoFurtherMouseComesOut) {
    Mouse* first = AddMouse(1, 300.0f, 5.0f);
    AddMouse(2, 900.0f, 5.0f);
    Run(0.2f);
    mice.GrabWithActiveMouse(&candy, nullptr);
    mice.ShutDown();
    EXPECT_TRUE(mice.IsShutDown());
    EXPECT_FALSE(candy.disableGravity);
    EXPECT_TRUE(first->isRetreating);
    // One second is ample for the dive, after which the turn would normally pass to the second
    // mouse.
    Run(1.0f);
    EXPECT_EQ(mice.ActiveMouse(), first);
    EXPECT_TRUE(mice.HasSpritesInStore()) << "the pictures came back when it dove";
}

TEST_F(MiceTest, ALevelRestartSendsEveryMouseBackAndReturnsThePictures) {
    Mouse* first = AddMouse(1, 300.0f);
    Run(0.2f);
    mice.GrabWithActiveMouse(&candy, nullptr);
    EXPECT_FALSE(mice.HasSpritesInStore());
    // No step runs between this call and the checks, so the pictures come back at once, without
    // waiting for a dive.
    mice.Cleanup();
    EXPECT_TRUE(mice.HasSpritesInStore());
    EXPECT_FALSE(first->hasSprites);
    EXPECT_FALSE(first->carried.has_value());
    EXPECT_EQ(first->spriteHolder->GetChild(0), nullptr);
}

} // namespace
