/*
 * Checks the hook that a candy hangs from: how it gets a rope, what it draws and how it moves. A
 * GrabAxisRequest picks the kind of hook (reach circle, wheel, gun or mover), and the tests then
 * drive it by hand through MakeRopeTo, SetRope, Update and the draw calls. The rope ties the hook
 * to the fixture's candy, so a change at one end can be checked at the other. Drawing is checked
 * through a RecordingRenderBackend created before the draw call.
 */
#include "core/game/objects/hook.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/grab_axis_resolver.hpp"
#include "core/game/hook_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <memory>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::Mover;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::AutoRadiusSource;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::Grab;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::GrabAxisResolver;
using Vinesnap::GameMain::GunSource;
using Vinesnap::GameMain::HookModifiers;
using Vinesnap::GameMain::RopeAttachmentState;
using Vinesnap::GameMain::SpiderState;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

using Vinesnap::Testing::HookTest;

// With only the radius set the hook gets a reach circle, even for a radius of 0.
GrabAxisRequest Reach(float radius) {
    GrabAxisRequest request;
    request.radius = radius;
    return request;
}

// reach is the distance expected under the physics model chosen by mobile when a radius of 200 is
// requested; it is larger than the request.
struct AttachCase {
    bool mobile;
    float reach;
};

class HookAutoAttachTest : public HookTest, public ::testing::WithParamInterface<AttachCase> {};

// Plays the caller's part of an automatic attach: ask InRange, make the rope, mark the source,
// hand the rope over. The hook sits at (500, 200), so with a reach of 242 a candy at y 442 is
// accepted and one at y 443 is not.
TEST_P(HookAutoAttachTest, CandyInReachGetsARopeOfTheReachLengthOnce) {
    ActivePhysicsConstants::SetMobilePhysics(GetParam().mobile);
    auto hook = MakeHook(Reach(200.0f));
    AutoRadiusSource* source = hook->AutoRadius();
    ASSERT_NE(source, nullptr);
    ConstrainedPoint far;
    far.pos = Vector(500.0f, 200.0f + GetParam().reach + 1.0f);
    EXPECT_FALSE(source->InRange(hook->Position(), far.pos));
    candy.pos = Vector(500.0f, 200.0f + GetParam().reach);
    ASSERT_TRUE(source->InRange(hook->Position(), candy.pos));

    auto rope = hook->MakeRopeTo(&candy, source->AttachRopeLength());
    source->MarkAttached();
    hook->SetRope(rope);
    ASSERT_NE(hook->Rope(), nullptr);
    EXPECT_EQ(hook->ropeAttachment.State(), RopeAttachmentState::Intact);
    EXPECT_EQ(hook->Rope()->tail, &candy);
    EXPECT_EQ(hook->Rope()->head->pin.x, 500.0f);
    EXPECT_EQ(hook->Rope()->head->pin.y, 200.0f);
    float total = 0.0f;
    // Starts at 1 because a link is measured between a part and the one before it.
    for (std::size_t i = 1; i < hook->Rope()->parts.size(); ++i) {
        total += hook->Rope()->parts[i]->RestLengthFor(hook->Rope()->parts[i - 1]);
    }
    // As long as the reach asks for.
    EXPECT_EQ(total, GetParam().reach);

    // Almost a second passes here, so a spent source that armed itself again in that time would be
    // caught.
    for (int step = 0; step < 60; ++step) {
        hook->Update(0.016f);
    }
    EXPECT_FALSE(source->CanAttach());
}

INSTANTIATE_TEST_SUITE_P(Models, HookAutoAttachTest,
                         ::testing::Values(AttachCase{false, 242.0f}, AttachCase{true, 245.0f}));

// A request of 0 still yields a circle of 8 points. Joining them in pairs, 0 with 1 and 2 with 3,
// leaves the stretch from 1 to 2 open.
TEST_F(HookTest, ReachCircleIsOneStripOfDashesJoiningItsPointsPairwise) {
    auto hook = MakeHook(Reach(0.0f));
    hook->CreateAxisVisuals();
    const AutoRadiusSource* source = hook->AutoRadius();
    ASSERT_EQ(source->pointCount, 8);
    RecordingRenderBackend backend;
    hook->DrawBack();
    // Points into backend.draws, so it must not be used after ClearRecords.
    const Vinesnap::Testing::RecordedDraw* circle = nullptr;
    for (const auto& draw : backend.draws) {
        if (draw.kind == Vinesnap::Testing::DrawKind::ColoredStrip) {
            circle = &draw;
        }
    }
    ASSERT_NE(circle, nullptr);
    // Four dashes (points 0-1, 2-3, 4-5, 6-7) of 8 vertices each, in the reach colour.
    ASSERT_EQ(circle->vertices.size(), 32u);
    const std::uint32_t blue = Vinesnap::Framework::Core::RGBAColor(0.2f, 0.5f, 0.9f, 1.0f).ToColor();
    EXPECT_EQ(circle->vertices[2].color, blue);
    // circlePoints is a flat list of x and y, so entries 4 and 5 are point 2, where the second
    // dash begins. Vertex 8 is the first vertex of that dash.
    EXPECT_NEAR(circle->vertices[8].x + circle->vertices[8].y, source->circlePoints[4] + source->circlePoints[5], 2.0f);

    // Once spent the circle is drawn no more.
    hook->AutoRadius()->MarkAttached();
    for (int step = 0; step < 60; ++step) {
        hook->Update(0.016f);
    }
    backend.ClearRecords();
    hook->DrawBack();
    for (const auto& draw : backend.draws) {
        EXPECT_NE(draw.kind, Vinesnap::Testing::DrawKind::ColoredStrip);
    }
}

// The modifier decides both the rope (chain and axeOnly are set) and the picture. The picture also
// depends on the reach: obj_hook_chain without one, obj_hook_auto_chain with one.
TEST_F(HookTest, ChainAnchorMakesUncuttableChainsAndUsesTheChainPictures) {
    auto level = MakeHook(GrabAxisRequest{}, HookModifiers::ChainAnchor);
    GiveRope(*level, 300.0f);
    EXPECT_TRUE(level->Rope()->chain);
    EXPECT_TRUE(level->Rope()->axeOnly);
    EXPECT_EQ(level->GetHookTextureResource(), "obj_hook_chain");
    level->CreateAxisVisuals();
    ASSERT_NE(level->backImage, nullptr);
    EXPECT_EQ(level->backImage->texture, textures.Get("obj_hook_chain"));

    auto reach = MakeHook(Reach(50.0f), HookModifiers::ChainAnchor);
    reach->CreateAxisVisuals();
    EXPECT_EQ(reach->backImage->texture, textures.Get("obj_hook_auto_chain"));
    auto rope = reach->MakeRopeTo(&candy, 92.0f);
    EXPECT_TRUE(rope->chain && rope->axeOnly);

    auto plain = MakeHook(Reach(50.0f));
    plain->CreateAxisVisuals();
    EXPECT_EQ(plain->backImage->texture, textures.Get("obj_hook"));
    EXPECT_EQ(plain->backImage->drawQuad, 4);
    EXPECT_EQ(plain->frontImage->drawQuad, 5);
    EXPECT_FALSE(plain->backImage->visible);
}

// SetRope gets the caller's own variable and declines by leaving it filled, so the caller still
// has to deal with the refused rope.
TEST_F(HookTest, SecondRopeIsRefusedAndStaysWithTheCaller) {
    auto hook = MakeHook(GrabAxisRequest{});
    GiveRope(*hook, 300.0f);
    Bungee* first = hook->Rope();
    auto second = hook->MakeRopeTo(&candy, 100.0f);
    hook->SetRope(second);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(hook->Rope(), first);
}

TEST_F(HookTest, MissingPicturesAreLoggedAndTheHookStillWorks) {
    LogCapture logs;
    GrabAxisRequest request;
    request.hasWheel = true;
    auto hook = std::make_unique<Grab>();
    // The picture source has to be gone before the axis, the visuals and the spider ask for their
    // parts, which is why the hook is built step by step.
    Vinesnap::Framework::Visual::Image::SetTextureSource(nullptr);
    hook->InstallAxis(GrabAxisResolver::Resolve(request, false));
    hook->CreateAxisVisuals();
    hook->SetSpider();
    EXPECT_EQ(hook->backImage, nullptr);
    EXPECT_GE(logs.Count("PartMissing"), 3u);
    // From here on nothing is compared: the rope, update, draw and wheel calls only have to run
    // with the pictures missing.
    GiveRope(*hook, 200.0f);
    hook->Update(0.016f);
    RecordingRenderBackend backend;
    hook->DrawBack();
    hook->Draw();
    hook->Wheel()->HandleRotate(*hook, Vector(200.0f, 0.0f));
}

TEST_F(HookTest, InvisibleHookDrawsNothingButItsRopeWorks) {
    auto hook = MakeHook(GrabAxisRequest{}, HookModifiers::Invisible);
    hook->CreateAxisVisuals();
    GiveRope(*hook, 300.0f);
    RecordingRenderBackend backend;
    hook->DrawBack();
    hook->Draw();
    EXPECT_TRUE(backend.draws.empty());
    const float before = candy.pos.y;
    // Candy and rope are stepped directly for 30 x 0.016 = 0.48 s. Only the fact that the candy
    // moved is checked, not the direction.
    for (int step = 0; step < 30; ++step) {
        candy.Update(0.016f);
        hook->Rope()->Update(0.016f, 1.0f);
    }
    EXPECT_NE(candy.pos.y, before);
}

// The zones are centred on the hook at (500, 200). A wheel's starts at 500 - 110 = 390 and is 220
// wide; a gun's starts at 200 - 15 = 185 and is 30 high. A hook with neither returns an empty
// optional.
TEST_F(HookTest, CutExclusionZonesBelongToWheelsAndGuns) {
    GrabAxisRequest wheel;
    wheel.hasWheel = true;
    const auto wheelZone = MakeHook(wheel)->CutExclusionZone();
    ASSERT_TRUE(wheelZone.has_value());
    EXPECT_EQ(wheelZone->x, 390.0f);
    EXPECT_EQ(wheelZone->width, 220.0f);
    GrabAxisRequest gun;
    gun.isGun = true;
    const auto gunZone = MakeHook(gun)->CutExclusionZone();
    ASSERT_TRUE(gunZone.has_value());
    EXPECT_EQ(gunZone->y, 185.0f);
    EXPECT_EQ(gunZone->height, 30.0f);
    EXPECT_FALSE(MakeHook(GrabAxisRequest{})->CutExclusionZone().has_value());
}

TEST_F(HookTest, GunShootsAndAttachesItsRope) {
    GrabAxisRequest request;
    request.isGun = true;
    auto hook = MakeHook(request);
    // The spider has to exist before SetRope, because the new rope is what arms it.
    hook->SetSpider();
    hook->CreateAxisVisuals();
    GunSource* gun = hook->Gun();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->barrelImage, nullptr);
    ASSERT_NE(gun->cup, nullptr);

    // Before firing the barrel follows the candy (straight below: the candy-to-gun direction is up).
    gun->TrackAim(hook->Position(), candy.pos);
    EXPECT_NEAR(gun->barrelImage->rotation, -90.0f, 1e-3);

    gun->Fire(hook->Position(), candy.pos, 0.0f);
    auto rope = hook->MakeRopeTo(&candy, GunSource::RopeLengthFor(hook->Position(), candy.pos));
    hook->SetRope(rope);
    ASSERT_NE(hook->Rope(), nullptr);
    EXPECT_EQ(hook->Rope()->PointCount(), 5); // 400 = 3 x 105 + 85: three links, head and tail
    EXPECT_EQ(hook->spider->state, SpiderState::Armed);
    gun->SetDisabled(false);
    EXPECT_EQ(gun->frontImage->drawQuad, 3);

    // A fired barrel no longer turns; the cup rides on the candy.
    gun->TrackAim(hook->Position(), Vector(900.0f, 200.0f));
    EXPECT_NEAR(gun->barrelImage->rotation, -90.0f, 1e-3);
    gun->TrackFiredCup(Vector(510.0f, 620.0f), 0.0f);
    EXPECT_EQ(gun->cup->x, 510.0f);
    EXPECT_EQ(gun->cup->y, 620.0f);

    // The flag tells a cut (false) from a release (true). A cut busts the spider and starts
    // timeline 1 of the cup; a release starts timeline 2.
    hook->OnRopeCut(false);
    EXPECT_EQ(hook->spider->state, SpiderState::Busted);
    EXPECT_EQ(gun->cup->currentTimelineIndex, 1);
}

// The cup follows the candy only until the rope is gone, so the later TrackFiredCup must leave it
// alone. No rope was handed over, and OnRopeCut has to cope with that too.
TEST_F(HookTest, ReleasedGunRopeDropsTheCupWhereItIs) {
    GrabAxisRequest request;
    request.isGun = true;
    auto hook = MakeHook(request);
    hook->CreateAxisVisuals();
    GunSource* gun = hook->Gun();
    gun->Fire(hook->Position(), candy.pos, 0.0f);
    hook->OnRopeCut(true);
    EXPECT_EQ(gun->cup->currentTimelineIndex, 2);
    gun->TrackFiredCup(Vector(900.0f, 900.0f), 0.0f);
    EXPECT_NE(gun->cup->x, 900.0f);
}

TEST_F(HookTest, BeltWrapMovesAnIntactRopeWithTheHookOnly) {
    auto hook = MakeHook(GrabAxisRequest{});
    GiveRope(*hook, 300.0f);
    // The bind point jumps by 1000, from x 500 to 1500, and the candy is carried along with the
    // rope head. Shifting the head alone would stretch the rope across the level.
    hook->SetBindPoint(Vector(1500.0f, 200.0f));
    hook->DidMoveToOtherSide();
    EXPECT_EQ(hook->Rope()->head->pos.x, 1500.0f);
    EXPECT_EQ(candy.pos.x, 1500.0f);

    // Marks the rope as cut, so the jump to x 100 must leave its head at 1500.
    hook->Rope()->cutLink = 1;
    hook->SetBindPoint(Vector(100.0f, 200.0f));
    hook->DidMoveToOtherSide();
    EXPECT_EQ(hook->Rope()->head->pos.x, 1500.0f);
    EXPECT_EQ(hook->AsBindAware(), hook.get());
    EXPECT_EQ(hook->CollisionRadius(), 40.0f);
    EXPECT_EQ(hook->MinScale(), 0.5f);
}

TEST_F(HookTest, PathHookKeepsItsRopeHeadAndTiltsItsBee) {
    GrabAxisRequest request;
    request.hasMover = true;
    auto hook = MakeHook(request);
    auto mover = Mover::FromPath("100,0", 200.0f, 0.0f, hook->Position(), 0.0f);
    ASSERT_NE(mover, nullptr);
    hook->SetMover(std::move(mover));
    hook->SetBee();
    ASSERT_NE(hook->bee, nullptr);
    GiveRope(*hook, 300.0f);
    for (int step = 0; step < 10; ++step) {
        hook->Update(0.016f, false);
        // Called after Update, so that the rope head's pos and pin take the position the hook has
        // just reached on its path.
        hook->SyncRopeAnchor();
    }
    EXPECT_GT(hook->x, 500.0f);
    EXPECT_EQ(hook->Rope()->head->pos.x, hook->x);
    EXPECT_EQ(hook->Rope()->head->pin.x, hook->x);
    // Flying right: the bee leans towards +10 degrees at 60 per second.
    EXPECT_NEAR(hook->bee->rotation, 10 * (60.0f * 0.016f), 1e-3);

    // Frozen time holds the path and the bee.
    const float held = hook->x;
    hook->Update(0.016f, true);
    EXPECT_EQ(hook->x, held);
    EXPECT_FALSE(hook->bee->updateable);
}

TEST_F(HookTest, RotateAngleIsTheTurnSeenFromTheCentre) {
    EXPECT_NEAR(Grab::GetRotateAngleForStartEndCenter(Vector(1, 0), Vector(0, 1), Vector(0, 0)), 90.0f, 1e-4);
    EXPECT_NEAR(Grab::GetRotateAngleForStartEndCenter(Vector(0, 1), Vector(1, 0), Vector(0, 0)), -90.0f, 1e-4);
    // Not wrapped: a small turn across the negative x axis reads as almost a full turn back.
    EXPECT_LT(Grab::GetRotateAngleForStartEndCenter(Vector(-1, 0.01f), Vector(-1, -0.01f), Vector(0, 0)), -358.0f);
}

} // namespace
