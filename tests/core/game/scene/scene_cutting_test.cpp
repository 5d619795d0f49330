// Snipping: one rope per test in cutting order, what a snip sounds like, the squares where hooks
// keep their ropes, spiders on cut ropes, and the zero-length snip of a click.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/candy_presence.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "core/game/objects/sock.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::Vector;
namespace Keys = Framework::Core::PreferenceKeys;

// Cuts ropes by swipes, by direct calls with a line and by game events, then reads which link was
// cut, what was heard and what became of a spider on the rope. A rope is whole while its cutLink
// is -1; otherwise cutLink is the index of the severed link. Swipes and touch calls go through the
// scene's input handling, while CutWithRazorOrLine1Line2Immediate() returns its number of cuts at
// once. Loops that reload a level fetch ropes and spiders anew, since the old ones go with the old
// scene.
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

// The swipe at height 400 crosses both ropes in one move, but a segment cuts one rope each time it
// is tested. The segment stays alive for the next move and is tested again, so the second rope
// falls then.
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

// Registration order and cutting order differ. An entry without a Grab is the rope between the
// candies; it is registered first but sorted behind the hooked rope, so a swipe across both takes
// the hooked one first.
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

// Levels 0 to 4 are forced on the rope one by one. Levels 3 and 4 share the last sound.
TEST_F(SceneCuttingTest, TheSoundOfACutFollowsHowStretchedTheRopeWasDrawn) {
    const char* sounds[] = {"rope_bleak_1", "rope_bleak_2", "rope_bleak_3", "rope_bleak_4", "rope_bleak_4"};
    for (int level = 0; level < 5; ++level) {
        Load(OneRopeLevel());
        // Whatever loading may have recorded is dropped, because the whole list is compared below.
        services.sounds.clear();
        Rope().stretchLevel = level;
        // The cut is a level line of 100 units with the rope's second point in its middle, so it
        // crosses close to the hook.
        const Vector at = Rope().parts[1]->pos;
        ASSERT_EQ(Scene().CutWithRazorOrLine1Line2Immediate(Vector(at.x - 50, at.y), Vector(at.x + 50, at.y)), 1);
        EXPECT_EQ(services.sounds, std::vector<std::string>{sounds[level]}) << "stretch level " << level;
        // The cut rope starts its fade with the full time left.
        EXPECT_EQ(Rope().fadeLeft, Bungee::CutFadeSeconds);
        EXPECT_TRUE(Rope().cutPending);
    }
}

TEST_F(SceneCuttingTest, ACutRopeOrAChainIsPassedOver) {
    // breakable="false" makes the rope a chain, and a line that would cut a rope then returns 0
    // and leaves cutLink at -1.
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" radius="-1" length="150" breakable="false"/>)"));
    const Vector at = Rope().parts[1]->pos;
    EXPECT_EQ(Scene().CutWithRazorOrLine1Line2Immediate(Vector(at.x - 50, at.y), Vector(at.x + 50, at.y)), 0);
    EXPECT_EQ(Rope().cutLink, -1);
}

// The two swipes differ in where they meet the gun. The first starts 10 left of and above its
// centre, inside the square, and spares the rope although it runs along it. The second crosses 200
// below and cuts.
TEST_F(SceneCuttingTest, ASwipeThroughTheGunsOwnSquareLeavesItsRopeWhole) {
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" gun="true"/>)"));
    Grab& gun = *Scene().Grabs.front();
    const Vector press = Screen(gun.Position());
    // A gun has no rope on loading; this press and release at its centre makes it shoot one.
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

// Start and end are the same point, so the line has no direction and every link in line with it
// counts as hit. The point is the fourth of the rope, yet link 0 is cut, as the first link tested
// wins.
TEST_F(SceneCuttingTest, AZeroLengthCutOnAStraightRopeCutsTheFirstSegmentOfTheLine) {
    Load(Level(R"(<candy x="320" y="350"/>)", R"(<grab x="320" y="50" radius="-1" length="300"/>)"));
    ASSERT_GE(Rope().PointCount(), 5);
    const Vector at = Rope().parts[3]->pos;
    ASSERT_EQ(Scene().CutWithRazorOrLine1Line2Immediate(at, at), 1);
    EXPECT_EQ(Rope().cutLink, 0) << "every segment of a straight rope lies on the line through the point";
}

// Spider states and what a snip does to them.
TEST_F(SceneCuttingTest, ACutBustsAnArmedOrCrawlingSpiderAndLeavesAnIdleOne) {
    // The state is forced on the spider, so each case needs no waiting for it to wake or crawl.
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
        // Taken before the swipe, so that the difference is the falling spider alone.
        const int pooled = Scene().AniPool->ChildsCount();
        // The rope hangs at x = 1280; this line crosses it at right angles.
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
    // 85 ticks are 1.36 s, just past the 1.3 s of the fall.
    Tick(85);
    int present = 0;
    // ChildsCount() may still count places whose child has gone, so the children themselves are
    // looked at.
    for (int id = 0; id < Scene().AniPool->ChildsCount(); ++id) {
        present += Scene().AniPool->GetChild(id) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(present, 0) << "1.3 s of fall, then the pool lets it go";
}

// However the candy leaves its rope, an armed spider on the rope falls off as a snip would make it.
class SpiderOfALeavingCandyTest : public SceneCuttingTest, public ::testing::WithParamInterface<CandyRemovalReason> {
protected:
    // Where the falling spider is drawn this frame; none when it is not.
    std::optional<Vector> FallingSpider() {
        // Earlier frames are dropped, so what is found was drawn by this Draw() call.
        backend.ClearRecords();
        Scene().Draw();
        const Framework::Visual::Texture2D* spider = Framework::Visual::Image::TextureForResource("obj_spider");
        for (const Testing::RecordedDraw& draw : backend.draws) {
            // The texture has other pictures of the spider as well; quad 11 is the one that marks
            // it as falling.
            if (draw.texture == spider && Testing::DrawnQuad(draw) == 11) {
                return Vector(draw.vertices.front().x, draw.vertices.front().y);
            }
        }
        return std::nullopt;
    }
};

// The candy is retired directly, without a cut, and the spider must still take the same path as
// after a snip: state, sound, counter and falling picture.
TEST_P(SpiderOfALeavingCandyTest, FallsWithItsSoundAndCountsAsBusted) {
    Load(OneRopeLevel(true, R"(spider="true")"));
    SpiderRider& spider = *Scene().Grabs.front()->spider;
    ASSERT_EQ(spider.state, SpiderState::Armed);
    const int before = Preferences::GetIntForKey(Keys::PREFS_SPIDERS_BUSTED);
    // Makes sure the falling picture is absent beforehand, so that finding it later means
    // something.
    ASSERT_FALSE(FallingSpider().has_value());
    ASSERT_TRUE(Scene().TryRetireCandyBody(&MainBody(), GetParam()));
    EXPECT_EQ(spider.state, SpiderState::Busted);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "spider_fall"), 1);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_SPIDERS_BUSTED), before + 1);
    const std::optional<Vector> start = FallingSpider();
    ASSERT_TRUE(start.has_value()) << "the spider is seen falling";
    // 60 ticks are 0.96 s, short of the end of the fall, so the spider is still there to be
    // measured.
    Tick(60);
    const std::optional<Vector> later = FallingSpider();
    ASSERT_TRUE(later.has_value());
    EXPECT_GT(later->y, start->y + 100.0f) << "down the screen";
}

// The name is picked by the enum's value, so the list has to keep the order of CandyRemovalReason,
// and a new reason needs an entry here before it can be used in the suite.
std::string ReasonName(const ::testing::TestParamInfo<CandyRemovalReason>& info) {
    static constexpr const char* Names[] = {"Eaten", "Broken", "Spider", "Lost"};
    return Names[static_cast<int>(info.param)];
}

// The reason Spider is left out: there the spider takes the candy itself and ends as Won, which a
// later test covers.
INSTANTIATE_TEST_SUITE_P(Scene, SpiderOfALeavingCandyTest,
                         ::testing::Values(CandyRemovalReason::Eaten, CandyRemovalReason::Hazard,
                                           CandyRemovalReason::OffScreen),
                         ReasonName);

TEST_F(SceneCuttingTest, ASpiderOnTheRopeOfACandyASockTakesFallsOff) {
    // On its slack rope the candy falls into the sock below it.
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="200" spider="true"/>)"
                                              R"(<sock x="320" y="200" group="0" angle="-90"/>)"
                                              R"(<sock x="520" y="200" group="0" angle="-90"/>)"));
    SpiderRider& spider = *Scene().Grabs.front()->spider;
    ASSERT_EQ(spider.state, SpiderState::Armed);
    // The teleport sound marks the step in which the sock takes the candy, and the spider is
    // checked right after it.
    for (int i = 0; i < 120 && std::count(services.sounds.begin(), services.sounds.end(), "teleport") == 0; ++i) {
        Tick();
    }
    ASSERT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "teleport"), 1);
    EXPECT_EQ(spider.state, SpiderState::Busted);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "spider_fall"), 1);
}

// No state is forced here: the spider wakes, crawls and wins by itself, with 1000 ticks as the
// limit. The loss is only scheduled at first, so the outcome is checked twice.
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
    // 126 ticks are 2.016 s, just over the two seconds.
    Tick(126);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
}

TEST_F(SceneCuttingTest, TheClickToCutHoverHighlightsNoRopeUnderAControl) {
    // The rope hangs from (1280, 150) world; the pointer rests on it at (1280, 300), where each case
    // puts a control (level units are a third of world units).
    struct Case {
        const char* name;
        std::string objects;
        bool highlighted;
    };
    // The two turntables differ only in height. At y = 60 the centre is at 180 in the world and
    // the handle 60 below it at 240, which is 60 from the pointer and takes the press. At y = 40
    // the handle is at 180, 120 away and out of its reach of 90, so the rope lights up.
    const Case cases[] = {
        {"nothing", "", true},
        {"gravity switch", R"(<gravitySwitch x="320" y="100"/>)", false},
        {"spike rotate button", R"(<spike1 x="320" y="100" size="1" angle="0" toggled="1"/>)", false},
        {"pump", R"(<pump x="320" y="100" angle="0"/>)", false},
        {"turntable handle 60 away", R"(<rotatedCircle x="320" y="60" size="20" handleAngle="90"/>)", false},
        {"turntable handle 120 away", R"(<rotatedCircle x="320" y="40" size="20" handleAngle="90"/>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Level(R"(<candy x="320" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="100"/>)" + c.objects));
        // Set after each load, because the scene it belongs to is new every time.
        Scene().ClickToCut = true;
        Tick(30);
        Scene().PointerPosition = Screen(Vector(1280, 300));
        // The highlight is worked out during a step, so the pointer has to be in place before this
        // tick.
        Tick();
        EXPECT_EQ(Rope().highlighted, c.highlighted);
    }

    // This disc is far from the pointer, so distance cannot be what blocks the highlight.
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="100"/>)"
                                              R"(<rotatedCircle x="100" y="400" size="20"/>)"));
    Scene().ClickToCut = true;
    Tick(30);
    // Stands in for a finger on the right handle; the visible highlight is what tells that the
    // disc is held.
    Scene().RotatedCircles.front()->rightHighlight->visible = true;
    Scene().PointerPosition = Screen(Vector(1280, 300));
    Tick();
    EXPECT_FALSE(Rope().highlighted) << "a turntable held by a finger takes the click wherever it is";
}

TEST_F(SceneCuttingTest, AnAxeOnItsOwnChainCutsTheNextChainItSwingsTo) {
    // The axe hangs on a chain of the first hook; the candy on a chain of the second, 90 to its right.
    Load(Level(R"(<candy x="330" y="150"/><axe x="300" y="150" axeNumber="1"/>)",
               R"(<grab x="300" y="50" radius="-1" length="100" breakable="false" axeNumber="1"/>)"
               R"(<grab x="330" y="50" radius="-1" length="100" breakable="false"/>)"));
    ASSERT_EQ(Scene().Grabs.size(), 2u);
    // A hook with breakable="false" gives an axe-only rope with or without an axeNumber, so both
    // chains can be cut by an axe.
    ASSERT_TRUE(Rope(0).axeOnly);
    ASSERT_TRUE(Rope(1).axeOnly);
    const CandyContext& axe = *Scene().Candies.at(1);
    ASSERT_NE(axe.axe, nullptr);
    // The chain's tail is the axe's own point, which ties the two together.
    ASSERT_EQ(Rope(0).tail, axe.WholeBody()->Point);
    Tick();
    EXPECT_EQ(Rope(0).cutLink, -1) << "the axe keeps the chain it hangs on";
    EXPECT_NE(Rope(1).cutLink, -1) << "and cuts the one within its reach";
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "chain_cut"), 1);
    // The axe keeps swinging for another 0.48 s and must not cut its own chain later either.
    Tick(30);
    EXPECT_EQ(Rope(0).cutLink, -1);
}

TEST_F(SceneCuttingTest, AHookABeltCarriesRoundItsEndCutsTheOtherRopesOfItsCandyAtTheirLastLink) {
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="200" y="50" radius="-1" length="150"/>)"
                                              R"(<grab x="440" y="50" radius="-1" length="150"/>)"
                                              R"(<grab x="320" y="30" radius="-1" length="150"/>)"));
    ASSERT_EQ(Scene().Grabs.size(), 3u);
    Tick(5);
    // Called directly with the carried hook, in place of a belt. The candy's other ropes are cut,
    // while the rope of the hook passed in is spared.
    Scene().DestroyRopesForCandy(Scene().Grabs[0].get());
    EXPECT_EQ(Rope(0).cutLink, -1) << "the carried hook keeps its rope";
    for (std::size_t other : {1u, 2u}) {
        // A rope of n points has n - 1 links counted from 0, so the last one is n - 2: with 5
        // points, link 3, the one at the candy.
        EXPECT_EQ(Rope(other).cutLink, Rope(other).PointCount() - 2) << other;
        EXPECT_EQ(Rope(other).fadeLeft, Bungee::CutFadeSeconds) << other;
        EXPECT_TRUE(Rope(other).cutPending) << other;
    }
    EXPECT_TRUE(services.SoundsStartingWith("rope_bleak").empty()) << "silently";
}

} // namespace
} // namespace Vinesnap::GameMain
