/*
 * Checks the five clouds that AddSupportingCloudsTimelines attaches to a bubble as children: their
 * pictures, offsets and looping timelines. The picture has to be registered before that call,
 * because without it no cloud is added. Cloud positions are relative to the bubble, so moving the
 * bubble leaves them unchanged.
 */
#include "core/game/objects/candy_in_ghost_bubble_animation.hpp"

#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"
#include "core/game/game_test_support.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Visual::Image;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::Framework::Visual::Track;
using Vinesnap::GameMain::CandyInGhostBubbleAnimation;
using Vinesnap::Testing::GameTextures;

namespace {

class CandyInGhostBubbleAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        textures.Add("obj_ghost", 8);
        bubble.AddSupportingCloudsTimelines();
    }

    GameTextures textures;
    // Constructed before SetUp registers the picture and destroyed before textures, since members
    // are destroyed in reverse order.
    CandyInGhostBubbleAnimation bubble;
};

TEST_F(CandyInGhostBubbleAnimationTest, FiveCloudsBreatheAroundTheBubble) {
    ASSERT_EQ(bubble.ChildsCount(), 5);
    ASSERT_NE(bubble.cloudA, nullptr);
    // Placed at their offsets, the first keyframe's wobble of a unit already applied.
    EXPECT_EQ(bubble.cloudA->drawQuad, 6);
    EXPECT_EQ(bubble.cloudA->x, 85.0f + 1.0f);
    EXPECT_EQ(bubble.cloudA->y, 25.0f + 1.0f);
    EXPECT_EQ(bubble.cloudB->drawQuad, 5);
    EXPECT_EQ(bubble.cloudC->x, -90.0f + 1.0f);
    // This cloud's first keyframe goes the other way, to -76, while clouds A and C start one unit
    // to the right of their offsets.
    EXPECT_EQ(bubble.GetChild(3)->x, -75.0f - 1.0f);
    for (int id = 0; id < 5; ++id) {
        const auto* cloud = bubble.GetChild(id);
        ASSERT_NE(cloud, nullptr);
        const Timeline* breathing = cloud->GetTimeline(0);
        ASSERT_NE(breathing, nullptr);
        EXPECT_EQ(breathing->loopType, Timeline::LoopReplay);
        EXPECT_EQ(breathing->state, Timeline::StatePlaying);
        EXPECT_EQ(breathing->GetTrack(Track::TrackScale)->keyFramesCount, 5);
        EXPECT_EQ(breathing->GetTrack(Track::TrackPosition)->keyFramesCount, 5);
    }
    // Only the fifth cloud is turned: it holds 350 degrees.
    EXPECT_EQ(bubble.GetChild(3)->GetTimeline(0)->GetTrack(Track::TrackRotation), nullptr);
    EXPECT_NE(bubble.GetChild(4)->GetTimeline(0)->GetTrack(Track::TrackRotation), nullptr);
    EXPECT_EQ(bubble.GetChild(4)->rotation, 350.0f);
}

TEST_F(CandyInGhostBubbleAnimationTest, CloudsKeepTheirOffsetsWhenTheBubbleMoves) {
    bubble.x = 1000.0f;
    bubble.y = 400.0f;
    // Runs 3.2 s in small steps. The later checks accept any phase of the wobble, but an x that
    // included the bubble's position would be near 1085 and fail.
    for (int step = 0; step < 200; ++step) {
        bubble.Update(0.016f);
    }
    // The position track wobbles a unit about the cloud's own place, relative to the bubble.
    EXPECT_NEAR(bubble.cloudA->x, 85.0f, 1.0f);
    EXPECT_NEAR(bubble.cloudA->y, 25.0f, 1.0f);
    const float scale = bubble.cloudB->scaleX;
    // The slack of 0.0001 on both bounds allows for rounding during interpolation.
    EXPECT_GE(scale, 0.93f - 1e-4f);
    EXPECT_LE(scale, 1.0f + 1e-4f);
}

// No textures are registered here. The cloud pointer stays null, so code that uses it has to check
// it first.
TEST(CandyInGhostBubbleAnimationMissingTest, BubbleWithoutCloudPicturesHasNoClouds) {
    CandyInGhostBubbleAnimation bubble;
    bubble.AddSupportingCloudsTimelines();
    EXPECT_EQ(bubble.ChildsCount(), 0);
    EXPECT_EQ(bubble.cloudA, nullptr);
}

} // namespace
