// Flying candies: which driven candies get wings, whom they follow, when they hover and when they
// lose their wings.

#include "core/game/scene/replay_fixture.hpp"

#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/candy_flight.hpp"
#include "core/game/objects/candy_presence.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

class SceneFlyingCandiesTest : public Testing::ReplayTest {
protected:
    // Null for a candy without wings. The pointer is borrowed from the candy, so it must not be
    // used once another level has been loaded; an index past the last candy throws.
    const CandyFlight* FlightOf(std::size_t candy) const { return Scene().Candies.at(candy)->Flight.get(); }

    // Keeps the names of the sounds played, which the last test searches for the loss of the
    // wings.
    Testing::RecordingObjectServices services;
};

TEST_F(SceneFlyingCandiesTest, TwoDrivenCandiesBothFollowTheOrdinaryOneKeepingTheirPlaces) {
    Load(Level(
        R"(<candy x="320" y="150"/><candy x="250" y="200" isDriven="true"/><candy x="400" y="200" isDriven="true"/>)",
        R"(<grab x="320" y="50" radius="-1" length="100"/>)"));
    ASSERT_EQ(Scene().Candies.size(), 3u);
    EXPECT_EQ(FlightOf(0), nullptr) << "the ordinary candy leads";
    // Both followers must point at candy 0 itself, so the second does not trail behind the first.
    for (const std::size_t follower : {1u, 2u}) {
        const CandyFlight* flight = FlightOf(follower);
        ASSERT_NE(flight, nullptr);
        EXPECT_TRUE(flight->IsFlying);
        EXPECT_EQ(flight->leader, Scene().Candies[0].get());
    }
    Tick(90);
    // In formation: each keeps roughly its offset from the leader instead of falling.
    for (const std::size_t follower : {1u, 2u}) {
        // The offset is compared with the real distance after 90 steps. A tolerance of 60 allows
        // for swaying but not for a follower that has dropped away.
        const Vector offset = FlightOf(follower)->leaderOffset;
        const Vector at = Scene().Candies[follower]->WholeBody()->Point->pos;
        EXPECT_NEAR(at.x - CandyAt().x, offset.x, 60.0f);
        EXPECT_NEAR(at.y - CandyAt().y, offset.y, 60.0f);
    }
}

// Without an ordinary candy there is nobody to lead, so neither driven candy gets a flight.
TEST_F(SceneFlyingCandiesTest, ALevelOfDrivenCandiesOnlyHasNoFlight) {
    Load(Level(R"(<candy x="320" y="150" isDriven="true"/><candy x="250" y="200" isDriven="true"/>)",
               R"(<grab x="320" y="50" radius="-1" length="100"/>)"));
    ASSERT_EQ(Scene().Candies.size(), 2u);
    EXPECT_EQ(FlightOf(0), nullptr);
    EXPECT_EQ(FlightOf(1), nullptr);
}

TEST_F(SceneFlyingCandiesTest, AFollowerHoversWhileItsLeaderIsInALanternAndLosesItsWingsWhenTheLeaderIsEaten) {
    // The leader falls into a lantern at once.
    Load(Level(R"(<candy x="320" y="150"/><candy x="200" y="150" isDriven="true"/>)", R"(<lantern x="320" y="155"/>)"));
    // Belongs to the first level only; after the second load below, the candy is asked afresh
    // through IsFlying().
    const CandyFlight* flight = FlightOf(1);
    ASSERT_NE(flight, nullptr);
    Tick(5);
    ASSERT_TRUE(Scene().Candies[0]->Lifecycle.Attachments.InLantern);
    EXPECT_TRUE(flight->hovering);
    // A copy, so it keeps the old position while the candy is stepped on. Hovering must not move
    // the body at all, which is why the comparison is exact.
    const Vector held = Scene().Candies[1]->WholeBody()->Point->pos;
    Tick(20);
    EXPECT_EQ(Scene().Candies[1]->WholeBody()->Point->pos.x, held.x) << "it hovers where it was";
    EXPECT_EQ(Scene().Candies[1]->WholeBody()->Point->pos.y, held.y);

    // The leader in the mascot's mouth: once it is eaten every candy loses its wings.
    Load(Level(R"(<candy x="320" y="300"/><candy x="200" y="150" isDriven="true"/>)", R"(<target x="320" y="300"/>)"));
    // Ends as soon as the leader is no longer present, or after 200 steps if it is never eaten;
    // the assertion after the loop tells these apart.
    for (int tick = 0; tick < 200 && Scene().Candies[0]->Lifecycle.Presence() == CandyPresence::Present; ++tick) {
        Tick();
    }
    ASSERT_EQ(Scene().Candies[0]->Lifecycle.Presence(), CandyPresence::Removed);
    EXPECT_FALSE(Scene().Candies[1]->IsFlying());
    // The records are not cleared between the two levels here, so exactly one also means that
    // hovering by the lantern did not play it.
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "wings_bomb"), 1);
}

} // namespace
} // namespace Vinesnap::GameMain
