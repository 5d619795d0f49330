/*
 * Checks the pump and the burst of dirt it blows. The first tests drive PumpDirt alone: its start
 * speed follows from the flow length and the life, and it then moves two passes per Update. The
 * others create a Pump and follow a puff from the request through the short delay to Fire, which
 * plays a sound, starts the frames and hands a PumpDirt to the effects pool. Placement, the belt's
 * bind point and a missing atlas are covered in between.
 */
#include "core/game/objects/pump.hpp"

#include "core/game/objects/conveyor_belt.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/pump_dirt.hpp"
#include "support/log_capture.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <vector>

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::Eq;
using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::AnimationsPool;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::GameMain::ConveyorBelt;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::GameMain::Pump;
using Vinesnap::GameMain::PumpDirt;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::VectorAt;

namespace {

constexpr float Pi = 3.14159265f;

class PumpTest : public LevelTest {
protected:
    // The atlas has to be there before Pump::Create runs. Its quads are 100 x 80, and the 100
    // returns below in the collision radius and the bind point.
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_pump", 9, 100, 80);
        MathHelper::SeedSharedRandom(9);
    }

    GameTextures textures;
    RecordingObjectServices services;
    AnimationsPool effects;
};

// The speed is the expected result; the life and the length are what it is worked out from.
struct FlowCase {
    float life;
    float length;
    float speed;
};

// Needs no level or textures, because the dirt here is set up without a picture and is never
// drawn.
class PumpDirtFlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(PumpDirtFlowTest, StartSpeedCoversTheLengthInTheLife) {
    const FlowCase& c = GetParam();
    PumpDirt dirt;
    dirt.InitWithTotalParticlesAngleandImageGrid(5, 0.0f, static_cast<Image*>(nullptr));
    // The life must be set before the flow length is configured, since the speed is worked out
    // from both.
    dirt.life = c.life;
    dirt.ConfigureForFlowLength(c.length);
    EXPECT_NEAR(dirt.speed, c.speed, 0.01f);
}

// The speed is 60 x length / 8.797242, so 544 gives 3710.25. A life of 0.6 s is 36 frames at 60 a
// second; that fewer than nine frames of start speed cover the way means the specks slow down as
// they fly. A negative length gives a speed of 0.
INSTANTIATE_TEST_SUITE_P(PumpDirtFlows, PumpDirtFlowTest,
                         ::testing::Values(
                             // 0.6 s of life is 8.797242 frames' worth of the start speed.
                             FlowCase{0.6f, 1.0f, 60.0f / 8.797242f}, FlowCase{0.6f, 544.0f, 3710.25f},
                             FlowCase{0.6f, 520.0f, 60.0f * 520.0f / 8.797242f}, FlowCase{0.6f, -30.0f, 0.0f},
                             // Without a life the speed stays as it was set.
                             FlowCase{0.0f, 544.0f, 1000.0f}));

TEST_F(PumpTest, DirtAdvancesTwicePerUpdateAndTravelsTheFlowLength) {
    PumpDirt dirt;
    dirt.InitWithTotalParticlesAngleandImageGrid(5, -90.0f, Image::FromResource("obj_pump"));
    dirt.ConfigureForFlowLength(544.0f);
    // Removes the spread of speeds after the speed has been configured, so all specks travel
    // equally far and the distance can be checked to half a unit.
    dirt.speedVar = 0.0f;
    dirt.x = 500.0f;
    dirt.y = 900.0f;
    dirt.StartSystem(5);
    ASSERT_EQ(dirt.particleCount, 5);
    for (const auto& speck : dirt.particles) {
        EXPECT_GE(speck.size, 1.0f);
        EXPECT_LE(speck.size, 3.0f);
    }

    dirt.Update(1.0f / 60.0f);
    // One Update of a sixtieth of a second counts as two, for the emitter's clock and for the life
    // of a speck alike.
    EXPECT_FLOAT_EQ(dirt.elapsed, 2.0f / 60.0f);
    EXPECT_NEAR(dirt.particles[0].life, 0.6f - 2.0f / 60.0f, 1e-5f);

    // 36 passes of a frame each: every speck has covered the length, within the spread of 10 degrees.
    for (int update = 1; update < 18; ++update) {
        dirt.Update(1.0f / 60.0f);
    }
    ASSERT_EQ(dirt.particleCount, 5);
    for (int i = 0; i < dirt.particleCount; ++i) {
        const auto& speck = dirt.particles[static_cast<std::size_t>(i)];
        const float dx = speck.pos.x - 500.0f;
        const float dy = speck.pos.y - 900.0f;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 544.0f, 0.5f);
        // The y axis points down, so -90 degrees blows towards smaller y. A spread of 10 degrees
        // keeps at least 544 x cos 10 of the height; the 10.5 leaves half a degree for rounding.
        EXPECT_LT(dy, -544.0f * std::cos(10.5f * Pi / 180.0f));
    }

    // The burst blows out: no new specks, then none at all.
    for (int update = 0; update < 3; ++update) {
        dirt.Update(1.0f / 60.0f);
    }
    EXPECT_EQ(dirt.particleCount, 0);
    EXPECT_FALSE(dirt.active);
}

TEST_F(PumpTest, PumpFacesTheLevelAngleWithItsNozzleUp) {
    // The boxes and the gust range depend on the physics mode, which has to be set before the pump
    // is created.
    for (const bool mobile : {false, true}) {
        ActivePhysicsConstants::SetMobilePhysics(mobile);
        const auto pump = Pump::Create(400.0f, 300.0f, 0.0f);
        ASSERT_NE(pump, nullptr);
        // The element is turned by the level angle plus 90, as its picture points up while level
        // angle 0 means right.
        EXPECT_EQ(pump->rotation, 90.0f);
        EXPECT_FLOAT_EQ(pump->angleRadians, Pi / 2.0f);
        EXPECT_EQ(pump->boundingBox.width, mobile ? 171.0f : 175.0f);
        EXPECT_EQ(pump->boundingBox.x, mobile ? 282.0f : 300.0f);
        EXPECT_EQ(pump->boundingBox.y, mobile ? 285.0f : 300.0f);
        EXPECT_EQ(Pump::GustRange(), mobile ? 600.0f : 624.0f);
        // Level angle 0 blows to the right, along the element's own up.
        EXPECT_THAT(pump->BlowDirection(), VectorAt(1.0f, 0.0f, 1e-6f));
        const float half = pump->boundingBox.width / 2.0f;
        // The flow starts and ends at the two ends of the box's width, across the blowing
        // direction. With a width of 175 that is 87.5 on either side: y from 212.5 to 387.5.
        EXPECT_THAT(pump->flowStart, VectorAt(400.0f, 300.0f - half, 1e-3f));
        EXPECT_THAT(pump->flowEnd, VectorAt(400.0f, 300.0f + half, 1e-3f));
        EXPECT_THAT(pump->turnStartPosition, VectorAt(400.0f, 300.0f));
        EXPECT_EQ(pump->drawQuad, Pump::RestQuad);
    }
}

TEST_F(PumpTest, BeltCarriesThePumpByAPointBesideItsCentre) {
    const auto pump = Pump::Create(400.0f, 300.0f, -90.0f);
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->Kind(), LevelObjectKind::Pump);
    // The belt asks an object for its abilities through these calls; the pump offers binding and
    // answers null for the other two.
    EXPECT_NE(pump->AsBindAware(), nullptr);
    EXPECT_EQ(pump->AsScaleAware(), nullptr);
    EXPECT_EQ(pump->AsSideSwitchAware(), nullptr);
    EXPECT_FLOAT_EQ(pump->CollisionRadius(), 100.0f * 0.13f);
    EXPECT_EQ(pump->MinScale(), 0.5f);
    EXPECT_EQ(pump->MaxScale(), 1.0f);
    // Level angle -90 leaves the element unturned: the bind point is a hundredth of the width right.
    EXPECT_THAT(pump->BindPoint(), VectorAt(401.0f, 300.0f, 1e-4f));
    ConveyorBelt::ApplyItemScale(*pump, 0.5f);
    EXPECT_EQ(pump->scaleY, 0.5f);
    // The offset shrinks with the pump: 1 unit at full scale, 0.5 at half.
    EXPECT_THAT(pump->BindPoint(), VectorAt(400.5f, 300.0f, 1e-4f));

    pump->SetBindPoint(Vector(900.0f, 700.0f));
    EXPECT_THAT(pump->BindPoint(), VectorAt(900.0f, 700.0f, 1e-4f));
    // The pump is moved so that its bind point lands on the target, which puts the centre at 900 -
    // 0.5 = 899.5. The flow line is renewed with the move and keeps its half width of 87.5 in
    // spite of the scale of 0.5.
    EXPECT_THAT(pump->flowStart, VectorAt(899.5f - 87.5f, 700.0f, 1e-3f));

    pump->WillBind();
    EXPECT_TRUE(pump->isDrawnByTransporter);
    pump->SetTransporterScale(0.7f);
    EXPECT_EQ(pump->transporterScale, 0.7f);
    pump->SetPositionOnTransporter(33.0f);
    EXPECT_EQ(pump->PositionOnTransporter(), 33.0f);
}

TEST_F(PumpTest, ATapPuffsFiveHundredthsOfASecondLater) {
    const auto pump = Pump::Create(400.0f, 300.0f, 0.0f);
    ASSERT_NE(pump, nullptr);
    EXPECT_FALSE(pump->AdvanceFireDelay(0.016f)) << "nothing pending";
    pump->RequestPuff(2);
    EXPECT_EQ(pump->fireTouchIndex, 2);
    std::vector<bool> due;
    for (int step = 0; step < 5; ++step) {
        due.push_back(pump->AdvanceFireDelay(0.016f));
    }
    // The time adds up to 0.016, 0.032, 0.048 and 0.064 s, so 0.05 s are passed at the fourth
    // step. The fifth answers false again: a request comes due once.
    EXPECT_THAT(due, ElementsAre(false, false, false, true, false));
}

TEST_F(PumpTest, APuffShowsItsFramesSoundsAndBlowsDirtOutOfTheNozzle) {
    const auto pump = Pump::Create(400.0f, 300.0f, 0.0f);
    ASSERT_NE(pump, nullptr);
    pump->Fire(effects);
    // One sound out of four is chosen at random; the list must hold exactly one.
    EXPECT_THAT(services.sounds, ElementsAre(AnyOf(Eq("pump_1"), Eq("pump_2"), Eq("pump_3"), Eq("pump_4"))));
    EXPECT_EQ(pump->currentTimelineIndex, Pump::PuffTimeline);
    std::vector<int> frames;
    for (int step = 0; step < 16; ++step) {
        // Notes a picture only when it changes, and looks before each Update, so the first entry
        // is the one Fire itself set.
        if (frames.empty() || frames.back() != pump->drawQuad) {
            frames.push_back(pump->drawQuad);
        }
        pump->Update(0.01f);
    }
    EXPECT_THAT(frames, ElementsAre(1, 2, 3, 0));

    ASSERT_EQ(effects.ChildsCount(), 1);
    // The cast relies on the pool being empty before Fire, so that its one child is the dirt.
    auto* dirt = static_cast<PumpDirt*>(effects.GetChild(0));
    EXPECT_EQ(dirt->particleCount, Pump::DirtParticles);
    EXPECT_FLOAT_EQ(dirt->angle, 0.0f);
    // The dirt starts 80 units from the centre along the blowing direction and flies 544 more; 80
    // + 544 is the gust range of 624.
    EXPECT_FLOAT_EQ(dirt->x, 480.0f);
    EXPECT_NEAR(dirt->y, 300.0f, 1e-4f);
    EXPECT_NEAR(dirt->speed, 60.0f * 544.0f / 8.797242f, 0.01f);

    // The pool lets the burst go once it has blown out.
    for (int step = 0; step < 30; ++step) {
        effects.Update(0.016f);
    }
    EXPECT_EQ(effects.GetChild(0), nullptr);
}

TEST_F(PumpTest, WithoutItsAtlasThereIsNoPump) {
    // An empty set of textures takes the place of the fixture's, so the atlas is not found.
    GameTextures bare;
    LogCapture logs;
    EXPECT_EQ(Pump::Create(0.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
}

} // namespace
