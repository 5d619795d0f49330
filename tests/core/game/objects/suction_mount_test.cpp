/*
 * Kicks a suction-mounted hook loose, sticks it back on and checks how hook, rope head and
 * pictures follow. The mount holds the state, and its calls take the hook so that they can change
 * the rope and the hook's position, while UpdateKickState comes before the pictures are checked.
 */
#include "core/game/objects/suction_mount.hpp"

#include "core/game/hook_fixture.hpp"
#include "support/recording_render_backend.hpp"

using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::SuctionMount;

namespace {

// The hook owns the mount, so the plain pointer is valid only as long as the hook. A null mount
// ends SetUp with a fatal failure, and the test body is then not run.
class SuctionMountTest : public Vinesnap::Testing::HookTest {
protected:
    void SetUp() override {
        HookTest::SetUp();
        GrabAxisRequest request;
        request.isKickable = true;
        hook = MakeHook(request);
        hook->CreateAxisVisuals();
        GiveRope(*hook, 300.0f);
        mount = hook->Mount();
        ASSERT_NE(mount, nullptr);
    }

    std::unique_ptr<Vinesnap::GameMain::Grab> hook;
    SuctionMount* mount = nullptr;
};

TEST_F(SuctionMountTest, KickFreesTheRopeHeadAndRemountPinsItWhereItIs) {
    EXPECT_EQ(hook->backImage->drawQuad, 3);
    mount->Kick(*hook);
    hook->UpdateKickState();
    EXPECT_FALSE(mount->IsMounted);
    EXPECT_FALSE(hook->Rope()->head->IsPinned());
    EXPECT_FLOAT_EQ(hook->Rope()->head->Weight(), 0.1f);
    EXPECT_EQ(hook->backImage->drawQuad, 1);
    EXPECT_EQ(hook->frontImage->drawQuad, 2);

    // The head is moved while loose, so the checks can tell its present place from the hook's old
    // one.
    hook->Rope()->head->pos = Vinesnap::Framework::Core::Vector(650.0f, 320.0f);
    mount->Remount(*hook);
    hook->UpdateKickState();
    EXPECT_TRUE(mount->FollowsPlatform());
    EXPECT_EQ(hook->Rope()->head->pin.x, 650.0f);
    EXPECT_FLOAT_EQ(hook->Rope()->head->Weight(), Bungee::LinkWeight);
    EXPECT_EQ(hook->x, 650.0f);
    EXPECT_EQ(hook->y, 320.0f);
}

TEST_F(SuctionMountTest, SticksOnlyOnceMoreThanAFiftiethOfASecondHasPassed) {
    // A timer that has not been started ignores any amount of time. Setting it to 0 starts it, and
    // sticking puts it back to -1.
    EXPECT_FALSE(mount->TickSticking(1.0f));
    mount->stickTimer = 0.0f;
    EXPECT_FALSE(mount->TickSticking(0.05f));
    EXPECT_TRUE(mount->TickSticking(0.0001f));
    EXPECT_EQ(mount->stickTimer, -1.0f);
    mount->stickTimer = 0.0f;
    int steps = 1;
    while (!mount->TickSticking(0.016f)) {
        ++steps;
    }
    // Three steps make 0.048 s, which is not past the limit of 0.05, and the fourth makes 0.064.
    EXPECT_EQ(steps, 4);
}

TEST_F(SuctionMountTest, EleventhKickLeavesNoStain) {
    float alpha = -1.0f;
    for (int kick = 1; kick <= 10; ++kick) {
        ASSERT_TRUE(mount->TakeStain(alpha));
        // The stain fades by a tenth with each kick: 1.0 for the first, 0.1 for the tenth.
        EXPECT_FLOAT_EQ(alpha, static_cast<float>(11 - kick) / 10.0f);
    }
    EXPECT_FALSE(mount->TakeStain(alpha));
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(SuctionMountTest, HookFollowsTheLooseRopeHead) {
    mount->Kick(*hook);
    hook->Rope()->head->pos = Vinesnap::Framework::Core::Vector(600.0f, 300.0f);
    mount->SyncBackPosition(*hook);
    // The back position goes 80 % of the way, from 500 to 580, and the front position then goes
    // all the way to the head.
    EXPECT_FLOAT_EQ(hook->x, 0.8f * 600.0f + (1.0f - 0.8f) * 500.0f);
    mount->SyncFrontPosition(*hook);
    EXPECT_EQ(hook->x, 600.0f);
    EXPECT_EQ(hook->y, 300.0f);
}

TEST_F(SuctionMountTest, BackPictureIsDrawnWhereTheLooseHookHasMoved) {
    mount->Kick(*hook);
    hook->UpdateKickState();
    hook->Rope()->head->pos = Vinesnap::Framework::Core::Vector(600.0f, 300.0f);
    Vinesnap::Testing::RecordingRenderBackend backend;
    hook->DrawBack();
    // The hook moved 80 % of the way to the rope's head before its back picture was placed.
    const float half = static_cast<float>(hook->backImage->width) / 2.0f;
    EXPECT_FLOAT_EQ(hook->x, 580.0f);
    // drawX is the picture's left edge, so half the width is added to compare centres.
    EXPECT_FLOAT_EQ(hook->backImage->drawX + half, 580.0f);
}

} // namespace
