/*
 * Checks what a ghost's bubble form draws when it is free, captured or held by a belt. Each test
 * starts from a bubble whose cloud timelines have been attached and stepped once, changes its
 * state, and compares the recorded draws. Capture removes the highlight and clouds, while being
 * held removes only the bubble's picture. The clouds take their transparency from the bubble.
 */
#include "core/game/objects/ghost_bubble.hpp"

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::GameMain::GhostBubble;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class GhostBubbleTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_bubble", 30);
        textures.Add("obj_ghost", 8);
        // Both atlases are registered before the bubble is created. The fixture declares the
        // bubble after the textures, so it is also destroyed before them.
        bubble = GhostBubble::Create(700.0f, 300.0f);
        ASSERT_NE(bubble, nullptr);
        bubble->AddSupportingCloudsTimelines();
        // One frame is run so that the cloud timelines have started before a test draws.
        bubble->Update(0.016f);
    }

    GameTextures textures;
    std::unique_ptr<GhostBubble> bubble;
};

TEST_F(GhostBubbleTest, FreeBubbleDrawsItsPictureHighlightAndFiveClouds) {
    EXPECT_EQ(bubble->Kind(), LevelObjectKind::GhostBubble);
    EXPECT_TRUE(bubble->childsInheritColor);
    EXPECT_TRUE(bubble->childsInheritTransform);
    ASSERT_NE(bubble->cloudRight, nullptr);
    EXPECT_EQ(bubble->cloudRight->drawQuad, 6);
    EXPECT_EQ(bubble->cloudLeft->drawQuad, 5);
    RecordingRenderBackend backend;
    bubble->Draw();
    // The order is back to front: the picture, the highlight as quad 0, then the five clouds. The
    // picture's quad is read from the bubble, so the test does not depend on which one was chosen.
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(bubble->drawQuad, 0, 6, 5, 5, 6, 2));
}

TEST_F(GhostBubbleTest, CapturedBubbleDrawsItsPictureWithoutClouds) {
    bubble->isCaptured = true;
    // A half-transparent tint makes the last check meaningful, since drawing in plain white would
    // leave the colour unchanged anyway.
    bubble->color = RGBAColor(1, 1, 1, 0.5f);
    RecordingRenderBackend backend;
    bubble->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(bubble->drawQuad));
    // The tint is put back although no child drew.
    EXPECT_EQ(backend.CurrentColor(), 0xFFFFFFFFu);
}

TEST_F(GhostBubbleTest, BubbleHeldByABeltLeavesOutOnlyItsPicture) {
    bubble->isHeldByStructure = true;
    // A belt's drawing flag does not hide a ghost bubble; touching the belt does.
    bubble->IsDrawnByTransporter = false;
    RecordingRenderBackend backend;
    bubble->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(0, 6, 5, 5, 6, 2));
}

TEST_F(GhostBubbleTest, CloudsFadeWithTheBubble) {
    bubble->color = RGBAColor(1, 1, 1, 0.25f);
    RecordingRenderBackend backend;
    bubble->Draw();
    ASSERT_EQ(backend.draws.size(), 7u);
    for (const auto& draw : backend.draws) {
        // The top byte is alpha. 0.25 * 255 is 63.75 and truncates to 63, and it must be the same
        // for the picture, the highlight and all five clouds.
        EXPECT_EQ(draw.currentColor >> 24, 63u);
    }
}

} // namespace
