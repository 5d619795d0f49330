/*
 * Checks the easter egg in three stages: its timed animation curve, its vector art, and the draws
 * made from both. Animation tests evaluate the curve at fixed times or step a clock that takes
 * seconds and reports milliseconds. Drawing tests trigger the egg, advance that clock, draw, and
 * then read the recorded draws by position: the dim first, then a fill and a fringe for each
 * layer. Random choices come from fixed seeds, so a run can be repeated.
 */
#include "core/game/mascot/easter_egg_mawbit.hpp"

#include "core/game/mascot/easter_egg_mawbit_art.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Rectangle;
using Framework::Core::SeededRandom;
using Testing::DrawKind;
using Testing::RecordedDraw;
using Testing::RecordingRenderBackend;

TEST(EasterEggMawbitAnimationTest, TheCurveDimsGrowsGlancesShrinksAndFades) {
    struct Case {
        float ms;
        bool faceVisible;
        float scaleX, scaleY, eye, faceX, faceY, alpha;
    };
    // Face positions depend on the scale: at full size 6, x is 1250 - 500 = 750 and y is 1500 -
    // 1000 = 500. At scale 0.1 the x offset is only 8.33, giving 1241.67.
    const Case cases[] = {
        {100, false, 0.1f, 0.1f, 0, 0, 0, 0.5f},
        // OutBack at half time with overshoot 1.5: 0.1 + 5.9 x 1.0625, above full size.
        {500, true, 6.36875f, 6.36875f, 0, 1250 - 6.36875f / 6 * 500, 1500 - 6.36875f / 6 * 1000, 1},
        // Full size; the eyes glance one way (-25 x (1 - 2^(-10/3))); the squash first dips
        // (0.05 x 0.16 x (10.15 x 0.4 - 9.15)).
        {1000, true, 6, 6 - 0.04072f, -22.519f, 750, 500, 1},
        // Looking the other way; the squash overshoots 0.1 on its way back
        // (0.1 - 0.05 x (1/12)^2 x (4.05 / 12 - 3.05)).
        {1850, true, 6, 6 + 0.100942f, 25, 750, 500, 1},
        // Shrinking and dropping: 6 - 5.9 x (1 - 2^-7.5), 750 x (1 - 2^-7.5).
        {3600, true, 0.13259f, 0.13259f, 0, 1238.950f, 2223.760f, 1},
        {3800, true, 0.1f, 0.1f, 0, 1250 - 0.1f / 6 * 500, 750 + 1500 - 0.1f / 6 * 1000, 1},
        // Past the shrink's end the easing's curve leaves its end value again, so the face grows a
        // hair (0.10243) while everything fades.
        {3900, true, 0.10243f, 0.10243f, 0, 1250 - 0.10243f / 6 * 500, 749.69f + 1500 - 0.10243f / 6 * 1000, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const EasterEggMawbitFrame f = EasterEggMawbitAnimation::Evaluate(c.ms);
        EXPECT_EQ(f.FaceVisible, c.faceVisible);
        EXPECT_NEAR(f.ScaleX, c.scaleX, 2e-4f);
        EXPECT_NEAR(f.ScaleY, c.scaleY, 2e-4f);
        EXPECT_NEAR(f.EyeOffset, c.eye, 2e-3f);
        EXPECT_NEAR(f.FaceX, c.faceX, 2e-2f);
        EXPECT_NEAR(f.FaceY, c.faceY, 2e-2f);
        EXPECT_NEAR(f.Alpha, c.alpha, 1e-5f);
    }
    // Scale and Evaluate do not count time from the same zero: Scale is at its 0.1 end at 3600,
    // while the table has Evaluate reach it at 3800. Do not swap their arguments.
    EXPECT_GT(EasterEggMawbitAnimation::Scale(3601), 0.1f);
    EXPECT_EQ(EasterEggMawbitAnimation::Scale(3600), 0.1f);
}

TEST(EasterEggMawbitAnimationTest, RunsFourSecondsOfSixtiethsAndThenDrawsNothing) {
    EasterEggMawbitAnimation animation;
    // An update before Start must not set the animation going.
    animation.Update(1);
    EXPECT_FALSE(animation.IsRunning());
    animation.Start();
    EXPECT_TRUE(animation.IsRunning());
    EXPECT_EQ(animation.Frame().Alpha, 0);
    int updates = 0;
    while (animation.IsRunning()) {
        animation.Update(1.0f / 60.0f);
        // Four seconds make 240 steps, and float rounding may cost one more. The limit also ends
        // the loop if the animation never stops.
        ASSERT_LE(++updates, 241);
    }
    EXPECT_GE(updates, 240);
    EXPECT_EQ(animation.Frame().Alpha, 0);
    EXPECT_FALSE(animation.Frame().FaceVisible);
}

TEST(EasterEggMawbitAnimationTest, ACancelIsTakenOnlyWhileTheFaceIsUpAndFadesItOutFrozen) {
    struct Case {
        float at; // ms
        bool taken;
    };
    // The pairs around each edge pin the range: 150 ms is the first time a cancel is taken, and
    // 3800 ms is the first at which it is refused again.
    for (const Case c : {Case{100, false}, Case{149, false}, Case{150, true}, Case{2000, true}, Case{3799, true},
                         Case{3800, false}, Case{3900, false}}) {
        SCOPED_TRACE(c.at);
        EasterEggMawbitAnimation animation;
        animation.Start();
        animation.Update(c.at / 1000);
        const EasterEggMawbitFrame before = animation.Frame();
        EXPECT_EQ(animation.Cancel(), c.taken);
        EXPECT_TRUE(animation.IsRunning());
        if (!c.taken) {
            // A refused cancel must leave the clock alone, so 0.05 s adds a plain 50 ms.
            animation.Update(0.05f);
            EXPECT_NEAR(animation.ClockMs(), c.at + 50, 1e-2f) << "runs on";
            continue;
        }
        EXPECT_FALSE(animation.Cancel()) << "once";
        animation.Update(0.1f);
        EXPECT_EQ(animation.Frame().ScaleX, before.ScaleX) << "frozen";
        EXPECT_EQ(animation.Frame().EyeOffset, before.EyeOffset);
        // The fade starts from the alpha held at the cancel, not from 1; 100 of its 200 ms leave
        // half of that.
        EXPECT_NEAR(animation.Frame().Alpha, before.Alpha * 0.5f, 1e-5f);
        animation.Update(0.1f);
        EXPECT_FALSE(animation.IsRunning()) << "200 ms of fade";
    }
}

TEST(EasterEggMawbitAnimationTest, StopEndsAtOnce) {
    EasterEggMawbitAnimation animation;
    animation.Start();
    animation.Update(1);
    animation.Stop();
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_EQ(animation.Frame().Alpha, 0);
    EXPECT_FALSE(animation.Cancel());
}

TEST(EasterEggMawbitArtTest, SixLayersOfTheFaceInTheirColoursWithinTheArtBox) {
    const auto& layers = EasterEggMawbitArt::Layers();
    const int fills[6][3] = {{100, 150, 40}, {153, 205, 0}, {35, 44, 30}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}};
    // Starting from the opposite extremes lets the first point set both ends of each range.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minY = minX, maxY = -minX;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            layers[i].Fill.ToColor(),
            Framework::Core::RGBAColor(fills[i][0] / 255.0f, fills[i][1] / 255.0f, fills[i][2] / 255.0f, 1).ToColor());
        const auto contours = Framework::Visual::VectorPath::Flatten(layers[i].Commands, 0.1f);
        ASSERT_FALSE(contours.empty());
        for (const auto& contour : contours) {
            for (const auto& p : contour) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
    }
    EXPECT_EQ(Framework::Visual::VectorPath::Flatten(layers[4].Commands, 0.1f).size(), 1u) << "one pupil";
    EXPECT_EQ(Framework::Visual::VectorPath::Flatten(layers[5].Commands, 0.1f).size(), 1u);
    // The outline has to reach all four sides of the box, not merely stay inside it, so art that
    // shrinks or shifts fails as well.
    EXPECT_NEAR(minX, 0, 0.01f);
    EXPECT_NEAR(maxX, EasterEggMawbitArt::Width, 0.01f);
    EXPECT_NEAR(minY, 0, 0.01f);
    EXPECT_NEAR(maxY, EasterEggMawbitArt::Height, 0.01f);
    EXPECT_TRUE(layers[4] == layers[4]);
    // Layers 4 and 5 are both black, so this fails if equality looks at the fill alone.
    EXPECT_FALSE(layers[4] == layers[5]);
}

class EasterEggMawbitTest : public ::testing::Test {
protected:
    // Runs the easter egg's clock to `ms` in sixtieths of a second from its start.
    static void RunTo(EasterEggMawbit& egg, float ms) {
        // Stops before a step that would pass `ms`; the 0.01 absorbs rounding, so 1200 ms takes 72
        // steps. The clock only moves forward, so repeated calls need rising targets, and an egg
        // that is not running returns at once.
        while (egg.Animation().IsRunning() && egg.Animation().ClockMs() + 1000.0f / 60.0f <= ms + 0.01f) {
            egg.Animation().Update(1.0f / 60.0f);
        }
    }
    // The leftmost drawn point of a draw.
    static float LeftEdge(const RecordedDraw& draw) {
        // A draw without vertices gives the largest float, so it cannot pass for a real edge.
        float left = std::numeric_limits<float>::max();
        for (const auto& v : draw.vertices) {
            left = std::min(left, v.x);
        }
        return left;
    }

    RecordingRenderBackend renderer;
    // At this size one design unit is one pixel, so expected distances can be written in art units
    // times scale.
    const Rectangle wide{0, 0, 3000, 1440};
};

TEST_F(EasterEggMawbitTest, ATapTriggersHalfOfTheTime) {
    EasterEggMawbit egg(SeededRandom(5));
    int triggered = 0;
    for (int tap = 0; tap < 400; ++tap) {
        if (egg.TryTrigger()) {
            ++triggered;
            EXPECT_TRUE(egg.Animation().IsRunning());
            // Each tap has to start from a stopped animation, or the check after a failed trigger
            // would see the previous run.
            egg.Animation().Stop();
        } else {
            EXPECT_FALSE(egg.Animation().IsRunning());
        }
    }
    // For 400 fair tries the mean is 200 and the standard deviation 10, so the band is four
    // deviations wide on either side.
    EXPECT_GT(triggered, 160);
    EXPECT_LT(triggered, 240);
}

TEST_F(EasterEggMawbitTest, NothingIsDrawnUnlessItRuns) {
    EasterEggMawbit egg(SeededRandom(1));
    egg.Draw(wide);
    egg.Trigger();
    egg.Draw(wide); // alpha 0 at the very start
    egg.Animation().Stop();
    egg.Draw(wide);
    EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(EasterEggMawbitTest, TheDimFadesInOverTheWholeBoundsBeforeTheFace) {
    EasterEggMawbit egg(SeededRandom(1));
    egg.Trigger();
    RunTo(egg, 100);
    egg.Draw({10, 20, 300, 200});
    ASSERT_EQ(renderer.draws.size(), 1u) << "the dim alone";
    const RecordedDraw& dim = renderer.draws[0];
    EXPECT_EQ(dim.kind, DrawKind::ColoredList);
    EXPECT_EQ(dim.texture, nullptr);
    EXPECT_TRUE(dim.blending);
    EXPECT_EQ(dim.blendSource, 1);
    EXPECT_EQ(dim.blendDestination, 771);
    EXPECT_EQ(dim.indices.size(), 6u);
    const float alpha = egg.Animation().Frame().Alpha;
    // 100 ms into a 200 ms fade gives one half; the dim's own alpha is then 0.6 x 0.5 = 0.3.
    EXPECT_NEAR(alpha, 0.1f / 0.2f, 0.05f);
    for (const auto& v : dim.vertices) {
        EXPECT_EQ(v.color, Framework::Core::RGBAColor(0, 0, 0, 0.6f * alpha).ToColor());
        // The corners are the bounds' own: 10 + 300 = 310 and 20 + 200 = 220.
        EXPECT_TRUE(v.x == 10 || v.x == 310);
        EXPECT_TRUE(v.y == 20 || v.y == 220);
    }
}

TEST_F(EasterEggMawbitTest, TheFaceRestsOnTheBottomOfTheFittedFrameWithinTheVisibleWidth) {
    // Several seeds are tried because the horizontal placement is random for each egg.
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 9u}) {
        SCOPED_TRACE(seed);
        EasterEggMawbit egg{SeededRandom(seed)};
        egg.Trigger();
        RunTo(egg, 1200);
        renderer.ClearRecords();
        egg.Draw(wide);
        ASSERT_GT(renderer.draws.size(), 2u);
        // g = min(3000 / 2560, 1440 / 1440) = 1 and origin x = (3000 - 2560) / 2 = 220: the 1473
        // units wide face's left edge runs from the screen's left edge (placement 0) to 3000 - 1473.
        const float left = LeftEdge(renderer.draws[1]);
        EXPECT_GE(left, -0.01f);
        EXPECT_LE(left, 3000 - 1473 + 0.01f);
        // Placement is a fraction of the free width, 3000 - 1473 = 1527, so 0.5 would put the edge
        // at 763.5.
        EXPECT_NEAR(left, (3000 - 1473) * egg.HorizontalPlacement(), 0.05f);
        for (const RecordedDraw& draw : renderer.draws) {
            EXPECT_EQ(draw.texture, nullptr);
            EXPECT_EQ(draw.blendSource, 1);
        }
    }
}

TEST_F(EasterEggMawbitTest, TheFaceFadesWithPremultipliedColoursAndThePupilsFollowTheEyes) {
    EasterEggMawbit egg(SeededRandom(3));
    egg.Trigger();
    RunTo(egg, 1850); // eyes fully one way (25 art units)
    egg.Draw(wide);
    const std::size_t perFrame = renderer.draws.size();
    ASSERT_EQ(perFrame, 1u + 2u * EasterEggMawbitArt::LayerCount) << "the dim, then fill and fringe per layer";
    // Layer i's fill is draw 1 + 2i: layer 4, a pupil, is draw 9, and layer 3, the white one, is
    // draw 7.
    const float lookingAside = LeftEdge(renderer.draws[1 + 2 * 4]);
    const float whites = LeftEdge(renderer.draws[1 + 2 * 3]);
    renderer.ClearRecords();
    RunTo(egg, 2700); // eyes back, still full size
    egg.Draw(wide);
    EXPECT_NEAR(LeftEdge(renderer.draws[1 + 2 * 3]), whites, 0.01f) << "the face stands still";
    // An eye offset of 25 art units at scale 6 moves the pupil 150 pixels to the right, while the
    // whites stay put.
    EXPECT_NEAR(lookingAside - LeftEdge(renderer.draws[1 + 2 * 4]), 25 * 6, 0.05f);

    renderer.ClearRecords();
    RunTo(egg, 3900);
    egg.Draw(wide);
    const float alpha = egg.Animation().Frame().Alpha;
    EXPECT_NEAR(alpha, 0.5f, 0.02f);
    // Colour channels are multiplied by alpha as well: at alpha 0.5 the first layer's red of 100 /
    // 255 becomes about 0.196.
    EXPECT_EQ(
        renderer.draws[1].vertices[0].color,
        Framework::Core::RGBAColor(100 / 255.0f * alpha, 150 / 255.0f * alpha, 40 / 255.0f * alpha, alpha).ToColor());
}

TEST_F(EasterEggMawbitTest, AnUnchangedFrameRebuildsNoFringe) {
    EasterEggMawbit egg(SeededRandom(3));
    egg.Trigger();
    RunTo(egg, 1000);
    egg.Draw(wide);
    // The count goes up once for a draw that needs new fringes, not once for each of the six
    // layers.
    EXPECT_EQ(egg.FringeRebuilds(), 1);
    egg.Draw(wide);
    for (int frame = 0; frame < 60; ++frame) {
        // These steps run from 1000 to 2000 ms. The curve table has ScaleX at 6 at both 1000 and
        // 1850 ms while the squash alters ScaleY, so that small change must not force a rebuild
        // either.
        egg.Animation().Update(1.0f / 60.0f); // held at full size: only the eyes move
        egg.Draw(wide);
    }
    EXPECT_EQ(egg.FringeRebuilds(), 1);
    RunTo(egg, 3300);
    egg.Draw(wide);
    EXPECT_EQ(egg.FringeRebuilds(), 2) << "shrinking changes the width";
    // Triggering during a run sets the clock back to the start; without that, RunTo would not move
    // from 3300 ms.
    egg.Trigger();
    RunTo(egg, 1000);
    egg.Draw(wide);
    EXPECT_EQ(egg.FringeRebuilds(), 3) << "a new run draws afresh";
}

} // namespace
} // namespace Vinesnap::GameMain
