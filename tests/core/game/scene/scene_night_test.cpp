// Night levels: what a bulb lights, and the loss when the last bulb is gone.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/star.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

struct LightCase {
    const char* name;
    // From the bulb to the star, as a share of the light's radius.
    float reach;
    bool lit;
};

class NightLightTest : public Testing::ReplayTest, public ::testing::WithParamInterface<LightCase> {
protected:
    Testing::RecordingObjectServices services;
};

TEST_P(NightLightTest, AStarIsLitOnlyStrictlyInsideTheLight) {
    const LightCase& c = GetParam();
    // No gravity, so the bulb stays where it is put.
    Load(Level(
        R"(<candy x="500" y="100"/><gameDesign ropePhysicsSpeed="1" nightLevel="true" globalGravityX="0" globalGravityY="0"/>)",
        R"(<lightBulb x="200" y="200" litRadius="100" bulbNumber="1"/><star x="50" y="400"/>)"));
    const auto bulb = std::find_if(Scene().Candies.begin(), Scene().Candies.end(),
                                   [](const std::unique_ptr<CandyContext>& candy) { return candy->IsLightEmitter; });
    ASSERT_NE(bulb, Scene().Candies.end());
    const float radius = (*bulb)->lightRadius;
    ASSERT_GT(radius, 0.0f);
    const Vector light = (*bulb)->WholeBody()->Point->pos;
    Star& star = *Scene().Stars.front();
    star.x = light.x + c.reach * radius;
    star.y = light.y;
    Tick();
    EXPECT_EQ(star.isLit, c.lit);
}

const LightCase LightCases[] = {
    {"Inside", 0.5f, true},
    {"JustInside", 0.999f, true},
    {"OnTheEdge", 1.0f, false},
    {"Outside", 1.5f, false},
};

INSTANTIATE_TEST_SUITE_P(Scene, NightLightTest, ::testing::ValuesIn(LightCases),
                         [](const ::testing::TestParamInfo<LightCase>& info) { return info.param.name; });

} // namespace
} // namespace Vinesnap::GameMain
