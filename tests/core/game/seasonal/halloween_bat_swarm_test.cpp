/*
 * Checks the October swarm of bats: how one bat follows its curves, when the layers start, and
 * when the swarm takes the place of the confetti. Delays and bats come from the shared random
 * source, so the fixture seeds it before each test, and one test seeds it again to replay the
 * draws. Time moves through Update calls with fixed steps. The calendar clock and the active theme
 * are global state, and TearDown puts both back.
 */
#include "core/game/seasonal/halloween_bat_swarm.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::MathHelper;

class HalloweenBatSwarmTest : public ::testing::Test {
protected:
    void SetUp() override {
        MathHelper::SeedSharedRandom(Seed);
        textures.Add("fx_halloween", 4, 40, 24);
    }
    void TearDown() override {
        SpecialEvents::SetClockForTesting({});
        MenuTheme::set_Active(MenuStyle::Classic);
    }

    static int BatCount(const HalloweenBatSwarm& swarm, std::size_t layer) {
        return swarm.LayerContainer(layer).ChildsCount();
    }

    static constexpr std::uint64_t Seed = 31;
    Vinesnap::Testing::GameTextures textures;
};

// With {1, 2, 3, 4, 5, 6} the value at t is 1 + 2t + 3t^2 + 4 sin(5t + 6), so t = 0.5 gives 1 + 1
// + 0.75 + 4 sin(8.5). StartingAtA0 takes the wobble's value at t = 0 off the whole curve, which
// moves each point by the same -4 sin(6).
TEST_F(HalloweenBatSwarmTest, ACurveIsAPolynomialPlusAWobbleAndCanStartAtItsA0) {
    const HalloweenBatSwarm::Curve curve{1, 2, 3, 4, 5, 6};
    EXPECT_FLOAT_EQ(curve.At(0.5f), 1 + 1 + 0.75f + 4 * std::sin(8.5f));
    EXPECT_FLOAT_EQ(curve.At(0), 1 + 4 * std::sin(6.0f));
    const HalloweenBatSwarm::Curve shifted = curve.StartingAtA0();
    EXPECT_NEAR(shifted.At(0), 1, 1e-6);
    EXPECT_FLOAT_EQ(shifted.At(2) - curve.At(2), -4 * std::sin(6.0f));
}

TEST_F(HalloweenBatSwarmTest, TheLastLayerStartsAtOnceAndAllSeventyBatsWithinAThirdOfASecond) {
    HalloweenBatSwarm swarm;
    EXPECT_FLOAT_EQ(swarm.x, 1280);
    EXPECT_FALSE(swarm.touchable);
    EXPECT_GE(swarm.StartDelay(0), 0.2f);
    EXPECT_LT(swarm.StartDelay(0), 0.3f);
    EXPECT_GE(swarm.StartDelay(1), 0.1f);
    EXPECT_LT(swarm.StartDelay(1), 0.2f);
    EXPECT_EQ(swarm.StartDelay(2), 0);

    // One short step fills layer 2, whose delay is 0, while the other two wait for at least 0.1 s.
    swarm.Update(0.016f);
    EXPECT_EQ(BatCount(swarm, 0), 0);
    EXPECT_EQ(BatCount(swarm, 1), 0);
    EXPECT_EQ(BatCount(swarm, 2), 30);

    float clock = 0.016f;
    // The clock sums the steps handed to the swarm, and 1e-6 absorbs rounding where a delay falls
    // on a step. The loop ends at 0.304 s, past the highest delay either layer can draw.
    while (clock < 0.3f) {
        swarm.Update(0.016f);
        clock += 0.016f;
        for (std::size_t layer = 0; layer < 2; ++layer) {
            EXPECT_EQ(swarm.LayerStarted(layer), swarm.StartDelay(layer) <= clock + 1e-6f) << clock;
        }
    }
    EXPECT_EQ(BatCount(swarm, 0), 10);
    EXPECT_EQ(BatCount(swarm, 1), 30);
    EXPECT_EQ(BatCount(swarm, 2), 30);
}

TEST_F(HalloweenBatSwarmTest, ABatStartsAtItsSampledStartingPointAndSize) {
    for (std::size_t layer : {0u, 2u}) {
        MathHelper::SeedSharedRandom(Seed + layer);
        const auto bat = HalloweenBatSwarm::Bat::Create(HalloweenBatSwarm::Layers[layer]);
        ASSERT_NE(bat, nullptr);

        // The same seed replays the draws Create made, so the expected values depend on their
        // order: three greys, the start x, five others, then the start y. A draw added in between
        // would shift all that follow.
        MathHelper::SeedSharedRandom(Seed + layer);
        auto unit = [] { return static_cast<double>(MathHelper::Arc4random()) / 4294967296.0; };
        double greys[3];
        for (double& grey : greys) {
            grey = 0.501961 + 0.12549 * unit();
        }
        const double x0 = -200 + 400 * unit();
        for (int i = 0; i < 5; ++i) {
            unit();
        }
        const double y0 = 100 - 200 * unit();

        // Curve values are doubled on the way to the position: x0 = 100 puts the bat at x = 200.
        EXPECT_NEAR(bat->x, 2 * x0, 1e-3);
        EXPECT_NEAR(bat->y, 2 * y0, 1e-3);
        EXPECT_FLOAT_EQ(bat->scaleX, layer == 2 ? 0.75f : 0.5f);
        EXPECT_NEAR(bat->color.r, greys[0], 1e-6);
        EXPECT_NEAR(bat->color.b, greys[2], 1e-6);
        EXPECT_EQ(bat->color.a, 1);
        EXPECT_EQ(bat->drawQuad, HalloweenBatSwarm::Layers[layer].Quad);
        EXPECT_FALSE(bat->touchable);
    }
}

TEST_F(HalloweenBatSwarmTest, ABatFliesItsCurvesForThreeSecondsThenStaysHidden) {
    const auto bat = HalloweenBatSwarm::Bat::Create(HalloweenBatSwarm::Layers[1]);
    ASSERT_NE(bat, nullptr);
    // Each update places the bat for its age before the step: the first shows age 0, the sixth 2.5
    // s. The size curve runs over the fraction of the life instead, 2.5 / 3 at the sixth. The
    // seventh update takes the age past 3 s and ends the bat.
    for (int i = 0; i < 6; ++i) {
        bat->Update(0.5f);
        EXPECT_FLOAT_EQ(bat->x, 2 * bat->X.At(0.5f * static_cast<float>(i)));
        EXPECT_FLOAT_EQ(bat->rotation, bat->Rotation.At(0.5f * static_cast<float>(i)));
        EXPECT_FLOAT_EQ(bat->scaleY, bat->Scale.At(0.5f * static_cast<float>(i) / 3));
    }
    EXPECT_TRUE(bat->visible) << "3 s is not past its life";
    bat->Update(0.5f);
    EXPECT_FALSE(bat->visible);
    EXPECT_FALSE(bat->updateable);
}

TEST_F(HalloweenBatSwarmTest, FinishedBatsStayInTheirLayersAndTheSwarmDrawsNothingMore) {
    Vinesnap::Testing::RecordingRenderBackend backend;
    HalloweenBatSwarm swarm;
    // Four seconds outlast the latest bat, which has a delay below 0.3 s and 3 s of life.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        swarm.Update(1.0f / 60);
    }
    EXPECT_EQ(BatCount(swarm, 0) + BatCount(swarm, 1) + BatCount(swarm, 2), 70);
    swarm.Draw();
    EXPECT_TRUE(backend.draws.empty());
}

TEST_F(HalloweenBatSwarmTest, AMissingBatAtlasGivesAnEmptySwarm) {
    Vinesnap::Testing::GameTextures empty; // replaces the texture source
    HalloweenBatSwarm swarm;
    // Layer 2 has no delay, so with the atlas present this update would have filled it.
    swarm.Update(0.5f);
    EXPECT_EQ(BatCount(swarm, 2), 0);
}

struct ConfettiCase {
    int month;
    int day;
    MenuStyle style;
    bool bats;
};

TEST_F(HalloweenBatSwarmTest, BatsReplaceTheConfettiInOctoberInTheClassicThemeOnly) {
    const ConfettiCase cases[] = {
        {10, 31, MenuStyle::Classic, true}, {10, 31, MenuStyle::Fizzwork, false}, {11, 1, MenuStyle::Classic, false},
        {10, 1, MenuStyle::Classic, true},  {9, 30, MenuStyle::Classic, false},
    };
    for (const ConfettiCase& c : cases) {
        SpecialEvents::SetClockForTesting([c] { return LocalDateTime{2026, c.month, c.day, 20, 0, 0}; });
        MenuTheme::set_Active(c.style);
        EXPECT_EQ(HalloweenBatSwarm::get_ReplacesConfetti(), c.bats)
            << c.month << "/" << c.day << " theme " << static_cast<int>(c.style);
    }
}

} // namespace
} // namespace Vinesnap::GameMain
