/*
 * Checks the lightning trace: how long its segments live, how a stroke is cut into pieces, and how
 * glow, bolt and sparks are drawn. Update ages the segments, runs the flicker clock that picks the
 * quads and lets the sparks go; BuildLightningQuads groups the segments from the tail on into
 * stretched pieces; Draw puts down the glow, the bolt as one indexed list, then the sparks. No
 * quads are picked before the first update, nor after a reset until the next one, so the tests
 * update, often by a mere 0.001 s, before they look at pieces.
 */
#include "core/game/finger_traces/lightning_finger_trace.hpp"

#include "core/game/finger_traces/trace_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::RecordedDraw;

using LightningFingerTraceTest = TraceTest;

float Distance(Vector a, Vector b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Gives the first coloured textured list, or null if none was drawn. The pointer goes into the
// recorded draws, so it must not be used after they are cleared or added to.
const RecordedDraw* Bolt(const std::vector<RecordedDraw>& draws) {
    for (const RecordedDraw& draw : draws) {
        if (draw.kind == DrawKind::ColoredTexturedList) {
            return &draw;
        }
    }
    return nullptr;
}

struct LifeCase {
    float length;
    float life;
};

TEST_F(LightningFingerTraceTest, SegmentsLiveLongerTheLongerTheyAre) {
    // 0.007 s a unit plus 0.05 s, at most 0.25 s; the formula never gives less than 0.05 s.
    const LifeCase cases[] = {{0, 0.05f}, {1, 0.057f}, {10, 0.12f}, {20, 0.19f}, {100, 0.25f}, {5000, 0.25f}};
    for (const LifeCase& c : cases) {
        LightningFingerTrace trace;
        Stroke(trace, {{0, 0}, {c.length, 0}});
        ASSERT_EQ(trace.Segments().size(), 1u);
        EXPECT_FLOAT_EQ(trace.Segments()[0].Life, c.life) << c.length << " units";
    }
}

struct PieceCase {
    int segments;
    float step;
    std::size_t pieces;
};

TEST_F(LightningFingerTraceTest, TheBoltIsCutIntoPiecesOfAbout112Units) {
    // The stroke length over 112, rounded down, plus one gives the number of steps: 300 units give
    // 3 steps of 100. A piece takes segments until it has filled a step and then one more, here 10
    // + 1, so 30 segments split into 11, 11 and 8.
    const PieceCase cases[] = {
        {2, 40, 1},   // 80 units
        {10, 11, 1},  // 110 units
        {12, 10, 2},  // 120 units
        {10, 20, 2},  // 200 units
        {22, 10, 2},  // 220 units
        {30, 10, 3},  // 300 units
        {100, 10, 8}, // 1000 units: 9 steps of 111 units, each piece taking 13 segments
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments of " << c.step);
        LightningFingerTrace trace;
        StraightStroke(trace, c.segments, c.step);
        trace.Update(0.001f);
        const auto& quads = trace.BuildLightningQuads();
        EXPECT_EQ(quads.size(), c.pieces);
        const float total = static_cast<float>(c.segments) * c.step;
        // The step count is the upper bound; the extra segment a piece takes can use up the stroke
        // early, as with 1000 units, where 9 steps give 8 pieces.
        EXPECT_LE(quads.size(), static_cast<std::size_t>(std::floor(total / 112)) + 1);
    }
}

TEST_F(LightningFingerTraceTest, APieceReachesIntoTheSegmentAfterTheOnesThatFilledIt) {
    LightningFingerTrace trace;
    Stroke(trace, {{0, 0}, {200, 0}, {210, 0}, {220, 0}});
    trace.Update(0.001f);
    const auto& quads = trace.BuildLightningQuads();
    ASSERT_EQ(quads.size(), 1u) << "220 units: a step of 110, filled by the first segment alone";
    // The chord runs from the first segment's start to the second one's end, 1.25 times as long.
    EXPECT_FLOAT_EQ(quads[0].Center.x, 105);
    // The chord of 210 units becomes 262.5 about its middle, from -26.25 to 236.25. The segment
    // from 210 to 220 gets no piece of its own.
    EXPECT_FLOAT_EQ(quads[0].Start.x, 105 - 105 * 1.25f);
    EXPECT_FLOAT_EQ(quads[0].End.x, 105 + 105 * 1.25f);
    EXPECT_FLOAT_EQ(Distance(quads[0].BottomLeft, quads[0].BottomRight), 30) << "the tail piece is 15 half-wide";
    EXPECT_EQ(quads[0].QuadIndex, trace.get_HeadVariant());
}

TEST_F(LightningFingerTraceTest, ADegeneratePieceIsSkippedButCountsForTheLaterWidths) {
    LightningFingerTrace trace;
    // The first piece would run from (0, 0) round a triangle back to (0, 0).
    Stroke(trace, {{0, 0}, {60, 0}, {60, 60}, {0, 0}, {0, 100}, {0, 200}, {0, 300}});
    // The stroke is about 505 units, five steps of 101. The first two sides make 120 and fill a
    // step, and the third side is taken as well, which closes the triangle; the second piece then
    // takes the remaining 300 units.
    trace.Update(0.001f);
    const auto& quads = trace.BuildLightningQuads();
    ASSERT_EQ(quads.size(), 1u);
    // Width and body quad go by the piece's place in the stroke, not by its index in the result,
    // so the skipped piece still counts: 2 * 15 * 2 = 60.
    EXPECT_FLOAT_EQ(Distance(quads[0].BottomLeft, quads[0].BottomRight), 60) << "the second piece's width";
    EXPECT_EQ(quads[0].QuadIndex, trace.BodyVariants()[1]);
}

TEST_F(LightningFingerTraceTest, PiecesWidenTowardsTheFingerAndPaleFromYellowToWhite) {
    LightningFingerTrace trace;
    StraightStroke(trace, 30, 10);
    trace.Update(0.001f);
    trace.Draw();
    const RecordedDraw* bolt = Bolt(backend.draws);
    ASSERT_NE(bolt, nullptr);
    ASSERT_EQ(bolt->vertices.size(), 12u);
    EXPECT_EQ(bolt->texture, textures.Get("traces_vyn2"));
    EXPECT_EQ(bolt->blendSource, 1);
    EXPECT_EQ(bolt->blendDestination, 771);
    EXPECT_THAT(bolt->indices, ::testing::ElementsAre(0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9));
    for (std::size_t i = 0; i < 3; ++i) {
        // Blue is 42, 127 and 212 out of 255 while red and green stay full, hence yellow to nearly
        // white; blue sits in the third byte from the low end.
        const auto blue = static_cast<std::uint32_t>((static_cast<float>(i) + 0.5f) / 3 * 255);
        for (std::size_t corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(bolt->vertices[4 * i + corner].color, 0xFF000000u | (blue << 16) | 0x0000FFFFu);
        }
        const float width = std::fabs(bolt->vertices[4 * i].y - bolt->vertices[4 * i + 1].y);
        EXPECT_FLOAT_EQ(width, 30.0f * static_cast<float>(i + 1));
    }
    // Each piece shows its own quad: bottom corners at the tail end, top corners at the finger end.
    const auto& quads = trace.BuildLightningQuads();
    const auto& uv = textures.Get("traces_vyn2")->quads[static_cast<std::size_t>(quads[1].QuadIndex)];
    EXPECT_FLOAT_EQ(bolt->vertices[4].u, uv.blX);
    EXPECT_FLOAT_EQ(bolt->vertices[4].v, uv.blY);
    EXPECT_FLOAT_EQ(bolt->vertices[7].u, uv.trX);
    EXPECT_FLOAT_EQ(bolt->vertices[7].v, uv.trY);
    EXPECT_LT(bolt->vertices[4].x, bolt->vertices[6].x) << "the bottom edge lies at the tail";
}

TEST_F(LightningFingerTraceTest, TheHeadAndEveryBodySlotChangeTheirQuadAtEachFlicker) {
    LightningFingerTrace trace;
    StraightStroke(trace, 4, 30);
    int head = -1;
    std::array<int, 10> bodies{};
    bodies.fill(-1);
    int flickers = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // The segments run out within 0.25 s; the flicker goes on without them.
        trace.Update(0.016f);
        if (trace.get_HeadVariant() == head) {
            continue;
        }
        ++flickers;
        EXPECT_GE(trace.get_HeadVariant(), 20);
        EXPECT_LE(trace.get_HeadVariant(), 23);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const int body = trace.BodyVariants()[i];
            EXPECT_GE(body, 14);
            EXPECT_LE(body, 19);
            EXPECT_NE(body, bodies[i]) << "slot " << i;
            bodies[i] = body;
        }
        head = trace.get_HeadVariant();
    }
    // The first frame picks at once and then each fourth one does: frames 0, 4 and so on up to
    // 396. The timer starts afresh at a flicker; carrying over the spare 0.004 s would give more
    // than 100.
    EXPECT_EQ(flickers, 100) << "every 0.06 s, on the fourth 16 ms frame";
}

TEST_F(LightningFingerTraceTest, AfterAResetNothingIsDrawnUntilTheNextUpdate) {
    LightningFingerTrace trace;
    StraightStroke(trace, 4, 30);
    trace.Update(0.016f);
    trace.Draw();
    ASSERT_NE(Bolt(backend.draws), nullptr);

    trace.Reset();
    EXPECT_EQ(trace.get_HeadVariant(), -1);
    // A fresh stroke brings segments back, but no quads are picked yet, so there is nothing to
    // draw.
    StraightStroke(trace, 4, 30, 600);
    backend.ClearRecords();
    trace.Draw();
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_TRUE(trace.get_Snapshot().Sprites().empty());

    trace.Update(0.016f);
    backend.ClearRecords();
    trace.Draw();
    EXPECT_NE(Bolt(backend.draws), nullptr);
}

TEST_F(LightningFingerTraceTest, TheGlowSitsAtTheFingerTurnedAlongTheStrokeAndSparksFlyBehindIt) {
    LightningFingerTrace trace;
    Stroke(trace, {{100, 100}, {100, 150}, {100, 200}, {100, 250}});
    trace.Update(0.05f);
    EXPECT_FLOAT_EQ(trace.get_HeadAngle(), 90);
    EXPECT_FLOAT_EQ(trace.get_GlowAlpha(), 0.6f) << "3 segments of 5";
    // y grows downwards, so this stroke heads 90 degrees and the sparks are thrown the opposite
    // way, at 270.
    EXPECT_FLOAT_EQ(trace.Sparks().baseAngle, 270);
    ASSERT_EQ(trace.Sparks().Particles().size(), 2u);
    trace.Draw();
    ASSERT_GE(backend.draws.size(), 4u);
    const RecordedDraw& glow = backend.draws[0];
    EXPECT_EQ(glow.texture, textures.Get("traces_vyn2_glow"));
    EXPECT_EQ(glow.currentColor >> 24, static_cast<std::uint32_t>(0.6f * 255));
    // Quad 0 is 64 x 128, turned a half turn (heading 90 plus 90) about the previous point,
    // its centre moved 48 along its own turned y axis.
    float cx = 0, cy = 0;
    for (const auto& v : glow.vertices) {
        cx += v.x / 4, cy += v.y / 4;
    }
    EXPECT_NEAR(cx, 100, 1e-3);
    EXPECT_NEAR(cy, 200 - 48, 1e-3);
    EXPECT_EQ(backend.draws[1].kind, DrawKind::ColoredTexturedList);
    EXPECT_EQ(backend.draws[2].blendSource, 770) << "sparks are added";
    EXPECT_EQ(backend.draws[2].blendDestination, 1);
    EXPECT_EQ(Framework::Core::Renderer::BlendSource(), 1);
}

TEST_F(LightningFingerTraceTest, TheSnapshotHoldsTheStrokePointsThePiecesAndTheSparks) {
    LightningFingerTrace trace;
    StraightStroke(trace, 30, 10);
    trace.Update(0.05f);
    const FingerTraceSnapshot snapshot = trace.get_Snapshot();
    EXPECT_EQ(snapshot.SampledPoints().size(), 31u);
    ASSERT_EQ(snapshot.Sprites().size(), 3u + trace.Sparks().Particles().size());
    const FingerTraceSpritePose& head = snapshot.Sprites()[0];
    EXPECT_EQ(head.Kind, FingerTraceSpriteKind::Head);
    EXPECT_EQ(head.QuadIndex, trace.get_HeadVariant());
    EXPECT_FLOAT_EQ(head.Scale, trace.get_GlowAlpha());
    EXPECT_FLOAT_EQ(head.Rotation, 90);
    const FingerTraceSpritePose& body = snapshot.Sprites()[1];
    EXPECT_EQ(body.Kind, FingerTraceSpriteKind::Body);
    // Eleven segments of 10 make a chord of 110, stretched by 1.25 and given as a share of 112,
    // about 1.23.
    EXPECT_FLOAT_EQ(body.Scale, 110 * 1.25f / 112);
    EXPECT_EQ(snapshot.Sprites()[3].Kind, FingerTraceSpriteKind::Spark);
    EXPECT_EQ(trace.get_Snapshot().Sprites(), snapshot.Sprites()) << "reading it again draws no new flicker";
}

TEST_F(LightningFingerTraceTest, AResetKeepsTheSparksHoldTime) {
    LightningFingerTrace trace;
    StraightStroke(trace, 2, 30);
    trace.Reset();
    // Reset clears the segments but not the time for which the last samples keep the sparks on, so
    // this update still sets 50 a second with no stroke left.
    trace.Update(0.05f);
    EXPECT_EQ(trace.Sparks().emissionRate, 50);
}

TEST_F(LightningFingerTraceTest, AHugeStrokeIsCutIntoNoMorePiecesThanSixteenBitIndicesReach) {
    // 40,000 segments of 112 units would ask for 20,000 pieces; their indices would wrap.
    LightningFingerTrace trace;
    for (int i = 0; i <= 40000; ++i) {
        // x jumps between 0 and 112, so two segments lead back to the same x; the tiny rise in y
        // keeps the ends of such a piece apart.
        trace.Append(Vector(static_cast<float>(i % 2) * 112, static_cast<float>(i) * 0.0001f));
    }
    trace.Update(0.001f);
    const std::size_t pieces = trace.BuildLightningQuads().size();
    EXPECT_LE(pieces, static_cast<std::size_t>(LightningFingerTrace::MaxPieces));
    trace.Draw();
    const RecordedDraw* bolt = Bolt(backend.draws);
    ASSERT_NE(bolt, nullptr);
    ASSERT_EQ(bolt->indices.size(), 6 * pieces);
    // A piece has four vertices, so 16-bit indices reach 65536 / 4 = 16384 pieces; beyond that the
    // first index of a piece would wrap to 0 and show here.
    for (std::size_t i = 0; i < pieces; ++i) {
        ASSERT_EQ(bolt->indices[6 * i], 4 * i) << "piece " << i;
        ASSERT_EQ(bolt->indices[6 * i + 3], 4 * i + 3) << "piece " << i;
    }
}

} // namespace
} // namespace Vinesnap::GameMain
