/*
 * Checks the ribbon traces: the curve and its vertices, the glow near the finger, the particles,
 * the colours along the ribbon and the order of drawing. The samples of a stroke are the control
 * points of a single Bezier curve, and the points taken from it become a strip with two vertices
 * each. Update keeps a window of recent directions that gives the heading, and the heading turns
 * the glow and throws the particles backwards. Ribbon and glow go when the segments have expired,
 * while particles already in the air live on.
 */
#include "core/game/finger_traces/ribbon_finger_trace.hpp"

#include "core/framework/visual/draw_helper.hpp"
#include "core/game/finger_traces/finger_trace_kinds.hpp"
#include "core/game/finger_traces/named_trace_presets.hpp"
#include "core/game/finger_traces/trace_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::RecordedDraw;

using RibbonFingerTraceTest = TraceTest;

// Gives the first coloured strip, or null when no ribbon was drawn. The pointer is good only while
// the recorded draws are left as they are.
const RecordedDraw* RibbonStrip(const std::vector<RecordedDraw>& draws) {
    for (const RecordedDraw& draw : draws) {
        if (draw.kind == DrawKind::ColoredStrip) {
            return &draw;
        }
    }
    return nullptr;
}

TEST_F(RibbonFingerTraceTest, NControlPointsGiveTwoNMinusOneSamplesAndFourNMinusTwoVertices) {
    for (int segments : {1, 2, 5, 12}) {
        SCOPED_TRACE(testing::Message() << segments << " segments");
        ClassicFingerTrace trace;
        StraightStroke(trace, segments, 10);
        // There is one more control point than segments: 12 segments make n = 13, 25 samples and
        // 50 vertices, two for a sample. Appending alone is enough for this; no update is needed.
        const int n = segments + 1;
        EXPECT_EQ(trace.get_Snapshot().SampledPoints().size(), static_cast<std::size_t>(2 * n - 1));
        backend.ClearRecords();
        trace.Draw();
        const RecordedDraw* strip = RibbonStrip(backend.draws);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->vertices.size(), static_cast<std::size_t>(4 * n - 2));
    }
}

TEST_F(RibbonFingerTraceTest, TheRibbonFollowsOneBezierCurveThroughAllPoints) {
    ClassicFingerTrace trace;
    Stroke(trace, {{0, 0}, {100, 0}});
    const auto straight = trace.get_Snapshot().SampledPoints();
    ASSERT_EQ(straight.size(), 3u);
    EXPECT_FLOAT_EQ(straight[1].x, 50) << "one segment is a straight ribbon";

    ClassicFingerTrace bent;
    const std::vector<Vector> controls{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (const Vector& point : controls) {
        bent.Append(point);
    }
    const auto points = bent.get_Snapshot().SampledPoints();
    ASSERT_EQ(points.size(), 7u);
    // Seven samples are spread evenly from 0 to 1, so sample 3 is the middle at 0.5. Adding a
    // control point changes the whole curve, since this is one curve of rising degree and not a
    // chain of short ones.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector expected =
            Framework::Visual::DrawHelper::CalcPathBezier(controls, 4, static_cast<float>(i) / 6.0f);
        EXPECT_EQ(points[i].x, expected.x) << "the same interpolations, so the same bits";
        EXPECT_EQ(points[i].y, expected.y);
    }
    EXPECT_FLOAT_EQ(points.front().x, 0);
    EXPECT_FLOAT_EQ(points.back().y, 100);
}

TEST_F(RibbonFingerTraceTest, TheRibbonIsThinAtBothEndsAndWidestJustBehindTheFinger) {
    ClassicFingerTrace trace;
    StraightStroke(trace, 40, 5);
    trace.Draw();
    const RecordedDraw* strip = RibbonStrip(backend.draws);
    ASSERT_NE(strip, nullptr);
    const std::size_t m = strip->vertices.size() / 2;
    // Vertices 2i and 2i + 1 are the two edges at sample i, and a level stroke sets them apart in
    // y.
    auto width = [&](std::size_t i) { return std::fabs(strip->vertices[2 * i + 1].y - strip->vertices[2 * i].y); };
    EXPECT_FLOAT_EQ(width(0), 2);
    EXPECT_FLOAT_EQ(width(m - 1), 2) << "pinched at the newest point";
    const float t = static_cast<float>(m - 2) / static_cast<float>(m - 1);
    // 41 points give m = 81 samples, so t = 79 / 80 = 0.9875 and the width is 2 * (1 + 11.85) =
    // 25.7. The last sample leaves this ramp and is pinched back to 2.
    EXPECT_NEAR(width(m - 2), 2 * (1 + 12 * t), 1e-4);
    EXPECT_GT(width(m - 2), 25.5f) << "about 13 half-wide just behind the finger";
    EXPECT_EQ(strip->blendSource, 770);
    EXPECT_EQ(strip->blendDestination, 771);
    EXPECT_EQ(strip->vertices[0].color, 0xFFFFFFFFu);
}

TEST_F(RibbonFingerTraceTest, WithoutSegmentsThereIsNoRibbonNoGlowAndNoPointsButParticlesFlyOn) {
    StarFingerTrace trace;
    StraightStroke(trace, 4, 30);
    trace.set_IsStroking(false);
    trace.Update(0.0625f);
    trace.Update(0.125f); // segments live 0.15 s
    ASSERT_TRUE(trace.Segments().empty());
    const FingerTraceSnapshot snapshot = trace.get_Snapshot();
    EXPECT_TRUE(snapshot.SampledPoints().empty());
    ASSERT_FALSE(snapshot.Sprites().empty());
    for (const auto& sprite : snapshot.Sprites()) {
        EXPECT_EQ(sprite.Kind, FingerTraceSpriteKind::Spark);
    }
    trace.Draw();
    EXPECT_EQ(RibbonStrip(backend.draws), nullptr);
    // One draw for a particle and nothing else, so neither ribbon nor glow slipped in.
    EXPECT_EQ(backend.draws.size(), snapshot.Sprites().size());
}

struct GlowCase {
    float step;
    int segments;
    float alpha;
};

TEST_F(RibbonFingerTraceTest, TheGlowIsDimmedByFewSegmentsOrASlowFinger) {
    // The glow is the lower of two shares: segments / 5 and, on these even strokes, step / 10. Two
    // steps of 100 give 2 / 5 = 0.4, two steps of 3 give 3 / 10 = 0.3, and seven steps of 100 give
    // 1.4, as nothing holds it at 1.
    const GlowCase cases[] = {{100, 2, 0.4f}, {3, 2, 0.3f}, {100, 7, 1.4f}, {4, 12, 0.4f}};
    for (const GlowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments of " << c.step);
        StarFingerTrace trace;
        StraightStroke(trace, c.segments, c.step);
        trace.Update(0.016f);
        EXPECT_FLOAT_EQ(trace.get_GlowAlpha(), c.alpha);
        const auto sprites = trace.get_Snapshot().Sprites();
        ASSERT_FALSE(sprites.empty());
        const FingerTraceSpritePose& glow = sprites.back();
        EXPECT_EQ(glow.Kind, FingerTraceSpriteKind::Glow) << "the glow is drawn above the particles";
        EXPECT_EQ(glow.TextureResourceName, "traces_vyn2_glow");
        EXPECT_EQ(glow.QuadIndex, 0);
        EXPECT_FLOAT_EQ(glow.Alpha, c.alpha);
        // The glow sits at the sample before the newest, one step short of the stroke's end.
        EXPECT_FLOAT_EQ(glow.Position.x, 100 + c.step * static_cast<float>(c.segments - 1));
        EXPECT_FLOAT_EQ(glow.Rotation, 90);
        EXPECT_FLOAT_EQ(glow.TranslateY, 48);
        EXPECT_EQ(glow.BlendMode, FingerTraceBlendMode::Alpha);
    }
}

TEST_F(RibbonFingerTraceTest, TheGlowFadesOutAsTheSegmentsOfAStoppedFingerExpire) {
    WinterFingerTrace trace;
    StraightStroke(trace, 8, 50);
    trace.Update(0.016f);
    EXPECT_FLOAT_EQ(trace.get_GlowAlpha(), 1.6f) << "not capped: the drawn colour clamps it";
    trace.set_IsStroking(false);
    // The lifted finger adds no segments and this step outlasts the ones left, so the glow falls
    // to zero, and a glow of zero gets no pose.
    trace.Update(0.25f);
    EXPECT_FLOAT_EQ(trace.get_GlowAlpha(), 0);
    const FingerTraceSnapshot snapshot = trace.get_Snapshot();
    for (const auto& sprite : snapshot.Sprites()) {
        EXPECT_NE(sprite.Kind, FingerTraceSpriteKind::Glow);
    }
}

TEST_F(RibbonFingerTraceTest, ParticlesFlyAwayBehindTheFingerOnlyWhileItMoves) {
    StarFingerTrace trace;
    StraightStroke(trace, 3, 40);
    trace.Update(0.05f);
    EXPECT_FLOAT_EQ(trace.get_HeadAngle(), 0);
    EXPECT_FLOAT_EQ(trace.Emitters()[0]->baseAngle, 180);
    const std::size_t emitted = trace.Emitters()[0]->Particles().size();
    EXPECT_EQ(emitted, 2u) << "50 a second for 0.05 s";
    trace.Update(0.0625f); // past the 0.1 s hold
    trace.Update(0.0625f);
    EXPECT_EQ(trace.Emitters()[0]->emissionRate, 0);
    // After the first step 0.01 s is left over; with 0.0625 s more that covers three intervals of
    // 0.02 s, so at most three births can follow before the rate drops to 0.
    EXPECT_LE(trace.Emitters()[0]->Particles().size(), emitted + 3);
}

TEST_F(RibbonFingerTraceTest, TheDirectionWindowKeepsTheLastTenSegments) {
    StarFingerTrace trace;
    StraightStroke(trace, 14, 10);
    trace.Update(0.016f);
    EXPECT_EQ(trace.Directions().size(), 10u);
    // The stroke ended at x = 240, so this sample lies straight above it. The window drops its
    // oldest direction to take the new one, and the heading turns negative since y grows
    // downwards.
    Stroke(trace, {{240, 400}});
    trace.Update(0.016f);
    EXPECT_EQ(trace.Directions().size(), 10u);
    EXPECT_LT(trace.get_HeadAngle(), -1) << "the last move went up";
}

TEST_F(RibbonFingerTraceTest, ResetForgetsParticlesDirectionsAndGlow) {
    RedFingerTrace trace;
    StraightStroke(trace, 6, 40);
    trace.Update(0.05f);
    ASSERT_FALSE(trace.Emitters()[0]->Particles().empty());
    trace.Reset();
    EXPECT_TRUE(trace.Directions().empty());
    EXPECT_EQ(trace.get_HeadAngle(), 0);
    for (const auto& emitter : trace.Emitters()) {
        EXPECT_TRUE(emitter->Particles().empty());
    }
    const FingerTraceSnapshot snapshot = trace.get_Snapshot();
    EXPECT_TRUE(snapshot.Sprites().empty());
    EXPECT_TRUE(snapshot.SampledPoints().empty());
    // The glow position goes back to the origin as well and doesn't stay where the finger last
    // was.
    EXPECT_EQ(trace.get_GlowPosition().x, 0);
}

TEST_F(RibbonFingerTraceTest, TheClassicSnapshotHoldsTheRibbonPointsAndNoSprites) {
    ClassicFingerTrace trace;
    StraightStroke(trace, 6, 40);
    trace.Update(0.016f);
    const FingerTraceSnapshot snapshot = trace.get_Snapshot();
    EXPECT_EQ(snapshot.SampledPoints().size(), 13u);
    EXPECT_TRUE(snapshot.Sprites().empty());
    EXPECT_TRUE(trace.Emitters().empty());
}

TEST_F(RibbonFingerTraceTest, RibbonTrailsDrawParticlesAndGlowFirstThenTheRibbon) {
    EasterFingerTrace trace;
    StraightStroke(trace, 6, 40);
    trace.Update(0.05f);
    trace.Draw();
    ASSERT_GE(backend.draws.size(), 2u);
    // The strip comes last and is the one strip in the list, so the ribbon covers the particles
    // and the glow.
    EXPECT_EQ(backend.draws.back().kind, DrawKind::ColoredStrip);
    for (std::size_t i = 0; i + 1 < backend.draws.size(); ++i) {
        EXPECT_NE(backend.draws[i].kind, DrawKind::ColoredStrip);
    }
}

struct RampCase {
    const char* name;
    // Takes members of a trace and static presets alike. The lambdas in the table hold their
    // traces by reference, so the traces must outlive the cases.
    std::function<RGBAColor(float)> ramp;
    float t;
    RGBAColor expected;
};

TEST_F(RibbonFingerTraceTest, RibbonColoursFollowTheirRampsAndRunOnPastTheEnd) {
    StarFingerTrace star;
    WinterFingerTrace winter;
    RedFingerTrace red;
    EasterFingerTrace easter;
    const RampCase cases[] = {
        {"red tail", [&](float t) { return red.GetRibbonColor(t); }, 0.25f, {0.88822f, 0.21177f, 0.233315f, 0.5f}},
        {"red past its first ramp",
         [&](float t) { return red.GetRibbonColor(t); },
         0.6f,
         {1.028248f, 0.206268f, 0.142756f, 1.2f}},
        {"red near the finger",
         [&](float t) { return red.GetRibbonColor(t); },
         0.95f,
         {0.97059f, 0.41372f, 0.29412f, 1}},
        {"winter tail",
         [&](float t) { return winter.GetRibbonColor(t); },
         0.25f,
         {0.323825f, 0.79804f, 0.87843f, 0.5f}},
        {"winter head", [&](float t) { return winter.GetRibbonColor(t); }, 0.75f, {0.758825f, 1, 1, 1}},
        {"star first leg", [&](float t) { return star.GetRibbonColor(t); }, 0.0f, {1, 0.30196f, 0.99216f, 1}},
        {"star last leg", [&](float t) { return star.GetRibbonColor(t); }, 1.0f, {1, 1.000941f, 1.015922f, 1}},
        {"easter tail", [&](float t) { return easter.GetRibbonColor(t); }, 0.1f, {0.398826f, 0.873727f, 0.912157f, 1}},
        {"easter beyond", [&](float t) { return easter.GetRibbonColor(t); }, 0.35f, {1, 1, 1, 1}},
        {"golden",
         [](float t) { return NamedTracePresets::GetGoldenRibbonColor(t, false); },
         0.4f,
         {1, 1.025098f, 1.18902f, 1}},
        {"golden clamped",
         [](float t) { return NamedTracePresets::GetGoldenRibbonColor(t, true); },
         0.4f,
         {1, 1, 1, 1}},
        {"golden tail",
         [](float t) { return NamedTracePresets::GetGoldenRibbonColor(t, true); },
         0.1f,
         {1, 0.912157f, 0.33843f, 1}},
        {"golden head", [](float t) { return NamedTracePresets::GetGoldenRibbonColor(t, false); }, 0.5f, {1, 1, 1, 1}},
    };
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Channels may pass 1 because a ramp is run on past its end: the red alpha is 0.5 at 0.25
        // and 1.2 at 0.6, both 2t. The traces hand out such values as they are; the golden preset
        // cuts them to 1 when its second argument is true.
        const RGBAColor colour = c.ramp(c.t);
        EXPECT_NEAR(colour.r, c.expected.r, 1e-5);
        EXPECT_NEAR(colour.g, c.expected.g, 1e-5);
        EXPECT_NEAR(colour.b, c.expected.b, 1e-5);
        EXPECT_NEAR(colour.a, c.expected.a, 1e-5);
    }
    // 1.2 * 255 = 306 would leave 50 in one byte if the upper bits were simply cut off.
    EXPECT_EQ(red.GetRibbonColor(0.6f).ToColor() >> 24, 255u) << "packing clamps the overshoot";
    EXPECT_EQ(red.GetRibbonColor(0).ToColor() >> 24, 0u) << "transparent at the tail";
}

TEST_F(RibbonFingerTraceTest, TheRedTrailHasAFaintAdditiveLayerUnderAnOpaqueOne) {
    RedFingerTrace trace;
    ASSERT_EQ(trace.Emitters().size(), 2u);
    // The emitters are drawn in list order, so the first one lies underneath.
    EXPECT_EQ(trace.Emitters()[0]->Config().BlendMode, FingerTraceBlendMode::Additive);
    EXPECT_FLOAT_EQ(trace.Emitters()[0]->Config().Alpha, 0.3f);
    EXPECT_EQ(trace.Emitters()[1]->Config().BlendMode, FingerTraceBlendMode::Alpha);
    EXPECT_FLOAT_EQ(trace.Emitters()[1]->Config().Alpha, 0.75f);
    StraightStroke(trace, 6, 40);
    trace.Update(0.0625f);
    trace.Draw();
    // A blend call is made when the mode changes and not for each sprite, so the number of drops
    // doesn't alter this list.
    const auto blends = BlendCalls();
    EXPECT_THAT(blends, ::testing::ElementsAre("770,1", "1,771", "1,771", "770,771", "1,771"))
        << "additive drops, opaque drops, the sprites' reset, the ribbon, then the renderer put back";
}

} // namespace
} // namespace Vinesnap::GameMain
