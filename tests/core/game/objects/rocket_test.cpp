/*
 * Follows a rocket through its life: creation under one of three physics models, aiming by tap or
 * drag, ignition, flight along a path or with its physics point, burning out and disposal. Ignite
 * puts two emitters into a particle layer that is updated apart from the rocket, so tests that
 * need particles step both. Sounds are read from the recording services, and the notice that a
 * rocket has burnt out arrives at the Exhausts delegate. The rules for binding a candy are checked
 * at the end without a level.
 */
#include "core/game/objects/rocket.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/level_context.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::AnimationsPool;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::IRocketDelegate;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::GameMain::Rocket;
using Vinesnap::GameMain::RocketBind;
using Vinesnap::GameMain::RocketBindPath;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::VectorAt;

namespace {

// Three settings of the two physics flags: Classic has neither, Mobile the first, Sibling both.
enum class Model { Classic, Mobile, Sibling };

void UseModel(Model model) {
    // Flags are global, so those of an earlier model are cleared first. Call this before the
    // rocket is made, because its weight, scale and catch box depend on them.
    ActivePhysicsConstants::ClearFlags();
    ActivePhysicsConstants::SetMobilePhysics(model != Model::Classic);
    ActivePhysicsConstants::SetRocketPhysics(model == Model::Sibling);
}

// Keeps an entry for each notice, so a second one for the same rocket shows up as a longer list.
// The pointers are only compared.
struct Exhausts : IRocketDelegate {
    void Exhausted(Rocket& rocket) override { rockets.push_back(&rocket); }
    std::vector<Rocket*> rockets;
};

class RocketTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Ring, four flames, a cloud, four sparks and the 300 x 100 body, all in a 320 x 120 frame.
        std::vector<FakeQuad> quads;
        for (int q = 0; q < 10; ++q) {
            quads.emplace_back(Rectangle(static_cast<float>(q * 40), 0, 40, 40), Vector(0, 0), Vector(320, 120));
        }
        // Quad 10, the body, sits with a margin of 10 on each side of the frame. Half its trimmed
        // width, 150, is the length the nozzle's place is worked out from.
        quads.emplace_back(Rectangle(0, 200, 300, 100), Vector(10, 10), Vector(320, 120));
        textures.Add("obj_rocket", quads, Vector(320, 120));
        MathHelper::SeedSharedRandom(21);
    }

    // The defaults give an unturned rocket that can be aimed, with no time limit and the standard
    // impulse factor. Null comes back when the atlas is missing, so the delegate is set only on a
    // real rocket.
    std::unique_ptr<Rocket> Make(float levelAngle = 180.0f, bool rotatable = true, float burnTime = -1.0f,
                                 float impulseFactor = 0.0f) {
        auto rocket = Rocket::Create(1000.0f, 600.0f, levelAngle, 50.0f, impulseFactor, burnTime, rotatable);
        if (rocket != nullptr) {
            // A plain pointer to the fixture's member, which outlives the rockets that tests hold
            // in local variables.
            rocket->delegate = &exhausts;
        }
        return rocket;
    }

    static void Run(Rocket& rocket, float seconds, bool frozen = false) {
        // Rounds up to whole steps: 0.12 s becomes 8 steps, or 0.128 s, and 0.1 s becomes 7 steps,
        // or 0.112 s.
        for (float t = 0.0f; t < seconds; t += 0.016f) {
            rocket.Update(0.016f, frozen);
        }
    }

    static void Tap(Rocket& rocket) {
        // Pressed on the centre and released without a move, which the rocket takes as a tap. A
        // failed assertion leaves only this helper, not the test.
        ASSERT_TRUE(rocket.TryTakeTouch(1000.0f, 600.0f, 0));
        rocket.ReleaseTouch();
    }

    // Drags from the right of the rocket round its centre to the angle (degrees) and lets go.
    static void DragTo(Rocket& rocket, float degrees) {
        // The touch stays held when this helper returns; ReleaseTouch is up to the caller.
        ASSERT_TRUE(rocket.TryTakeTouch(1060.0f, 600.0f, 1));
        for (int step = 1; step <= 10; ++step) {
            const float a = degrees * static_cast<float>(step) / 10.0f * 3.14159265f / 180.0f;
            // The pointer stays on a circle of radius 60. For 80 degrees the first step ends about
            // 8.4 units from the start, still within the range of a tap, and yet the turn must
            // come to the full 80 in the end.
            rocket.HandleRotate(Vector(1000.0f + 60.0f * std::cos(a), 600.0f + 60.0f * std::sin(a)));
        }
    }

    GameTextures textures;
    RecordingObjectServices services;
    Exhausts exhausts;
    AnimationsPool particleLayer;
};

// Expected values for one model. The catch box is in the element's own untrimmed frame, and the
// speed floor multiplies the emitters' base speeds of 50 and 40.
struct ModelCase {
    Model model;
    float weight;
    float scale;
    Rectangle catchBox;
    float exhaustOffset;
    float exhaustSpeedFloor;
    float thrustScale;
};

class RocketModelTest : public RocketTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(RocketModelTest, EachPhysicsModelBuildsItsOwnRocket) {
    const ModelCase& c = GetParam();
    UseModel(c.model);
    const auto rocket = Make(180.0f);
    ASSERT_NE(rocket, nullptr);
    // Weight and scale differ by model, but gravity is off in all three.
    EXPECT_FLOAT_EQ(rocket->point->Weight(), c.weight);
    EXPECT_TRUE(rocket->point->disableGravity);
    EXPECT_FLOAT_EQ(rocket->scaleX, c.scale);
    EXPECT_FLOAT_EQ(rocket->scaleY, c.scale);
    EXPECT_FLOAT_EQ(rocket->boundingBox.x, c.catchBox.x);
    EXPECT_FLOAT_EQ(rocket->boundingBox.y, c.catchBox.y);
    EXPECT_FLOAT_EQ(rocket->boundingBox.width, c.catchBox.width);
    EXPECT_FLOAT_EQ(rocket->boundingBox.height, c.catchBox.height);
    EXPECT_FLOAT_EQ(rocket->GetExhaustOffset(), c.exhaustOffset);

    // Standing still, the exhaust blows at the model's floor speed.
    rocket->Ignite(particleLayer);
    rocket->Update(0.016f);
    EXPECT_FLOAT_EQ(rocket->Sparks()->speed, c.exhaustSpeedFloor * 50.0f);
    EXPECT_FLOAT_EQ(rocket->Clouds()->speed, c.exhaustSpeedFloor * 40.0f);
    // Level angle 180 leaves the body unturned: the nose points left and the thrust with it.
    EXPECT_THAT(rocket->Thrust(false), VectorAt(-50.0f * c.thrustScale, 0.0f, 1e-4f));
    // The flag cuts the thrust to the impulse factor's default of 0.6: Classic goes from 50 to 30,
    // Mobile from 150 to 90.
    EXPECT_THAT(rocket->Thrust(true), VectorAt(-50.0f * c.thrustScale * 0.6f, 0.0f, 1e-4f));
}

// The body is 320 x 120 untrimmed; its quad 300 wide.
INSTANTIATE_TEST_SUITE_P(
    RocketModels, RocketModelTest,
    ::testing::Values(
        ModelCase{Model::Classic, 2.5f, 0.7f, Rectangle(160.0f - 21.5f - 107.4f, -0.5f + 60.0f - 4.475f, 214.8f, 8.95f),
                  150.0f * 0.7f, 1.0f, 1.0f},
        ModelCase{Model::Mobile, 0.5f, 0.7f, Rectangle(160.0f - 25.5f - 104.4f, 60.0f - 4.35f, 208.8f, 8.700001f),
                  150.0f * 0.7f, 1.0f, 3.0f},
        ModelCase{Model::Sibling, 0.5f, 0.71f,
                  Rectangle(160.0f - 21.5f - 116.35f, -0.5f + 60.0f - 4.475f, 232.7f, 8.95f), 75.0f, 2.0f, 3.0f}));

// The angle at release, the angle the snapping turn begins with, and the one it ends on.
struct SnapCase {
    Model model;
    float released;
    float start;
    float target;
};

class RocketSnapTest : public RocketTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(RocketSnapTest, ADragSnapsToTheNearestMultipleOfFortyFiveHalfwayToTheEvenOne) {
    const SnapCase& c = GetParam();
    UseModel(c.model);
    const auto rocket = Make();
    ASSERT_NE(rocket, nullptr);
    rocket->rotation = c.released;
    // Called directly with a set rotation, so the rounding is tested without the small errors of a
    // simulated drag.
    rocket->HandleRotateFinal();
    EXPECT_EQ(rocket->currentTimelineIndex, Rocket::SnapTimeline);
    EXPECT_FLOAT_EQ(rocket->rotation, c.start) << "the snap starts here";
    // Eight steps, 0.128 s, must be enough to finish the turn.
    Run(*rocket, 0.12f);
    EXPECT_FLOAT_EQ(rocket->rotation, c.target);
}

// The ratio to 45 is rounded, and halves go to the even number: 22.5 is 0.5 and goes to 0, 67.5 is
// 1.5 and goes to 90, 112.5 is 2.5 and goes back to 90. The target comes from the angle before its
// fraction is dropped, as 67 alone would lead to 45. Sibling keeps the fraction. A negative angle
// is first brought into the circle, -30 to 330, while 350 ends on 360 and not on 0.
INSTANTIATE_TEST_SUITE_P(
    RocketSnaps, RocketSnapTest,
    ::testing::Values(SnapCase{Model::Classic, 22.5f, 22.0f, 0.0f}, SnapCase{Model::Classic, 67.5f, 67.0f, 90.0f},
                      SnapCase{Model::Classic, 67.4f, 67.0f, 45.0f}, SnapCase{Model::Classic, 112.5f, 112.0f, 90.0f},
                      SnapCase{Model::Classic, 44.7f, 44.0f, 45.0f}, SnapCase{Model::Mobile, 44.7f, 44.0f, 45.0f},
                      SnapCase{Model::Sibling, 44.7f, 44.7f, 45.0f}, SnapCase{Model::Sibling, 67.5f, 67.5f, 90.0f},
                      SnapCase{Model::Classic, 350.0f, 350.0f, 360.0f},
                      SnapCase{Model::Classic, -30.0f, 330.0f, 315.0f}));

TEST_F(RocketTest, ATapTurnsExactlyFortyFiveDegrees) {
    const auto rocket = Make(180.0f);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->rotation, 0.0f);
    Tap(*rocket);
    // The base angle changes at the tap itself, while the visible rotation follows as the turn
    // plays.
    EXPECT_EQ(rocket->baseAngle, 45.0f);
    EXPECT_EQ(rocket->touchIndex, -1);
    Run(*rocket, 0.2f);
    EXPECT_FLOAT_EQ(rocket->rotation, 45.0f);

    // A second tap while the first turn plays finishes it first: two taps are exactly 90.
    Tap(*rocket);
    // Four steps, so the next tap falls into a turn that is still running.
    Run(*rocket, 0.05f);
    Tap(*rocket);
    Run(*rocket, 0.2f);
    // The 45 of the first tap and twice 45 since. Starting the third turn from the half-finished
    // angle would miss this value.
    EXPECT_FLOAT_EQ(rocket->rotation, 135.0f);
    EXPECT_EQ(rocket->baseAngle, 135.0f);

    // A drag that never leaves the first 10 units is a tap.
    ASSERT_TRUE(rocket->TryTakeTouch(1000.0f, 600.0f, 0));
    // A move of 6 and 8 units is exactly 10 from the start, the last distance that still counts as
    // a tap.
    rocket->HandleRotate(Vector(1006.0f, 608.0f));
    EXPECT_FALSE(rocket->isRotating);
    rocket->ReleaseTouch();
    Run(*rocket, 0.2f);
    EXPECT_FLOAT_EQ(rocket->rotation, 180.0f);
}

TEST_F(RocketTest, ADragTurnsWithThePointerAndSnapsOnRelease) {
    const auto rocket = Make(180.0f);
    ASSERT_NE(rocket, nullptr);
    DragTo(*rocket, 80.0f);
    EXPECT_TRUE(rocket->isRotating);
    EXPECT_NEAR(rocket->rotation, 80.0f, 1e-3f);
    rocket->ReleaseTouch();
    EXPECT_FALSE(rocket->isRotating);
    EXPECT_EQ(rocket->touchIndex, -1);
    Run(*rocket, 0.2f);
    EXPECT_FLOAT_EQ(rocket->rotation, 90.0f);
    // The catch box stands upright with it.
    EXPECT_NEAR(rocket->rotatedBox.tlX, rocket->rotatedBox.trX, 2.0f);
    EXPECT_GT(std::fabs(rocket->rotatedBox.tlY - rocket->rotatedBox.trY), 200.0f);
    EXPECT_EQ(rocket->baseAngle, 0.0f) << "only taps add to the base angle";

    // Turning past the top wraps into 0 to 360.
    DragTo(*rocket, -100.0f);
    // The rocket stood at 90, and 90 - 100 = -10 is kept as 350.
    EXPECT_NEAR(rocket->rotation, 350.0f, 1e-3f);
}

TEST_F(RocketTest, OnlyAnIdleRotatableRocketWithoutAPendingTouchTakesATouch) {
    const auto fixed = Make(180.0f, false);
    EXPECT_FALSE(fixed->TryTakeTouch(1000.0f, 600.0f, 0));

    const auto rocket = Make(180.0f, true);
    // The touch radius includes its limit: 90 units below the centre is accepted, 90.1 is not.
    EXPECT_FALSE(rocket->TryTakeTouch(1000.0f, 690.1f, 0)) << "beyond 90";
    EXPECT_TRUE(rocket->TryTakeTouch(1000.0f, 690.0f, 0));
    EXPECT_FALSE(rocket->TryTakeTouch(1000.0f, 600.0f, 1)) << "a touch is pending";
    // The refused second touch must not replace the index of the pending one.
    EXPECT_EQ(rocket->touchIndex, 0);
    // Cleared by hand, so that the refusal below can come only from the state.
    rocket->touchIndex = -1;
    rocket->state = Rocket::StateReeling;
    EXPECT_FALSE(rocket->TryTakeTouch(1000.0f, 600.0f, 1)) << "bound";
}

TEST_F(RocketTest, ALevelImpulseFactorOfZeroMeansTheDefault) {
    EXPECT_FLOAT_EQ(Make(180.0f, true, -1.0f, 0.0f)->impulseFactor, 0.6f);
    EXPECT_FLOAT_EQ(Make(180.0f, true, -1.0f, 0.8f)->impulseFactor, 0.8f);
}

TEST_F(RocketTest, WithoutAPathTheRocketFollowsItsPoint) {
    const auto rocket = Make();
    pugi::xml_document level;
    pugi::xml_node element = level.append_child("rocket");
    element.append_attribute("path") = "";
    // An empty path counts as no path: no mover is made, and the physics point stays in charge of
    // the place.
    EXPECT_EQ(rocket->ParseMover(element), nullptr);
    rocket->point->pos = Vector(1100.0f, 650.0f);
    // Both positions are set alike, so the point carries no motion of its own from this jump.
    rocket->point->prevPos = rocket->point->pos;
    rocket->Update(0.016f);
    EXPECT_THAT(Vector(rocket->x, rocket->y), VectorAt(1100.0f, 650.0f));
}

TEST_F(RocketTest, APathMovesAtItsOwnSpeedAndKeepsRunningWhileTimeIsFrozen) {
    UseModel(Model::Mobile);
    const auto rocket = Make();
    rocket->Ignite(particleLayer);
    pugi::xml_document level;
    pugi::xml_node element = level.append_child("rocket");
    element.append_attribute("path") = "100,0";
    element.append_attribute("moveSpeed") = "200";
    ASSERT_NE(rocket->ParseMover(element), nullptr);
    EXPECT_EQ(rocket->GetMover()->moveSpeed[0], 200.0f) << "not scaled like other objects' paths";

    // The emitters are advanced by the layer and not by the rocket, so both are stepped to get
    // particles.
    for (int step = 0; step < 10; ++step) {
        particleLayer.Update(0.016f);
        rocket->Update(0.016f);
    }
    // Makes sure there is something to remove; otherwise the zero after hiding would prove
    // nothing.
    ASSERT_GT(rocket->Sparks()->particleCount, 0);

    rocket->SetExhaustHidden(true);
    EXPECT_EQ(rocket->Sparks()->particleCount, 0);
    EXPECT_EQ(rocket->Clouds()->particleCount, 0);
    EXPECT_FALSE(rocket->Sparks()->visible);
    const float before = rocket->x;
    // Frozen steps: 25 x 0.016 s = 0.4 s at a speed of 200 must still carry the rocket 80 units.
    for (int step = 0; step < 25; ++step) {
        rocket->Update(0.016f, true);
    }
    EXPECT_NEAR(rocket->x, before + 200.0f * 0.4f, 0.01f);
    // With a path the dependency turns round: the physics point is set to the rocket's place.
    EXPECT_THAT(rocket->point->pos, VectorAt(rocket->x, rocket->y));

    RecordingRenderBackend backend;
    rocket->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(Rocket::BodyQuad)) << "the flame is hidden";

    rocket->SetExhaustHidden(false);
    EXPECT_TRUE(rocket->Sparks()->visible);
    backend.ClearRecords();
    rocket->Draw();
    // The flame is drawn first and the body after it, so the body covers the flame where they
    // overlap.
    ASSERT_EQ(backend.draws.size(), 2u);
    EXPECT_GE(DrawnQuads(backend.draws)[0], Rocket::FirstFlameQuad);
    EXPECT_LE(DrawnQuads(backend.draws)[0], Rocket::LastFlameQuad);
}

TEST_F(RocketTest, IgnitionLightsTheFlameAndTwoEmittersAtTheNozzle) {
    const auto rocket = Make(180.0f);
    rocket->Ignite(particleLayer);
    EXPECT_THAT(services.sounds, ElementsAre("rocket_start", "rocket_fly"));
    // The ignition sound is tracked so that it can be cut short later; the flight sound runs as a
    // loop instead.
    EXPECT_THAT(services.tracked, ElementsAre("rocket_start"));
    EXPECT_EQ(services.loops.size(), 1u);
    ASSERT_NE(rocket->Sparks(), nullptr);
    ASSERT_NE(rocket->Clouds(), nullptr);
    EXPECT_EQ(rocket->Sparks()->totalParticles, Rocket::SparksCapacity);
    EXPECT_EQ(rocket->Clouds()->totalParticles, Rocket::CloudsCapacity);
    // The order in the layer matters for drawing: the sparks go in first, the clouds second.
    EXPECT_EQ(particleLayer.GetChild(0), rocket->Sparks());
    EXPECT_EQ(particleLayer.GetChild(1), rocket->Clouds());
    EXPECT_TRUE(rocket->flame->visible);
    EXPECT_EQ(rocket->flame->currentTimelineIndex, Rocket::FlameTimeline);
    // The nozzle lies half the body behind the centre, opposite the nose; the smoke leaves backwards.
    EXPECT_FLOAT_EQ(rocket->Sparks()->x, 1000.0f + 105.0f);
    EXPECT_FLOAT_EQ(rocket->Sparks()->y, 600.0f);
    EXPECT_FLOAT_EQ(rocket->Sparks()->angle, 0.0f);
    EXPECT_FLOAT_EQ(rocket->Sparks()->startRotation, -3.14159265f);

    for (int step = 0; step < 30; ++step) {
        particleLayer.Update(0.016f);
        rocket->Update(0.016f);
    }
    const auto& spark = rocket->Sparks()->particles[0];
    const auto& cloud = rocket->Clouds()->particles[0];
    EXPECT_GE(spark.width, 40.0f - 1e-3f) << "each particle is the size of its quad";
    EXPECT_GT(cloud.size, 0.8f) << "clouds grow";
    EXPECT_GT(spark.pos.x, 1000.0f + 105.0f - 10.0f);
}

TEST_F(RocketTest, BurningOutStopsEverythingAndTellsTheSceneOnce) {
    const auto rocket = Make();
    rocket->Ignite(particleLayer);
    for (int step = 0; step < 10; ++step) {
        particleLayer.Update(0.016f);
        rocket->Update(0.016f);
    }
    rocket->state = Rocket::StateFlying;
    // The state, the sounds and the flame change at once, but the notice to the scene waits until
    // the rocket has shrunk away.
    rocket->Spend();
    EXPECT_EQ(rocket->state, Rocket::StateSpent);
    EXPECT_TRUE(services.tracked.empty()) << "the ignition is cut short";
    EXPECT_TRUE(services.loops.empty());
    // The rocket lets go of its emitters here, although the layer still holds them until their
    // particles are gone.
    EXPECT_EQ(rocket->Sparks(), nullptr);
    EXPECT_EQ(rocket->Clouds(), nullptr);
    EXPECT_FALSE(rocket->flame->visible);
    EXPECT_FLOAT_EQ(rocket->scaleX, 0.7f);

    // Spending a spent rocket must not lead to a second notice.
    rocket->Spend();
    // After 0.112 s the shrinking is not over. The next 8 steps bring the total to 0.24 s, by
    // which time the scale is 0 and the notice has been given.
    Run(*rocket, 0.1f);
    EXPECT_TRUE(exhausts.rockets.empty());
    Run(*rocket, 0.12f);
    EXPECT_THAT(exhausts.rockets, ElementsAre(rocket.get()));
    EXPECT_FLOAT_EQ(rocket->scaleX, 0.0f);
    Run(*rocket, 1.0f);
    EXPECT_EQ(exhausts.rockets.size(), 1u);

    // The stopped emitters finish their particles and leave the layer.
    for (int step = 0; step < 60; ++step) {
        particleLayer.Update(0.016f);
    }
    EXPECT_EQ(particleLayer.GetChild(0), nullptr);
    EXPECT_EQ(particleLayer.GetChild(1), nullptr);
}

TEST_F(RocketTest, AFrozenSpentRocketStillBurnsOut) {
    const auto rocket = Make();
    rocket->Spend();
    // Sixteen steps with the frozen flag set: the burning out runs on regardless, or a rocket
    // spent during a freeze would hold up its notice.
    Run(*rocket, 0.25f, true);
    EXPECT_EQ(exhausts.rockets.size(), 1u);
}

TEST_F(RocketTest, BurnTimeCountsDownOnlyWhenItIsAPositiveTime) {
    struct Case {
        float time;
        // Counted from 0, with -1 for a time that never comes due.
        int dueAtStep;
    };
    // For 0.05 s the steps reach 0.048 and then 0.064, so the fourth one, index 3, is due. For 1
    // s, 62 steps make 0.992, so it is the 63rd, index 62. Zero and negative times set no limit.
    for (const Case& c : {Case{-1.0f, -1}, Case{0.0f, -1}, Case{0.05f, 3}, Case{1.0f, 62}}) {
        const auto rocket = Make(180.0f, true, c.time);
        int due = -1;
        // Goes on to 1.6 s after the time has come, which would reveal a second arrival.
        for (int step = 0; step < 100; ++step) {
            if (rocket->AdvanceBurnTime(0.016f)) {
                EXPECT_EQ(due, -1) << "arrives once";
                due = step;
            }
        }
        EXPECT_EQ(due, c.dueAtStep) << c.time;
    }
}

TEST_F(RocketTest, DestroyingAFlyingRocketStopsItsFlightLoop) {
    {
        const auto rocket = Make();
        rocket->Ignite(particleLayer);
        rocket->state = Rocket::StateFlying;
        EXPECT_EQ(services.loops.size(), 1u);
    }
    // The loop belongs to the rocket, and its destruction at the end of the block has to stop it
    // even though Spend was never called.
    EXPECT_TRUE(services.loops.empty());
    // The layer keeps its emitters; nothing of the rocket is touched after it is gone.
    particleLayer.Update(0.016f);
}

TEST_F(RocketTest, ADisposedRocketIsSilentAndStepsAndDrawsWithoutItsFlame) {
    const auto rocket = Make();
    rocket->Ignite(particleLayer);
    rocket->Dispose();
    EXPECT_TRUE(services.loops.empty());
    EXPECT_EQ(rocket->Sparks(), nullptr);
    // The object can still be stepped and drawn after Dispose; neither call may rely on the
    // emitters it has given up.
    rocket->Update(0.016f);
    RecordingRenderBackend backend;
    rocket->Draw();
    EXPECT_TRUE(backend.draws.empty());
}

TEST_F(RocketTest, FreezingStopsTheFlightLoopAndThawingGivesABoundRocketANewOne) {
    const auto rocket = Make();
    rocket->Ignite(particleLayer);
    rocket->state = Rocket::StateFlying;
    rocket->PauseFlySound();
    EXPECT_TRUE(services.loops.empty());
    rocket->ResumeFlySound();
    // Resuming twice must leave one loop, not start a second beside it.
    rocket->ResumeFlySound();
    EXPECT_EQ(services.loops.size(), 1u);

    // The first rocket still has its loop, so a count that stays at one means the idle rocket
    // added none.
    const auto idle = Make();
    idle->ResumeFlySound();
    EXPECT_EQ(services.loops.size(), 1u) << "an idle rocket is silent";
}

TEST_F(RocketTest, TheBodysHalfLengthIsMeasuredOncePerLevel) {
    // A negative value means not measured yet.
    EXPECT_LT(LevelContext::CachedRocketQuadHalfLength(), 0.0f);
    EXPECT_FLOAT_EQ(Rocket::GetRocketQuadHalfLength(), 150.0f);
    EXPECT_FLOAT_EQ(LevelContext::CachedRocketQuadHalfLength(), 150.0f);
    // A value that cannot come from the 300 wide quad: getting it back shows that the stored
    // length is used and nothing is measured again.
    LevelContext::CacheRocketQuadHalfLength(99.0f);
    EXPECT_FLOAT_EQ(Rocket::GetRocketQuadHalfLength(), 99.0f);
}

TEST_F(RocketTest, WithoutItsAtlasThereIsNoRocket) {
    GameTextures bare;
    LogCapture logs;
    EXPECT_EQ(Rocket::Create(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -1.0f, false), nullptr);
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
    // Without an atlas the answer is 0, but the stored value stays negative, so a later call
    // measures again once the picture is there.
    EXPECT_FLOAT_EQ(Rocket::GetRocketQuadHalfLength(), 0.0f);
    EXPECT_LT(LevelContext::CachedRocketQuadHalfLength(), 0.0f) << "a miss is not remembered";
}

TEST(RocketRulesTest, BindingNeedsAnIdleAllowedCandyOutsideALanternThatTouches) {
    // The arguments are idle, allowed, inside a lantern and touching. The cases that follow change
    // one of them at a time, so each condition alone can prevent the binding.
    EXPECT_TRUE(RocketBind::ShouldBind(true, true, false, true));
    EXPECT_FALSE(RocketBind::ShouldBind(false, true, false, true));
    EXPECT_FALSE(RocketBind::ShouldBind(true, false, false, true));
    EXPECT_FALSE(RocketBind::ShouldBind(true, true, true, true));
    EXPECT_FALSE(RocketBind::ShouldBind(true, true, false, false));
    // Either of the two conditions is enough for the direct path.
    EXPECT_TRUE(RocketBindPath::UsesDirectFlyPath(true, false));
    EXPECT_TRUE(RocketBindPath::UsesDirectFlyPath(false, true));
    EXPECT_FALSE(RocketBindPath::UsesDirectFlyPath(false, false));
}

} // namespace
