// Night levels: what a bulb lights, the mascot asleep in the dark and woken by a bulb; and by day
// the mascots' sleep after eating and their sadness at a loss.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/mascot/char_animations.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"
#include "core/game/mascot/target_context.hpp"
#include "support/fake_audio_backend.hpp"

#include <algorithm>
#include <string>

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

class SceneNightTest : public Testing::ReplayTest {
protected:
    void TearDown() override {
        ReplayTest::TearDown();
        // The sound manager lets its instances go before the fake device does.
        Testing::RuntimeSandbox::DisposeRuntime();
    }
    int Snores() const {
        return static_cast<int>(std::count_if(audio.calls.begin(), audio.calls.end(), [](const std::string& call) {
            return call.starts_with("play sounds/sfx/monster_sleep");
        }));
    }
    TargetContext& Mascot(std::size_t index = 0) const { return *Scene().Targets.at(index); }
    // The classic mascot shows that timeline of that sheet (Excited: 3 of the second sheet; Sad: 5 of
    // the third).
    bool ClassicShows(const char* sheet, int timeline) const {
        const auto& classic = static_cast<const OriginalTargetAnimationBackend&>(*Mascot().Backend);
        const Framework::Visual::Animation* animation = classic.Sheets().GetAnimation(sheet);
        return animation != nullptr && animation->currentTimelineIndex == timeline;
    }
    // A sleeping mascot far from the one bulb of a night level where nothing falls.
    void LoadDarkLevel() {
        Load(Level(R"(<candy x="100" y="100"/><gameDesign ropePhysicsSpeed="1" nightLevel="true" globalGravityX="0")"
                   R"( globalGravityY="0"/>)",
                   R"(<lightBulb x="100" y="300" litRadius="60" bulbNumber="1"/><target x="500" y="300"/>)"));
    }

    Testing::RecordingObjectServices services;
    Testing::FakeAudioBackend audio;
};

TEST_F(SceneNightTest, InTheDarkTheMascotSleepsBreathesAndSnoresAndABulbWakesItExcited) {
    LoadDarkLevel();
    TargetContext& mascot = Mascot();
    ASSERT_NE(mascot.Backend, nullptr);
    ASSERT_EQ(mascot.Backend->Kind(), TargetAnimationBackendKind::Original);
    Tick();
    EXPECT_EQ(mascot.NightSleep.State(), NightSleepPhase::FallingAsleep);
    EXPECT_TRUE(mascot.Backend->IsPlaying(TargetAnimationState::Sleeping));
    // The pulse delay of the classic mascot is 0.35 s.
    Tick(22);
    ASSERT_EQ(mascot.NightSleep.State(), NightSleepPhase::Asleep);
    EXPECT_TRUE(mascot.NightSleep.OverlayShown()) << "the Zzz show";
    const auto& classic = static_cast<const OriginalTargetAnimationBackend&>(*mascot.Backend);
    EXPECT_TRUE(classic.ZzzOverlay(0)->visible);
    // It breathes: the root's height swings within 0.95 and 1.05 of its own about a pivot 86 down.
    float lowest = 2.0f;
    float highest = 0.0f;
    for (int tick = 0; tick < 100; ++tick) {
        Tick();
        const float s = mascot.RootElement->scaleY / mascot.BaseScaleY;
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
    }
    EXPECT_EQ(mascot.RootElement->rotationCenterY, 86.0f);
    EXPECT_GE(lowest, 0.95f - 1e-4f);
    EXPECT_LE(highest, 1.05f + 1e-4f);
    EXPECT_GT(highest - lowest, 0.05f);

    // The bulb comes to the mascot: it wakes, excited, and the Zzz go.
    CandyContext& bulb = *Scene().Candies.at(1);
    ASSERT_TRUE(bulb.IsLightEmitter);
    bulb.WholeBody()->Point->pos = Vector(mascot.RootElement->x, mascot.RootElement->y);
    bulb.WholeBody()->Point->prevPos = bulb.WholeBody()->Point->pos;
    Tick();
    EXPECT_EQ(mascot.NightSleep.State(), NightSleepPhase::Woken);
    EXPECT_TRUE(ClassicShows("char_animations2", 3)) << "excited";
    EXPECT_FALSE(mascot.NightSleep.OverlayShown());
}

TEST_F(SceneNightTest, TheFirstSnoreComesThreeTenthsAndThreeSecondsAfterFallingAsleep) {
    LoadDarkLevel();
    int ticks = 0;
    while (Snores() == 0 && ticks < 400) {
        Tick();
        ++ticks;
    }
    // The snore timer starts at 0.9 s and snores once past 4 s.
    EXPECT_NEAR(static_cast<float>(ticks - 1) * GameScene::Step, 3.1f, 2.0f * GameScene::Step);
    Tick(200);
    EXPECT_EQ(Snores(), 1) << "then every 4 s";
}

TEST_F(SceneNightTest, OfTwoSkinMascotsTheOneThatAteSleepsTwoSecondsAfterChewingAndSnoresAtOnce) {
    // Two candies, so that eating one wins nothing yet.
    Load(Level(R"(<candy x="200" y="300"/><candy x="100" y="100"/><gameDesign ropePhysicsSpeed="1")"
               R"( globalGravityX="0" globalGravityY="0"/>)",
               R"(<target x="200" y="300" targetType="2"/><target x="500" y="300" targetType="2"/>)"));
    ASSERT_EQ(Scene().Targets.size(), 2u);
    ASSERT_EQ(Mascot().Backend->Kind(), TargetAnimationBackendKind::FlashXml);
    int ticks = 0;
    while (!Mascot().Feeding.IsFed() && ticks < 200) {
        Tick();
        ++ticks;
    }
    ASSERT_TRUE(Mascot().Feeding.IsFed()) << "the first mascot ate the candy in its mouth";
    ASSERT_EQ(Scene().FlowState.Outcome, LevelOutcome::None);
    audio.calls.clear();
    ticks = 0;
    while (Mascot().Feeding.Phase() != TargetFeedingPhase::AsleepAfterEating && ticks < 300) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(Mascot().Feeding.Phase(), TargetFeedingPhase::AsleepAfterEating);
    EXPECT_NEAR(static_cast<float>(ticks) * GameScene::Step, GameScene::PostEatSleepDelay, 2.0f * GameScene::Step);
    EXPECT_EQ(Snores(), 0);
    // The skin dozes off through its own transition into its sleep.
    for (ticks = 0; ticks < 300 && !Mascot().Backend->IsPlaying(TargetAnimationState::Sleeping); ++ticks) {
        Tick();
    }
    ASSERT_TRUE(Mascot().Backend->IsPlaying(TargetAnimationState::Sleeping));
    EXPECT_TRUE(Mascot().NightSleep.OverlayShown());
    EXPECT_EQ(Snores(), 1) << "the first snore as soon as it sleeps";
    EXPECT_NE(Mascot(1).Feeding.Phase(), TargetFeedingPhase::AsleepAfterEating) << "the other one did not eat";
}

TEST_F(SceneNightTest, TheMascotsTurnSadOnALoss) {
    Load(OneRopeLevel());
    MainBody().Point->pos = Vector(1280.0f, 5000.0f);
    Tick();
    ASSERT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
    EXPECT_TRUE(ClassicShows("char_animations3", 5)) << "sad";
}

} // namespace
} // namespace Vinesnap::GameMain
