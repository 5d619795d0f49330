// Flying candies: which driven candies get wings and whom they follow.

#include "core/game/scene/replay_fixture.hpp"

#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/candy_flight.hpp"

#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

class SceneFlyingCandiesTest : public Testing::ReplayTest {
protected:
    const CandyFlight* FlightOf(std::size_t candy) const { return Scene().Candies.at(candy)->Flight.get(); }

    Testing::RecordingObjectServices services;
};

TEST_F(SceneFlyingCandiesTest, TwoDrivenCandiesBothFollowTheOrdinaryOneKeepingTheirPlaces) {
    Load(Level(
        R"(<candy x="320" y="150"/><candy x="250" y="200" isDriven="true"/><candy x="400" y="200" isDriven="true"/>)",
        R"(<grab x="320" y="50" radius="-1" length="100"/>)"));
    ASSERT_EQ(Scene().Candies.size(), 3u);
    EXPECT_EQ(FlightOf(0), nullptr) << "the ordinary candy leads";
    for (const std::size_t follower : {1u, 2u}) {
        const CandyFlight* flight = FlightOf(follower);
        ASSERT_NE(flight, nullptr);
        EXPECT_TRUE(flight->IsFlying);
        EXPECT_EQ(flight->leader, Scene().Candies[0].get());
    }
    Tick(90);
    // In formation: each keeps roughly its offset from the leader instead of falling.
    for (const std::size_t follower : {1u, 2u}) {
        const Vector offset = FlightOf(follower)->leaderOffset;
        const Vector at = Scene().Candies[follower]->WholeBody()->Point->pos;
        EXPECT_NEAR(at.x - CandyAt().x, offset.x, 60.0f);
        EXPECT_NEAR(at.y - CandyAt().y, offset.y, 60.0f);
    }
}

TEST_F(SceneFlyingCandiesTest, ALevelOfDrivenCandiesOnlyHasNoFlight) {
    Load(Level(R"(<candy x="320" y="150" isDriven="true"/><candy x="250" y="200" isDriven="true"/>)",
               R"(<grab x="320" y="50" radius="-1" length="100"/>)"));
    ASSERT_EQ(Scene().Candies.size(), 2u);
    EXPECT_EQ(FlightOf(0), nullptr);
    EXPECT_EQ(FlightOf(1), nullptr);
}

} // namespace
} // namespace Vinesnap::GameMain
