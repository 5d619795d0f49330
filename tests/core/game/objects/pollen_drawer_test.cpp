/*
 * Checks how dots are laid along a hook's path, how they pulse and how they are drawn. A path is
 * given to the hook as a mover, the drawer fills the stretch between two path indices with dots,
 * Update changes their scale and alpha, and Draw sends them out in one call. Dots can also be
 * added singly, which the tests on growth, pulsing and drawing use to do without a path.
 */
#include "core/game/objects/pollen_drawer.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/game/hook_fixture.hpp"
#include "support/recording_render_backend.hpp"

#include <cmath>

using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Helpers::Mover;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::PollenDrawer;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class PollenDrawerTest : public Vinesnap::Testing::HookTest {
protected:
    void SetUp() override {
        HookTest::SetUp();
        // Seeded before the hook and the drawers are made, so that values drawn from the shared
        // generator repeat from run to run.
        MathHelper::SeedSharedRandom(7);
        hook = MakeHook(GrabAxisRequest{});
    }

    // Replaces the path of the shared hook. The assertion inside returns only from this helper;
    // the calling test goes on after a failure.
    void SetPath(const char* path) {
        hook->SetMover(Mover::FromPath(path, 100.0f, 0.0f, Vector(0.0f, 0.0f), 0.0f));
        ASSERT_NE(hook->GetMover(), nullptr);
    }

    std::unique_ptr<Vinesnap::GameMain::Grab> hook;
};

TEST_F(PollenDrawerTest, SegmentGetsADotEveryFortyFourUnitsBothEndsIncluded) {
    const struct {
        const char* path; // a point list: the start (0, 0) and one point three times the numbers
        int dots;
    } cases[] = {{"10,0", 1}, {"29.3333333,0", 3}, {"44,0", 4}, {"0,0", 1}};
    // The count is the length divided by 44, rounded down, plus one for the start: 30 gives 0 + 1,
    // 88 gives 2 + 1, 132 gives 3 + 1, and a length of zero still gives one dot.
    for (const auto& c : cases) {
        SetPath(c.path);
        // A new drawer for each path, since filling adds to the dots already there.
        PollenDrawer pollen;
        pollen.FillWithPolenFromPathIndexToPathIndexGrab(0, 1, *hook);
        EXPECT_EQ(pollen.Count(), c.dots) << c.path;
        for (int i = 0; i < pollen.Count(); ++i) {
            const Vector p = pollen.Pollens()[static_cast<std::size_t>(i)].position;
            // A segment of zero length has no direction, and dividing by its length would give
            // values that are not numbers.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            // Dots may stray from their regular place by up to 2 units on either axis.
            EXPECT_LE(std::fabs(p.x - 44.0f * static_cast<float>(i)), 2.0f) << c.path << " " << i;
            EXPECT_LE(std::fabs(p.y), 2.0f);
            EXPECT_EQ(pollen.Pollens()[static_cast<std::size_t>(i)].parentIndex, 0);
        }
    }
}

TEST_F(PollenDrawerTest, IndicesOutsideThePathGiveNoDots) {
    SetPath("10,0");
    PollenDrawer pollen;
    // The path has just the points 0 and 1, so index 2 lies behind its end and -1 before its
    // start. Both calls fill the same drawer, so a dot from either one would show in the count.
    pollen.FillWithPolenFromPathIndexToPathIndexGrab(0, 2, *hook);
    pollen.FillWithPolenFromPathIndexToPathIndexGrab(-1, 1, *hook);
    EXPECT_EQ(pollen.Count(), 0);
    // This hook was never given a path, and the indices that suit the other hook must give nothing
    // here.
    auto still = MakeHook(GrabAxisRequest{});
    pollen.FillWithPolenFromPathIndexToPathIndexGrab(0, 1, *still);
    EXPECT_EQ(pollen.Count(), 0);
}

TEST_F(PollenDrawerTest, TwoHundredAndFirstDotLeavesTheOthersAsTheyWere) {
    PollenDrawer pollen;
    for (int i = 0; i < 200; ++i) {
        pollen.AddPollenAtparentIndex(Vector(static_cast<float>(i), 0.0f), i);
    }
    // Held by value: through a reference the loop below would compare the dots with themselves.
    const auto before = pollen.Pollens();
    pollen.AddPollenAtparentIndex(Vector(999.0f, 0.0f), 200);
    ASSERT_EQ(pollen.Count(), 201);
    for (int i = 0; i < 200; ++i) {
        // Each dot was placed at its own number, so a dot lost or shifted while the storage grows
        // would show up.
        EXPECT_EQ(pollen.Pollens()[static_cast<std::size_t>(i)].position.x,
                  before[static_cast<std::size_t>(i)].position.x);
        EXPECT_EQ(pollen.Pollens()[static_cast<std::size_t>(i)].scaleX, before[static_cast<std::size_t>(i)].scaleX);
    }
    EXPECT_EQ(pollen.Pollens()[200].position.x, 999.0f);
}

TEST_F(PollenDrawerTest, DotsPulseWithinTheirBoundsAndNeverPassScaleOne) {
    PollenDrawer pollen;
    for (int i = 0; i < 50; ++i) {
        pollen.AddPollenAtparentIndex(Vector(0.0f, 0.0f), 0);
    }
    for (int step = 0; step < 300; ++step) {
        pollen.Update(0.016f);
        for (const auto& dot : pollen.Pollens()) {
            // The range may hold more elements than there are dots. The index is worked out from
            // the element's address, and the loop stops at Count().
            if (&dot - pollen.Pollens().data() >= pollen.Count()) {
                break;
            }
            // The margin of 1e-6 only absorbs float rounding; the limits themselves are 1 for the
            // scale and 0.3 to 1 for the alpha.
            EXPECT_LE(std::max(dot.scaleX, dot.scaleY), 1.0f + 1e-6f);
            EXPECT_GE(dot.alpha, 0.3f - 1e-6f);
            EXPECT_LE(dot.alpha, 1.0f + 1e-6f);
        }
    }
}

TEST_F(PollenDrawerTest, AllDotsAreOneAdditiveTriangleList) {
    PollenDrawer pollen;
    for (int i = 0; i < 3; ++i) {
        pollen.AddPollenAtparentIndex(Vector(100.0f * static_cast<float>(i), 50.0f), 0);
    }
    pollen.Update(0.016f);
    RecordingRenderBackend backend;
    pollen.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].kind, DrawKind::ColoredTexturedList);
    // Three dots with four corners each, and two triangles of three indices per dot, which makes
    // 12 and 18.
    EXPECT_EQ(backend.draws[0].vertices.size(), 12u);
    EXPECT_EQ(backend.draws[0].indices.size(), 18u);
    EXPECT_EQ(backend.draws[0].blendSource, 770);
    EXPECT_EQ(backend.draws[0].blendDestination, 1);
    EXPECT_EQ(backend.draws[0].texture, textures.Get("obj_bee"));
    // A dot is 1.5 times the quad (32 units) at its scale, centred on its place.
    const auto& dot = pollen.Pollens()[0];
    // The width is 32 x 1.5 = 48 before scaling. At a scale of 0.5 the first corner would lie at 0
    // - 12. No Update runs between Draw and this line, so the scale read here is the one drawn.
    EXPECT_NEAR(backend.draws[0].vertices[0].x, 0.0f - 48.0f * dot.scaleX / 2.0f, 1e-3);

    // Without dots there must be no call at all, not an empty one.
    PollenDrawer empty;
    backend.ClearRecords();
    empty.Draw();
    EXPECT_TRUE(backend.draws.empty());
}

} // namespace
