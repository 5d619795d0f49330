/*
 * Checks how a disc with handles on its rim is scaled, placed, drawn and copied. The fixture
 * registers an atlas with made-up quad sizes; the tests build discs through their level set-up and
 * then read the parts directly or draw into a recording backend and inspect what it recorded. The
 * expected coordinates follow from those quad sizes, so the atlas has to be registered before a
 * disc is made. Tests with several discs also point them at one common list, which decides between
 * them when an overlap ring is due.
 */
#include "core/game/objects/rotated_circle.hpp"

#include "core/framework/helpers/game_object.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::GameObject;
using Vinesnap::GameMain::RotatedCircle;
using Vinesnap::GameMain::RotatedCircleList;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordedDraw;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// The expectations below use these widths in their arithmetic, and the atlas is built from the
// same constants, so the two cannot drift apart.
constexpr float RimWidth = 250.0f;
constexpr float HandleWidth = 80.0f;

class RotatedCircleTest : public LevelTest {
protected:
    // The order of the sizes is the quad index that the draw tests expect: 0 is the disc, 1 the
    // rim, 2 the half label, 3 the cap, 4 the highlight and 5 the handle.
    void SetUp() override {
        LevelTest::SetUp();
        // Disc, rim (half the ring, as wide as the radius), half label, cap, highlight, handle.
        const std::vector<Vector> sizes = {{500, 500}, {RimWidth, 500},   {200, 400},
                                           {60, 60},   {HandleWidth, 80}, {HandleWidth, 80}};
        std::vector<FakeQuad> quads;
        float left = 0.0f;
        // Places the quads side by side so that none overlap: their left edges come out at 0, 500,
        // 750, 950, 1010 and 1090.
        for (const Vector& size : sizes) {
            quads.emplace_back(Rectangle(left, 0.0f, size.x, size.y));
            left += size.x;
        }
        textures.Add("obj_vinil", quads);
    }

    // Takes the same route as a loaded level. The last argument is the same for every disc here;
    // with size 100 the handle points land 100 * 3 = 300 from the centre.
    std::unique_ptr<RotatedCircle> Make(float x, float y, int size, int angle = 0, bool oneHandle = false) {
        auto circle = std::make_unique<RotatedCircle>();
        circle->SetUpFromLevel(x, y, size, angle, oneHandle, 3.0f);
        return circle;
    }

    GameTextures textures;
};

// One disc size with the three scales it should produce. The rim scale is size / 167 without a
// floor, the half scale has a floor of 0.4 and the handle scale one of 0.75.
struct SizeCase {
    float size;
    float rimScale;
    float halfScale;
    float handleScale;
};

// Combines the fixture's atlas and Make with GetParam, so one test body runs for every size.
class RotatedCircleSizeTest : public RotatedCircleTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RotatedCircleSizeTest, SmallDiscsKeepTheirHalvesAndHandlesAtTheirSmallestScale) {
    const SizeCase& c = GetParam();
    const auto circle = Make(1000.0f, 600.0f, static_cast<int>(c.size));
    EXPECT_FLOAT_EQ(circle->RimScale(), c.rimScale);
    EXPECT_FLOAT_EQ(circle->rimRight->scaleX, c.rimScale);
    // The left rim and the right half are mirror images of their partners, hence the negative
    // scales.
    EXPECT_FLOAT_EQ(circle->rimLeft->scaleX, -c.rimScale);
    EXPECT_FLOAT_EQ(circle->centreDisc->scaleX, c.rimScale);
    EXPECT_FLOAT_EQ(circle->leftHalf->scaleX, c.halfScale);
    EXPECT_FLOAT_EQ(circle->rightHalf->scaleX, -c.halfScale);
    EXPECT_FLOAT_EQ(circle->leftHandle->scaleY, c.handleScale);
    EXPECT_FLOAT_EQ(circle->rightHighlight->scaleX, c.handleScale);
    // The cap shrinks half as far as the halves: at half scale 0.4 it is 1 - 0.6 * 0.5 = 0.7.
    EXPECT_FLOAT_EQ(circle->centreCap->scaleX, 1.0f - (1.0f - c.halfScale) * 0.5f);
    EXPECT_FLOAT_EQ(circle->radius, RimWidth * c.rimScale);

    // The rims end on the centre; the handles sit on the rim, inset by less on larger discs.
    EXPECT_FLOAT_EQ(circle->rimRight->x, 1000.0f + (RimWidth / 2.0f) * (1.0f - c.rimScale));
    EXPECT_FLOAT_EQ(circle->rimLeft->x, 1000.0f - (RimWidth / 2.0f) * (1.0f - c.rimScale));
    EXPECT_FLOAT_EQ(circle->rimRight->y, 600.0f - 250.0f * (1.0f - c.rimScale));
    // The first term makes up for the handle being scaled about its middle, the second is the
    // radius less an inset. For size 167 that is 0 + 250 - (67.5 - 15.03) = 197.53, for size 50 it
    // is 10 + 74.85 - 63 = 21.85.
    const float k = (HandleWidth / 2.0f) * (1.0f - c.handleScale) + (circle->radius - (67.5f - 0.09f * c.size));
    EXPECT_FLOAT_EQ(circle->rightHandle->x, 1000.0f + k);
    EXPECT_FLOAT_EQ(circle->leftHandle->x, 1000.0f - k);
    EXPECT_EQ(circle->leftHighlight->x, circle->leftHandle->x);
}

// The sizes fall on each side of the floors: 50 is below both (50 / 167 is about 0.30), 100 is
// above 0.4 but below 0.75 (about 0.60), 167 gives exactly 1, and 300 enlarges every part.
INSTANTIATE_TEST_SUITE_P(RotatedCircle, RotatedCircleSizeTest,
                         ::testing::Values(SizeCase{50.0f, 50.0f / 167.0f, 0.4f, 0.75f},
                                           SizeCase{100.0f, 100.0f / 167.0f, 100.0f / 167.0f, 0.75f},
                                           SizeCase{167.0f, 1.0f, 1.0f, 1.0f},
                                           SizeCase{300.0f, 300.0f / 167.0f, 300.0f / 167.0f, 300.0f / 167.0f}));

// The initial points ignore the angle and lie level with the centre; the current ones are those
// points turned about it. A quarter turn takes A from (700, 600) to (1000, 300) and B from (1300,
// 600) to (1000, 900). The turned values need a tolerance because sine and cosine are inexact.
TEST_F(RotatedCircleTest, LevelSetUpPutsTheHandlePointsOnTheTurnedRim) {
    const auto circle = Make(1000.0f, 600.0f, 100, 90);
    EXPECT_EQ(circle->rotation, 90.0f);
    EXPECT_EQ(circle->initialHandlePointA.x, 700.0f);
    EXPECT_EQ(circle->initialHandlePointB.x, 1300.0f);
    EXPECT_NEAR(circle->handlePointA.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(circle->handlePointA.y, 300.0f, 1e-3f);
    EXPECT_NEAR(circle->handlePointB.y, 900.0f, 1e-3f);
    EXPECT_EQ(circle->touchIndex, -1);
    EXPECT_FALSE(circle->IsLeftControllerActive());
    EXPECT_FALSE(circle->IsRightControllerActive());
}

TEST_F(RotatedCircleTest, OneHandledDiscShowsOnlyItsRightHandle) {
    const auto circle = Make(1000.0f, 600.0f, 100, 0, true);
    EXPECT_FALSE(circle->leftHandle->visible);
    EXPECT_TRUE(circle->rightHandle->visible);

    RecordingRenderBackend backend;
    circle->Draw();
    // Quad 5 is the handle image, so a count of one shows that the hidden left handle is skipped
    // when drawing and not merely flagged.
    const std::vector<int> quads = DrawnQuads(backend.draws);
    EXPECT_EQ(std::count(quads.begin(), quads.end(), 5), 1);
}

TEST_F(RotatedCircleTest, CircleAndItsCopyShareTheirObjectsButNeverCountAsSharing) {
    RotatedCircleList circles;
    circles.push_back(Make(1000.0f, 600.0f, 100, 30));
    // The list holds pointers, so this reference stays valid when the later push_back makes the
    // vector grow.
    RotatedCircle& circle = *circles[0];
    circle.allCircles = &circles;
    GameObject hook;
    circle.containedObjects->push_back(&hook);

    std::unique_ptr<RotatedCircle> copy = circle.Copy();
    // Compares the containers themselves, not their contents: an object added through one circle
    // is also seen through the other. Without a special case the pair would therefore count as
    // sharing everything.
    EXPECT_EQ(copy->containedObjects, circle.containedObjects);
    EXPECT_EQ(copy->allCircles, &circles);
    EXPECT_EQ(copy->rotation, 30.0f);
    EXPECT_EQ(copy->size, 100.0f);
    EXPECT_FALSE(copy->leftHandle->visible);
    EXPECT_FALSE(copy->rightHandle->visible);
    EXPECT_EQ(copy->initialHandlePointA.x, 700.0f);
    EXPECT_NEAR(copy->handlePointB.x, circle.handlePointB.x, 1e-3f);
    EXPECT_NEAR(copy->handlePointB.y, circle.handlePointB.y, 1e-3f);
    EXPECT_FALSE(circle.ContainsSameObjectWithCircle(*copy));
    EXPECT_FALSE(copy->ContainsSameObjectWithCircle(circle));

    circles.push_back(std::move(copy));
    EXPECT_FALSE(circle.ContainsSameObjectWithAnotherCircle());
}

// The coloured strips drawn in a colour: the highlight ring is opaque white, overlap rings are
// white at 0.2.
int StripsOfAlpha(const std::vector<RecordedDraw>& draws, std::uint32_t alpha) {
    return static_cast<int>(std::count_if(draws.begin(), draws.end(), [alpha](const RecordedDraw& draw) {
        return draw.kind == DrawKind::ColoredStrip &&
               std::any_of(draw.vertices.begin(), draw.vertices.end(),
                           [alpha](const auto& vertex) { return (vertex.color >> 24) == alpha; });
    }));
}

// 0.2 * 255 = 51, the byte that an alpha of 0.2 becomes.
constexpr std::uint32_t OverlapAlpha = 51;
constexpr std::uint32_t HighlightAlpha = 255;

// At size 167 each radius is 250, so centres 300 apart overlap. Both circles hold the same hook,
// yet only the one later in the list may draw the ring; if both did, the translucent white would
// be laid on twice.
TEST_F(RotatedCircleTest, OverlapRingIsDrawnOnlyByTheLaterOfTwoCirclesThatShareAnObject) {
    RotatedCircleList circles;
    circles.push_back(Make(500.0f, 500.0f, 167));
    circles.push_back(Make(800.0f, 500.0f, 167));
    for (const auto& circle : circles) {
        circle->allCircles = &circles;
    }
    GameObject sharedHook;
    circles[0]->containedObjects->push_back(&sharedHook);
    circles[1]->containedObjects->push_back(&sharedHook);

    RecordingRenderBackend backend;
    circles[0]->Draw();
    EXPECT_EQ(StripsOfAlpha(backend.draws, OverlapAlpha), 0);
    // Without clearing, the second count would also include whatever the first circle drew.
    backend.ClearRecords();
    circles[1]->Draw();
    EXPECT_EQ(StripsOfAlpha(backend.draws, OverlapAlpha), 1);
    EXPECT_EQ(StripsOfAlpha(backend.draws, HighlightAlpha), 0);
}

// Same positions as in the sharing test, but with a different object in each circle, so overlap
// alone must not be enough for a ring.
TEST_F(RotatedCircleTest, OverlappingCirclesThatShareNothingDrawNoRing) {
    RotatedCircleList circles;
    circles.push_back(Make(500.0f, 500.0f, 167));
    circles.push_back(Make(800.0f, 500.0f, 167));
    GameObject a;
    GameObject b;
    circles[0]->containedObjects->push_back(&a);
    circles[1]->containedObjects->push_back(&b);
    for (const auto& circle : circles) {
        circle->allCircles = &circles;
    }
    RecordingRenderBackend backend;
    for (const auto& circle : circles) {
        circle->Draw();
    }
    EXPECT_EQ(StripsOfAlpha(backend.draws, OverlapAlpha), 0);
}

TEST_F(RotatedCircleTest, HeldDiscDrawsItsHighlightRingThenDiscRimsTurningPartsAndCap) {
    const auto circle = Make(1000.0f, 600.0f, 167);
    // The visible highlight is itself the sign that a handle is held, which the next line
    // confirms.
    circle->rightHighlight->visible = true;
    EXPECT_TRUE(circle->IsRightControllerActive());

    RecordingRenderBackend backend;
    circle->Draw();
    ASSERT_FALSE(backend.draws.empty());
    EXPECT_EQ(backend.draws[0].kind, DrawKind::ColoredStrip);
    EXPECT_EQ(StripsOfAlpha(backend.draws, HighlightAlpha), 1);
    std::vector<int> quads = DrawnQuads(backend.draws);
    // The first draw is the ring's strip, checked above, so its entry is removed. What remains is
    // the back-to-front order: disc, two rims, two halves, the one visible highlight, two handles,
    // and the cap on top.
    quads.erase(quads.begin());
    EXPECT_THAT(quads, ElementsAre(0, 1, 1, 2, 2, 4, 5, 5, 3));
}

// The colour is set on the circle alone and the parts are read after Draw. The label halves and
// the cap must keep their full alpha while the disc fades.
TEST_F(RotatedCircleTest, DiscColourReachesTheRimsHandlesAndDiscOnly) {
    const auto circle = Make(1000.0f, 600.0f, 167);
    circle->color = Vinesnap::Framework::Core::RGBAColor(1.0f, 1.0f, 1.0f, 0.5f);
    RecordingRenderBackend backend;
    circle->Draw();
    EXPECT_EQ(circle->rimRight->color.a, 0.5f);
    EXPECT_EQ(circle->rightHandle->color.a, 0.5f);
    EXPECT_EQ(circle->centreDisc->color.a, 0.5f);
    EXPECT_EQ(circle->leftHalf->color.a, 1.0f);
    EXPECT_EQ(circle->centreCap->color.a, 1.0f);
}

} // namespace
