// Bombs in play: the contact distances that set them off, the blast each one gives, and what the
// blast does not do (set off other bombs, divide by a zero distance).

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/bomb.hpp"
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

class SceneBombTest : public Testing::ReplayTest {
protected:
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
    static void PlaceAt(CandyContext& candy, const Vector& at) {
        Framework::Physics::ConstrainedPoint& point = *candy.WholeBody()->Point;
        point.pos = at;
        point.prevPos = at;
    }
    bool Exploded(std::size_t bomb) const { return bombs_.at(bomb)->bomb->hasExploded; }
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
    EXPECT_LT(CandyStep().y, 1.8f * one.y * GameScene::Step);
    EXPECT_GT(CandyStep().y, 2.2f * one.y * GameScene::Step);
    EXPECT_LT(std::abs(CandyStep().x), 0.1f * std::abs(CandyStep().y)) << "sideways they nearly cancel";
    const Framework::Physics::ConstrainedPoint& third = *bombs_[2]->WholeBody()->Point;
    EXPECT_GT(third.pos.y - third.prevPos.y, 0.0f) << "the third bomb is pushed down";
}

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

} // namespace
} // namespace Vinesnap::GameMain
