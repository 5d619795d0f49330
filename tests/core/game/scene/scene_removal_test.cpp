// A candy body leaves play once, for one reason, and lets go of what held it; candies push each
// other apart; hazards break candies.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/visual/animations_pool.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

// The services record the names of the sounds played, which lets the break test count them.
class SceneRemovalTest : public Testing::ReplayTest {
protected:
    Testing::RecordingObjectServices services;
};

TEST_F(SceneRemovalTest, EveryReasonCutsTheRopesThatHoldTheBodyAndLetsItFallFreely) {
    for (const CandyRemovalReason reason : {CandyRemovalReason::Eaten, CandyRemovalReason::Hazard,
                                            CandyRemovalReason::Spider, CandyRemovalReason::OffScreen}) {
        // The level is loaded afresh for each reason, because a retired body cannot be retired
        // again. Two ropes show that the removal goes through all that hold the body and does not
        // stop at the first.
        Load(Level(R"(<candy x="320" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="100"/>)"
                                                  R"(<grab x="200" y="50" radius="-1" length="100"/>)"));
        CandyBody& body = MainBody();
        // Gravity is switched off by hand, as if something were holding the candy up; the removal
        // has to switch it on again.
        body.Point->disableGravity = true;
        ASSERT_TRUE(Scene().TryRetireCandyBody(&body, reason)) << static_cast<int>(reason);
        EXPECT_EQ(Scene().Candies.front()->Lifecycle.RemovalReason(), reason);
        for (std::size_t grab = 0; grab < 2; ++grab) {
            // A cutLink of -1 stands for a rope that is whole, so any other value means it was
            // cut.
            EXPECT_NE(Rope(grab).cutLink, -1) << "rope " << grab;
            // The tail's own link was taken away at once.
            const auto& parts = Rope(grab).parts;
            EXPECT_FALSE(parts.back()->HasConstraintTo(parts[parts.size() - 2])) << "rope " << grab;
        }
        EXPECT_FALSE(body.Point->disableGravity);
        EXPECT_FALSE(Scene().TryRetireCandyBody(&body, reason)) << "a body leaves once";
        EXPECT_FALSE(Scene().TryRetireCandyBody(&body, CandyRemovalReason::OffScreen));
    }
}

TEST_F(SceneRemovalTest, AHalfIsNeverEatenButLeavesForAnyOtherReason) {
    Load(Level(
        R"(<gameDesign ropePhysicsSpeed="1" twoParts="true"/><candyL x="200" y="150"/><candyR x="440" y="150"/>)", ""));
    SplitCandyState* split = Scene().Candies.front()->Lifecycle.Split();
    ASSERT_NE(split, nullptr);
    // The order matters: the refused call comes first, and the next one succeeds on the same half.
    // That shows the refusal left the half in play.
    EXPECT_FALSE(Scene().TryRetireCandyBody(split->first.Body(), CandyRemovalReason::Eaten));
    EXPECT_TRUE(Scene().TryRetireCandyBody(split->first.Body(), CandyRemovalReason::OffScreen));
    EXPECT_FALSE(split->first.IsPresent());
    EXPECT_TRUE(split->second.IsPresent());
    EXPECT_FALSE(Scene().TryRetireCandyBody(nullptr, CandyRemovalReason::Hazard));
}

TEST_F(SceneRemovalTest, AHalfFallingOffScreenLosesTheLevel) {
    Load(Level(
        R"(<gameDesign ropePhysicsSpeed="1" twoParts="true"/><candyL x="200" y="150"/><candyR x="440" y="150"/>)", ""));
    // The flag is cleared on the candy as a whole, and the level is lost all the same: it does not
    // excuse a half that falls off screen.
    Scene().Candies.front()->Capabilities.CanLoseLevelWhenOffScreen = false;
    Scene().Candies.front()->Lifecycle.Split()->first.Body()->Point->pos.y = 5000.0f;
    Tick();
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
}

TEST_F(SceneRemovalTest, ACandyOffScreenWhileTheWinIsUnderWayIsRemovedAndNothingElseHappens) {
    Load(Level(R"(<candy x="200" y="150"/><candy x="440" y="150"/>)", ""));
    // The win is begun on the flow state alone, so no candy is eaten and both are still in play
    // when the second one is moved away.
    ASSERT_TRUE(Scene().FlowState.TryBeginWin());
    Scene().Candies[1]->WholeBody()->Point->pos.y = 5000.0f;
    Tick();
    EXPECT_EQ(Scene().Candies[1]->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Winning);
}

TEST_F(SceneRemovalTest, BreakingACandySpawnsItsPiecesAndLosesTheLevelThreeTenthsOfASecondLater) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="100"/>)"));
    Scene().BreakCandyBody(&MainBody());
    EXPECT_EQ(Scene().Candies.front()->Lifecycle.RemovalReason(), CandyRemovalReason::Hazard);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::LossScheduled);
    EXPECT_EQ(Scene().AniPool->ChildsCount(), 1) << "the break particles";
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "candy_break"), 1);
    // 18 ticks are 0.288 s, just short of the 0.3 s delay; the two after them make it 0.32 s.
    // Changing the step or the delay moves this edge.
    Tick(18);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::LossScheduled);
    Tick(2);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
    // A second break while the loss runs schedules nothing more.
    Scene().BreakCandyBody(&MainBody());
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
}

TEST_F(SceneRemovalTest, TwoClassicCandiesNudgeEachOtherOnlyWhileApproachingWithinAHundredUnits) {
    // A positive approach means the second candy was farther away one step earlier. With a gap of
    // 100 and an approach of 2 the distance went from 102 to 100, so they are nudged; with -2 it
    // went from 98 to 100, so they are parting and left alone. The gap of 101 closes too, but is
    // out of reach.
    const struct {
        float gap;
        float approach;
        bool nudged;
    } cases[] = {{100.0f, 2.0f, true}, {101.0f, 2.0f, false}, {100.0f, -2.0f, false}};
    for (const auto& c : cases) {
        Load(Level(R"(<candy x="200" y="150"/><candy x="440" y="150"/>)", ""));
        auto& a = *Scene().Candies[0]->WholeBody()->Point;
        auto& b = *Scene().Candies[1]->WholeBody()->Point;
        a.pos = Vector(1000, 500);
        b.pos = Vector(1000 + c.gap + c.approach, 500);
        // This call shows the resolver the earlier distance. The previous positions set below
        // describe the same motion, with the first candy at rest, so both sources agree on the
        // direction.
        Scene().ResolveCandyCollisions(GameScene::Step);
        b.pos = Vector(1000 + c.gap, 500);
        a.prevPos = a.pos;
        b.prevPos = Vector(b.pos.x + c.approach, 500);
        // Taken after the candy is put in place, so the comparison sees only what the second call
        // does.
        const Vector before = b.pos;
        Scene().ResolveCandyCollisions(GameScene::Step);
        EXPECT_EQ(b.pos.x != before.x, c.nudged) << c.gap << " " << c.approach;
    }
}

TEST_F(SceneRemovalTest, MobileCandiesArePushedApartByHalfTheOverlapEach) {
    Load(Level(R"(<gameDesign ropePhysicsSpeed="1" useMobilePhysics="true"/><candy x="200" y="150"/>)"
               R"(<candy x="440" y="150"/>)",
               ""));
    auto& a = *Scene().Candies[0]->WholeBody()->Point;
    auto& b = *Scene().Candies[1]->WholeBody()->Point;
    a.pos = Vector(1000, 500);
    b.pos = Vector(1050, 500);
    // Previous and current positions are equal, so neither candy is moving: in the mobile model
    // the overlap alone is enough for a push, without any approach.
    a.prevPos = a.pos;
    b.prevPos = b.pos;
    Scene().ResolveCandyCollisions(GameScene::Step);
    const float contact = 2.0f * CandyContext::DefaultCandyCollisionRadius();
    EXPECT_NEAR(b.pos.x - a.pos.x, contact, 0.01f);
    // An unchanged sum of the two positions means both moved equally far. If contact were 80, the
    // gap of 50 would overlap by 30, and the candies would end at 985 and 1065, which still add up
    // to 2050.
    EXPECT_NEAR(a.pos.x + b.pos.x, 2050.0f, 0.01f);
}

} // namespace
} // namespace Vinesnap::GameMain
