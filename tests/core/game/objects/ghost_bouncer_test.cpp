/*
 * Checks a ghost's bouncer form: how bounces interact with its fades, where its clouds sit and
 * what it draws. Timeline 0 is the bounce, while the appear and vanish timelines are attached
 * after initialisation. A bounce cuts a running fade-in short but is refused during a fade-out.
 * The end clouds follow the bar's angle, and the two lower clouds keep fixed offsets.
 */
#include "core/game/objects/ghost_bouncer.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/ghost.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::Ghost;
using Vinesnap::GameMain::GhostBouncer;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class GhostBouncerTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_bouncer", 10);
        textures.Add("obj_ghost", 8);
    }

    // Builds the bar at (900, 500) with both morph timelines attached under the indices the tests
    // play. They are added after initialisation and before any PlayTimeline call.
    std::unique_ptr<GhostBouncer> Make(float angle) {
        auto bouncer = std::make_unique<GhostBouncer>();
        EXPECT_EQ(bouncer->InitWithPosXYWidthAndAngle(900.0f, 500.0f, 1, angle), bouncer.get());
        bouncer->AddTimelinewithID(Ghost::CreateMorphTimeline(true), GhostBouncer::AppearTimeline);
        bouncer->AddTimelinewithID(Ghost::CreateMorphTimeline(false), GhostBouncer::VanishTimeline);
        return bouncer;
    }

    GameTextures textures;
};

TEST_F(GhostBouncerTest, BounceDuringTheFadeInShowsTheBarOpaqueAtOnce) {
    const auto bouncer = Make(0.0f);
    bouncer->PlayTimeline(GhostBouncer::AppearTimeline);
    bouncer->Update(0.1f);
    // Confirms the fade is still running; otherwise the opaque alpha expected below would prove
    // nothing.
    ASSERT_LT(bouncer->color.a, 1.0f);

    bouncer->PlayTimeline(0);
    EXPECT_EQ(bouncer->color.a, 1.0f);
    EXPECT_EQ(bouncer->currentTimelineIndex, 0);
}

TEST_F(GhostBouncerTest, BounceAfterTheFadeInLeavesTheColourAlone) {
    const auto bouncer = Make(0.0f);
    bouncer->PlayTimeline(GhostBouncer::AppearTimeline);
    bouncer->Update(0.5f);
    // An alpha that neither the finished fade nor a reset to opaque would give, so any write to
    // the colour by the bounce would show.
    bouncer->color.a = 0.75f;
    bouncer->PlayTimeline(0);
    EXPECT_EQ(bouncer->color.a, 0.75f);
}

TEST_F(GhostBouncerTest, BounceDuringTheFadeOutIsIgnored) {
    const auto bouncer = Make(0.0f);
    bouncer->PlayTimeline(GhostBouncer::AppearTimeline);
    bouncer->PlayTimeline(GhostBouncer::VanishTimeline);
    bouncer->Update(0.05f);
    // The alpha partway through the fade-out is kept, because the refused bounce must leave it
    // exactly as it was as well as leaving the vanish timeline current.
    const float alpha = bouncer->color.a;
    ASSERT_LT(alpha, 1.0f);

    bouncer->PlayTimeline(0);
    EXPECT_EQ(bouncer->currentTimelineIndex, GhostBouncer::VanishTimeline);
    EXPECT_EQ(bouncer->color.a, alpha);
    EXPECT_EQ(bouncer->drawQuad, 0);
}

class GhostBouncerCloudTest : public GhostBouncerTest, public ::testing::WithParamInterface<float> {};

TEST_P(GhostBouncerCloudTest, EndCloudsSitAtTheBarsEndsWhileTheLowerCloudsKeepTheirPlaces) {
    const float angle = GetParam();
    const auto bouncer = Make(angle);
    ASSERT_NE(bouncer->endCloudA, nullptr);
    ASSERT_NE(bouncer->endCloudB, nullptr);
    // The end clouds are hidden from ordinary drawing yet still appear in the draw list below,
    // ahead of the bar, so the bouncer draws them itself.
    EXPECT_FALSE(bouncer->endCloudA->visible);
    EXPECT_FALSE(bouncer->endCloudB->visible);
    // Converts an angle to a point on a circle around the bar. At angle 0, cloud A at 170 degrees
    // is expected near (-93.4, 16.5) and cloud B at 10 degrees near (93.4, 16.5), one at each end.
    const auto expectNearOffset = [](const Vinesnap::Framework::Visual::BaseElement& cloud, float degrees) {
        const float radians = degrees * 3.14159265f / 180.0f;
        // Within the unit of wobble and the truncation to whole units.
        EXPECT_NEAR(cloud.x, 94.86833f * std::cos(radians), 2.0f) << degrees;
        EXPECT_NEAR(cloud.y, 94.86833f * std::sin(radians), 2.0f) << degrees;
    };
    expectNearOffset(*bouncer->endCloudA, angle + 170.0f);
    expectNearOffset(*bouncer->endCloudB, angle + 10.0f);
    ASSERT_EQ(bouncer->ChildsCount(), 4);
    // These offsets are the same for each tested angle. Children do not inherit the transform, so
    // turning the bar does not carry the lower clouds round with it.
    EXPECT_NEAR(bouncer->GetChild(2)->x, 60.0f, 1.0f);
    EXPECT_NEAR(bouncer->GetChild(2)->y, 55.0f, 1.0f);
    EXPECT_NEAR(bouncer->GetChild(3)->x, -50.0f, 1.0f);
    EXPECT_NEAR(bouncer->GetChild(3)->y, 55.0f, 1.0f);
    EXPECT_FALSE(bouncer->childsInheritTransform);

    // Drawn: end cloud B, end cloud A, the bar, its two lower clouds.
    RecordingRenderBackend backend;
    bouncer->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(4, 4, 0, 3, 2));
}

// A level bar, a quarter turn and an oblique angle. At 215, cloud A's angle is 385 degrees, which
// cosine and sine treat as 25.
INSTANTIATE_TEST_SUITE_P(GhostBouncer, GhostBouncerCloudTest, ::testing::Values(0.0f, 90.0f, 215.0f));

TEST_F(GhostBouncerTest, EndCloudsFadeWithTheBar) {
    const auto bouncer = Make(0.0f);
    bouncer->PlayTimeline(GhostBouncer::AppearTimeline);
    bouncer->Update(0.18f);
    RecordingRenderBackend backend;
    bouncer->Draw();
    // Compared only after Draw, and for exact equality, so the clouds must carry the bar's very
    // alpha and not a fade of their own.
    EXPECT_EQ(bouncer->endCloudA->color.a, bouncer->color.a);
    EXPECT_EQ(bouncer->endCloudB->color.a, bouncer->color.a);
}

TEST_F(GhostBouncerTest, IsAnsweredAsAGhostBouncerWithTheBarsLatch) {
    const auto bouncer = Make(0.0f);
    EXPECT_EQ(bouncer->Kind(), LevelObjectKind::GhostBouncer);
    EXPECT_FALSE(bouncer->Bouncing());
    // The bar's left edge must lie 97 units left of its centre, at x = 803.
    EXPECT_NEAR(bouncer->topLeft.x, 900.0f - 97.0f, 1e-3f);
}

// Uses no fixture, so only the ghost atlas is registered. Initialisation must still return the
// object, but with no children and null end clouds, which callers therefore have to check before
// use.
TEST(GhostBouncerMissingAtlasTest, FormWithoutTheBarsPictureStaysBare) {
    GameTextures textures;
    textures.Add("obj_ghost", 8);
    GhostBouncer bouncer;
    EXPECT_EQ(bouncer.InitWithPosXYWidthAndAngle(1.0f, 2.0f, 1, 0.0f), &bouncer);
    EXPECT_EQ(bouncer.ChildsCount(), 0);
    EXPECT_EQ(bouncer.endCloudA, nullptr);
}

} // namespace
