/*
 * Checks the slot that owns at most one rope: attaching moves the rope in, the reported state
 * follows the rope's cut and fade fields, and releasing empties the slot again. The fixture ties
 * each rope to a shared candy, whose constraint list shows whether the rope still holds it.
 */
#include "core/game/objects/rope_attachment.hpp"

#include "core/game/level_test.hpp"

#include <memory>

using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::RopeAttachment;
using Vinesnap::GameMain::RopeAttachmentState;

namespace {

class RopeAttachmentTest : public Vinesnap::Testing::LevelTest {
protected:
    std::unique_ptr<Bungee> MakeRope() {
        auto rope = std::make_unique<Bungee>();
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, 0.0f, 0.0f, &candy, 0.0f, 300.0f, 200.0f);
        return rope;
    }

    ConstrainedPoint candy;
};

TEST_F(RopeAttachmentTest, StateFollowsTheRopesCut) {
    RopeAttachment slot;
    EXPECT_EQ(slot.State(), RopeAttachmentState::None);
    auto rope = MakeRope();
    ASSERT_TRUE(slot.TryAttach(rope));
    EXPECT_EQ(slot.State(), RopeAttachmentState::Intact);
    slot.Rope()->cutLink = 1;
    slot.Rope()->fadeLeft = 2.0f;
    EXPECT_EQ(slot.State(), RopeAttachmentState::CutFading);
    slot.Rope()->fadeLeft = 0.0f;
    EXPECT_EQ(slot.State(), RopeAttachmentState::CutGone);
}

TEST_F(RopeAttachmentTest, SlotKeepsItsFirstRope) {
    RopeAttachment slot;
    auto first = MakeRope();
    Bungee* kept = first.get();
    ASSERT_TRUE(slot.TryAttach(first));
    auto second = MakeRope();
    // A refused rope must stay with the caller: TryAttach takes the pointer by reference and
    // leaves it untouched when the slot is full.
    EXPECT_FALSE(slot.TryAttach(second));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(slot.Rope(), kept);
    std::unique_ptr<Bungee> none;
    EXPECT_FALSE(slot.TryAttach(none));
}

TEST_F(RopeAttachmentTest, ReleaseDisposesTheRopeAndFreesTheCandy) {
    RopeAttachment slot;
    auto rope = MakeRope();
    slot.TryAttach(rope);
    ASSERT_EQ(candy.Constraints().size(), 1u);
    slot.Release();
    EXPECT_EQ(slot.State(), RopeAttachmentState::None);
    EXPECT_TRUE(candy.Constraints().empty());
    // The slot is already empty here, so this checks that a repeated release does no harm.
    slot.Release();
}

} // namespace
