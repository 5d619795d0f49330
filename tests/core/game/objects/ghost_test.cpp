/*
 * Exercises the ghost, which a tap turns from one form into the next: bubble, hook or bouncer. A
 * change makes the new form through the host, fades it in, and moves the old form to the ghost's
 * retiring list to fade out. Updates run these fades and hand the finished form back to the host.
 * FakeGhostHost keeps the bubbles, hooks, bouncers and ropes in plain lists, so the tests can
 * watch both sides of each change. Pointers to a form taken from those lists are good only until
 * the host drops it.
 */
#include "core/game/objects/ghost.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/fake_ghost_host.hpp"
#include "core/game/objects/ghost_bouncer.hpp"
#include "core/game/objects/ghost_bubble.hpp"
#include "core/game/objects/ghost_grab.hpp"
#include "core/game/objects/ghost_morphing_particles.hpp"
#include "core/game/objects/parked_ghost_bubble.hpp"
#include "core/game/objects/rope.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::ArgumentError;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::Bouncer;
using Vinesnap::GameMain::Bubble;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::CandyBody;
using Vinesnap::GameMain::Ghost;
using Vinesnap::GameMain::GhostBouncer;
using Vinesnap::GameMain::GhostBubble;
using Vinesnap::GameMain::GhostForm;
using Vinesnap::GameMain::GhostGrab;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::GameMain::ParkedGhostBubble;
using Vinesnap::Testing::FakeGhostHost;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordingObjectServices;

namespace {

const Vector GhostAt(700.0f, 400.0f);
constexpr GhostForm AllForms = GhostForm::Bubble | GhostForm::Grab | GhostForm::Bouncer;

class GhostTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_ghost", 8);
        textures.Add("obj_bubble", 30);
        textures.Add("obj_hook", 15);
        textures.Add("obj_bouncer", 10);
        MathHelper::SeedSharedRandom(9);
        // Straight below the ghost by 500 units, so that a rope has a real distance to span.
        // prevPos follows pos so that this placement does not count as movement.
        candy.pos = Vector(700.0f, 900.0f);
        candy.prevPos = candy.pos;
        host.anchor = &candy;
    }

    // The default grabRadius of -1 gives the hook form a rope tied to the candy at once. A radius
    // such as 150 gives it a reach to catch with instead, and no rope.
    std::unique_ptr<Ghost> Make(GhostForm forms, float grabRadius = -1.0f, float bouncerAngle = 30.0f) {
        auto ghost = std::make_unique<Ghost>();
        ghost->InitWithPositionPossibleFormsGrabRadiusBouncerAngleBubblesBungeesBouncers(GhostAt, forms, grabRadius,
                                                                                         bouncerAngle, host);
        return ghost;
    }

    bool Tap(Ghost& ghost) { return ghost.OnTouchDownXY(GhostAt.x, GhostAt.y); }

    // World steps of the scene: its forms, then the ghost.
    void Steps(Ghost& ghost, int count) {
        // Each step is 0.016 seconds, so ten steps make 0.16. The step counts in the tests are
        // chosen against the lengths of the fades, and changing either can break them.
        for (int step = 0; step < count; ++step) {
            host.Step(0.016f);
            ghost.Update(0.016f);
        }
    }

    GameTextures textures;
    RecordingObjectServices services;
    // Outlives the host, whose ropes hold it.
    ConstrainedPoint candy;
    FakeGhostHost host;
};

// One tap: with the forms in allowed and the ghost in current, the tap must lead to next.
struct CycleCase {
    GhostForm allowed;
    GhostForm current;
    GhostForm next;
};

class GhostCycleTest : public GhostTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(GhostCycleTest, TapTakesTheNextAllowedFormRoundTheCycle) {
    const CycleCase& c = GetParam();
    const auto ghost = Make(c.allowed);
    // Puts the ghost straight into the starting form, so a case does not depend on earlier taps
    // having worked.
    ghost->ResetToForm(c.current);
    ASSERT_EQ(ghost->currentForm, c.current);
    EXPECT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->currentForm, c.next);
}

// The order is Bubble, Grab, Bouncer and then Bubble again, leaving out forms that are not
// allowed. With Grab and Bouncer allowed, Bouncer skips Bubble and leads to Grab. Idle is a
// starting point only; a tap in these cases does not lead back to it, and a single allowed form
// leads to itself.
INSTANTIATE_TEST_SUITE_P(
    Ghost, GhostCycleTest,
    ::testing::Values(CycleCase{AllForms, GhostForm::Idle, GhostForm::Bubble},
                      CycleCase{AllForms, GhostForm::Bubble, GhostForm::Grab},
                      CycleCase{AllForms, GhostForm::Grab, GhostForm::Bouncer},
                      CycleCase{AllForms, GhostForm::Bouncer, GhostForm::Bubble},
                      CycleCase{GhostForm::Grab | GhostForm::Bouncer, GhostForm::Idle, GhostForm::Grab},
                      CycleCase{GhostForm::Grab | GhostForm::Bouncer, GhostForm::Bouncer, GhostForm::Grab},
                      CycleCase{GhostForm::Bubble | GhostForm::Bouncer, GhostForm::Bubble, GhostForm::Bouncer},
                      CycleCase{GhostForm::Bubble | GhostForm::Grab, GhostForm::Grab, GhostForm::Bubble},
                      CycleCase{GhostForm::Bouncer, GhostForm::Idle, GhostForm::Bouncer},
                      CycleCase{GhostForm::Bouncer, GhostForm::Bouncer, GhostForm::Bouncer},
                      CycleCase{GhostForm::Bubble, GhostForm::Bubble, GhostForm::Bubble}));

TEST_F(GhostTest, TapAtEightyUnitsIsRefusedAndJustInsideIsTaken) {
    const auto ghost = Make(AllForms);
    EXPECT_FALSE(ghost->OnTouchDownXY(GhostAt.x + 80.0f, GhostAt.y));
    EXPECT_FALSE(ghost->OnTouchDownXY(GhostAt.x, GhostAt.y - 80.0f));
    // A refused tap must leave no trace, neither a change of form nor a sound.
    EXPECT_EQ(ghost->currentForm, GhostForm::Idle);
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_TRUE(ghost->OnTouchDownXY(GhostAt.x + 79.9f, GhostAt.y));
    EXPECT_EQ(ghost->currentForm, GhostForm::Bubble);
}

TEST_F(GhostTest, SingleFormIsTakenOnceAndFurtherTapsChangeNothing) {
    const auto ghost = Make(GhostForm::Bouncer);
    EXPECT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->currentForm, GhostForm::Bouncer);
    // The tap is still reported as taken, but the next form is the one the ghost already has.
    // Nothing is rebuilt: there is no second bouncer, no retiring entry and no second puff sound.
    EXPECT_TRUE(Tap(*ghost));
    EXPECT_TRUE(Tap(*ghost));
    EXPECT_EQ(host.bouncers.size(), 1u);
    EXPECT_TRUE(ghost->retiring.empty());
    EXPECT_THAT(services.sounds, ElementsAre("ghost_puff"));
}

TEST_F(GhostTest, GhostWithoutFormsTakesTapsButNeverChanges) {
    const auto ghost = Make(GhostForm::None);
    // None is stored as Idle, so the cycle has no other form to move to. The tap is taken all the
    // same.
    EXPECT_EQ(ghost->possibleForms, GhostForm::Idle);
    EXPECT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->currentForm, GhostForm::Idle);
    EXPECT_EQ(ghost->apparition, nullptr);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(GhostTest, BubbleHeldByACandyLetsTapsFallThrough) {
    const auto ghost = Make(AllForms);
    ASSERT_TRUE(Tap(*ghost));
    ASSERT_EQ(host.bubbles.size(), 1u);
    // The ghost learns through the host's claimed list that a candy holds its bubble. While the
    // claim stands, the tap answers false and the form stays, so the bubble is not pulled away
    // from the candy.
    host.claimed.push_back(host.bubbles[0].get());
    EXPECT_TRUE(ghost->IsBubbleCaptured());
    EXPECT_FALSE(Tap(*ghost));
    EXPECT_EQ(ghost->currentForm, GhostForm::Bubble);

    // With the claim gone, the cycle goes on from where it stood, from Bubble to Grab.
    host.claimed.clear();
    EXPECT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->currentForm, GhostForm::Grab);
}

TEST_F(GhostTest, BubbleFormIsAGhostBubbleAtTheGhostFadingInWithItsClouds) {
    const auto ghost = Make(AllForms);
    ASSERT_TRUE(Tap(*ghost));
    ASSERT_EQ(host.bubbles.size(), 1u);
    Bubble& bubble = *host.bubbles[0];
    EXPECT_EQ(bubble.Kind(), LevelObjectKind::GhostBubble);
    EXPECT_EQ(ghost->apparition, &bubble);
    EXPECT_TRUE(ghost->OwnsBubble(bubble));
    EXPECT_EQ(bubble.x, GhostAt.x);
    EXPECT_EQ(bubble.y, GhostAt.y);
    EXPECT_FALSE(bubble.isCaptured);
    EXPECT_EQ(bubble.ChildsCount(), 6);
    EXPECT_EQ(bubble.currentTimelineIndex, Ghost::AppearTimeline);
    // The bubble has to start out transparent at once, before any update has run, or it would show
    // at full strength before its fade.
    EXPECT_EQ(bubble.color.a, 0.0f);
    // The ghost itself fades out.
    EXPECT_EQ(ghost->body->currentTimelineIndex, Ghost::VanishTimeline);
    EXPECT_TRUE(ghost->isMorphing);
    EXPECT_EQ(ghost->morphFrom, GhostForm::Idle);
    EXPECT_EQ(ghost->morphTo, GhostForm::Bubble);

    // 23 steps are 0.368 seconds, enough for the fade to end. The morph record is then cleared to
    // None and not to Idle, because Idle is a real form that a change can start from.
    Steps(*ghost, 23);
    EXPECT_EQ(bubble.color.a, 1.0f);
    EXPECT_FALSE(ghost->isMorphing);
    EXPECT_EQ(ghost->morphFrom, GhostForm::None);
}

TEST_F(GhostTest, ChangeOfFormPuffsSevenCloudsWithItsSound) {
    const auto ghost = Make(AllForms);
    ASSERT_NE(ghost->morphParticles, nullptr);
    EXPECT_EQ(ghost->morphParticles->particleCount, 0);
    ASSERT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->morphParticles->particleCount, 7);
    EXPECT_THAT(services.sounds, ElementsAre("ghost_puff"));
    // Five steps are only 0.08 seconds after the first burst. The second change must still leave
    // seven puffs, not add seven more to make fourteen.
    Steps(*ghost, 5);
    ASSERT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->morphParticles->particleCount, 7);
    EXPECT_THAT(services.sounds, ElementsAre("ghost_puff", "ghost_puff"));
}

TEST_F(GhostTest, SilentChangeStillPuffs) {
    // With sound off the services record nothing, so the particle count is the only sign of the
    // puff.
    services.SetSoundOn(false);
    const auto ghost = Make(AllForms);
    ASSERT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->morphParticles->particleCount, 7);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(GhostTest, RopedHookFormTiesARopeOfTheDistanceToTheCandy) {
    const auto ghost = Make(GhostForm::Grab);
    ASSERT_TRUE(Tap(*ghost));
    ASSERT_EQ(host.hooks.size(), 1u);
    // The host stores hooks by their base type. The cast holds only if the ghost made a GhostGrab,
    // which the check of Kind confirms.
    GhostGrab& hook = static_cast<GhostGrab&>(*host.hooks[0]);
    EXPECT_EQ(hook.Kind(), LevelObjectKind::GhostHook);
    EXPECT_EQ(hook.Position().x, GhostAt.x);
    ASSERT_NE(hook.Rope(), nullptr);
    // The tail is the candy's own point and not a copy, so the rope pulls the candy itself. The
    // head is pinned at the ghost.
    EXPECT_EQ(hook.Rope()->tail, &candy);
    EXPECT_EQ(hook.Rope()->head->pin.y, GhostAt.y);
    // The registry entry pairs the rope with its hook by pointer, so it has to go when the hook is
    // retired.
    ASSERT_EQ(host.ropes.Entries.size(), 1u);
    EXPECT_EQ(host.ropes.Entries[0].Rope, hook.Rope());
    EXPECT_EQ(host.ropes.Entries[0].Grab, &hook);
    EXPECT_EQ(hook.AutoRadius(), nullptr);
}

// Adds up the rest length each part keeps to the part before it. The loop starts at 1 because the
// first part has none before it: four parts give three lengths.
float RestLengthOf(const Bungee& rope) {
    float total = 0.0f;
    for (std::size_t i = 1; i < rope.parts.size(); ++i) {
        total += rope.parts[i]->RestLengthFor(rope.parts[i - 1]);
    }
    return total;
}

TEST_F(GhostTest, RopedHookFormOnTheCandyItselfGetsARopeOfTheLinkLength) {
    // Puts the candy exactly on the ghost, so the distance between them is 0.
    candy.pos = GhostAt;
    candy.prevPos = GhostAt;
    const auto ghost = Make(GhostForm::Grab);
    ASSERT_TRUE(Tap(*ghost));
    ASSERT_NE(host.hooks[0]->Rope(), nullptr);
    // A rope of no length would pin the candy on the hook: it gets one link.
    EXPECT_EQ(RestLengthOf(*host.hooks[0]->Rope()), LevelContext::RopeRestLength());
}

TEST_F(GhostTest, HookFormWithoutACandyHasNoRope) {
    // Without an anchor there is nothing to tie to. The hook is still made; only the rope and its
    // registry entry are left out.
    host.anchor = nullptr;
    const auto ghost = Make(GhostForm::Grab);
    ASSERT_TRUE(Tap(*ghost));
    ASSERT_EQ(host.hooks.size(), 1u);
    EXPECT_EQ(host.hooks[0]->Rope(), nullptr);
    EXPECT_TRUE(host.ropes.Entries.empty());
}

TEST_F(GhostTest, ReachHookFormHasTheGhostsReachAndThePacksColour) {
    host.packColor = Vinesnap::Framework::Core::RGBAColor(0.9f, 0.1f, 0.1f, 1.0f);
    const auto ghost = Make(GhostForm::Grab, 150.0f);
    ASSERT_TRUE(Tap(*ghost));
    auto& hook = static_cast<GhostGrab&>(*host.hooks[0]);
    ASSERT_NE(hook.AutoRadius(), nullptr);
    EXPECT_EQ(hook.AutoRadius()->radius, 150.0f);
    EXPECT_EQ(hook.Rope(), nullptr);
    // The colour comes from the host when the hook is made, so packColor must be set before the
    // tap.
    ASSERT_TRUE(hook.packColor.has_value());
    EXPECT_EQ(hook.packColor->r, 0.9f);
}

TEST_F(GhostTest, CutHookRopeSendsTheGhostIdleOnTheNextUpdate) {
    const auto ghost = Make(GhostForm::Grab | GhostForm::Bouncer);
    ASSERT_TRUE(Tap(*ghost));
    Steps(*ghost, 3);
    Bungee* rope = host.hooks[0]->Rope();
    ASSERT_NE(rope, nullptr);
    // Puts the rope by hand into the state of a player's cut: a cut link, a full fade and the
    // pending flag. A tap that retires a hook cuts its rope at link 0 with the short
    // RetiringRopeFade. This rope is already cut, so neither value may be overwritten.
    rope->cutLink = 1;
    rope->fadeLeft = Bungee::CutFadeSeconds;
    rope->cutPending = true;
    // Cutting alone changes nothing in the ghost; it notices the cut in its own Update.
    EXPECT_EQ(ghost->currentForm, GhostForm::Grab);
    ghost->Update(0.016f);
    EXPECT_EQ(ghost->currentForm, GhostForm::Idle);
    EXPECT_EQ(ghost->body->currentTimelineIndex, Ghost::AppearTimeline);
    ASSERT_EQ(ghost->retiring.size(), 1u);
    EXPECT_EQ(ghost->retiring[0].Outgoing(), GhostForm::Grab);
    EXPECT_EQ(ghost->retiring[0].Incoming(), GhostForm::Idle);
    // The player's snip keeps its own fade.
    EXPECT_EQ(rope->cutLink, 1);
    EXPECT_GT(rope->fadeLeft, 1.9f);
}

TEST_F(GhostTest, OldHookLeavesTheHostAndItsRopeTheRegistryWhenItsFadeEnds) {
    const auto ghost = Make(GhostForm::Grab | GhostForm::Bouncer);
    ASSERT_TRUE(Tap(*ghost));
    // 30 steps are 0.48 seconds, so the hook has finished fading in before it is sent away.
    Steps(*ghost, 30);
    Bungee* rope = host.hooks[0]->Rope();
    ASSERT_TRUE(Tap(*ghost));
    EXPECT_EQ(ghost->currentForm, GhostForm::Bouncer);
    // Cut at its first link, fading fast; the hook still works while it fades.
    EXPECT_EQ(rope->cutLink, 0);
    EXPECT_TRUE(rope->cutPending);
    EXPECT_EQ(rope->fadeLeft, Ghost::RetiringRopeFade);
    ASSERT_EQ(host.hooks.size(), 1u);
    EXPECT_EQ(host.hooks[0]->currentTimelineIndex, Ghost::VanishTimeline);

    // Nine steps are 0.144 seconds and the hook is still with the host. The tenth makes 0.16, past
    // the end of the fade, and the hook and the rope's entry go in the same update.
    Steps(*ghost, 9);
    EXPECT_EQ(host.hooks.size(), 1u);
    EXPECT_EQ(host.ropes.Entries.size(), 1u);
    Steps(*ghost, 1);
    EXPECT_TRUE(host.hooks.empty());
    EXPECT_TRUE(host.ropes.Entries.empty());
    EXPECT_THAT(host.retired, ElementsAre("hook"));
    // The ghost took the rope out of the registry and let it go before handing the hook back.
    EXPECT_EQ(host.hookRetiredWithEntries, 0);
    EXPECT_FALSE(host.hookRetiredWithRope);
    EXPECT_TRUE(ghost->retiring.empty());
    EXPECT_EQ(host.bouncers.size(), 1u);
}

TEST_F(GhostTest, RetiringBubbleCanNoLongerBeTakenAndLeavesWhenFaded) {
    const auto ghost = Make(AllForms);
    ASSERT_TRUE(Tap(*ghost));
    // This pointer must not be used after the ten steps below, when the host has dropped the
    // bubble.
    Bubble* bubble = host.bubbles[0].get();
    ASSERT_TRUE(Tap(*ghost));
    // No candy holds the bubble here. The flag is set so that none can take it while it fades.
    EXPECT_TRUE(bubble->isCaptured);
    // Ownership covers the present form only, so a bubble in the retiring list no longer counts.
    EXPECT_FALSE(ghost->OwnsBubble(*bubble));
    Steps(*ghost, 10);
    EXPECT_TRUE(host.bubbles.empty());
    EXPECT_THAT(host.retired, ElementsAre("bubble"));
}

TEST_F(GhostTest, BouncerFormFadesInAndLeavesWhenTheGhostMovesOn) {
    const auto ghost = Make(GhostForm::Bubble | GhostForm::Bouncer, -1.0f, 45.0f);
    // Bubble comes first in the cycle, so a tap from Idle would not give the bouncer; the form is
    // set directly.
    ghost->ResetToForm(GhostForm::Bouncer);
    ASSERT_EQ(host.bouncers.size(), 1u);
    Bouncer& bouncer = *host.bouncers[0];
    EXPECT_EQ(bouncer.Kind(), LevelObjectKind::GhostBouncer);
    EXPECT_EQ(bouncer.rotation, 45.0f);
    EXPECT_FALSE(bouncer.isWide);
    EXPECT_EQ(bouncer.currentTimelineIndex, Ghost::AppearTimeline);
    ASSERT_TRUE(Tap(*ghost));
    EXPECT_EQ(bouncer.currentTimelineIndex, Ghost::VanishTimeline);
    Steps(*ghost, 10);
    EXPECT_TRUE(host.bouncers.empty());
    EXPECT_THAT(host.retired, ElementsAre("bouncer"));
}

TEST_F(GhostTest, LosingItsBubbleSendsTheGhostIdleAndItFadesBackIn) {
    const auto ghost = Make(AllForms);
    ASSERT_TRUE(Tap(*ghost));
    Steps(*ghost, 30);
    Bubble* bubble = host.bubbles[0].get();
    // A bubble this ghost did not make. Releasing it answers false and leaves the ghost as it was.
    GhostBubble other;
    EXPECT_FALSE(ghost->ReleaseBubble(other));
    // Unlike a tap, losing the bubble leads back to Idle. The ghost's own body then plays its
    // appearing fade, and the lost bubble is marked as captured.
    EXPECT_TRUE(ghost->ReleaseBubble(*bubble));
    EXPECT_EQ(ghost->currentForm, GhostForm::Idle);
    EXPECT_EQ(ghost->apparition, nullptr);
    EXPECT_EQ(ghost->body->currentTimelineIndex, Ghost::AppearTimeline);
    EXPECT_TRUE(bubble->isCaptured);
}

TEST_F(GhostTest, PicturesHoverOutOfStepAboutTheWholeNumberPosition) {
    auto ghost = std::make_unique<Ghost>();
    // The fractions are dropped, not rounded: 700.6 becomes 700 and not 701, and 400.7 becomes
    // 400.
    ghost->InitWithPositionPossibleFormsGrabRadiusBouncerAngleBubblesBungeesBouncers(Vector(700.6f, 400.7f), AllForms,
                                                                                     -1.0f, 0.0f, host);
    ASSERT_NE(ghost->ghostImage, nullptr);
    ASSERT_NE(ghost->ghostImage2, nullptr);
    EXPECT_EQ(ghost->ghostImage->drawQuad, 0);
    EXPECT_EQ(ghost->ghostImage2->drawQuad, 1);
    EXPECT_EQ(ghost->ghostImage->currentTimelineIndex, Ghost::HoverStartTimeline);
    // The start lasts at most a second; then both hover for good.
    Steps(*ghost, 70);
    EXPECT_EQ(ghost->ghostImage->currentTimelineIndex, Ghost::HoverTimeline);
    EXPECT_EQ(ghost->ghostImage2->currentTimelineIndex, Ghost::HoverTimeline);
    EXPECT_EQ(ghost->ghostImage->GetTimeline(Ghost::HoverTimeline)->loopType, Timeline::LoopReplay);
    // Both limits start beyond any real position, so the first step replaces them. 100 steps are
    // 1.6 seconds, long enough to reach both ends of the swing, which are 3 units either side of
    // 400.
    float low = 1e9f;
    float high = -1e9f;
    for (int step = 0; step < 100; ++step) {
        ghost->Update(0.016f);
        EXPECT_EQ(ghost->ghostImage->x, 700.0f);
        low = std::min(low, ghost->ghostImage->y);
        high = std::max(high, ghost->ghostImage->y);
    }
    EXPECT_NEAR(low, 397.0f, 0.1f);
    EXPECT_NEAR(high, 403.0f, 0.1f);
}

TEST_F(GhostTest, OnlyTheGhostsOwnFormsCanBeRetired) {
    const auto ghost = Make(AllForms);
    // A plain bouncer is of the right family but is not a form made by a ghost, so both ways of
    // retiring it must throw.
    Bouncer plain;
    EXPECT_THROW(ghost->RetireApparition(plain), std::logic_error);
    try {
        ghost->BeginRetiringApparition(plain);
        // Reached only when nothing was thrown; without it a silent return would pass.
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("Unsupported ghost apparition "));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Bouncer"));
    }
}

TEST(GhostSingleFormTest, OneFormIsAPowerOfTwo) {
    // Each form is one bit. 6 is 4 + 2 and so two forms, 0 has no form at all, and -2 has every
    // bit set but the lowest.
    EXPECT_FALSE(Ghost::IsSingleForm(0));
    EXPECT_TRUE(Ghost::IsSingleForm(1));
    EXPECT_TRUE(Ghost::IsSingleForm(8));
    EXPECT_FALSE(Ghost::IsSingleForm(6));
    EXPECT_FALSE(Ghost::IsSingleForm(-2));
}

TEST_F(GhostTest, ParkedBubbleGoesBackThroughTheScenesRelease) {
    CandyBody body(std::make_unique<ConstrainedPoint>());
    auto bubble = GhostBubble::Create(1.0f, 2.0f);
    ASSERT_NE(bubble, nullptr);
    // The record refers to the body and the bubble and copies neither, so both must outlive it.
    const ParkedGhostBubble parked(body, *bubble);
    EXPECT_EQ(&parked.Owner(), &body);
    Bubble* released = nullptr;
    parked.Cancel([&released](Bubble& b) { released = &b; });
    EXPECT_EQ(released, bubble.get());
    try {
        // An empty function is refused with an error that names the parameter, before any call is
        // tried.
        parked.Cancel(nullptr);
        FAIL();
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "releaseBubble");
    }
}

} // namespace
