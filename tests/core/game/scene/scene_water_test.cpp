// Water in play: a candy splashes once as it meets the surface and counts one dive as it goes
// under, however long it stays there.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/water_element.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::Vector;
namespace Keys = Framework::Core::PreferenceKeys;

class SceneWaterTest : public Testing::ReplayTest {
protected:
    int Heard(const char* sound) const {
        return static_cast<int>(std::count(services.sounds.begin(), services.sounds.end(), sound));
    }
    // Ticks until the candy's picture is under the surface, at most `limit`.
    void TickUntilUnder(int limit = 120) {
        for (int i = 0; i < limit && !MainBody().BelowWaterSurface; ++i) {
            Tick();
        }
    }

    Testing::RecordingObjectServices services;
};

TEST_F(SceneWaterTest, EachEntryIntoTheWaterSplashesOnceAndCountsOneDive) {
    Load(Level(R"(<candy x="320" y="150"/><gameDesign ropePhysicsSpeed="1" water="200" waterSpeed="0"/>)", ""));
    ASSERT_NE(Scene().Water, nullptr);
    const int dives = Preferences::GetIntForKey(Keys::PREFS_UNDERWATER);
    TickUntilUnder();
    ASSERT_TRUE(MainBody().BelowWaterSurface);
    EXPECT_EQ(Heard("water_splash"), 1);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_UNDERWATER), dives + 1);
    Tick(3);
    ASSERT_TRUE(MainBody().BelowWaterSurface);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_UNDERWATER), dives + 1) << "one dive, not one a step";

    // Out of the water, well above it, and in again.
    const Vector above(CandyAt().x, Scene().Water->y - 500.0f);
    MainBody().Point->pos = above;
    MainBody().Point->prevPos = above;
    // The surface is tested before the picture follows its point: one tick later it is out.
    Tick(2);
    EXPECT_FALSE(MainBody().AtWaterSurface);
    EXPECT_FALSE(MainBody().BelowWaterSurface);
    TickUntilUnder();
    EXPECT_EQ(Heard("water_splash"), 2);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_UNDERWATER), dives + 2);
}

} // namespace
} // namespace Vinesnap::GameMain
