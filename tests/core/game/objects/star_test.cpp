/*
 * Checks a star's timeout, bobbing, drawing order and its change between lit and dark at night.
 * The fixture sets the star's fields, lets it create its animations from the registered atlases
 * and then steps it with updates. Lighting is driven from outside through one call, whose effect
 * depends on whether a light state was known before. Several starting points and sounds come from
 * the shared random generator, so the tests seed it to get repeatable results.
 */
#include "core/game/objects/star.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::Not;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Platform::BlendingFactor;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::GameMain::Star;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class StarTest : public LevelTest {
protected:
    // Seeding makes the random starting points the same in each run. The atlases must be there
    // before a star creates its animations, which fails without them.
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_star_idle", 21);
        textures.Add("obj_star_night", 31);
        MathHelper::SeedSharedRandom(5);
    }

    // A star made the way the scene makes it.
    std::unique_ptr<Star> Make(float timeout, bool night, float x = 500.0f, float y = 300.0f, bool settle = true) {
        // The fields are set before the animations are created, because position, night and
        // timeout decide what gets built. The update of 0 s then settles the star without using up
        // its time; tests that look at the untouched initial state switch it off.
        auto star = std::make_unique<Star>();
        star->x = x;
        star->y = y;
        star->isNight = night;
        star->timeout = timeout;
        EXPECT_TRUE(star->CreateAnimations());
        if (settle) {
            star->Update(0.0f);
        }
        return star;
    }

    GameTextures textures;
    RecordingObjectServices services;
};

// Three updates of 0.016 s use up 0.048 s. The time left must end at exactly 0, although float
// subtraction could leave a tiny rest or go below it.
TEST_F(StarTest, TimedStarRunsOutOnTheStepItsTimeReachesZeroAndNotBefore) {
    const auto star = Make(0.048f, false);
    EXPECT_EQ(star->timeLeft, 0.048f);
    star->Update(0.016f);
    star->Update(0.016f);
    EXPECT_GT(star->timeLeft, 0.0f);
    star->Update(0.016f);
    EXPECT_EQ(star->timeLeft, 0.0f);
    ASSERT_NE(star->timerImage, nullptr);
    EXPECT_NE(star->GetTimeline(Star::VanishTimeline), nullptr);
    EXPECT_NE(star->timerImage->GetTimeline(Star::TimerFadeTimeline), nullptr);
}

// The dial and its fill lie behind the star, so they have to be drawn first.
TEST_F(StarTest, TimedStarDrawsItsDialAndTheFullFillBeforeItsPictures) {
    const auto star = Make(2.0f, false);
    RecordingRenderBackend backend;
    star->Draw();
    const std::vector<int> quads = DrawnQuads(backend.draws);
    ASSERT_GE(quads.size(), 3u);
    EXPECT_EQ(quads[0], Star::TimerDialQuad);
    EXPECT_EQ(quads[1], Star::TimerFillQuad);
    // Then the glow and the body, and the blending the star leaves behind.
    EXPECT_EQ(quads[2], 0);
    EXPECT_EQ(quads[3], star->starBody->drawQuad);
    EXPECT_EQ(backend.calls.back(), "SetBlendFunc(" + std::to_string(BlendingFactor::One) + "," +
                                        std::to_string(BlendingFactor::OneMinusSrcAlpha) + ")");
}

// Zero time left does not mean here that the star has run out: without a timeout it is 0 from the
// start, and there is no vanish animation to play. The 500 updates cover 8 s.
TEST_F(StarTest, StarWithoutTimeoutNeverRunsOutAndDrawsNoDial) {
    const auto star = Make(0.0f, false);
    EXPECT_EQ(star->timerImage, nullptr);
    EXPECT_EQ(star->GetTimeline(Star::VanishTimeline), nullptr);
    for (int step = 0; step < 500; ++step) {
        star->Update(0.016f);
    }
    EXPECT_EQ(star->timeLeft, 0.0f);
    RecordingRenderBackend backend;
    star->Draw();
    const std::vector<int> quads = DrawnQuads(backend.draws);
    EXPECT_THAT(quads, Not(Contains(Star::TimerDialQuad)));
    EXPECT_THAT(quads, Not(Contains(Star::TimerFillQuad)));
}

// The bob is centred on the position cut to whole numbers, so 300.6 becomes 300 and y swings
// between 297 and 303. The 130 updates cover 2.08 s, enough to meet both extremes from any
// starting point.
TEST_F(StarTest, BobsThreeUnitsAboutTheWholeNumberPositionUntilABeltTakesIt) {
    const auto star = Make(0.0f, false, 500.7f, 300.6f);
    float top = star->y;
    float bottom = star->y;
    for (int step = 0; step < 130; ++step) {
        star->Update(0.016f);
        EXPECT_EQ(star->x, 500.0f);
        top = std::min(top, star->y);
        bottom = std::max(bottom, star->y);
    }
    EXPECT_NEAR(top, 297.0f, 0.05f);
    EXPECT_NEAR(bottom, 303.0f, 0.05f);

    // Once bound, the star must take both coordinates from the bind point. A bob still running
    // would pull y away from 700.
    star->WillBind();
    EXPECT_TRUE(star->IsDrawnByTransporter);
    star->SetBindPoint({800.0f, 700.0f});
    for (int step = 0; step < 130; ++step) {
        star->Update(0.016f);
        ASSERT_EQ(star->y, 700.0f);
        ASSERT_EQ(star->x, 800.0f);
    }
}

// Repeats the seed to learn the two draws in advance, bob first and twinkle second. Another draw
// before or between them would break the match. A draw of 13 means a head start of 1.3 s, which
// for the 0.9 s twinkle wraps to 0.4 s.
TEST_F(StarTest, BobAndTwinkleStartAtARandomPointOfTheirCycles) {
    MathHelper::SeedSharedRandom(11);
    const int bobStart = MathHelper::RND_RANGE(0, 20);
    const int twinkleStart = MathHelper::RND_RANGE(0, 20);
    MathHelper::SeedSharedRandom(11);
    auto star = std::make_unique<Star>();
    star->x = 500.0f;
    star->y = 300.0f;
    ASSERT_TRUE(star->CreateAnimations());
    EXPECT_NEAR(star->GetTimeline(Star::BobTimeline)->time, static_cast<float>(bobStart) / 10.0f, 1e-4f);
    ASSERT_NE(star->starBody, nullptr);
    // A full turn of 18 frames is 0.9 s; the head start wraps round it.
    const float twinkle = std::fmod(static_cast<float>(twinkleStart) / 10.0f, 0.9f);
    EXPECT_NEAR(star->starBody->GetTimeline(0)->time, twinkle, 1e-3f);
}

// Asking for darkness still records the state as known, but the star stays lit and has no unlit
// picture to fade to.
TEST_F(StarTest, StarOutsideTheNightIsAlwaysLit) {
    const auto star = Make(0.0f, false);
    star->SetLitState(false);
    EXPECT_TRUE(star->litStateKnown);
    EXPECT_TRUE(star->isLit);
    EXPECT_EQ(star->unlitStar, nullptr);
    EXPECT_TRUE(services.sounds.empty());
}

// The first light state is applied at once, as there is no earlier one to fade from. The star is
// left unsettled so that its initial transparencies, 0.4 for the glow and 0 for the unlit picture,
// can be seen.
TEST_F(StarTest, NightStarStartingDarkIsTransparentAtOnceWithoutAnimation) {
    const auto star = Make(0.0f, true, 500.0f, 300.0f, false);
    ASSERT_NE(star->glow, nullptr);
    EXPECT_EQ(star->glow->color.a, 0.4f);
    EXPECT_EQ(star->glow->blendingMode, 1);
    ASSERT_NE(star->unlitStar, nullptr);
    EXPECT_EQ(star->unlitStar->color.a, 0.0f);

    star->SetLitState(false);
    EXPECT_EQ(star->glow->color.a, 0.0f);
    EXPECT_EQ(star->starBody->color.a, 0.0f);
    EXPECT_FALSE(star->darken->visible);
    EXPECT_FALSE(star->lightUp->visible);
    EXPECT_TRUE(star->unlitStar->visible);
    EXPECT_TRUE(services.sounds.empty());

    // Darkening again changes nothing.
    star->SetLitState(false);
    EXPECT_FALSE(star->darken->visible);
}

// The star is made dark first, because the animation and sound belong to a change from a known
// state and not to the first setting.
TEST_F(StarTest, NightStarLightingUpLaterPlaysTheLightAndOneOfTwoSounds) {
    const auto star = Make(0.0f, true);
    star->SetLitState(false);
    star->SetLitState(true);
    ASSERT_NE(star->lightUp, nullptr);
    EXPECT_TRUE(star->lightUp->visible);
    EXPECT_EQ(star->lightUp->currentTimelineIndex, 0);
    EXPECT_EQ(star->lightUp->blendingMode, 2);
    EXPECT_THAT(services.sounds, ElementsAre(AnyOf(Eq("star_light01"), Eq("star_light02"))));

    // The light-up hides itself when it is over.
    for (int step = 0; step < 20; ++step) {
        star->Update(0.016f);
    }
    EXPECT_FALSE(star->lightUp->visible);

    // Going dark again plays the darkening.
    star->SetLitState(false);
    EXPECT_TRUE(star->darken->visible);
    // The count stays at 1 because darkening has an animation but no sound.
    EXPECT_EQ(services.sounds.size(), 1u);
}

// The first setting is no change, so even a star that begins lit shows no light-up and stays
// silent.
TEST_F(StarTest, NightStarThatStartsLitPlaysNothing) {
    const auto star = Make(0.0f, true);
    star->SetLitState(true);
    EXPECT_FALSE(star->lightUp->visible);
    EXPECT_TRUE(services.sounds.empty());
}

// The pick between the two sounds is drawn even when nothing is played. Otherwise muting would
// shift the shared random sequence and change whatever draws from it next. The test repeats the
// seed, makes one draw by hand and expects the same following number.
TEST_F(StarTest, LightingUpWithSoundOffIsSilentButDrawsTheSameRandomPick) {
    services.SetSoundOn(false);
    const auto star = Make(0.0f, true);
    star->SetLitState(false);
    MathHelper::SeedSharedRandom(3);
    star->SetLitState(true);
    const int next = MathHelper::RND_RANGE(0, 1000000);
    MathHelper::SeedSharedRandom(3);
    MathHelper::RND_RANGE(0, 1);
    EXPECT_EQ(MathHelper::RND_RANGE(0, 1000000), next);
    EXPECT_TRUE(services.sounds.empty());
}

// The values are compared exactly, so the fade must land on 0 and 1. After nine updates it has to
// be still under way in the glow, the body and the unlit picture.
TEST_F(StarTest, ChangeOfLightCrossFadesInTenUpdates) {
    const auto star = Make(0.0f, true);
    star->SetLitState(false);
    for (int step = 0; step < 10; ++step) {
        star->Update(0.016f);
    }
    EXPECT_EQ(star->unlitStar->color.a, 1.0f);
    EXPECT_EQ(star->glow->color.a, 0.0f);

    star->SetLitState(true);
    for (int step = 0; step < 9; ++step) {
        star->Update(0.016f);
    }
    EXPECT_LT(star->glow->color.a, 1.0f);
    EXPECT_LT(star->starBody->color.a, 1.0f);
    EXPECT_GT(star->unlitStar->color.a, 0.0f);
    star->Update(0.016f);
    EXPECT_EQ(star->glow->color.a, 1.0f);
    EXPECT_EQ(star->starBody->color.a, 1.0f);
    EXPECT_EQ(star->unlitStar->color.a, 0.0f);
}

// These answers are what a belt has to go by: the kind, a radius of 60 and the star itself as the
// object to bind.
TEST_F(StarTest, AnswersTheBeltAsAStar) {
    const auto star = Make(0.0f, false);
    EXPECT_EQ(star->Kind(), LevelObjectKind::Star);
    EXPECT_EQ(star->CollisionRadius(), 60.0f);
    EXPECT_EQ(star->AsBindAware(), star.get());
}

// Without the fixture no atlas is registered, so creation must report failure and log it once.
TEST(StarMissingAtlasTest, NoAtlasMakesNoStarAndSaysSo) {
    GameTextures textures;
    LogCapture logs;
    Star star;
    EXPECT_FALSE(star.CreateAnimations());
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
}

} // namespace
