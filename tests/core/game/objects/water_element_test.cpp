/*
 * Checks a level's water: how it is sized and placed, how its light shafts, waves, bubbles and
 * splashes move, and what its back and front layers draw. Update moves all of this forward, and
 * the two draw calls then read the state it left, so most drawing tests first run some time and
 * then look at the recorded draws. Sizes come from the fixture's fake atlas, where the back wave
 * is 300 wide and the front wave 280. Taps and splashes put particles into the water's pool, and
 * Dispose turns later calls into no-ops.
 */
#include "core/game/objects/water_element.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/scissor_element.hpp"
#include "core/game/objects/water_particles.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Diagnostics::LogLevel;
using Vinesnap::Framework::Platform::BlendingFactor;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::Framework::Visual::Track;
using Vinesnap::GameMain::WaterBubbles;
using Vinesnap::GameMain::WaterElement;
using Vinesnap::GameMain::WaterSubmersion;
using Vinesnap::Testing::DrawnQuad;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordedDraw;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class WaterElementTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Bottom, surface, back and front waves, two bubbles, spot, shaft and three drops.
        const Rectangle rects[] = {{0, 0, 256, 40},  {0, 40, 256, 30}, {0, 70, 300, 50},    {0, 120, 280, 60},
                                   {300, 0, 20, 20}, {320, 0, 24, 24}, {300, 40, 200, 400}, {500, 0, 60, 500},
                                   {560, 0, 10, 10}, {570, 0, 12, 12}, {582, 0, 8, 8}};
        std::vector<FakeQuad> quads;
        for (const Rectangle& rect : rects) {
            quads.emplace_back(rect);
        }
        textures.Add("water_tile", quads);
        // Shafts, spot and bubbles take random values, and the fixed seed makes them the same on
        // every run.
        MathHelper::SeedSharedRandom(12);
    }

    // The result may be null, so callers assert it before use. With the default height of 500 the
    // water reaches from y 940 down to 1440.
    std::unique_ptr<WaterElement> Make(float width = 2560.0f, float height = 500.0f) {
        auto water = WaterElement::CreateWithWidthHeight(width, height);
        if (water != nullptr) {
            water->x = 0.0f;
            water->y = 940.0f;
        }
        return water;
    }

    // Always takes whole steps, so the time is rounded up: 0.5 s becomes 32 steps, or 0.512 s.
    static void Run(WaterElement& water, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.016f) {
            water.Update(0.016f);
        }
    }

    // The light must be on its fade timeline and that timeline must still be playing, as a
    // finished one can remain the current one.
    static bool Fading(const Image& light) {
        const Timeline* fade = light.GetTimeline(WaterElement::FadeTimeline);
        return light.currentTimeline == fade && fade->state == Timeline::StatePlaying;
    }

    GameTextures textures;
};

struct SubmersionCase {
    float x;
    float y;
    bool submerged;
};

class WaterSubmersionTest : public ::testing::TestWithParam<SubmersionCase> {};

// Water from x 100 to 600 with its surface at y 900; a candy's radius of 45.
TEST_P(WaterSubmersionTest, UnderTheSurfaceHoweverDeepAndUpToTheRadiusBeyondASide) {
    const SubmersionCase& c = GetParam();
    EXPECT_EQ(WaterSubmersion::IsSubmerged(c.x, c.y, 100.0f, 900.0f, 500.0f, 45.0f), c.submerged);
}

// The surface itself counts as dry, and depth has no lower limit. Sideways the limits belong to
// the water: 100 - 45 = 55 and 600 + 45 = 645 are still submerged, and a tenth further out is not.
INSTANTIATE_TEST_SUITE_P(WaterSubmersions, WaterSubmersionTest,
                         ::testing::Values(SubmersionCase{300.0f, 900.0f, false}, SubmersionCase{300.0f, 900.01f, true},
                                           SubmersionCase{300.0f, 99999.0f, true}, SubmersionCase{55.0f, 950.0f, true},
                                           SubmersionCase{54.9f, 950.0f, false}, SubmersionCase{645.0f, 950.0f, true},
                                           SubmersionCase{645.1f, 950.0f, false}));

TEST_F(WaterElementTest, ALevelsWaterIsAtLeastTheScreenWide) {
    // The arguments are height, left edge, width and the y of the bottom. The surface is the
    // bottom less the height: 1440 - 300 = 1140. A level of 1800 is widened to 2560 and its water
    // then starts at x 0, while one of 3600 keeps its own width and left edge.
    const auto narrow = WaterElement::CreateForLevel(300.0f, -100.0f, 1800.0f, 1440.0f);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->width, 2560);
    EXPECT_EQ(narrow->height, 300);
    EXPECT_EQ(narrow->x, 0.0f);
    EXPECT_EQ(narrow->y, 1140.0f);

    const auto wide = WaterElement::CreateForLevel(450.0f, -300.0f, 3600.0f, 2000.0f);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, 3600);
    EXPECT_EQ(wide->x, -300.0f);
    EXPECT_EQ(wide->y, 1550.0f);
}

TEST_F(WaterElementTest, SizesAreCutToWholeUnitsAndSaturate) {
    struct Case {
        float in;
        int out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Converting a float that does not fit into an int is undefined in C++, so such sizes need
    // handling of their own. NaN and both infinities become 0, a finite value that is too large
    // becomes INT_MAX, and fractions are cut towards zero, so -2.5 gives -2.
    for (const Case& c : {Case{300.9f, 300}, Case{std::nanf(""), 0}, Case{inf, 0}, Case{-inf, 0}, Case{1e12f, INT_MAX},
                          Case{-2.5f, -2}}) {
        const auto water = WaterElement::CreateWithWidthHeight(2560.0f, c.in);
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(water->height, c.out) << c.in;
    }
    const auto huge = WaterElement::CreateWithWidthHeight(1e12f, 10.0f);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->width, INT_MAX);
    // The spot lies no further left than a quarter of the width. A large positive x shows that
    // placing it did not overflow even at INT_MAX.
    EXPECT_GE(huge->spot->x, static_cast<float>(INT_MAX / 4));
}

TEST_F(WaterElementTest, WithoutItsAtlasThereIsNoWaterAndAWarning) {
    // This set holds no water atlas, so creation has to fail. The log capture must exist before
    // the call to see its warning.
    GameTextures bare;
    LogCapture logs;
    EXPECT_EQ(WaterElement::CreateWithWidthHeight(2560.0f, 300.0f), nullptr);
    const auto failures = logs.WithName("CreateFailed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Level, LogLevel::Warning);
    EXPECT_EQ(failures[0].Category, "Content.Resources");
    EXPECT_EQ(failures[0].Message, "Could not create the water element.");
}

TEST_F(WaterElementTest, ElevenShaftsAcrossTheWaterTheOuterOnesAtHalfLight) {
    const auto water = Make(2000.0f, 500.0f);
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->lights.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        const Image& light = *water->lights[i];
        // The step is a tenth of the width, here 200, and the first shaft starts one step left of
        // the water: -200, 0, 200 and so on to 1800.
        EXPECT_FLOAT_EQ(light.x, (static_cast<float>(i) - 1.0f) * 200.0f);
        EXPECT_EQ(light.drawQuad, WaterElement::ShaftQuad);
        EXPECT_EQ(light.color.a, 0.0f) << "dark until its fade begins";
        const Track* fade = light.GetTimeline(WaterElement::FadeTimeline)->GetTrack(Track::TrackColor);
        ASSERT_EQ(fade->keyFramesCount, 4);
        // Key frames 1 and 2 share the peak, so the light holds there before it goes back to 0.
        // The first and the last shaft peak at 0.5.
        const float peak = fade->keyFrames[1].value.color.color.a;
        EXPECT_EQ(peak, i == 0 || i == 10 ? 0.5f : 1.0f);
        EXPECT_EQ(fade->keyFrames[2].value.color.color.a, peak);
        EXPECT_EQ(fade->keyFrames[3].value.color.color.a, 0.0f);
    }
    ASSERT_NE(water->spot, nullptr);
    EXPECT_EQ(water->spot->name, "spot");
    EXPECT_EQ(water->spot->drawQuad, WaterElement::SpotQuad);
    // The spot is placed at random in the middle half of the water, from a quarter to three
    // quarters of 2000.
    EXPECT_GE(water->spot->x, 500.0f);
    EXPECT_LE(water->spot->x, 1500.0f);
}

TEST_F(WaterElementTest, EveryShaftStartsAgainWithinASecondOfItsEndAndTheSpotMoves) {
    const auto water = Make();
    ASSERT_NE(water, nullptr);
    std::vector<Image*> lights = water->lights;
    // The spot fades and restarts in the same way as the shafts, so it joins a copy of the list as
    // the last entry. The pointers are still owned by the water.
    lights.push_back(water->spot);
    // -1 means that this light has not ended yet, which keeps its first start from being counted
    // as a restart.
    std::vector<float> endedAt(lights.size(), -1.0f);
    std::vector<int> restarts(lights.size(), 0);
    std::vector<bool> wasFading(lights.size(), false);
    std::vector<float> spotPlaces{water->spot->x};
    float now = 0.0f;
    // 1000 steps make 16 s, enough for each light to end and start again at least three times.
    for (int step = 0; step < 1000; ++step) {
        water->Update(0.016f);
        now += 0.016f;
        for (std::size_t i = 0; i < lights.size(); ++i) {
            const bool fading = Fading(*lights[i]);
            // Comparing with the step before finds the moment when a fade stops or starts. The
            // spot's place is read in the step in which its fade is seen to have ended.
            if (wasFading[i] && !fading) {
                endedAt[i] = now;
                if (lights[i] == water->spot) {
                    spotPlaces.push_back(water->spot->x);
                }
            } else if (!wasFading[i] && fading && endedAt[i] >= 0.0f) {
                // Ends and starts are only seen once per step, so two steps of 0.016 s are allowed
                // on top of the second.
                EXPECT_LE(now - endedAt[i], 1.0f + 0.032f);
                ++restarts[i];
            }
            wasFading[i] = fading;
        }
    }
    for (std::size_t i = 0; i < lights.size(); ++i) {
        EXPECT_GE(restarts[i], 3) << "light " << i;
    }
    // The spot took a new place each time it ended.
    EXPECT_GE(spotPlaces.size(), 4u);
    // This asks for at least one later place that differs from the first, so two equal random
    // places do not fail the test.
    EXPECT_GT(
        std::count_if(spotPlaces.begin() + 1, spotPlaces.end(), [&](float at) { return at != spotPlaces.front(); }), 0);
}

TEST_F(WaterElementTest, BackLayerDrawsTheBottomBandAtTheScreensFootAndTheScrollingBackWave) {
    const auto water = Make(2560.0f, 300.0f);
    ASSERT_NE(water, nullptr);
    water->y = 1000.0f;
    Run(*water, 0.5f);
    RecordingRenderBackend backend;
    water->DrawBack();
    ASSERT_EQ(backend.draws.size(), 2u);
    // Takes the extremes over all vertices, so it works whatever their order and however many
    // tiles one draw holds.
    const auto bounds = [](const RecordedDraw& draw) {
        float left = draw.vertices[0].x, top = draw.vertices[0].y, right = left, bottom = top;
        for (const auto& v : draw.vertices) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        return Rectangle(left, top, right - left, bottom - top);
    };
    // The water ends at 1300, above the screen's foot: the band sits on 1440.
    const Rectangle band = bounds(backend.draws[0]);
    EXPECT_FLOAT_EQ(band.y + band.height, 1440.0f);
    EXPECT_FLOAT_EQ(band.height, 40.0f);
    EXPECT_FLOAT_EQ(band.width, 2560.0f);
    const Rectangle wave = bounds(backend.draws[1]);
    // After 0.512 s the scroll is about 300 - 51.2 = 248.8. The left edge is rounded outwards to
    // -249, and the width is 248 + 2560 = 2808.
    EXPECT_FLOAT_EQ(wave.x, -std::ceil(water->backScroll));
    EXPECT_FLOAT_EQ(wave.width, std::floor(water->backScroll) + 2560.0f);
    EXPECT_FLOAT_EQ(wave.y, 1000.0f);

    // Lower water takes the band down with it.
    water->y = 1300.0f;
    backend.ClearRecords();
    water->DrawBack();
    const Rectangle lowered = bounds(backend.draws[0]);
    EXPECT_FLOAT_EQ(lowered.y + lowered.height, 1600.0f);
}

TEST_F(WaterElementTest, WavesScrollBothWaysAndStartOver) {
    const auto water = Make();
    ASSERT_NE(water, nullptr);
    // The back wave counts down from its width of 300 and the front wave counts up from 0, both by
    // 100 a second.
    EXPECT_EQ(water->backScroll, 300.0f);
    EXPECT_EQ(water->frontScroll, 0.0f);
    water->Update(1.0f);
    EXPECT_FLOAT_EQ(water->backScroll, 200.0f);
    EXPECT_FLOAT_EQ(water->frontScroll, 100.0f);
    // The front scroll reaches 100 + 180 = 280 and wraps to 0, while the back scroll is at 20. The
    // next 0.2 s takes that to 0, and it starts again from 300.
    water->Update(1.8f);
    EXPECT_FLOAT_EQ(water->frontScroll, 0.0f) << "the front wave reached its width";
    water->Update(0.2f);
    EXPECT_FLOAT_EQ(water->backScroll, 300.0f) << "the back wave reached 0";
}

TEST_F(WaterElementTest, FrontLayerLightsTheShaftsAndBubblesAdditivelyBetweenItsWaves) {
    const auto water = Make();
    ASSERT_NE(water, nullptr);
    // Three seconds let some shafts light up and bubbles appear, so that there is something to
    // draw between the waves.
    Run(*water, 3.0f);
    RecordingRenderBackend backend;
    water->DrawFront();
    ASSERT_GE(backend.draws.size(), 3u);
    EXPECT_EQ(DrawnQuad(backend.draws.front()), WaterElement::SurfaceQuad);
    EXPECT_EQ(DrawnQuad(backend.draws.back()), WaterElement::FrontWaveQuad);
    // The additive blending used for the lights must be set back before the front wave, or the
    // wave would brighten the picture instead of covering it.
    EXPECT_EQ(backend.draws.back().blendSource, BlendingFactor::One);
    EXPECT_EQ(backend.draws.back().blendDestination, BlendingFactor::OneMinusSrcAlpha);
    // Skips the first and the last draw. Writing i + 1 < size avoids subtracting from an unsigned
    // size.
    for (std::size_t i = 1; i + 1 < backend.draws.size(); ++i) {
        EXPECT_EQ(backend.draws[i].blendSource, BlendingFactor::SrcAlpha) << i;
        EXPECT_EQ(backend.draws[i].blendDestination, BlendingFactor::One) << i;
    }
}

TEST_F(WaterElementTest, ATapInTheWaterLetsThreeBubblesRiseFromIt) {
    const auto water = Make(2560.0f, 500.0f);
    ASSERT_NE(water, nullptr);
    water->Update(0.016f);
    WaterBubbles& bubbles = *water->bubbles;
    const int before = bubbles.particleCount;
    const Vector stream(bubbles.x, bubbles.y);

    // One point outside each edge. The surface at 940 is itself outside, while the bottom at 1440
    // is inside, as the accepted tap below shows.
    for (const Vector& outside :
         {Vector(1000.0f, 940.0f), Vector(-0.1f, 1200.0f), Vector(2560.1f, 1200.0f), Vector(1000.0f, 1440.1f)}) {
        water->AddParticlesAtXY(outside.x, outside.y);
        EXPECT_EQ(bubbles.particleCount, before) << outside.x << ", " << outside.y;
    }
    water->AddParticlesAtXY(1000.0f, 1440.0f);
    ASSERT_EQ(bubbles.particleCount, before + 3);
    // New bubbles are added at the end of the particle list, so the three from the tap start at
    // the old count.
    for (int i = before; i < before + 3; ++i) {
        const auto& bubble = bubbles.particles[static_cast<std::size_t>(i)];
        EXPECT_NEAR(bubble.pos.x, 1000.0f, 10.0f);
        EXPECT_NEAR(bubble.pos.y, 1440.0f, 10.0f);
    }
    // The steady stream shares this emitter with the tap. Its place and its spread of half the
    // width, 1280, must be as before, or later bubbles of the stream would rise from the tapped
    // point.
    EXPECT_EQ(bubbles.x, stream.x);
    EXPECT_EQ(bubbles.y, stream.y);
    EXPECT_EQ(bubbles.posVar.x, 1280.0f);
    EXPECT_EQ(bubbles.posVar.y, 0.0f);
}

TEST_F(WaterElementTest, BubblesWobbleBetweenNarrowTallAndWideFlat) {
    const auto water = Make();
    ASSERT_NE(water, nullptr);
    WaterBubbles& bubbles = *water->bubbles;
    // The first bubble is there from creation on, before any Update.
    ASSERT_EQ(bubbles.particleCount, 1);
    auto& bubble = bubbles.particles[0];
    bubble.size = 0.7f;
    bubble.deltaSize = 0.7f;
    float widest = 0.0f;
    // The starting values lie outside the range of 0.7 to 1.0, so the first step replaces both.
    float narrowest = 2.0f;
    for (int step = 0; step < 60; ++step) {
        bubbles.Update(0.016f);
        widest = std::max(widest, bubble.size);
        narrowest = std::min(narrowest, bubble.size);
    }
    EXPECT_FLOAT_EQ(widest, 1.0f);
    EXPECT_FLOAT_EQ(narrowest, 0.7f);
    // At its widest the bubble is flattest: its height factor is 2 - 0.3 - scale.
    RecordingRenderBackend backend;
    bubble.size = 1.0f;
    bubble.deltaSize = 1.0f;
    // A step of zero seconds lets no time pass, so the bubble is drawn at the width factor of 1.0
    // set above. Its height factor is then 1.7 - 1.0 = 0.7.
    bubbles.Update(0.0f);
    bubbles.Draw();
    ASSERT_FALSE(backend.draws.empty());
    const auto& v = backend.draws.back().vertices;
    EXPECT_NEAR(v[1].x - v[0].x, bubble.width, 1e-3f);
    EXPECT_NEAR(v[2].y - v[0].y, 0.7f * bubble.height, 1e-3f);
}

TEST_F(WaterElementTest, ASplashThrowsTenDropsThatTheWaterLetsGoOnceDone) {
    const auto water = Make();
    ASSERT_NE(water, nullptr);
    water->AddWaterParticlesAtXY(700.0f, 945.0f);
    // Child 0 of the pool is the bubbles and child 1 is the new splash. The cast below is
    // unchecked and relies on this order.
    ASSERT_EQ(water->pool->ChildsCount(), 2);
    const auto* drops = static_cast<const Vinesnap::GameMain::WaterDrops*>(water->pool->GetChild(1));
    EXPECT_EQ(drops->particleCount, 10);
    EXPECT_EQ(drops->x, 700.0f);
    // The pool lets the splash go during this run, so drops must not be used after it.
    Run(*water, 1.2f);
    EXPECT_EQ(water->pool->GetChild(1), nullptr);
    EXPECT_NE(water->pool->GetChild(0), nullptr) << "the bubbles stay";
}

TEST_F(WaterElementTest, CoverageRelayoutStretchesTheWaterAndKeepsTheSpotInPlace) {
    const auto water = Make(2560.0f, 500.0f);
    ASSERT_NE(water, nullptr);
    water->spot->x = 1280.0f;
    // The arguments are the left edge, the right edge and the bottom. The edges are rounded
    // outwards, from -200.5 to -201 and from 3000.2 to 3001, which makes 3202, and the height is
    // 1600 - 940 = 660.
    water->RelayoutCoverage(-200.5f, 3000.2f, 1600.0f);
    EXPECT_EQ(water->x, -201.0f);
    EXPECT_EQ(water->width, 3202);
    EXPECT_EQ(water->height, 660);
    // The spot keeps its share of the width: 1280 of 2560 is one half, and half of 3202 is 1601.
    EXPECT_FLOAT_EQ(water->spot->x, 1601.0f);
    EXPECT_FLOAT_EQ(water->lights[3]->x, 3202.0f / 10.0f * 2.0f);
    EXPECT_EQ(water->bubbles->width, 3202);
    // The bubble emitter sits in the middle of the water and spreads half a width to each side, so
    // both values must follow the new width.
    EXPECT_FLOAT_EQ(water->bubbles->x, 1601.0f);
    EXPECT_FLOAT_EQ(water->bubbles->posVar.x, 1601.0f);
    EXPECT_EQ(water->bubbleClip->width, 3202);

    // A right edge left of the left one, or a bottom above the surface, gives 0 and not a negative
    // size.
    water->RelayoutCoverage(0.0f, -50.0f, 100.0f);
    EXPECT_EQ(water->width, 0);
    EXPECT_EQ(water->height, 0);

    water->x = 100.0f;
    water->width = 1000;
    water->height = 400;
    // The clip is in screen units: the camera's position is subtracted, then the zoom applied. So
    // x is (100 - 50) x 0.5 = 25 and y is (1000 - 700) x 0.5 = 150, with the clip's top 60 below
    // the surface. Width and height are halved too.
    water->RelayoutViewportClip(Vector(50.0f, 700.0f), 0.5f);
    EXPECT_FLOAT_EQ(water->bubbleClip->x, 25.0f);
    EXPECT_FLOAT_EQ(water->bubbleClip->y, (940.0f + 60.0f - 700.0f) * 0.5f);
    EXPECT_EQ(water->bubbleClip->width, 500);
    EXPECT_EQ(water->bubbleClip->height, 200);
}

TEST_F(WaterElementTest, DisposedWaterIgnoresEveryCall) {
    const auto water = Make();
    ASSERT_NE(water, nullptr);
    // Dispose empties the water but the object itself lives on in its unique_ptr, so late calls
    // can still reach it. The bubbles pointer is null by then, and each call has to return before
    // using it.
    water->Dispose();
    EXPECT_TRUE(water->IsDisposed());
    RecordingRenderBackend backend;
    water->Update(0.016f);
    water->DrawBack();
    water->DrawFront();
    water->Draw();
    water->AddParticlesAtXY(1000.0f, 1200.0f);
    water->AddWaterParticlesAtXY(1000.0f, 945.0f);
    water->RelayoutCoverage(0.0f, 100.0f, 100.0f);
    water->RelayoutViewportClip(Vector(0.0f, 0.0f), 1.0f);
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_EQ(water->bubbles, nullptr);
    EXPECT_TRUE(water->lights.empty());
}

} // namespace
