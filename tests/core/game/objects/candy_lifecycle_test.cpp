/*
 * Drives one candy through removal, transport, splitting and the gravity query, and checks that a
 * change of state is refused unless the candy is in the right one. The candy starts present; from
 * there it may be removed for good, hidden for a trip that only the same session can end, or split
 * into two halves that later merge. Attachments to a rocket, a hand or a lantern run alongside:
 * they decide whether transport may begin and whether gravity acts. Attempts report success as a
 * bool, and removal and hiding copy what they detached into the snapshot passed in.
 */
#include "core/game/objects/candy_lifecycle.hpp"

#include "core/game/level_test.hpp"

#include <memory>

using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::CandyAttachmentSnapshot;
using Vinesnap::GameMain::CandyBody;
using Vinesnap::GameMain::CandyBodyRole;
using Vinesnap::GameMain::CandyLifecycle;
using Vinesnap::GameMain::CandyPresence;
using Vinesnap::GameMain::CandyRemovalReason;
using Vinesnap::GameMain::CandyTransportSession;
using Vinesnap::GameMain::MechanicalHand;
using Vinesnap::GameMain::Rocket;
using Vinesnap::GameMain::SplitCandyState;

namespace {

std::unique_ptr<CandyBody> MakeBody(CandyBodyRole role = CandyBodyRole::Whole) {
    return std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>(), role);
}

std::unique_ptr<SplitCandyState> MakeSplit() {
    return std::make_unique<SplitCandyState>(MakeBody(CandyBodyRole::FirstHalf), MakeBody(CandyBodyRole::SecondHalf));
}

// Stand-ins for objects the candy only points at.
Rocket* FakeRocket() {
    // Only the address is compared here. Nothing may be read through this pointer, so a test that
    // makes the candy call into its rocket needs a real one.
    return reinterpret_cast<Rocket*>(0x1000);
}
MechanicalHand* FakeHand() {
    return reinterpret_cast<MechanicalHand*>(0x2000);
}

class CandyLifecycleTest : public Vinesnap::Testing::LevelTest {
protected:
    // Declared before the lifecycle, which is built from a raw pointer to it: members are created
    // in this order and destroyed in reverse, so the body outlives its user.
    std::unique_ptr<CandyBody> body = MakeBody();
    CandyLifecycle lifecycle{body.get()};
    CandyAttachmentSnapshot snapshot;
};

TEST_F(CandyLifecycleTest, RemovalIsFinalAndDetachesEverything) {
    lifecycle.Attachments.BindRocket(FakeRocket());
    lifecycle.Attachments.Hand = FakeHand();
    ASSERT_TRUE(lifecycle.TryRemove(CandyRemovalReason::OffScreen, snapshot));
    // The snapshot keeps what was attached, so a caller still knows the rocket and the hand after
    // the candy has dropped them.
    EXPECT_EQ(snapshot.Rocket, FakeRocket());
    EXPECT_EQ(snapshot.Hand, FakeHand());
    EXPECT_EQ(lifecycle.Attachments.Rocket, nullptr);
    EXPECT_EQ(lifecycle.Attachments.Hand, nullptr);
    EXPECT_EQ(lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(lifecycle.RemovalReason(), CandyRemovalReason::OffScreen);
    EXPECT_TRUE(lifecycle.ActiveBodies().empty());

    // A second removal fails and must not overwrite the first reason.
    EXPECT_FALSE(lifecycle.TryRemove(CandyRemovalReason::Eaten, snapshot));
    EXPECT_EQ(lifecycle.RemovalReason(), CandyRemovalReason::OffScreen);
    const auto session = CandyTransportSession::ForTube(nullptr, nullptr);
    EXPECT_FALSE(lifecycle.TryHide(session, snapshot));
}

TEST_F(CandyLifecycleTest, HiddenCandyHasNoActiveBodyUntilItsOwnTripEnds) {
    lifecycle.Attachments.BindRocket(FakeRocket());
    lifecycle.Attachments.Hand = FakeHand();
    const auto trip = CandyTransportSession::ForSock(nullptr, nullptr, 300.0f);
    ASSERT_TRUE(lifecycle.TryHide(trip, snapshot));
    // The hand lets go; the rocket travels along.
    EXPECT_EQ(snapshot.Hand, FakeHand());
    EXPECT_EQ(snapshot.Rocket, nullptr);
    EXPECT_EQ(lifecycle.Attachments.Rocket, FakeRocket());
    EXPECT_TRUE(lifecycle.ActiveBodies().empty());
    EXPECT_TRUE(lifecycle.IsGravitySuppressed());
    EXPECT_FALSE(lifecycle.TryRemove(CandyRemovalReason::Hazard, snapshot));

    // Built from the same arguments as the first trip yet not equal to it, so the end of another
    // trip cannot bring this candy back.
    const auto otherTrip = CandyTransportSession::ForSock(nullptr, nullptr, 300.0f);
    EXPECT_FALSE(lifecycle.TryCompleteTransport(otherTrip));
    EXPECT_EQ(lifecycle.Presence(), CandyPresence::Hidden);
    EXPECT_TRUE(lifecycle.TryCompleteTransport(trip));
    EXPECT_EQ(lifecycle.Presence(), CandyPresence::Present);
    EXPECT_FALSE(lifecycle.Transport().has_value());
    EXPECT_FALSE(lifecycle.TryCompleteTransport(trip));
}

TEST_F(CandyLifecycleTest, CandyInALanternCannotEnterTransport) {
    lifecycle.Attachments.CaptureInLantern();
    EXPECT_FALSE(lifecycle.CanEnterTransport());
    EXPECT_FALSE(lifecycle.TryHide(CandyTransportSession::ForTube(nullptr, nullptr), snapshot));
    EXPECT_EQ(lifecycle.Presence(), CandyPresence::Present);
}

TEST_F(CandyLifecycleTest, SplitCandyIsMadeOfItsSurvivingHalvesUntilTheyMerge) {
    auto split = MakeSplit();
    // Kept because a successful split moves the object out of the unique_ptr and leaves that null.
    SplitCandyState* state = split.get();
    ASSERT_TRUE(lifecycle.TryBeginSplit(split));
    EXPECT_EQ(split, nullptr);
    ASSERT_EQ(lifecycle.ActiveBodies().size(), 2u);
    EXPECT_EQ(lifecycle.ActiveBodies()[0], state->first.Body());
    EXPECT_FALSE(lifecycle.TryRemove(CandyRemovalReason::Hazard, snapshot));
    // The merge has to be begun on the split state first; until then completing it is refused.
    EXPECT_FALSE(lifecycle.TryCompleteMerge());

    ASSERT_TRUE(state->TryBeginMerge(100.0f));
    ASSERT_TRUE(lifecycle.TryCompleteMerge());
    EXPECT_EQ(lifecycle.Presence(), CandyPresence::Present);
    EXPECT_EQ(lifecycle.Split(), nullptr);
    ASSERT_EQ(lifecycle.ActiveBodies().size(), 1u);
    EXPECT_EQ(lifecycle.ActiveBodies()[0], body.get());
    // The merged halves stay alive with the candy: whatever still looks at them stays valid.
    EXPECT_EQ(state->first.Body()->Role, CandyBodyRole::FirstHalf);
}

TEST_F(CandyLifecycleTest, LosingAHalfLeavesTheCandySplitAndFailed) {
    auto split = MakeSplit();
    SplitCandyState* state = split.get();
    ASSERT_TRUE(lifecycle.TryBeginSplit(split));
    ASSERT_TRUE(state->TryBeginMerge(50.0f));
    // Losing a half resets a merge already begun: mergeState falls back to 0 and the merge can no
    // longer complete.
    ASSERT_TRUE(state->second.TryRemove(CandyRemovalReason::OffScreen));
    EXPECT_TRUE(lifecycle.HasFailedSplitHalf());
    EXPECT_EQ(state->mergeState, 0);
    EXPECT_FALSE(lifecycle.TryCompleteMerge());
    ASSERT_EQ(lifecycle.ActiveBodies().size(), 1u);
    EXPECT_EQ(lifecycle.ActiveBodies()[0], state->first.Body());
}

TEST_F(CandyLifecycleTest, SplitIsRefusedUnlessPresent) {
    lifecycle.TryRemove(CandyRemovalReason::Spider, snapshot);
    auto split = MakeSplit();
    EXPECT_FALSE(lifecycle.TryBeginSplit(split));
    // A refused split state stays with the caller.
    EXPECT_NE(split, nullptr);
    // A null split state is refused even though this second lifecycle is still present.
    std::unique_ptr<SplitCandyState> none;
    CandyLifecycle fresh(body.get());
    EXPECT_FALSE(fresh.TryBeginSplit(none));
}

TEST_F(CandyLifecycleTest, GravityIsSuppressedByLanternRocketAndAntsButNotByAHand) {
    EXPECT_FALSE(lifecycle.IsGravitySuppressed());
    lifecycle.Attachments.Hand = FakeHand();
    EXPECT_FALSE(lifecycle.IsGravitySuppressed());
    lifecycle.Attachments.BindRocket(FakeRocket());
    EXPECT_TRUE(lifecycle.IsGravitySuppressed());
    // A release must name the rocket that is bound; another address changes nothing.
    EXPECT_FALSE(lifecycle.Attachments.TryReleaseRocket(reinterpret_cast<Rocket*>(0x3000)));
    EXPECT_TRUE(lifecycle.Attachments.TryReleaseRocket(FakeRocket()));
    EXPECT_FALSE(lifecycle.IsGravitySuppressed());
    // The rocket is already gone here, so the lantern suppresses gravity by itself. Capture also
    // takes the candy out of the hand.
    lifecycle.Attachments.CaptureInLantern();
    EXPECT_TRUE(lifecycle.IsGravitySuppressed());
    EXPECT_EQ(lifecycle.Attachments.Hand, nullptr);
}

} // namespace
