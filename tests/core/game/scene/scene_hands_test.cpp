// Mechanical hands in play: a candy handed from one claw to another, the hand that let go opening
// again once the candy is away, and two open claws clapping.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_segment.hpp"

#include <algorithm>
#include <string>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::MathHelper;
using Framework::Core::Vector;

class SceneHandsTest : public Testing::ReplayTest {
protected:
    // Two one-segment hands with turning joints, the second moved so that its claw stands `apart`
    // to the right of the first's; no gravity.
    void LoadTwoHands(float apart) {
        const std::string hand =
            R"(<hand x="150" y="200" segmentsCount="1" segment1Angle="0" segment1Length="60" segment1Rotatable="true"/>)";
        Load(Level(R"(<gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/><candy x="30" y="30"/>)",
                   hand + hand));
        ASSERT_EQ(Scene().Hands.size(), 2u);
        first = Scene().Hands[0].get();
        second = Scene().Hands[1].get();
        const Vector from = first->ClawPosition();
        const Vector to = second->ClawPosition();
        second->x += from.x + apart - to.x;
        second->y += from.y - to.y;
        second->Update(0.0f);
    }
    void PutCandyAt(const Vector& at) {
        MainBody().Point->pos = at;
        MainBody().Point->prevPos = at;
    }
    int Heard(const char* sound) const {
        return static_cast<int>(std::count(services.sounds.begin(), services.sounds.end(), sound));
    }
    float ClawsApart() const { return MathHelper::VectDistance(first->clawPoint->pos, second->clawPoint->pos); }

    MechanicalHand* first = nullptr;
    MechanicalHand* second = nullptr;
    Testing::RecordingObjectServices services;
};

TEST_F(SceneHandsTest, AnOpenClawTakesTheCandyFromAnotherAndTheFirstOpensAgainBeyond102) {
    LoadTwoHands(60.0f);
    CandyContext& candy = *Scene().Candies.front();
    // 40 from the second claw, 100 from the first.
    PutCandyAt(Vector(first->clawPoint->pos.x + 100.0f, first->clawPoint->pos.y));
    Tick();
    ASSERT_EQ(candy.Lifecycle.Attachments.Hand, second) << "the nearer claw takes it";
    EXPECT_EQ(second->state, MechanicalHand::StateHolding);
    EXPECT_EQ(Heard("hand_catch"), 1);

    // The second claw, holding it 60 from the first, is within the first's reach: the candy
    // changes hands.
    Tick();
    EXPECT_EQ(candy.Lifecycle.Attachments.Hand, first);
    EXPECT_EQ(first->state, MechanicalHand::StateHolding);
    EXPECT_EQ(second->state, MechanicalHand::StateReleasing);
    EXPECT_EQ(second->takenOverBy, first);
    EXPECT_FALSE(second->clawPoint->HasConstraintTo(MainBody().Point));
    EXPECT_TRUE(first->clawPoint->HasConstraintTo(MainBody().Point));
    EXPECT_EQ(Scene().Hands.back().get(), first) << "the taker is stepped and drawn last";
    EXPECT_EQ(Heard("hand_catch"), 2);
    EXPECT_EQ(Heard("hand_drop"), 0) << "a hand-over drops nothing yet";
    Tick(10);
    EXPECT_EQ(second->state, MechanicalHand::StateReleasing) << "the claws are still within 102";
    EXPECT_EQ(CandyAt().x, first->clawPoint->pos.x) << "the candy rides the claw";

    // The first hand turns away with the candy; the second opens once the claws are beyond 102.
    first->segments[0]->Rotate();
    int ticks = 0;
    while (second->state != MechanicalHand::StateIdle && ticks < 120) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(second->state, MechanicalHand::StateIdle);
    EXPECT_GT(ClawsApart(), MechanicalHand::SettleDistance);
    EXPECT_EQ(Heard("hand_drop"), 1);
    EXPECT_EQ(candy.Lifecycle.Attachments.Hand, first);
}

TEST_F(SceneHandsTest, TwoOpenClawsComingTogetherClapOnceWhenThePlayerTurnedOne) {
    LoadTwoHands(300.0f);
    const auto bringTogether = [&](float apart) {
        second->x += first->clawPoint->pos.x + apart - second->clawPoint->pos.x;
    };
    Tick(25);
    bringTogether(100.0f);
    Tick(5);
    EXPECT_EQ(Heard("hand_clap"), 0) << "no clap before the player turned a hand";

    // Apart for more than 0.3 s, then together again once the player turned the first hand.
    bringTogether(300.0f);
    Tick(25);
    first->playerTurned = true;
    bringTogether(100.0f);
    Tick();
    ASSERT_LT(ClawsApart(), MechanicalHand::ClapDistance);
    EXPECT_EQ(Heard("hand_clap"), 1);
    EXPECT_EQ(Scene().AniPool->ChildsCount() > 0, true) << "the flash of the clap";
    Tick(30);
    EXPECT_EQ(Heard("hand_clap"), 1) << "claws that stay together clap once";
}

} // namespace
} // namespace Vinesnap::GameMain
