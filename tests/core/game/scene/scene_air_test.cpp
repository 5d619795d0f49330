// What air and bars do to a candy point in the scene: the pump's gust by distance and model, the
// steam's lift by model and tube angle, the bouncer's kick with its minimum and its one bounce per
// contact of each candy; and a bamboo tube that swallows a candy once.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/helpers/game_object.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/candy_presence.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/steam_tube.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

const char* const MobileDesign = R"(<gameDesign ropePhysicsSpeed="1" useMobilePhysics="true"/>)";

class SceneAirTest : public Testing::ReplayTest {
protected:
    // The main candy at rest at the point; a frame places its picture there too, as in play.
    Framework::Physics::ConstrainedPoint& CandyRestingAt(const Vector& at) {
        Framework::Physics::ConstrainedPoint& point = *MainBody().Point;
        point.pos = at;
        point.prevPos = at;
        Scene().Draw();
        return point;
    }
    // What one step of the point's own motion now is.
    Vector Velocity() const {
        const Framework::Physics::ConstrainedPoint& point = *MainBody().Point;
        return Vector(point.pos.x - point.prevPos.x, point.pos.y - point.prevPos.y);
    }

    Testing::RecordingObjectServices services;
};

struct GustCase {
    const char* name;
    bool mobile;
    // From the pump to the candy.
    Vector offset;
    // The impulse the gust gives, applied over one step.
    Vector impulse;
};

class PumpGustTest : public SceneAirTest, public ::testing::WithParamInterface<GustCase> {};

TEST_P(PumpGustTest, PushesByWhatIsLeftOfItsReach) {
    const GustCase& c = GetParam();
    Load(Level(std::string(R"(<candy x="100" y="100"/>)") + (c.mobile ? MobileDesign : ""),
               R"(<pump x="320" y="400" angle="-90"/>)"));
    const Pump& pump = *Scene().Pumps.front();
    ASSERT_EQ(pump.angleRadians, 0.0f) << "a pump of level angle -90 blows straight up";
    Framework::Physics::ConstrainedPoint& point = CandyRestingAt(Vector(pump.x + c.offset.x, pump.y + c.offset.y));
    Scene().HandlePumpFlowPtSkin(pump, point, static_cast<const Framework::Helpers::GameObject&>(*MainBody().Visual));
    // Positions near 1,000 keep about 1e-4 of a step.
    EXPECT_NEAR(Velocity().x, c.impulse.x * GameScene::Step, 1e-3f);
    EXPECT_NEAR(Velocity().y, c.impulse.y * GameScene::Step, 1e-3f);
}

const GustCase GustCases[] = {
    {"ClassicThreeHundredAbove", false, Vector(0.0f, -300.0f), Vector(0.0f, -648.0f)},
    {"ClassicAtTheEndOfItsReach", false, Vector(0.0f, -624.0f), Vector(0.0f, 0.0f)},
    {"ClassicSevenHundredAbove", false, Vector(0.0f, -700.0f), Vector(0.0f, 0.0f)},
    {"ClassicBelowTheNozzle", false, Vector(0.0f, 10.0f), Vector(0.0f, 0.0f)},
    {"ClassicFarToTheSide", false, Vector(400.0f, -300.0f), Vector(0.0f, 0.0f)},
    {"MobileThreeHundredAbove", true, Vector(0.0f, -300.0f), Vector(0.0f, -600.0f)},
    // Beyond the reach, though the candy's own box reaches into it: no pull towards the pump.
    {"MobileSixHundredTwentyAbove", true, Vector(0.0f, -620.0f), Vector(0.0f, 0.0f)},
};

INSTANTIATE_TEST_SUITE_P(Scene, PumpGustTest, ::testing::ValuesIn(GustCases),
                         [](const ::testing::TestParamInfo<GustCase>& info) { return info.param.name; });

struct SteamCase {
    const char* name;
    bool mobile;
    float angle;
    // The lift as a share of the upright tube's full lift for the model.
    float share;
};

class SteamLiftTest : public SceneAirTest, public ::testing::WithParamInterface<SteamCase> {};

TEST_P(SteamLiftTest, LiftsACandyAtRestInItsColumnByTheModelsFactor) {
    const SteamCase& c = GetParam();
    Load(Level(std::string(R"(<candy x="100" y="100"/>)") + (c.mobile ? MobileDesign : ""),
               R"(<steamTube x="320" y="400" angle=")" + std::to_string(c.angle) + R"("/>)"));
    SteamTube& tube = *Scene().SteamTubes.front();
    ASSERT_EQ(tube.rotation, c.angle);
    const float s = tube.scale;
    const float alpha = c.angle * 3.14159265f / 180.0f;
    // Just inside the column, straight out of the nozzle.
    const float out = 17.5f * s + 1.0f;
    Framework::Physics::ConstrainedPoint& point =
        CandyRestingAt(Vector(tube.x + out * std::sin(alpha), tube.y - out * std::cos(alpha)));
    point.v = Vector(0.0f, 0.0f);
    Scene().OperateSteamTube(tube, GameScene::Step);
    const float full = c.mobile ? 32.0f * s : 32.0f * std::sqrt(s);
    // Along the tube's axis, away from the nozzle.
    const float along = Velocity().x * std::sin(alpha) - Velocity().y * std::cos(alpha);
    EXPECT_NEAR(along, c.share * full * GameScene::Step, 1e-3f);
}

const SteamCase SteamCases[] = {
    {"ClassicUpright", false, 0.0f, 1.0f},      {"ClassicSideways", false, 90.0f, 0.25f},
    {"ClassicUpsideDown", false, 180.0f, 0.5f}, {"ClassicAtAnOddAngle", false, 45.0f, 0.5f},
    {"MobileUpright", true, 0.0f, 1.0f},        {"MobileSideways", true, 90.0f, 0.25f},
    {"MobileUpsideDown", true, 180.0f, 0.5f},
};

INSTANTIATE_TEST_SUITE_P(Scene, SteamLiftTest, ::testing::ValuesIn(SteamCases),
                         [](const ::testing::TestParamInfo<SteamCase>& info) { return info.param.name; });

struct BounceCase {
    const char* name;
    bool mobile;
    // How far the candy moved down onto the flat bar in its last step.
    float fall;
    // The upward speed per step it leaves with.
    float kick;
};

class BouncerKickTest : public SceneAirTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BouncerKickTest, KicksBackAtLeastTheMinimumOncePerContact) {
    const BounceCase& c = GetParam();
    Load(Level(std::string(R"(<candy x="100" y="100"/>)") + (c.mobile ? MobileDesign : ""),
               R"(<bouncer1 x="320" y="300" size="1" angle="0"/>)"));
    Bouncer& bar = *Scene().Bouncers.front();
    Framework::Physics::ConstrainedPoint& point = CandyRestingAt(Vector(bar.x, bar.y + 1.0f));
    point.prevPos = Vector(bar.x, bar.y + 1.0f - c.fall);
    Scene().HandleBouncePtDelta(bar, point, GameScene::Step);
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Velocity().y, -c.kick * GameScene::Step, 1e-3f) << "straight back up";
    EXPECT_TRUE(bar.Bouncing());

    const Vector after = point.pos;
    Scene().HandleBouncePtDelta(bar, point, GameScene::Step);
    EXPECT_EQ(point.pos.y, after.y) << "the same contact does not bounce twice";
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "bouncer"), 1);
}

TEST_F(SceneAirTest, TwoCandiesLandingOnOneBarInOneStepBothBounceOnce) {
    Load(Level(R"(<candy x="100" y="100"/><candy x="500" y="100"/>)",
               R"(<bouncer2 x="320" y="300" size="2" angle="0"/>)"));
    const Bouncer& bar = *Scene().Bouncers.front();
    for (std::size_t i = 0; i < 2; ++i) {
        Framework::Physics::ConstrainedPoint& point = *Scene().Candies[i]->WholeBody()->Point;
        const float x = bar.x + (i == 0 ? -100.0f : 100.0f);
        point.pos = Vector(x, bar.y - 2.0f);
        point.prevPos = Vector(x, bar.y - 12.0f);
    }
    Scene().Draw();
    Tick();
    for (std::size_t i = 0; i < 2; ++i) {
        const Framework::Physics::ConstrainedPoint& point = *Scene().Candies[i]->WholeBody()->Point;
        EXPECT_LT(point.pos.y, point.prevPos.y) << "candy " << i << " is thrown back up";
    }
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "bouncer"), 2);
    Tick();
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "bouncer"), 2)
        << "each contact bounces once";
}

TEST_F(SceneAirTest, ACandyHiddenInOneBambooTubeIsNotSwallowedByAnotherAtTheSameMouth) {
    Load(Level(R"(<candy x="100" y="100"/><gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/>)",
               R"(<pipe x="320" y="240" angle="0"/><pipe x="320" y="240" angle="0"/>)"));
    ASSERT_EQ(Scene().BambooTubes.size(), 2u);
    BambooTube& first = *Scene().BambooTubes[0];
    BambooTube& second = *Scene().BambooTubes[1];
    // At the first hole, moving into the tube.
    const Vector inward = Framework::Core::MathHelper::VectSub(Vector(first.x, first.y), first.holeA);
    Framework::Physics::ConstrainedPoint& point = CandyRestingAt(first.holeA);
    point.prevPos = Framework::Core::MathHelper::VectSub(point.pos, Framework::Core::MathHelper::VectMult(inward, 0.01f));
    Tick();
    CandyContext& candy = *Scene().Candies.front();
    ASSERT_EQ(candy.Lifecycle.Presence(), CandyPresence::Hidden);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "bamboo_chutes"), 1);
    ASSERT_TRUE(candy.Lifecycle.Transport().has_value());
    EXPECT_EQ(candy.Lifecycle.Transport()->tube, &first);

    Scene().OperateBambooTube(&second, &candy);
    EXPECT_EQ(candy.Lifecycle.Transport()->tube, &first) << "a hidden candy is in one tube at a time";
    int ticks = 0;
    while (candy.Lifecycle.Presence() == CandyPresence::Hidden && ticks < 60) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(candy.Lifecycle.Presence(), CandyPresence::Present) << "it comes out once";
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "bamboo_chutes"), 1);
}

const BounceCase BounceCases[] = {
    // 40 per unit of the last step's travel, never less than the minimum.
    {"ClassicSlowGetsTheMinimum", false, 2.0f, 840.0f},  {"ClassicJustUnderTheMinimum", false, 20.9f, 840.0f},
    {"ClassicFastKeepsItsSpeed", false, 30.0f, 1200.0f}, {"MobileSlowGetsTheMinimum", true, 2.0f, 900.0f},
    {"MobileFastKeepsItsSpeed", true, 30.0f, 1200.0f},
};

INSTANTIATE_TEST_SUITE_P(Scene, BouncerKickTest, ::testing::ValuesIn(BounceCases),
                         [](const ::testing::TestParamInfo<BounceCase>& info) { return info.param.name; });

} // namespace
} // namespace Vinesnap::GameMain
