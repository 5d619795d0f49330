/*
 * Checks what the traces share in their base: building a stroke from samples, ageing its segments,
 * handing out snapshots and drawing sprite poses. Append joins a sample to the one before it while
 * the stroke goes on; lifting the finger lets the segments live out, and the next sample then
 * starts from nothing. Update ages the segments and drops expired ones from the oldest end. Draw
 * works through the poses in order and leaves the renderer white with premultiplied blending. A
 * small trace with fixed poses separates the drawing from the stroke logic.
 */
#include "core/game/finger_traces/finger_trace.hpp"

#include "core/game/finger_traces/finger_trace_factory.hpp"
#include "core/game/finger_traces/finger_trace_kinds.hpp"
#include "core/game/finger_traces/lightning_finger_trace.hpp"
#include "core/game/finger_traces/trace_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using ::testing::ElementsAre;

using FingerTraceTest = TraceTest;

// A trace whose snapshot is a fixed list of poses, to watch the base drawing on its own.
class PosedTrace : public FingerTrace {
public:
    // Set by a test before it appends or draws; the snapshot copies them as they are.
    std::vector<FingerTraceSpritePose> poses;

protected:
    void AddSegment(float x1, float y1, float x2, float y2) override { AppendSegment({{x1, y1}, {x2, y2}, 0.5f}); }
    void UpdateCore(float) override {}
    void ResetCore() override {}
    void BuildSnapshot(std::vector<Vector>&, std::vector<FingerTraceSpritePose>& sprites) override { sprites = poses; }
};

FingerTraceSpritePose Pose(float alpha, FingerTraceBlendMode blend, int quad = 0) {
    FingerTraceSpritePose pose;
    pose.TextureResourceName = FingerTrace::TraceAtlas;
    pose.QuadIndex = quad;
    pose.Position = Vector(100, 100);
    pose.Alpha = alpha;
    pose.BlendMode = blend;
    return pose;
}

struct KindCase {
    int kind;
    // typeid objects last until the program ends and can't be copied, so the table holds
    // references.
    const std::type_info& type;
};

TEST_F(FingerTraceTest, CreateGivesTheKindOfEachNumberAndTheClassicTraceOutsideOneToTen) {
    // The numbers just outside the range are tried, and the lowest int, written as a subtraction
    // because 2147483648 doesn't fit in an int.
    const KindCase cases[] = {
        {-1, typeid(ClassicFingerTrace)},
        {0, typeid(ClassicFingerTrace)},
        {1, typeid(BubbleFingerTrace)},
        {2, typeid(LightningFingerTrace)},
        {3, typeid(StarFingerTrace)},
        {4, typeid(WinterFingerTrace)},
        {5, typeid(RedFingerTrace)},
        {6, typeid(EasterFingerTrace)},
        {7, typeid(MawbitBirthdayFingerTrace)},
        {8, typeid(BackToSchoolFingerTrace)},
        {9, typeid(AlphabetFingerTrace)},
        {10, typeid(Easter2016FingerTrace)},
        {11, typeid(ClassicFingerTrace)},
        {-2147483647 - 1, typeid(ClassicFingerTrace)},
    };
    for (const KindCase& c : cases) {
        const std::unique_ptr<FingerTrace> trace = FingerTraceFactory::Create(c.kind);
        ASSERT_NE(trace, nullptr);
        // typeid of a dereferenced pointer gives the type of the object behind it, so the pointer
        // is checked for null first.
        EXPECT_EQ(typeid(*trace), c.type) << "kind " << c.kind;
    }
}

TEST_F(FingerTraceTest, AStrokeOfOneSampleHasNoSegmentAndAnEmptySnapshot) {
    for (int kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const std::unique_ptr<FingerTrace> trace = FingerTraceFactory::Create(kind);
        trace->Append(Vector(300, 300));
        EXPECT_TRUE(trace->get_IsStroking());
        EXPECT_TRUE(trace->Segments().empty());
        trace->Update(0.016f);
        const FingerTraceSnapshot snapshot = trace->get_Snapshot();
        EXPECT_TRUE(snapshot.SampledPoints().empty());
        EXPECT_TRUE(snapshot.Sprites().empty());
    }
}

TEST_F(FingerTraceTest, EverySampleAfterTheFirstAddsASegmentFromThePreviousOne) {
    ClassicFingerTrace trace;
    Stroke(trace, {{10, 20}, {30, 40}, {35, 80}});
    ASSERT_EQ(trace.Segments().size(), 2u);
    EXPECT_EQ(trace.Segments()[0].Start.x, 10);
    EXPECT_EQ(trace.Segments()[0].End.y, 40);
    EXPECT_EQ(trace.Segments()[1].Start.x, 30);
    EXPECT_EQ(trace.Segments()[1].End.y, 80);
    EXPECT_FLOAT_EQ(trace.Segments()[1].Life, 0.1f);
}

TEST_F(FingerTraceTest, ALiftedStrokeFadesByItsLivesAndTheNextStrokeClearsItAtOnce) {
    ClassicFingerTrace trace;
    StraightStroke(trace, 3, 20);
    trace.set_IsStroking(false);
    trace.RefreshSnapshot();

    // A life of 0.1 s less 0.0625 s leaves 0.0375 s, so the three segments and their 2 * 4 - 1 = 7
    // ribbon points are still there.
    trace.Update(0.0625f);
    EXPECT_EQ(trace.Segments().size(), 3u) << "segments stay after the lift until their life runs out";
    EXPECT_EQ(trace.get_Snapshot().SampledPoints().size(), 7u);

    trace.Append(Vector(900, 900));
    EXPECT_TRUE(trace.Segments().empty()) << "the next stroke starts from nothing";
    EXPECT_TRUE(trace.get_Snapshot().SampledPoints().empty());
    trace.Append(Vector(950, 900));
    ASSERT_EQ(trace.Segments().size(), 1u);
    // The segment starts at 900 and not at the end of the lifted stroke, so the two strokes aren't
    // joined.
    EXPECT_EQ(trace.Segments()[0].Start.x, 900);

    trace.set_IsStroking(false);
    trace.Update(0.0625f);
    trace.Update(0.0625f);
    EXPECT_TRUE(trace.Segments().empty());
    EXPECT_TRUE(trace.get_Snapshot().SampledPoints().empty());
}

TEST_F(FingerTraceTest, AnExpiredYoungSegmentStaysBehindAnOlderOneStillAlive) {
    // Lightning segments live by their length: 100 units give 0.25 s, 1 unit 0.057 s.
    LightningFingerTrace longThenShort;
    Stroke(longThenShort, {{0, 0}, {100, 0}, {101, 0}});
    // The lives are now 0.125 and about -0.068 s. Expired segments are removed from the oldest end
    // only, so the live first one holds the second in place and the segments stay one unbroken
    // run.
    longThenShort.Update(0.125f);
    ASSERT_EQ(longThenShort.Segments().size(), 2u);
    EXPECT_LT(longThenShort.Segments()[1].Life, 0);
    // Brings the older life to exactly 0, which counts as expired, and the younger one goes with
    // it.
    longThenShort.Update(0.125f);
    EXPECT_TRUE(longThenShort.Segments().empty());

    LightningFingerTrace shortThenLong;
    Stroke(shortThenLong, {{0, 0}, {1, 0}, {101, 0}});
    shortThenLong.Update(0.125f);
    ASSERT_EQ(shortThenLong.Segments().size(), 1u);
    EXPECT_EQ(shortThenLong.Segments()[0].Start.x, 1);
}

TEST_F(FingerTraceTest, APoseOfAlphaZeroIsNotDrawnAndLeavesTheBlendingAlone) {
    PosedTrace trace;
    trace.poses = {Pose(0, FingerTraceBlendMode::Additive, 1), Pose(1, FingerTraceBlendMode::Alpha, 2),
                   Pose(-0.5f, FingerTraceBlendMode::Additive, 3), Pose(0.5f, FingerTraceBlendMode::Alpha, 4),
                   Pose(1, FingerTraceBlendMode::Additive, 5)};
    trace.Append(Vector(0, 0));
    trace.Draw();

    EXPECT_THAT(Vinesnap::Testing::DrawnQuads(backend.draws), ElementsAre(2, 4, 5));
    // Poses 2 and 4 share one blend call, pose 5 switches to additive, and the last call puts the
    // renderer back. The skipped additive poses 1 and 3 would have shown up as extra 770,1
    // entries.
    EXPECT_THAT(BlendCalls(), ElementsAre("1,771", "770,1", "1,771"));
}

TEST_F(FingerTraceTest, DrawingLeavesWhiteAndPremultipliedBlendingEvenWithNothingToDraw) {
    for (int kind = 0; kind <= 10; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const std::unique_ptr<FingerTrace> trace = FingerTraceFactory::Create(kind);
        StraightStroke(*trace, 4, 30);
        trace->Update(0.016f);
        for (bool empty : {false, true}) {
            if (empty) {
                trace->Reset();
            }
            // Start from a wrong blend and colour, so the test fails if a draw with no sprites
            // returns without setting them.
            Renderer::SetBlendFunc(770, 1);
            Renderer::SetColor(0x800000FFu);
            trace->Draw();
            EXPECT_EQ(Renderer::BlendSource(), 1);
            EXPECT_EQ(Renderer::BlendDestination(), 771);
            EXPECT_EQ(Renderer::GetCurrentColor(), Renderer::OpaqueWhite);
        }
    }
}

TEST_F(FingerTraceTest, ASpritePoseIsDrawnCentredThenShiftedAlongItsOwnScaledAxis) {
    PosedTrace trace;
    FingerTraceSpritePose pose = Pose(0.5f, FingerTraceBlendMode::Alpha, 3);
    pose.Position = Vector(400, 300);
    pose.Scale = 2;
    pose.TranslateY = 10;
    trace.poses = {pose};
    trace.Append(Vector(0, 0));
    trace.Draw();

    ASSERT_EQ(backend.draws.size(), 1u);
    const Vinesnap::Testing::RecordedDraw& draw = backend.draws[0];
    EXPECT_EQ(Vinesnap::Testing::DrawnQuad(draw), 3);
    // The box round the drawn vertices gives the size and centre on screen: 32 units of quad width
    // at scale 2 make 64.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const auto& v : draw.vertices) {
        left = std::min(left, v.x), right = std::max(right, v.x);
        top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    EXPECT_FLOAT_EQ(right - left, 64);
    EXPECT_FLOAT_EQ((left + right) / 2, 400);
    EXPECT_FLOAT_EQ((top + bottom) / 2, 320) << "10 units along y, scaled by 2";
    // 0.5 * 255 = 127.5 is cut down to 127 in the top byte.
    EXPECT_EQ(draw.currentColor >> 24, 127u);
}

TEST_F(FingerTraceTest, OneImageServesEverySpriteOfAnAtlas) {
    PosedTrace trace;
    // Comparing addresses shows that an image is made once for an atlas name and then reused.
    EXPECT_EQ(&trace.GetImage(FingerTrace::TraceAtlas), &trace.GetImage("traces_vyn2"));
    EXPECT_NE(&trace.GetImage(FingerTrace::TraceAtlas), &trace.GetImage(FingerTrace::GlowAtlas));
}

TEST_F(FingerTraceTest, AMissingAtlasFailsAtTheFirstPoseDrawnFromIt) {
    PosedTrace trace;
    FingerTraceSpritePose pose = Pose(1, FingerTraceBlendMode::Alpha);
    pose.TextureResourceName = "not_loaded_atlas";
    trace.poses = {pose};
    // Appending with the missing atlas must not throw; the failure belongs to the draw.
    trace.Append(Vector(0, 0));
    EXPECT_ANY_THROW(trace.Draw());
}

TEST_F(FingerTraceTest, AHandedOutSnapshotNeverChanges) {
    ClassicFingerTrace trace;
    StraightStroke(trace, 2, 20);
    const FingerTraceSnapshot before = trace.get_Snapshot();
    StraightStroke(trace, 5, 20, 500);
    trace.Update(0.016f);
    EXPECT_EQ(before.SampledPoints().size(), 5u);
    // There is no lift between the strokes, so they join: 3 + 6 samples make 9 points and 2 * 9 -
    // 1 = 17, while the old snapshot keeps its 2 * 3 - 1 = 5.
    EXPECT_EQ(trace.get_Snapshot().SampledPoints().size(), 17u);
}

} // namespace
} // namespace Vinesnap::GameMain
