// Socks in play: only a candy going into the opening is taken, and the sock it comes out of stays
// closed for 0.8 s.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/candy_presence.hpp"
#include "core/game/objects/sock.hpp"
#include "core/game/scene/level_resource_scanner.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <gmock/gmock.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

class SceneSockTest : public Testing::ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        // No gravity, two socks opening upwards.
        Load(Level(R"(<candy x="50" y="50"/><gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/>)",
                   R"(<sock x="150" y="300" group="0" angle="-90"/><sock x="500" y="300" group="0" angle="-90"/>)"));
    }
    // The candy in the middle of the first sock's opening, moving by `step` per tick.
    void CandyInTheOpening(float step) {
        // The speed of a point is the gap between pos and prevPos, so the direction is set by
        // where prevPos lies. With a step of 4 it lies 4 above the middle of the opening and the
        // candy moves down into the sock; with -4 it lies 4 below and the candy moves up and out.
        const Sock& sock = *Scene().Socks[0];
        Framework::Physics::ConstrainedPoint& point = *MainBody().Point;
        point.pos = Vector((sock.topStart.x + sock.topEnd.x) / 2.0f, (sock.topStart.y + sock.topEnd.y) / 2.0f);
        point.prevPos = Vector(point.pos.x, point.pos.y - step);
    }
    // Counts exact matches, so "teleport_xmas" would not be included.
    int Teleports() const {
        return static_cast<int>(std::count(services.sounds.begin(), services.sounds.end(), "teleport"));
    }

    Testing::RecordingObjectServices services;
};

TEST_F(SceneSockTest, ACandyComingOutOfTheOpeningIsNotTaken) {
    CandyInTheOpening(-4.0f);
    // Three ticks rather than one, so that a catch which comes a little late would show as well.
    Tick(3);
    EXPECT_EQ(Teleports(), 0);
    EXPECT_EQ(Scene().Candies.front()->Lifecycle.Presence(), CandyPresence::Present);
}

TEST_F(SceneSockTest, ACandyGoingInIsTakenAndTheOtherSockStaysClosedForFourFifthsOfASecond) {
    CandyInTheOpening(4.0f);
    Tick();
    // An assert, since the state and the countdown checked below mean nothing unless the candy
    // went through.
    ASSERT_EQ(Teleports(), 1);
    const Sock& exit = *Scene().Socks[1];
    EXPECT_EQ(exit.state, Sock::StateSentCandy);
    int ticks = 0;
    // The loop stops at 100 ticks, twice the expected 50, so a sock that never opens again fails
    // the count below instead of hanging the test.
    while (exit.state != Sock::StateReady && ticks < 100) {
        Tick();
        ++ticks;
    }
    // The countdown lands on exactly 0 after 0.8 / 0.016 steps.
    EXPECT_EQ(ticks, 50);
    EXPECT_EQ(exit.cooldown, 0.0f);
    EXPECT_EQ(Teleports(), 1) << "the candy that left it was not taken back";
}

TEST_F(SceneSockTest, ASockABeltCarriesCatchesAtItsOpeningWhereverTheBeltTookIt) {
    // Replaces the level from SetUp with the same two socks and a belt under the first. The sock
    // is looked up after this load, not before it.
    Load(Level(R"(<candy x="50" y="50"/><gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/>)",
               R"(<sock x="150" y="300" group="0" angle="-90"/><sock x="500" y="300" group="0" angle="-90"/>)"
               R"(<conveyorBelt x="50" y="318" length="300" width="40" angle="0" velocity="60" type="auto"/>)"));
    const Sock& sock = *Scene().Socks[0];
    const float loaded = sock.x;
    Tick(30);
    // The distance gives the next two checks their force: catch lines left behind at the loading
    // place would be more than 50 off, against a tolerance of 0.001.
    ASSERT_GT(std::abs(sock.x - loaded), 50.0f) << "the belt carries the sock";
    // The catch lines stand where the sock stands now (an upright sock's lines lie 20 left of it).
    EXPECT_NEAR((sock.topStart.x + sock.topEnd.x) / 2.0f, sock.x - 20.0f, 1e-3f);
    EXPECT_NEAR(sock.topStart.y, sock.y, 1e-3f);
    // The helper reads the catch lines at the moment of the call, so the candy is put where the
    // belt has brought the opening.
    CandyInTheOpening(4.0f);
    Tick();
    EXPECT_EQ(Teleports(), 1);
}

// The season as the game's own services see it (no recording ones), on the calendar's date.
class SeasonalSockTest : public Testing::ReplayTest, public ::testing::WithParamInterface<int> {
protected:
    // The clock is static and outlives the fixture. Handing over an empty function takes the
    // test's lambda out, so that its date does not reach the tests that run later in the same
    // process.
    void TearDown() override {
        ReplayTest::TearDown();
        SpecialEvents::SetClockForTesting({});
    }
};

TEST_P(SeasonalSockTest, ShowsAndSoundsTheArtThatTheLevelScanPreloads) {
    const int month = GetParam();
    // Set before both the load and the scan, so the two see the same month. The lambda holds its
    // own copy of the month.
    SpecialEvents::SetClockForTesting([month] { return LocalDateTime{2026, month, 10, 12, 0, 0}; });
    const std::string level =
        Level(R"(<candy x="50" y="50"/><gameDesign ropePhysicsSpeed="1" globalGravityX="0" globalGravityY="0"/>)",
              R"(<sock x="150" y="300" group="0" angle="-90"/><sock x="500" y="300" group="0" angle="-90"/>)");
    Load(level);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(level.c_str()));
    // The scan reads the very XML text that was loaded above, so its list can be compared with
    // what the scene then draws and plays.
    const std::vector<std::string> preloaded = LevelResourceScanner::GetRequiredResources(document.document_element(), 0);
    // Months 12 and 1 expect the sock art and its teleport sound, month 6 the hat and the plain
    // one.
    const bool christmas = month == 12 || month == 1;
    const std::string art = christmas ? "obj_sock_xmas" : "obj_hat";

    // Drops the draws recorded so far, so that a match below can come from this one Draw call
    // alone.
    backend.ClearRecords();
    Scene().Draw();
    const Framework::Visual::Texture2D* drawnArt = Framework::Visual::Image::TextureForResource(art);
    // Textures are compared by address: the draw must use the same texture object that the
    // resource name leads to.
    EXPECT_TRUE(std::any_of(backend.draws.begin(), backend.draws.end(),
                            [&](const Testing::RecordedDraw& draw) { return draw.texture == drawnArt; }))
        << art << " is drawn";
    EXPECT_THAT(preloaded, ::testing::Contains(art));

    // A candy going into the first sock sounds the season's teleport, which was preloaded too.
    const Sock& sock = *Scene().Socks[0];
    // The same placement as CandyInTheOpening with a step of 4, written out here because this
    // fixture derives from ReplayTest directly and does not have that helper.
    Framework::Physics::ConstrainedPoint& point = *MainBody().Point;
    point.pos = Vector((sock.topStart.x + sock.topEnd.x) / 2.0f, (sock.topStart.y + sock.topEnd.y) / 2.0f);
    point.prevPos = Vector(point.pos.x, point.pos.y - 4.0f);
    Tick();
    const std::string teleport = christmas ? "teleport_xmas" : "teleport";
    // The sounds come from the replay, as this fixture has no recording services to ask.
    const std::vector<ReplaySound> heard = replay->Sounds();
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const ReplaySound& s) { return s.Name == teleport; }))
        << teleport << " is heard";
    EXPECT_THAT(preloaded, ::testing::Contains(teleport));
}

// The generated names end in Month12, Month1 and Month6, which tells a failing season apart in the
// test output.
INSTANTIATE_TEST_SUITE_P(Scene, SeasonalSockTest, ::testing::Values(12, 1, 6),
                         [](const ::testing::TestParamInfo<int>& info) { return "Month" + std::to_string(info.param); });

} // namespace
} // namespace Vinesnap::GameMain
