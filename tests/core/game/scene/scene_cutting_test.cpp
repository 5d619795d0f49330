// Snipping: one rope per test in cutting order, what a snip sounds like, the squares where hooks
// keep their ropes, spiders on cut ropes, and the zero-length snip of a click.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/game/game_test_support.hpp"

#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::Vector;
namespace Keys = Framework::Core::PreferenceKeys;

class SceneCuttingTest : public Testing::ReplayTest {
protected:
    Testing::RecordingObjectServices services;
};

// Two hooks holding the candy at (960, 450) and (1600, 450) world.
std::string TwoRopeLevel(const std::string& settings = "") {
    return Testing::ReplayTest::Level(R"(<candy x="320" y="250"/>)" + settings,
                                      R"(<grab x="200" y="50" radius="-1" length="150"/>)"
                                      R"(<grab x="440" y="50" radius="-1" length="150"/>)");
}

TEST_F(SceneCuttingTest, OneMoveAcrossTwoRopesCutsTheFirstNowAndTheSecondWithTheSameSegmentOnTheNextMove) {
    Load(TwoRopeLevel());
    Tick(2);
    const Vector from = Screen(Vector(700, 400));
    const Vector across = Screen(Vector(1860, 400));
    Scene().TouchDownXYIndex(from.x, from.y, 0);
    Scene().TouchMoveXYIndex(across.x, across.y, 0);
    EXPECT_NE(Rope(0).cutLink, -1);
    EXPECT_EQ(Rope(1).cutLink, -1) << "one rope per segment and test";
    // A short move that crosses nothing: the first segment, still alive, snips the second rope.
    Scene().TouchMoveXYIndex(across.x + 2.0f, across.y, 0);
    EXPECT_NE(Rope(1).cutLink, -1);
}

TEST_F(SceneCuttingTest, HookedRopesAreCutBeforeTheRopeBetweenTwoCandies) {
    Load(Level(R"(<candy x="200" y="250"/><candy x="440" y="250"/>)"
               R"(<gameDesign ropePhysicsSpeed="1" candiesConnected="true" candiesConnectedLength="100"/>)",
               R"(<grab x="320" y="50" radius="-1" length="150"/>)"));
    ASSERT_EQ(Scene().Ropes.Entries.size(), 2u);
    ASSERT_EQ(Scene().Ropes.Entries[0].Grab, nullptr) << "the candies' rope is registered first";
    std::vector<const Grab*> order;
    for (const RopeEntry& entry : Scene().OrderedForCutting()) {
        order.push_back(entry.Grab);
    }
    ASSERT_EQ(order.size(), 2u);
    EXPECT_NE(order[0], nullptr);
    EXPECT_EQ(order[1], nullptr);
}

TEST_F(SceneCuttingTest, TheSoundOfACutFollowsHowStretchedTheRopeWasDrawn) {
    const char* sounds[] = {"rope_bleak_1", "rope_bleak_2", "rope_bleak_3", "rope_bleak_4", "rope_bleak_4"};
    for (int level = 0; level < 5; ++level) {
        Load(OneRopeLevel());
        services.sounds.clear();
        Rope().stretchLevel = level;
        const Vector at = Rope().parts[1]->pos;
        ASSERT_EQ(Scene().CutWithRazorOrLine1Line2Immediate(Vector(at.x - 50, at.y), Vector(at.x + 50, at.y)), 1);
        EXPECT_EQ(services.sounds, std::vector<std::string>{sounds[level]}) << "stretch level " << level;
        EXPECT_EQ(Rope().fadeLeft, Bungee::CutFadeSeconds);
        EXPECT_TRUE(Rope().cutPending);
    }
}

TEST_F(SceneCuttingTest, ACutRopeOrAChainIsPassedOver) {
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" radius="-1" length="150" breakable="false"/>)"));
    const Vector at = Rope().parts[1]->pos;
    EXPECT_EQ(Scene().CutWithRazorOrLine1Line2Immediate(Vector(at.x - 50, at.y), Vector(at.x + 50, at.y)), 0);
    EXPECT_EQ(Rope().cutLink, -1);
}

TEST_F(SceneCuttingTest, ASwipeThroughTheGunsOwnSquareLeavesItsRopeWhole) {
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" gun="true"/>)"));
    Grab& gun = *Scene().Grabs.front();
    const Vector press = Screen(gun.Position());
    Scene().TouchDownXYIndex(press.x, press.y, 0);
    Scene().TouchUpXYIndex(press.x, press.y, 0);
    ASSERT_NE(gun.Rope(), nullptr) << "the press fired the gun";
    // Along the rope's whole length, through the gun's 30 x 30 square.
    const Vector top = gun.Position();
    Swipe(Vector(top.x - 10, top.y - 10), Vector(top.x + 10, top.y + 400));
    EXPECT_EQ(gun.Rope()->cutLink, -1);
    Swipe(Vector(top.x - 100, top.y + 200), Vector(top.x + 100, top.y + 200));
    EXPECT_NE(gun.Rope()->cutLink, -1);
}

TEST_F(SceneCuttingTest, AZeroLengthCutOnAStraightRopeCutsTheFirstSegmentOfTheLine) {
    Load(Level(R"(<candy x="320" y="350"/>)", R"(<grab x="320" y="50" radius="-1" length="300"/>)"));
    ASSERT_GE(Rope().PointCount(), 5);
    const Vector at = Rope().parts[3]->pos;
    ASSERT_EQ(Scene().CutWithRazorOrLine1Line2Immediate(at, at), 1);
    EXPECT_EQ(Rope().cutLink, 0) << "every segment of a straight rope lies on the line through the point";
}

// Spider states and what a snip does to them.
TEST_F(SceneCuttingTest, ACutBustsAnArmedOrCrawlingSpiderAndLeavesAnIdleOne) {
    const struct {
        SpiderState state;
        bool busted;
    } cases[] = {{SpiderState::Idle, false}, {SpiderState::Armed, true}, {SpiderState::Crawling, true}};
    for (const auto& c : cases) {
        Load(OneRopeLevel(true, R"(spider="true")"));
        SpiderRider& spider = *Scene().Grabs.front()->spider;
        spider.state = c.state;
        services.sounds.clear();
        const int before = Preferences::GetIntForKey(Keys::PREFS_SPIDERS_BUSTED);
        const int pooled = Scene().AniPool->ChildsCount();
        Swipe(Vector(1180, 300), Vector(1380, 300));
        ASSERT_NE(Rope().cutLink, -1);
        EXPECT_EQ(spider.state == SpiderState::Busted, c.busted) << static_cast<int>(c.state);
        EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_SPIDERS_BUSTED), before + (c.busted ? 1 : 0));
        EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "spider_fall"), c.busted ? 1 : 0);
        EXPECT_EQ(Scene().AniPool->ChildsCount(), pooled + (c.busted ? 1 : 0)) << "the falling spider";
    }
}

TEST_F(SceneCuttingTest, TheFallingSpiderIsGoneAfterItsFall) {
    Load(OneRopeLevel(true, R"(spider="true")"));
    Scene().Grabs.front()->spider->state = SpiderState::Crawling;
    Swipe(Vector(1180, 300), Vector(1380, 300));
    ASSERT_EQ(Scene().AniPool->ChildsCount(), 1);
    Tick(85);
    int present = 0;
    for (int id = 0; id < Scene().AniPool->ChildsCount(); ++id) {
        present += Scene().AniPool->GetChild(id) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(present, 0) << "1.3 s of fall, then the pool lets it go";
}

TEST_F(SceneCuttingTest, ASpiderThatReachesItsCandyCarriesItAwayAndTheLevelIsLostTwoSecondsLater) {
    Load(OneRopeLevel(false, R"(spider="true")"));
    int ticks = 0;
    while (Scene().Grabs.front()->spider->state != SpiderState::Won && ticks < 1000) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(Scene().Grabs.front()->spider->state, SpiderState::Won);
    EXPECT_EQ(Scene().Candies.front()->Lifecycle.RemovalReason(), CandyRemovalReason::Spider);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::LossScheduled);
    EXPECT_EQ(Scene().Candies.front()->WholeBody()->Visual, nullptr) << "the spider took the picture along";
    Tick(126);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
}

} // namespace
} // namespace Vinesnap::GameMain
