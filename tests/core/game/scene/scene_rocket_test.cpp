// Rockets in play: a tap turns a rotatable rocket by 45 degrees, and water puts a flying rocket out.

#include "core/game/scene/replay_fixture.hpp"

#include "core/game/game_test_support.hpp"
#include "core/game/objects/rocket.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

class SceneRocketTest : public Testing::ReplayTest {
protected:
    int Heard(const char* sound) const {
        return static_cast<int>(std::count(services.sounds.begin(), services.sounds.end(), sound));
    }

    Testing::RecordingObjectServices services;
};

TEST_F(SceneRocketTest, EachTapTurnsARotatableRocketBy45Degrees) {
    Load(Level(
        R"(<candy x="100" y="50"/>)",
        R"(<grab x="100" y="20" radius="-1" length="30"/><rocket x="400" y="300" angle="0" impulse="50" time="3" isRotatable="true"/>)"));
    Rocket& rocket = *Scene().Rockets.front();
    const float start = rocket.rotation;
    for (int taps = 1; taps <= 2; ++taps) {
        // The position is read anew for each tap, and the 60 ticks let the turn finish before the
        // angle is compared.
        Tap(Vector(rocket.x, rocket.y));
        Tick(60);
        // The remainder folds the difference into -180 to 180, so a rotation a whole turn away
        // still counts as equal: with a start of 0 and one tap, 45 and 405 both give 0.
        EXPECT_NEAR(std::remainder(rocket.rotation - (start + 45.0f * static_cast<float>(taps)), 360.0f), 0.0f, 0.01f)
            << taps << " taps";
    }
}

TEST_F(SceneRocketTest, AFlightIntoWaterPutsTheRocketOutWithOneSound) {
    Load(Level(R"(<candy x="320" y="150"/><gameDesign ropePhysicsSpeed="1" water="200" waterSpeed="0"/>)",
               R"(<rocket x="320" y="200" angle="90" impulse="50" time="5"/>)"));
    const Rocket& rocket = *Scene().Rockets.front();
    // The cap of 200 ticks ends the loop if the rocket never goes out, and the assert below then
    // fails instead of the test hanging.
    for (int i = 0; i < 200 && rocket.state != Rocket::StateSpent; ++i) {
        Tick();
    }
    ASSERT_EQ(rocket.state, Rocket::StateSpent);
    EXPECT_EQ(Heard("rocket_start"), 1) << "it flew";
    // Another 60 ticks after the rocket is spent would reveal a sound that repeats while it lies
    // in the water.
    Tick(60);
    EXPECT_EQ(Heard("rocket_in_water"), 1);
}

} // namespace
} // namespace Vinesnap::GameMain
