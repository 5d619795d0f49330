/*
 * Checks what a candy context reports about itself and whether, and at what distance, it collides
 * with others. A context owns the body given to it, and a split hands it two halves in addition.
 * Pictures are raw pointers to elements owned by the fixture, which outlive the contexts declared
 * inside the tests. Presence, attachments and capabilities together decide the answers, so the
 * tests change one of them and ask again.
 */
#include "core/game/objects/candy_context.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/candy_collision.hpp"
#include "core/game/level_test.hpp"

#include <memory>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::GameMain::CandyAttachmentSnapshot;
using Vinesnap::GameMain::CandyBody;
using Vinesnap::GameMain::CandyBodyRole;
using Vinesnap::GameMain::CandyCapabilities;
using Vinesnap::GameMain::CandyCollision;
using Vinesnap::GameMain::CandyContext;
using Vinesnap::GameMain::CandyPresence;
using Vinesnap::GameMain::CandyRemovalReason;
using Vinesnap::GameMain::SplitCandyState;

namespace {

// The body takes ownership of a fresh point, so no two bodies share one.
std::unique_ptr<CandyBody> MakeBody(CandyBodyRole role = CandyBodyRole::Whole) {
    return std::make_unique<CandyBody>(std::make_unique<ConstrainedPoint>(), role);
}

class CandyContextTest : public Vinesnap::Testing::LevelTest {
protected:
    BaseElement root;
    BaseElement main;
    BaseElement second;
};

TEST_F(CandyContextTest, DefaultCollisionRadiusFollowsThePhysicsModel) {
    EXPECT_FLOAT_EQ(CandyContext::DefaultCandyCollisionRadius(), 51.2f);
    ActivePhysicsConstants::SetMobilePhysics(true);
    // The same call now gives another value, so the radius has to be worked out on each call and
    // not cached across a change of model.
    EXPECT_FLOAT_EQ(CandyContext::DefaultCandyCollisionRadius(), 48.0f);
}

TEST_F(CandyContextTest, PairDistanceTakesTheLargerFixedContactDistance) {
    CandyContext candy(MakeBody());
    CandyContext axe(MakeBody());
    // The distance below counts only with this flag set; the radius override further down has a
    // flag of its own.
    axe.hasContactDistance = true;
    axe.contactDistance = 96.0f;
    CandyContext bomb(MakeBody());
    bomb.hasContactDistance = true;
    bomb.contactDistance = 108.0f;
    CandyContext big(MakeBody());
    big.hasCollisionRadius = true;
    big.collisionRadiusOverride = 80.0f;

    // Without a fixed distance the two radii are added: 51.2 + 51.2 = 102.4, and 51.2 + 80 = 131.2
    // when one side overrides its radius.
    EXPECT_FLOAT_EQ(CandyCollision::PairDistance(candy, candy), 2.0f * 51.2f);
    EXPECT_FLOAT_EQ(CandyCollision::PairDistance(candy, big), 51.2f + 80.0f);
    // An axe touching any candy uses its own contact distance, whatever the candy's radius.
    EXPECT_FLOAT_EQ(CandyCollision::PairDistance(big, axe), 96.0f);
    // Two fixed distances are not added; the larger of 96 and 108 wins.
    EXPECT_FLOAT_EQ(CandyCollision::PairDistance(axe, bomb), 108.0f);
}

TEST_F(CandyContextTest, OnlyPresentCollidingCandiesOutsideLanternsTakePart) {
    CandyContext candy(MakeBody());
    EXPECT_TRUE(CandyCollision::ShouldParticipate(&candy));
    EXPECT_FALSE(CandyCollision::ShouldParticipate(nullptr));
    candy.Lifecycle.Attachments.InLantern = true;
    EXPECT_FALSE(CandyCollision::ShouldParticipate(&candy));

    CandyContext axe(MakeBody());
    // This body is present and outside any lantern, so its capabilities alone keep it out.
    axe.Capabilities = CandyCapabilities::HazardBody();
    EXPECT_FALSE(CandyCollision::ShouldParticipate(&axe));

    CandyContext split(MakeBody());
    auto halves =
        std::make_unique<SplitCandyState>(MakeBody(CandyBodyRole::FirstHalf), MakeBody(CandyBodyRole::SecondHalf));
    // Once split, the context no longer takes part as a whole candy.
    ASSERT_TRUE(split.TryBeginSplit(halves));
    EXPECT_FALSE(CandyCollision::ShouldParticipate(&split));
}

TEST_F(CandyContextTest, SplittingHandsTheHalvesToTheCandy) {
    CandyContext candy(MakeBody());
    EXPECT_EQ(candy.WholeBody()->Owner, &candy);
    auto halves =
        std::make_unique<SplitCandyState>(MakeBody(CandyBodyRole::FirstHalf), MakeBody(CandyBodyRole::SecondHalf));
    // Kept because the split takes over the halves; the raw pointer is used afterwards, while the
    // candy that holds the state is still alive.
    SplitCandyState* state = halves.get();
    ASSERT_TRUE(candy.TryBeginSplit(halves));
    EXPECT_EQ(state->first.Body()->Owner, &candy);
    EXPECT_EQ(state->second.Body()->Owner, &candy);
    // Losing one half leaves the candy in the split state. The outcome flags the failed half,
    // while the removal reason, which belongs to the whole candy, stays empty.
    ASSERT_TRUE(state->second.TryRemove(CandyRemovalReason::Hazard));
    const auto outcome = candy.ToOutcomeView();
    EXPECT_EQ(outcome.Presence, CandyPresence::Split);
    EXPECT_TRUE(outcome.HasFailedSplitHalf);
    EXPECT_FALSE(outcome.RemovalReason.has_value());
}

TEST_F(CandyContextTest, HandCarriesEachPictureOnce) {
    CandyContext candy(MakeBody());
    CandyBody& body = *candy.WholeBody();
    body.Visual = &root;
    body.Main = &main;
    body.secondVisual = &second;
    EXPECT_EQ(candy.HandCatchVisuals(), (std::vector<BaseElement*>{&root, &main, &second}));
    EXPECT_FLOAT_EQ(candy.HandCatchScale(), 0.71f);
    // The root visual is left out, and only the other pictures remain.
    EXPECT_EQ(candy.TransformChildVisuals(), (std::vector<BaseElement*>{&main, &second}));

    // A light bulb is its own visual and main picture and has no second one.
    CandyContext bulb(MakeBody());
    bulb.Capabilities = CandyCapabilities::LightBulb();
    bulb.WholeBody()->Visual = &root;
    bulb.WholeBody()->Main = &root;
    // Visual and main are the same element and the second picture is null, so one entry is left.
    // The child list below is empty for the same reason: its only candidate is the root itself.
    EXPECT_EQ(bulb.HandCatchVisuals(), (std::vector<BaseElement*>{&root}));
    EXPECT_FLOAT_EQ(bulb.HandCatchScale(), 0.9f);
    EXPECT_TRUE(bulb.TransformChildVisuals().empty());
}

TEST_F(CandyContextTest, InteractionRotationIsThatOfTheMainPictureForRopeTurnedBodies) {
    CandyContext candy(MakeBody());
    candy.WholeBody()->Visual = &root;
    root.rotation = 10.0f;
    // With no main picture set, the rotation falls back to the visual's.
    EXPECT_EQ(candy.InteractionRotation(), 10.0f);
    candy.WholeBody()->Main = &main;
    main.rotation = 25.0f;
    EXPECT_EQ(candy.InteractionRotation(), 25.0f);
    candy.Capabilities = CandyCapabilities::LightBulb();
    // The pictures still hold 10 and 25 degrees; the changed capabilities alone turn the answer
    // into 0.
    EXPECT_EQ(candy.InteractionRotation(), 0.0f);
}

TEST_F(CandyContextTest, RemovedCandyReportsItsReason) {
    CandyContext candy(MakeBody());
    CandyAttachmentSnapshot snapshot;
    ASSERT_TRUE(candy.Lifecycle.TryRemove(CandyRemovalReason::Eaten, snapshot));
    const auto outcome = candy.ToOutcomeView();
    EXPECT_EQ(outcome.RemovalReason, CandyRemovalReason::Eaten);
    // Edibility describes the kind of candy, not its state, so it stays true after removal.
    EXPECT_TRUE(outcome.CanBeEaten);
    EXPECT_FALSE(candy.IsAntAttachable());
}

} // namespace
