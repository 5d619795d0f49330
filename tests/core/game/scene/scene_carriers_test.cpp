// What carries level objects and candies along: belts carry axes and bombs like their other
// objects, and a hook a belt carries round its end lets go of the candy.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"

#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

// Loads a belt with objects standing on it, runs the scene step by step and compares the belt's
// item list and the bodies' points before and after. Axes and bombs are fetched from Candies,
// where they follow the level's candy, and their positions are read from the physics points.
// Gravity is off in both levels, so a falling body cannot blur what the belt does.
class SceneCarriersTest : public Testing::ReplayTest {
protected:
    Testing::RecordingObjectServices services;
};

TEST_F(SceneCarriersTest, AxesAndBombsOnABeltRideIt) {
    // No gravity, so that only the belt moves them.
    Load(Level(R"(<gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/><candy x="50" y="50"/>)",
               R"(<conveyorBelt x="20" y="300" length="600" width="40" angle="0" velocity="60" type="auto"/>)"
               R"(<axe x="200" y="300"/><bomb x="400" y="300"/>)"));
    ASSERT_EQ(Scene().Candies.size(), 3u);
    const CandyContext& axe = *Scene().Candies[1];
    const CandyContext& bomb = *Scene().Candies[2];
    ASSERT_NE(axe.axe, nullptr);
    ASSERT_NE(bomb.bomb, nullptr);
    const ConveyorBelt& belt = *Scene().ConveyorBelts->belts.at(0);
    // The candy at (50, 50) lies off the belt, so the axe and the bomb are its two items.
    EXPECT_EQ(belt.items.size(), 2u);
    const float axeAt = axe.WholeBody()->Point->pos.x;
    const float bombAt = bomb.WholeBody()->Point->pos.x;
    // World units are three to a level unit: velocity 60 becomes 180, and 30 ticks of 0.016 s give
    // 180 * 0.48 = 86.4.
    Tick(30);
    // 180 units a second for 0.48 s.
    EXPECT_NEAR(std::abs(axe.WholeBody()->Point->pos.x - axeAt), 86.4f, 2.0f);
    EXPECT_NEAR(std::abs(bomb.WholeBody()->Point->pos.x - bombAt), 86.4f, 2.0f);
    EXPECT_FLOAT_EQ(axe.axe->x, axe.WholeBody()->Point->pos.x) << "the picture stands on its point";
}

TEST_F(SceneCarriersTest, ABombThatWentOffLeavesItsBelt) {
    Load(Level(R"(<gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/><candy x="300" y="250"/>)",
               R"(<conveyorBelt x="20" y="300" length="600" width="40" angle="0" velocity="60" type="auto"/>)"
               R"(<bomb x="300" y="300"/>)"));
    const ConveyorBelt& belt = *Scene().ConveyorBelts->belts.at(0);
    ASSERT_EQ(belt.items.size(), 1u);
    Framework::Physics::ConstrainedPoint& candy = *Scene().Candies[0]->WholeBody()->Point;
    // At distance 0 the candy touches the bomb, so the next tick sets it off.
    candy.pos = Scene().Candies[1]->WholeBody()->Point->pos;
    candy.prevPos = candy.pos;
    // The bomb does not leave the belt in the step of the blast, hence the wait for an empty list,
    // capped at 30 ticks.
    for (int tick = 0; tick < 30 && !belt.items.empty(); ++tick) {
        Tick();
    }
    EXPECT_TRUE(Scene().Candies[1]->bomb->hasExploded);
    EXPECT_TRUE(belt.items.empty()) << "its body left play 0.1 s after the blast";
}

} // namespace
} // namespace Vinesnap::GameMain
