/*
 * Runs a scene's lookup functions and static helpers against small inline levels and checks the
 * exact objects, boxes and angles they return. A test that needs candies first shows a level,
 * which builds them from the XML, then compares returned pointers with those reached through the
 * fixture's candy accessor. Several tests change the scene between two queries, so they also show
 * that the answer comes from current state. The angle and collision box tests need no level, but
 * the boxes depend on a physics flag held outside the scene.
 */
#include "core/game/scene/scene_fixture.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <numbers>
#include <stdexcept>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;
using Testing::SceneTest;

using SceneLookupsTest = SceneTest;

TEST_F(SceneLookupsTest, TutorialStatesAnswerOnlyTheSampledEvents) {
    Show(Level(R"(<candy/>)"));
    ITutorialWorld& world = scene->TutorialWorld();
    CandyBody* body = Candy(0).WholeBody();
    EXPECT_TRUE(world.Holds(TutorialEvent::CandyMoved, *body));
    EXPECT_FALSE(world.Holds(TutorialEvent::InLantern, *body));
    // Only the candy's attachments change here, so the same body pointer must now get the opposite
    // answer.
    Candy(0).Lifecycle.Attachments.CaptureInLantern();
    EXPECT_TRUE(world.Holds(TutorialEvent::InLantern, *body));
    EXPECT_FALSE(world.Holds(TutorialEvent::TimeFrozen, *body));
    scene->TimeFrozen = true;
    EXPECT_TRUE(world.Holds(TutorialEvent::TimeFrozen, *body));
    scene->Gravity.isInverted = true;
    EXPECT_TRUE(world.Holds(TutorialEvent::GravityInverted, *body));
    EXPECT_FALSE(world.Holds(TutorialEvent::Bubbled, *body));
    EXPECT_EQ(world.ActiveBodies(), std::vector<CandyBody*>{body});
    EXPECT_TRUE(world.Rockets().empty());

    // One named event and one bare number are both refused: the function throws for an event it
    // does not sample, where returning false would look like a real answer.
    for (const TutorialEvent event : {TutorialEvent::GravityFlip, static_cast<TutorialEvent>(31)}) {
        try {
            world.Holds(event, *body);
            // This records the failure without leaving the function, so the second event is still
            // tried.
            ADD_FAILURE() << "event " << static_cast<int>(event) << " was answered";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Only sampled tutorial states can be evaluated against a candy body. "
                                       "(Parameter 'tutorialEvent')");
        }
    }
}

TEST_F(SceneLookupsTest, AnglesTakeTheNearestTurn) {
    // The second angle is moved by whole turns until it lies nearest the first: 350 - 360 = -10 is
    // 20 away from 10, while 350 itself is 340 away.
    EXPECT_FLOAT_EQ(GameScene::NearestAngleTofrom(10.0f, 350.0f), -10.0f);
    EXPECT_FLOAT_EQ(GameScene::NearestAngleTofrom(0.0f, 20.0f), 20.0f);
    // The result is not brought back into one turn: 5 + 720 = 725 is the value closest to 720.
    EXPECT_FLOAT_EQ(GameScene::NearestAngleTofrom(720.0f, 5.0f), 725.0f);
    EXPECT_FLOAT_EQ(GameScene::MinAngleBetweenAandB(10.0f, 350.0f), 20.0f);
    // Whole turns drop out before the comparison: 725 - 720 leaves 5.
    EXPECT_FLOAT_EQ(GameScene::MinAngleBetweenAandB(0.0f, 725.0f), 5.0f);
    // One turn less than 3 pi is pi, and that upper end is kept instead of becoming -pi.
    EXPECT_FLOAT_EQ(GameScene::FBOUND_PI(3.0f * std::numbers::pi_v<float>), std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(GameScene::FBOUND_PI(-1.5f * std::numbers::pi_v<float>), 0.5f * std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(GameScene::FBOUND_PI(1.0f), 1.0f);
}

TEST_F(SceneLookupsTest, CollisionBoxesFollowThePhysicsModel) {
    EXPECT_EQ(GameScene::GetStarBoundingBox().width, 82.0f);
    EXPECT_EQ(GameScene::GetBubbleBoundingBox().x, 48.0f);
    EXPECT_EQ(GameScene::GetPumpBoundingBox().width, 175.0f);
    // The boxes are static functions without a scene, so the flag alone turns the star's width
    // from 82 into 90.
    Framework::ActivePhysicsConstants::SetMobilePhysics(true);
    EXPECT_EQ(GameScene::GetStarBoundingBox().width, 90.0f);
    EXPECT_EQ(GameScene::GetSnailBoundingBox().x, 129.0f);
    EXPECT_EQ(GameScene::GetSplitCandyBoundingBox().height, 72.0f);
    // The flag outlives the calls above, so it is cleared before the candy box is measured.
    Framework::ActivePhysicsConstants::ClearFlags();

    Framework::Visual::BaseElement image;
    // The image is 100 wider than 393, and half of that surplus, 50, is added to the box's x of
    // 142. The height has no surplus, so y stays at 157.
    image.width = 393 + 100;
    image.height = 418;
    const auto box = GameScene::GetCandyBoundingBox(&image);
    EXPECT_EQ(box.x, 142.0f + 50.0f) << "re-centred on an image wider than the reference art";
    EXPECT_EQ(box.y, 157.0f);
}

TEST_F(SceneLookupsTest, ReleasingAPointCutsItsRopesOnceAndThenHidesTheLoosePiece) {
    Show(Level(R"(<candy x="100" y="300"/>)", R"(<grab x="100" y="100" radius="-1" length="80" spider="true"/>)"));
    // This pointer is read again after the cut, which works because a cut rope stays alive while
    // it fades.
    Bungee* rope = scene->Grabs[0]->Rope();
    ASSERT_NE(rope, nullptr);
    // Armed has to hold first, or Busted further down would not prove that the release changed the
    // spider.
    ASSERT_EQ(scene->Grabs[0]->spider->state, SpiderState::Armed);

    scene->ReleaseRopesForPoint(Candy(0).WholeBody()->Point);
    EXPECT_NE(rope->cutLink, -1);
    EXPECT_EQ(rope->fadeLeft, Bungee::CutFadeSeconds);
    EXPECT_TRUE(rope->cutPending);
    EXPECT_FALSE(rope->hideSecondPiece);
    EXPECT_EQ(scene->Grabs[0]->spider->state, SpiderState::Busted);

    const int cut = rope->cutLink;
    // The second release finds the rope already cut: it must leave the cut link where it was and
    // only hide the loose piece.
    scene->ReleaseRopesForPoint(Candy(0).WholeBody()->Point);
    EXPECT_EQ(rope->cutLink, cut);
    EXPECT_TRUE(rope->hideSecondPiece);
}

TEST_F(SceneLookupsTest, CandiesAreFoundByNumberPointAndHalf) {
    // The two halves make up one candy, number 0, so the whole candy that follows is number 1.
    Show(Level(R"(<gameDesign twoParts="true"/><candyL x="10"/><candyR x="40"/><candy candyNumber=" Gold"/>)"));
    // The stored " Gold" and the asked "gold " differ in case and outer spaces, and neither counts
    // in the match.
    EXPECT_EQ(scene->FindCandyByNumber(std::string("gold ")), &Candy(1));
    // Asking without a number finds nothing, even though the split candy has none either.
    EXPECT_EQ(scene->FindCandyByNumber(std::nullopt), nullptr);
    EXPECT_EQ(scene->FindCandyByNumber(std::string("silver")), nullptr);
    const SplitCandyState* split = Candy(0).Lifecycle.Split();
    EXPECT_EQ(scene->CandyForPointOrNull(split->second.Body()->Point), &Candy(0));
    EXPECT_EQ(scene->CandyForPointOrNull(Candy(1).WholeBody()->Point), &Candy(1));
    EXPECT_EQ(scene->CandyForPointOrNull(nullptr), nullptr);
    EXPECT_EQ(scene->CandyBodyForPointOrNull(split->first.Body()->Point), split->first.Body());
    // Level units are tripled, so the halves hang at x 30 and 120. From 100 the second is nearer,
    // 20 against 70; from -100 the first is, 130 against 220.
    EXPECT_EQ(scene->GetGhostRopeAnchor(Vector(100, 0)), split->second.Body()->Point);
    EXPECT_EQ(scene->GetGhostRopeAnchor(Vector(-100, 0)), split->first.Body()->Point);
    // Halves take no part in the whole-candy interactions 12 to 20.
    EXPECT_EQ(scene->ActiveCandyBodies(16).size(), 1u);
    // Both halves and the whole candy count here, which gives three bodies.
    EXPECT_EQ(scene->ActiveCandyBodies(3).size(), 3u);
}

TEST_F(SceneLookupsTest, NearestGrabbableCandyPrefersTheFirstOfEquallyNearOnes) {
    Show(Level(R"(<candy x="-10"/><candy x="10"/><candy x="5"/>)"));
    // At x 15 this candy would be the nearest, but one held in a lantern is passed over. The
    // others, at -30 and 30, tie at a distance of 30.
    Candy(2).Lifecycle.Attachments.CaptureInLantern();
    float distance = 0.0f;
    EXPECT_EQ(scene->NearestGrabbableCandy(Vector(0, 0), distance), &Candy(0));
    EXPECT_FLOAT_EQ(distance, 30.0f);
    EXPECT_TRUE(scene->AnyCandyInLantern());
    EXPECT_TRUE(scene->IsCandyGravitySuppressed(&Candy(2)));
    EXPECT_FALSE(scene->IsCandyGravitySuppressed(&Candy(0)));
}

TEST_F(SceneLookupsTest, QueriesOfTheMainCandyAndMascotAndTheOutcome) {
    Show(Level(R"(<candy/>)"));
    EXPECT_EQ(scene->get_TargetObject(), nullptr);
    EXPECT_FALSE(scene->get_EasterEggMatchesTarget());
    EXPECT_EQ(scene->get_CandyPoint(), Candy(0).WholeBody()->Point);
    EXPECT_EQ(scene->get_CandyMain(), Candy(0).WholeBody()->Main);
    EXPECT_EQ(scene->get_CandyTop(), Candy(0).WholeBody()->secondVisual);
    EXPECT_FALSE(scene->DismissEasterEgg());
    EXPECT_FALSE(scene->get_AcceptsVisualOnlyPointerInput());
    // Once a win has begun the outcome is decided, and from then on pointer input is accepted for
    // its visuals alone.
    scene->FlowState.TryBeginWin();
    EXPECT_TRUE(scene->get_AcceptsVisualOnlyPointerInput());
    Show(Level(R"(<candy/>)", R"(<target/>)"));
    EXPECT_FALSE(scene->get_AcceptsVisualOnlyPointerInput()) << "a level start decides nothing yet";
    EXPECT_TRUE(scene->get_EasterEggMatchesTarget());
}

} // namespace
} // namespace Vinesnap::GameMain
