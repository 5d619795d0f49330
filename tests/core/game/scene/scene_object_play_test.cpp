// Every kind of level object played once in a scene: built from its level element, stepped by the
// update, answering a tap where it takes one, drawn every tick, and leaving the outcome a player
// would see.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/candy_presence.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mouse.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rocket.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/sock.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/objects/steam_tube.hpp"
#include "core/game/objects/water_element.hpp"
#include "support/log_capture.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

// Plays a table of small levels, one object kind or pairing per row, through a single
// parameterised test. Each row gives the level's XML, a check that the scene built the object, and
// a script that ticks, taps and judges the result by sounds, positions and states. The scripts are
// plain functions taking this fixture by reference, so it makes the protected helpers of
// ReplayTest public for them. Warnings are captured from before the level loads until the script
// ends, and each one fails the test. The scene has to be destroyed before the recording services.
class ObjectPlay : public Testing::ReplayTest {
public:
    using ReplayTest::CandyAt;
    using ReplayTest::MainBody;
    using ReplayTest::Scene;
    using ReplayTest::Tap;
    using ReplayTest::Tick;

    // Counts from the start of the test, loading included, so an expected 1 means once in the
    // whole case and not once since the last check.
    int Heard(std::string_view sound) const {
        return static_cast<int>(std::count(services.sounds.begin(), services.sounds.end(), sound));
    }
    // Ticks until the sound is first heard, at most `limit`; false when it never was.
    bool TickUntilHeard(std::string_view sound, int limit = 240) {
        // The sound is looked for before each tick, so one already heard returns true without
        // ticking; this cannot wait for a second occurrence. A limit of 90 is about 1.4 s of play.
        for (int i = 0; i < limit && Heard(sound) == 0; ++i) {
            Tick();
        }
        return Heard(sound) > 0;
    }
    // A loss moves through several outcomes as the ticks go on, so any of the three counts and a
    // script need not stop on an exact tick.
    bool Lost() const {
        const LevelOutcome outcome = Scene().FlowState.Outcome;
        return outcome == LevelOutcome::LossScheduled || outcome == LevelOutcome::Losing ||
               outcome == LevelOutcome::Restarting;
    }

    Testing::RecordingObjectServices services;
};

struct PlayCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char* name;
    // Settings beside the map and the classic design (candies among them), and the objects.
    const char* settings;
    const char* objects;
    // Whether the scene built the object of the case.
    bool (*built)(const GameScene&);
    // The script: ticks, taps and the outcome it expects.
    void (*play)(ObjectPlay&);
};

class SceneObjectPlayTest : public ObjectPlay, public ::testing::WithParamInterface<PlayCase> {
protected:
    // The replay belongs to a base class, whose members are destroyed after those of ObjectPlay.
    // Left to the destructors, the scene could outlive the services it plays its sounds through.
    void TearDown() override {
        // The scene goes while the recording services are still there for its last sounds.
        replay.reset();
        ObjectPlay::TearDown();
    }
};

TEST_P(SceneObjectPlayTest, BuildsPlaysAndDrawsWithoutAWarning) {
    const PlayCase& c = GetParam();
    // Starts before Load so that warnings raised while the level is parsed and built count too.
    Testing::LogCapture logs(Framework::Diagnostics::LogLevel::Warning);
    Load(Level(c.settings, c.objects));
    // Stops here when the object was not built, because the scripts take front() or index 0 of its
    // container without checking.
    ASSERT_TRUE(c.built(Scene()));
    // An ASSERT that fails inside a script returns from the script only, so the captured warnings
    // are still reported below.
    c.play(*this);
    for (const Testing::CapturedLogEntry& entry : logs.Entries()) {
        ADD_FAILURE() << entry.Category << " " << entry.Name << ": " << entry.Message;
    }
}

// The candy of most cases: free unless the case hangs it on a rope.
const char* const OneCandy = R"(<candy x="320" y="150"/>)";

// The lambdas capture nothing, as they have to turn into function pointers; all they use comes
// through the parameter. Positions in the XML are map units and those in the scripts are scene
// units, three to one: a candy at y 150 over a bar at y 300 falls 450. y grows downwards, so a
// smaller y is higher.
const PlayCase PlayCases[] = {
    {"SpikesBreakAOneCandy", OneCandy, R"(<spike1 x="320" y="300" size="1" angle="0"/>)",
     [](const GameScene& s) { return s.AllSpikes.size() == 1; },
     [](ObjectPlay& t) {
         EXPECT_TRUE(t.TickUntilHeard("candy_break", 90));
         EXPECT_TRUE(t.Lost());
     }},
    {"ALiveElectrodeBreaksAOneCandy", OneCandy,
     R"(<electro x="320" y="300" size="1" angle="0" initialDelay="0" onTime="10" offTime="0.1"/>)",
     [](const GameScene& s) { return s.AllSpikes.size() == 1 && s.AllSpikes[0]->isElectro; },
     [](ObjectPlay& t) {
         EXPECT_TRUE(t.TickUntilHeard("candy_break", 90));
         // The on time of 10 s is far longer than the 90 ticks allowed for the fall, so the bar
         // switches on once and is not heard again.
         EXPECT_EQ(t.Heard("electric"), 1);
         EXPECT_TRUE(t.Lost());
     }},
    {"ADarkElectrodeLetsTheCandyThrough", OneCandy,
     R"(<electro x="320" y="300" size="1" angle="0" initialDelay="0" onTime="1" offTime="5"/>)",
     [](const GameScene& s) { return s.AllSpikes.size() == 1; },
     [](ObjectPlay& t) {
         // Asking for 100 beyond the bar rules out a candy that merely touches it or lies on it
         // when the 60 ticks are over.
         const float bar = t.Scene().AllSpikes[0]->y;
         t.Tick(60);
         EXPECT_GT(t.CandyAt().y, bar + 100.0f) << "it fell past the bar";
         EXPECT_EQ(t.Heard("candy_break"), 0);
     }},
    {"ABouncerThrowsTheCandyBack", OneCandy, R"(<bouncer1 x="320" y="300" size="1" angle="0"/>)",
     [](const GameScene& s) { return s.Bouncers.size() == 1; },
     [](ObjectPlay& t) {
         const float bar = t.Scene().Bouncers[0]->y;
         ASSERT_TRUE(t.TickUntilHeard("bouncer", 90));
         // Ten ticks carry the candy clear of the bar but leave it still on its way up; a much
         // longer wait would let it come down and bounce again.
         t.Tick(10);
         EXPECT_LT(t.CandyAt().y, bar) << "back above the bar";
         // The difference between pos and prevPos is the movement of the last step, and negative y
         // is upwards.
         EXPECT_LT(t.MainBody().Point->pos.y, t.MainBody().Point->prevPos.y) << "and rising";
         EXPECT_EQ(t.Heard("bouncer"), 1) << "one bounce per contact";
     }},
    {"ACandyFallingOnAHangingBombBlowsItUp", OneCandy,
     R"(<grab x="320" y="240" radius="-1" length="60" bombed="true" bombNumber="1"/><bomb x="320" y="300" bombNumber="1"/>)",
     [](const GameScene& s) { return s.Candies.size() == 2 && s.Candies[1]->bomb != nullptr; },
     [](ObjectPlay& t) {
         // The bomb is a candy context of its own, second in Candies after the ordinary one. Its
         // rope starts at y 240 and is 60 long, which puts its end at 300, just where the bomb
         // stands, so it hangs still while the candy drops onto it. The shared bombNumber ties the
         // rope to it.
         EXPECT_TRUE(t.TickUntilHeard("explosion", 90));
         EXPECT_TRUE(t.Scene().Candies[1]->bomb->hasExploded);
         EXPECT_EQ(t.Heard("explosion"), 1);
     }},
    {"AHangingAxeBreaksACandyFallingOnIt", OneCandy,
     R"(<grab x="320" y="240" radius="-1" length="60" axeNumber="1"/><axe x="320" y="300" axeNumber="1"/>)",
     [](const GameScene& s) { return s.Candies.size() == 2 && s.Candies[1]->axe != nullptr; },
     [](ObjectPlay& t) {
         // Hung like the bomb, 240 + 60 = 300, but contact breaks the candy, and with the only
         // ordinary candy gone the level is lost.
         EXPECT_TRUE(t.TickUntilHeard("candy_break", 90));
         EXPECT_TRUE(t.Lost());
     }},
    {"TheGravitySwitchTurnsGravityOver", OneCandy, R"(<gravitySwitch x="100" y="100"/>)",
     [](const GameScene& s) { return s.Gravity.Buttons().size() == 1; },
     [](ObjectPlay& t) {
         const Framework::Visual::ToggleButton& button = *t.Scene().Gravity.Buttons().front();
         t.Tick(5);
         t.Tap(Vector(button.x, button.y));
         EXPECT_TRUE(t.Scene().Gravity.IsInverted());
         // Read after the tap, since the candy has been falling for 5 ticks. With an equal pull
         // upwards it is back at this height after about 10 ticks, so 40 leave it well above.
         const float at = t.CandyAt().y;
         t.Tick(40);
         EXPECT_LT(t.CandyAt().y, at) << "the candy falls upwards";
     }},
    {"AnAutomaticBeltCarriesAStar", OneCandy,
     R"(<grab x="320" y="50" radius="-1" length="100"/>)"
     R"(<conveyorBelt x="320" y="400" length="400" width="60" angle="0" velocity="50" direction="forward" type="auto"/>)"
     R"(<star x="320" y="400"/>)",
     [](const GameScene& s) { return s.ConveyorBelts != nullptr && s.ConveyorBelts->belts.size() == 1; },
     [](ObjectPlay& t) {
         // The candy hangs on a rope far above the belt and cannot disturb the star. The check
         // below asks only that the star moved, not which way.
         const float start = t.Scene().Stars.front()->x;
         t.Tick(30);
         EXPECT_NE(t.Scene().Stars.front()->x, start);
     }},
    {"SteamHoldsTheCandyUpAboveTheTube", OneCandy, R"(<steamTube x="320" y="350" angle="0"/>)",
     [](const GameScene& s) { return s.SteamTubes.size() == 1; },
     [](ObjectPlay& t) {
         // In the spike cases a free candy covers 150 map units within 90 ticks. The tube is 200
         // below, so without steam it would be past it long before tick 200.
         t.Tick(200);
         EXPECT_LT(t.CandyAt().y, t.Scene().SteamTubes.front()->y) << "still above the tube";
     }},
    {"ATapOnAGhostMorphsItIntoItsForm", OneCandy,
     R"(<grab x="320" y="50" radius="-1" length="100"/><ghost x="150" y="300" radius="60" grab="false" bubble="true" bouncer="false"/>)",
     [](const GameScene& s) { return s.Ghosts.size() == 1; },
     [](ObjectPlay& t) {
         Ghost& ghost = *t.Scene().Ghosts.front();
         // Counted before the tap so that the check holds whatever the level starts with. Only the
         // bubble form is switched on, so the morph has a single outcome.
         const std::size_t bubbles = t.Scene().Bubbles.size();
         t.Tick(5);
         t.Tap(Vector(ghost.x, ghost.y));
         t.Tick(60);
         EXPECT_EQ(ghost.currentForm, GhostForm::Bubble);
         EXPECT_EQ(t.Scene().Bubbles.size(), bubbles + 1) << "the bubble form plays among the bubbles";
     }},
    {"AMouseTakesTheCandyAndATapDropsIt", OneCandy,
     R"(<mouse x="320" y="250" angle="90" radius="80" activeTime="5" index="1"/>)",
     [](const GameScene& s) { return s.MiceManager != nullptr && s.MiceManager->Mice().size() == 1; },
     [](ObjectPlay& t) {
         const MiceObject& mice = *t.Scene().MiceManager;
         // Waits for the candy to be carried and not for a sound, because the rest of the script
         // depends on the mouse having it.
         for (int i = 0; i < 90 && !mice.CarriesCandy(t.MainBody().Point); ++i) {
             t.Tick();
         }
         ASSERT_TRUE(mice.CarriesCandy(t.MainBody().Point));
         EXPECT_GT(t.Heard("mouse_rustle"), 0);
         t.Tick(10);
         // Taken before the tap, both as the place to tap and as the height the fall is measured
         // from.
         const Vector held = t.CandyAt();
         t.Tap(held);
         EXPECT_EQ(t.Heard("mouse_tap"), 1);
         // Checked without a tick in between: the tap itself lets go.
         EXPECT_FALSE(mice.CarriesCandy(t.MainBody().Point));
         t.Tick(10);
         EXPECT_GT(t.CandyAt().y, held.y + 10.0f) << "dropped, it falls from rest";
     }},
    // The claw hangs 60 x 3 below the hand and a little to the left; the candy starts just below it.
    {"AnOpenClawCatchesTheCandyAndATapLetsItGo", R"(<candy x="300" y="125"/>)",
     R"(<hand x="320" y="50" segmentsCount="1" segment1Angle="90" segment1Length="60" segment1Rotatable="false"/>)",
     [](const GameScene& s) { return s.Hands.size() == 1; },
     [](ObjectPlay& t) {
         ASSERT_TRUE(t.TickUntilHeard("hand_catch", 90));
         MechanicalHand& hand = *t.Scene().Hands.front();
         t.Tick(30);
         // Compared for exact equality: a held candy is put on the claw's point, not merely drawn
         // towards it.
         EXPECT_EQ(t.CandyAt().x, hand.clawPoint->pos.x) << "held in the claw";
         EXPECT_EQ(t.CandyAt().y, hand.clawPoint->pos.y);
         t.Tap(hand.ClawPosition());
         EXPECT_EQ(t.Heard("hand_drop"), 1);
         t.Tick(30);
         // Fifty below the claw also shows that the claw did not snatch the candy again right
         // after letting go.
         EXPECT_GT(t.CandyAt().y, hand.clawPoint->pos.y + 50.0f) << "falls again";
     }},
    {"ABambooTubeSendsTheCandyOutOfTheOther", OneCandy,
     R"(<pipe x="320" y="300" angle="0"/><pipe x="500" y="100" angle="0"/>)",
     [](const GameScene& s) { return s.BambooTubes.size() == 2; },
     [](ObjectPlay& t) {
         ASSERT_TRUE(t.TickUntilHeard("bamboo_chutes", 90));
         t.Tick(30);
         // The tubes are 180 map units apart, 540 in the scene, so a candy that had only dropped
         // through the first one would stay far short of this.
         EXPECT_GT(t.CandyAt().x, t.Scene().BambooTubes[0]->Position().x + 100.0f) << "out of the other tube";
     }},
    {"APumpTapBlowsTheCandyAway", OneCandy,
     R"(<grab x="320" y="50" radius="-1" length="100"/><pump x="200" y="150" angle="0"/>)",
     [](const GameScene& s) { return s.Pumps.size() == 1; },
     [](ObjectPlay& t) {
         // The rope runs from y 50 with length 100 to the candy at 150, so it hangs straight down
         // and hardly moves sideways until the pump blows. The pump stands on its left, hence the
         // push towards greater x.
         t.Tick(30);
         const float before = t.CandyAt().x;
         const Pump& pump = *t.Scene().Pumps.front();
         t.Tap(Vector(pump.x, pump.y));
         t.Tick(10);
         // One of four sounds is played for a blow, so only their sum is fixed.
         EXPECT_EQ(t.Heard("pump_1") + t.Heard("pump_2") + t.Heard("pump_3") + t.Heard("pump_4"), 1);
         EXPECT_GT(t.CandyAt().x, before + 5.0f) << "blown away from the pump";
     }},
    {"ASockSendsTheCandyOutOfItsPartner", OneCandy,
     R"(<sock x="320" y="300" group="1" angle="0"/><sock x="500" y="100" group="1" angle="-90"/>)",
     [](const GameScene& s) { return s.Socks.size() == 2; },
     [](ObjectPlay& t) {
         ASSERT_TRUE(t.TickUntilHeard("teleport", 90));
         const CandyLifecycle& candy = t.Scene().Candies.front()->Lifecycle;
         EXPECT_EQ(candy.Presence(), CandyPresence::Hidden) << "inside the sock";
         // Leaves the loop on the very tick the candy comes back. The narrow bounds below hold
         // only then, before it has flown on from the opening.
         for (int i = 0; i < 30 && candy.Presence() == CandyPresence::Hidden; ++i) {
             t.Tick();
         }
         ASSERT_EQ(candy.Presence(), CandyPresence::Present);
         const Sock& exit = *t.Scene().Socks[1];
         EXPECT_NEAR(t.CandyAt().x, exit.x, 1.0f) << "out of the other sock";
         EXPECT_LT(t.CandyAt().y, exit.y) << "above its opening";
         EXPECT_GT(t.CandyAt().y, exit.y - 60.0f);
     }},
    {"ASnailRidesTheCandyAndATapShakesItOff", OneCandy, R"(<load x="320" y="200"/>)",
     [](const GameScene& s) { return s.Snails.size() == 1; },
     [](ObjectPlay& t) {
         ASSERT_TRUE(t.TickUntilHeard("snail_in", 60));
         EXPECT_EQ(t.Scene().Snails.front()->state, Snail::StateRiding);
         // The rider adds to the candy's weight, which is how it drags it down.
         EXPECT_GT(t.MainBody().Point->Weight(), 1.0f);
         // Aimed at the candy and not at the snail's place in the level, as the snail has moved
         // along with it since it was caught.
         t.Tap(t.CandyAt());
         EXPECT_EQ(t.Scene().Snails.front()->state, Snail::StateFalling);
         EXPECT_EQ(t.Heard("snail_out"), 1);
     }},
    {"AntsCarryTheCandyAlongTheirPath", OneCandy, R"(<ants x="100" y="300" moveSpeed="50" path="0,0,400,0"/>)",
     [](const GameScene& s) { return s.AntPaths.size() == 1; },
     [](ObjectPlay& t) {
         ASSERT_TRUE(t.TickUntilHeard("ants_take_candy", 90));
         t.Tick(10);
         // Read ten ticks after the catch, once the candy has settled among the ants. Their path
         // is level, so an unchanged y shows it is carried and not falling.
         const Vector taken = t.CandyAt();
         t.Tick(60);
         EXPECT_GT(t.CandyAt().x, taken.x + 50.0f) << "carried along";
         EXPECT_NEAR(t.CandyAt().y, taken.y, 1.0f);
     }},
    {"WaterTakesTheCandyWithASplashAndFloatsIt",
     R"(<candy x="320" y="150"/><gameDesign ropePhysicsSpeed="1" water="200" waterSpeed="0"/>)", "",
     [](const GameScene& s) { return s.Water != nullptr; },
     [](ObjectPlay& t) {
         ASSERT_TRUE(t.TickUntilHeard("water_splash", 90));
         // Nearly 2 s after the splash, time enough for a sinking candy to drop out of the level.
         t.Tick(120);
         EXPECT_FALSE(t.Lost()) << "floating, not lost below";
         EXPECT_LT(t.CandyAt().y, 1000.0f);
     }},
    {"ANightLevelIsLostWhenItsOnlyBulbFallsAway",
     R"(<candy x="320" y="150"/><gameDesign ropePhysicsSpeed="1" nightLevel="true"/>)",
     R"(<grab x="320" y="50" radius="-1" length="100"/><lightBulb x="150" y="150" litRadius="100" bulbNumber="1"/>)"
     R"(<star x="150" y="250"/><star x="500" y="250"/>)",
     [](const GameScene& s) {
         // A bulb is kept among the candies, so it is found by its flag and not in a list of its
         // own.
         return s.NightLevel &&
                std::count_if(s.Candies.begin(), s.Candies.end(), [](const auto& c) { return c->IsLightEmitter; }) == 1;
     },
     [](ObjectPlay& t) {
         // A single tick, because the bulb falls freely and takes its light with it. The near star
         // is right below it, the other one 350 map units to the side.
         t.Tick();
         EXPECT_TRUE(t.Scene().Stars[0]->isLit) << "the bulb lights the near star";
         EXPECT_FALSE(t.Scene().Stars[1]->isLit);
         // The candy hangs on a rope of its own, 50 + 100 = 150, and cannot be lost, so a loss
         // within these 300 ticks comes from the bulb.
         for (int i = 0; i < 300 && !t.Lost(); ++i) {
             t.Tick();
         }
         EXPECT_TRUE(t.Lost()) << "the dark level is lost while its candy still hangs";
     }},
    {"ADrivenCandyFliesAfterTheOrdinaryOne", R"(<candy x="320" y="150"/><candy x="400" y="150" isDriven="true"/>)",
     R"(<grab x="320" y="50" radius="-1" length="100"/>)",
     [](const GameScene& s) { return s.Candies.size() == 2 && s.Candies[1]->Flight != nullptr; },
     [](ObjectPlay& t) {
         t.Tick(60);
         const Vector leader = t.CandyAt();
         const Vector follower = t.Scene().Candies[1]->WholeBody()->Point->pos;
         // In the dark electrode case a free candy falls more than 550 in the same 60 ticks, so
         // staying within 100 of the hanging leader takes flight.
         EXPECT_LT(std::abs(follower.y - leader.y), 100.0f) << "it flies beside its leader instead of falling";
     }},
    {"ACandyTouchingARocketFliesAlongIt", OneCandy, R"(<rocket x="320" y="200" angle="0" impulse="1" time="3"/>)",
     [](const GameScene& s) { return s.Rockets.size() == 1; },
     [](ObjectPlay& t) {
         const Rocket& rocket = *t.Scene().Rockets.front();
         // The rocket first reels the candy in and flies only after that, so the script waits for
         // the state and not for the first contact.
         for (int i = 0; i < 90 && rocket.state != Rocket::StateFlying; ++i) {
             t.Tick();
         }
         ASSERT_EQ(rocket.state, Rocket::StateFlying) << "the rope reeled in, the rocket flies";
         EXPECT_EQ(t.Heard("rocket_start"), 1);
         const Vector at = t.CandyAt();
         t.Tick(20);
         // Adds the movement along both axes, so the check does not depend on the direction of the
         // flight.
         EXPECT_GT(std::abs(t.CandyAt().x - at.x) + std::abs(t.CandyAt().y - at.y), 20.0f);
     }},
    // Nothing to reel in: a candy resting exactly on the rocket's point flies at once instead of
    // waiting on a reel that never moves.
    {"ACandyBoundRightAtTheRocketFliesAtOnce", R"(<candy x="100" y="100"/>)",
     R"(<rocket x="320" y="200" angle="270" impulse="50" time="3"/>)",
     [](const GameScene& s) { return s.Rockets.size() == 1; },
     [](ObjectPlay& t) {
         const Rocket& rocket = *t.Scene().Rockets.front();
         Framework::Physics::ConstrainedPoint& candy = *t.MainBody().Point;
         // With gravity off and no speed the candy stays on the rocket's point until it is bound,
         // and any later movement is the rocket's doing. It starts far off at 100, 100 so that it
         // is not caught earlier.
         candy.disableGravity = true;
         candy.pos = rocket.point->pos;
         candy.prevPos = candy.pos;
         t.Tick(3);
         EXPECT_EQ(rocket.state, Rocket::StateFlying);
         const float at = t.CandyAt().y;
         t.Tick(10);
         EXPECT_LT(t.CandyAt().y, at) << "up, where the rocket points";
     }},
};

// Makes one test per row, so a new row needs no further code. A case can be run alone by its name,
// for example Scene/SceneObjectPlayTest.BuildsPlaysAndDrawsWithoutAWarning/SpikesBreakAOneCandy.
INSTANTIATE_TEST_SUITE_P(Scene, SceneObjectPlayTest, ::testing::ValuesIn(PlayCases),
                         [](const ::testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

} // namespace
} // namespace Vinesnap::GameMain
