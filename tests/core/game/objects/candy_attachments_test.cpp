/*
 * Checks the record of what holds a candy: an ant segment that carries it, the wait before that
 * segment may take it again, and a lantern. Beginning a carry stores the segment, position and
 * cooldown; the cooldown runs down only after the segment pointer has been cleared. Detaching
 * returns what was held and resets the record.
 */
#include "core/game/objects/candy_attachments.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::GameMain::AntsPathSegment;
using Vinesnap::GameMain::CandyAttachments;

namespace {

// Gives distinct addresses, 0x100 for 1 and 0x200 for 2, that are compared but must not be
// dereferenced. Passing 0 would amount to the null segment that BeginAntCarry refuses.
AntsPathSegment* FakeSegment(std::uintptr_t n) {
    return reinterpret_cast<AntsPathSegment*>(n * 0x100);
}

TEST(CandyAttachmentsTest, AntsCarryTheCandyAlongTheirSegment) {
    CandyAttachments attachments;
    EXPECT_FALSE(attachments.BeginAntCarry(nullptr, Vector(), 0.3f, 0.01f));
    ASSERT_TRUE(attachments.BeginAntCarry(FakeSegment(1), Vector(10.0f, 20.0f), 0.3f, 0.01f));
    EXPECT_TRUE(attachments.SuppressGravity());
    // Moves by velocity times time: 10 + 0.5 * 100 = 60 and 20 - 0.5 * 40 = 0. The carry time
    // starts at the 0.01 passed in.
    attachments.AdvanceAntCarry(0.5f, Vector(100.0f, -40.0f));
    EXPECT_FLOAT_EQ(attachments.antCarryPos.x, 60.0f);
    EXPECT_FLOAT_EQ(attachments.antCarryPos.y, 0.0f);
    EXPECT_FLOAT_EQ(attachments.antCarryTime, 0.51f);
    // The cooldown runs only once nothing carries the candy.
    EXPECT_FALSE(attachments.AdvanceAntCooldown(1.0f));
    EXPECT_FLOAT_EQ(attachments.antCooldown, 0.3f);
}

TEST(CandyAttachmentsTest, SegmentMayPickTheCandyUpAgainAfterItsCooldown) {
    CandyAttachments attachments;
    attachments.BeginAntCarry(FakeSegment(1), Vector(), 0.3f, 0.01f);
    attachments.antSegment = nullptr; // the ants let go
    int steps = 0;
    // The limit of 100 ends the loop if the cooldown never runs out.
    while (!attachments.AdvanceAntCooldown(0.016f) && steps < 100) {
        EXPECT_EQ(attachments.lastAntSegment, FakeSegment(1));
        ++steps;
    }
    EXPECT_EQ(steps, 18); // 0.3 s / 0.016 s, the 19th step reaches 0
    EXPECT_EQ(attachments.lastAntSegment, nullptr);
    // The end of a cooldown is reported once; later calls return false.
    EXPECT_FALSE(attachments.AdvanceAntCooldown(0.016f));
}

TEST(CandyAttachmentsTest, DetachingTellsWhatWasAttached) {
    CandyAttachments attachments;
    attachments.BeginAntCarry(FakeSegment(2), Vector(5.0f, 5.0f), 0.3f, 0.01f);
    attachments.InLantern = true;
    const auto all = attachments.DetachAll();
    EXPECT_EQ(all.AntSegment, FakeSegment(2));
    EXPECT_TRUE(all.InLantern);
    EXPECT_FALSE(attachments.InLantern);
    EXPECT_EQ(attachments.antSegment, nullptr);
    EXPECT_EQ(attachments.lastAntSegment, nullptr);
    EXPECT_EQ(attachments.antCarryPos.x, 0.0f);
    EXPECT_FALSE(attachments.BindRocket(nullptr));
}

} // namespace
