// Bombs in play: the contact distances that set them off, the blast each one gives, what the blast
// does not do (set off other bombs, divide by a zero distance, push a flying candy) and the debris.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bomb_break.hpp"
#include "core/game/objects/candy_context.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

// No gravity: whatever is placed stays where it is until something pushes it.
const char* const StillSettings =
    R"(<candy x="100" y="100"/><gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/>)";

// Puts bombs and candies at exact world points, runs a step or calls the blast directly, then
// reads what moved, which bombs went off and which sounds were played. LoadBombs() comes first: it
// builds a level without gravity and gathers the bombs from the scene's candy list into bombs_,
// which the tests then index. PlaceAt() sets the distances before Tick(); CandyStep(), Exploded()
// and Explosions() read the outcome after it.
class SceneBombTest : public Testing::ReplayTest {
protected:
    // Bombs are entries of Candies with a bomb attached, so they are picked out by that pointer.
    // They all load at one point and have to be moved apart before the first Tick(). The list is
    // appended to: a second call needs bombs_ cleared first, or the count check fails.
    void LoadBombs(int count) {
        std::string bombs;
        for (int i = 0; i < count; ++i) {
            bombs += R"(<bomb x="320" y="240"/>)";
        }
        Load(Level(StillSettings, bombs));
        for (const std::unique_ptr<CandyContext>& candy : Scene().Candies) {
            if (candy->bomb != nullptr) {
                bombs_.push_back(candy.get());
            }
        }
        ASSERT_EQ(static_cast<int>(bombs_.size()), count);
    }
    // A body's motion is the difference between pos and prevPos, so setting both puts it at rest.
    // With pos alone changed, the jump would count as speed in the next step.
    static void PlaceAt(CandyContext& candy, const Vector& at) {
        Framework::Physics::ConstrainedPoint& point = *candy.WholeBody()->Point;
        point.pos = at;
        point.prevPos = at;
    }
    bool Exploded(std::size_t bomb) const { return bombs_.at(bomb)->bomb->hasExploded; }
    // The candy's displacement over the last step, in world units per step and not per second.
    Vector CandyStep() const {
        const Framework::Physics::ConstrainedPoint& point = *MainBody().Point;
        return Vector(point.pos.x - point.prevPos.x, point.pos.y - point.prevPos.y);
    }
    int Explosions() const {
        return static_cast<int>(std::count(services.sounds.begin(), services.sounds.end(), "explosion"));
    }

    std::vector<CandyContext*> bombs_;
    Testing::RecordingObjectServices services;
};

struct ContactCase {
    float distance;
    bool explodes;
};

class BombContactTest : public SceneBombTest, public ::testing::WithParamInterface<ContactCase> {};

// Both stand at the same height, so the offset along x is the whole distance. The limit itself
// counts: 108.0 sets the bomb off, 108.01 does not.
TEST_P(BombContactTest, ACandyWithin108SetsTheBombOff) {
    LoadBombs(1);
    const Vector at(1000.0f, 600.0f);
    PlaceAt(*bombs_[0], at);
    PlaceAt(*Scene().Candies.front(), Vector(at.x + GetParam().distance, at.y));
    Tick();
    EXPECT_EQ(Exploded(0), GetParam().explodes);
    EXPECT_EQ(Explosions(), GetParam().explodes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Scene, BombContactTest,
                         ::testing::Values(ContactCase{107.9f, true}, ContactCase{108.0f, true},
                                           ContactCase{108.01f, false}, ContactCase{150.0f, false}));

// The candy is hypot(60, 200), about 209, from both lower-indexed bombs and touches neither. The
// two bombs set each other off at 120, farther apart than the 108 a candy needs. The third is
// about 306 from both.
TEST_F(SceneBombTest, TwoBombs120ApartGoOffTogetherAndBothPushTheCandyButNotAThirdBomb) {
    LoadBombs(3);
    PlaceAt(*bombs_[0], Vector(1000.0f, 600.0f));
    PlaceAt(*bombs_[1], Vector(1120.0f, 600.0f));
    // Well within the blast of both, but not touching either.
    PlaceAt(*bombs_[2], Vector(1060.0f, 900.0f));
    PlaceAt(*Scene().Candies.front(), Vector(1060.0f, 400.0f));
    Tick();
    EXPECT_TRUE(Exploded(0));
    EXPECT_TRUE(Exploded(1));
    EXPECT_FALSE(Exploded(2)) << "a blast pushes other bombs, it does not set them off";
    EXPECT_EQ(Explosions(), 2);
    // Each blast pushes the candy up and away from its centre: together about twice one blast (the
    // first blast moves the second bomb a little before it goes off).
    const Vector one = BombDefinition::BlastImpulseFor(Vector(60.0f, -200.0f), std::hypot(60.0f, -200.0f));
    // Up is negative y, so the comparisons read backwards: less than 1.8 times one blast means at
    // least that strong, greater than 2.2 times means no stronger. Step turns the impulse into the
    // distance moved in one step.
    EXPECT_LT(CandyStep().y, 1.8f * one.y * GameScene::Step);
    EXPECT_GT(CandyStep().y, 2.2f * one.y * GameScene::Step);
    EXPECT_LT(std::abs(CandyStep().x), 0.1f * std::abs(CandyStep().y)) << "sideways they nearly cancel";
    const Framework::Physics::ConstrainedPoint& third = *bombs_[2]->WholeBody()->Point;
    EXPECT_GT(third.pos.y - third.prevPos.y, 0.0f) << "the third bomb is pushed down";
}

// From the centre to the candy there is no direction, and dividing by that zero length would turn
// the position into NaN.
TEST_F(SceneBombTest, ABombGoingOffRightOnTheCandyPushesItNowhere) {
    LoadBombs(1);
    const Vector at(1000.0f, 600.0f);
    PlaceAt(*bombs_[0], at);
    PlaceAt(*Scene().Candies.front(), at);
    Tick();
    ASSERT_TRUE(Exploded(0));
    EXPECT_TRUE(std::isfinite(CandyAt().x) && std::isfinite(CandyAt().y));
    EXPECT_EQ(CandyStep().x, 0.0f);
    EXPECT_EQ(CandyStep().y, 0.0f);
}

TEST_F(SceneBombTest, UnderInvertedGravityTheDebrisFallTheOtherWay) {
    // The debris of one bomb by normal gravity, then by inverted gravity.
    float gravity[2] = {0.0f, 0.0f};
    float angle[2] = {0.0f, 0.0f};
    for (int inverted = 0; inverted < 2; ++inverted) {
        // These pointers belong to the level of the previous round, which the next load replaces.
        bombs_.clear();
        LoadBombs(1);
        if (inverted == 1) {
            // The level's own gravity is zero, yet the switch still has a direction. The debris
            // has a gravity of its own and takes its sign from that direction.
            Scene().OnButtonPressed(0);
            ASSERT_TRUE(Scene().Gravity.IsInverted());
        }
        PlaceAt(*bombs_[0], Vector(1000.0f, 600.0f));
        // 100 from the bomb, inside the contact distance of 108.
        PlaceAt(*Scene().Candies.front(), Vector(1000.0f, 700.0f));
        const BombBreak* debris = nullptr;
        // Stops on the tick the debris appears, so both rounds read it at the same age. Twenty
        // ticks of 0.016 s leave ample room for the delay.
        for (int tick = 0; tick < 20 && debris == nullptr; ++tick) {
            Tick();
            Scene().AniPool->ForEachChildByAscendingId([&debris](Framework::Visual::BaseElement& child) {
                if (const auto* found = dynamic_cast<const BombBreak*>(&child)) {
                    debris = found;
                }
            });
        }
        ASSERT_NE(debris, nullptr) << "the bomb bursts into debris 0.1 s after it went off";
        gravity[inverted] = debris->gravity.y;
        angle[inverted] = debris->angle;
    }
    EXPECT_NE(gravity[0], 0.0f);
    EXPECT_EQ(gravity[1], -gravity[0]);
    EXPECT_EQ(angle[1], -angle[0]);
}

TEST_F(SceneBombTest, ABlastPushesAnOrdinaryCandyButNotAFlyingOne) {
    Load(Level(R"(<candy x="100" y="100"/><candy x="300" y="100" isDriven="true"/><candy x="500" y="100"/>)"
               R"(<gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/>)",
               ""));
    ASSERT_TRUE(Scene().Candies.at(1)->IsFlying());
    const Vector centre(1000.0f, 800.0f);
    // Both candies get the same distance from the centre, so flying is what sets their results
    // apart.
    for (const std::size_t candy : {1u, 2u}) {
        PlaceAt(*Scene().Candies[candy], Vector(centre.x + 200.0f, centre.y));
    }
    // The blast shifts pos itself, so the result shows without a Tick().
    Scene().ApplyBlastAt(centre, nullptr, GameScene::Step);
    EXPECT_EQ(Scene().Candies[1]->WholeBody()->Point->pos.x, centre.x + 200.0f) << "wings ride the blast out";
    EXPECT_GT(Scene().Candies[2]->WholeBody()->Point->pos.x, centre.x + 200.0f);
}

} // namespace
} // namespace Vinesnap::GameMain
