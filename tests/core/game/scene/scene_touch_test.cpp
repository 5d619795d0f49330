// Touch input: who takes a press, whether a swipe starts, the gesture state of a slot with its
// segments and trail, and the stickers a touch kicks off and sticks back.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/bomb.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::Vector;
namespace Keys = Framework::Core::PreferenceKeys;

// A trail that records the segments its gesture lays and the frames and resets it is given.
class RecordingTrace : public FingerTrace {
public:
    // Holds a reference to the caller's list, which must outlive the trace. The tests declare the
    // list before the gesture that owns the trace, so it is destroyed after it.
    explicit RecordingTrace(std::vector<std::string>& calls) : calls_(calls) {}

protected:
    // Logging alone is not enough: the segment must also be appended to the base class, or
    // Segments() would stay empty in the reset test.
    void AddSegment(float x1, float y1, float x2, float y2) override {
        calls_.push_back("segment " + Point(x1, y1) + " " + Point(x2, y2));
        AppendSegment(FingerTraceSegment{Vector(x1, y1), Vector(x2, y2), 1.0f});
    }
    void UpdateCore(float) override { calls_.push_back("update"); }
    void ResetCore() override { calls_.push_back("reset"); }
    void BuildSnapshot(std::vector<Vector>&, std::vector<FingerTraceSpritePose>&) override {}

private:
    // Cuts the fraction off, so 1009.99 would be written as 1009. The tests draw at whole
    // coordinates, which keeps the log exact.
    static std::string Point(float x, float y) {
        return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
    }
    std::vector<std::string>& calls_;
};

TEST(PointerGestureStateTest, TheTrailStartsTenWorldUnitsFromThePressAndEndsWithTheRelease) {
    std::vector<std::string> calls;
    // The gesture owns the trace. Tests reach it through Trace() and read the calls from their own
    // list.
    PointerGestureState gesture(std::make_unique<RecordingTrace>(calls));
    FingerTrace& trace = *gesture.Trace();
    Vector previous;
    EXPECT_FALSE(gesture.Move(Vector(5, 5), Vector(5, 5), previous)) << "no press is followed";
    // Begin and Move take two points. The first feeds `previous`, as the 100 below shows; the
    // second is the world point that sets Origin, measures the ten units and is laid as the trail.
    gesture.Begin(Vector(100, 100), Vector(1000, 1000));
    gesture.Begin(Vector(300, 300), Vector(3000, 3000));
    EXPECT_EQ(gesture.Origin.x, 1000.0f) << "a second press keeps the first origin";
    // The press is followed from the start, so Move returns true although the trail waits: 1009.99
    // is 9.99 from the origin at 1000.
    EXPECT_TRUE(gesture.Move(Vector(101, 100), Vector(1009.99f, 1000), previous));
    EXPECT_EQ(previous.x, 100.0f);
    EXPECT_TRUE(calls.empty()) << "under ten units nothing is drawn";
    EXPECT_FALSE(trace.get_IsStroking());
    // Exactly ten units are enough to start the stroke. The next sample comes back to one unit
    // from the origin and is still drawn, so the distance counts for the start of a stroke and not
    // for its later samples.
    gesture.Move(Vector(102, 100), Vector(1010, 1000), previous);
    gesture.Move(Vector(103, 100), Vector(1001, 1000), previous);
    // The first sample starts the stroke (a reset), every later one lays a segment from the last.
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "segment 1010,1000 1001,1000"}));
    EXPECT_TRUE(trace.get_IsStroking());
    gesture.End();
    EXPECT_FALSE(trace.get_IsStroking()) << "the next press starts a new stroke";
    EXPECT_FALSE(gesture.IsActive);
    calls.clear();
    gesture.Begin(Vector(100, 100), Vector(0, 0));
    // The first move goes 50 units at once. It passes the limit but has no earlier sample to join,
    // so the log holds a reset and no segment.
    gesture.Move(Vector(200, 100), Vector(50, 0), previous);
    EXPECT_EQ(calls, (std::vector<std::string>{"reset"})) << "a new stroke joins nothing to the old one";
}

TEST(PointerGestureStateTest, ASegmentLivesSevenUpdatesOfTheWorldStep) {
    std::vector<std::string> calls;
    PointerGestureState gesture(std::make_unique<RecordingTrace>(calls));
    // The cut is put in by hand, as its life is counted by UpdateVisuals and needs no press or
    // move.
    gesture.Cuts.push_back(FingerCut{Vector(0, 0), Vector(1, 1)});
    for (int update = 1; update <= 6; ++update) {
        gesture.UpdateVisuals(GameScene::Step);
        ASSERT_EQ(gesture.Cuts.size(), 1u) << "update " << update;
    }
    // The seventh update removes the cut. The same call also updates the trail, so the log must
    // hold seven entries, one for each call, even though nothing was drawn.
    gesture.UpdateVisuals(GameScene::Step);
    EXPECT_TRUE(gesture.Cuts.empty());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update"), 7);
}

TEST(PointerGestureStateTest, ResetForgetsSegmentsPointsAndTrail) {
    std::vector<std::string> calls;
    PointerGestureState gesture(std::make_unique<RecordingTrace>(calls));
    gesture.Begin(Vector(10, 10), Vector(10, 10));
    Vector previous;
    // This move is 40 from the press and starts the stroke; the next one lays the single segment
    // from 50 to 90.
    gesture.Move(Vector(50, 10), Vector(50, 10), previous);
    gesture.Move(Vector(90, 10), Vector(90, 10), previous);
    ASSERT_EQ(gesture.Trace()->Segments().size(), 1u);
    gesture.Cuts.push_back(FingerCut{});
    gesture.Reset();
    EXPECT_FALSE(gesture.IsActive);
    EXPECT_TRUE(gesture.Cuts.empty());
    EXPECT_EQ(gesture.Current.x, 0.0f);
    // The start of the stroke logged a reset too, but a segment followed it, so a reset at the end
    // of the log can only come from Reset().
    EXPECT_EQ(calls.back(), "reset");
    EXPECT_TRUE(gesture.Trace()->Segments().empty());
}

class SceneTouchTest : public Testing::ReplayTest {
protected:
    Testing::RecordingObjectServices services;
};

// Who takes a press at a point of the level, and whether the press became a swipe.
struct PressCase {
    // Becomes part of the generated test name, so it may hold letters, digits and underscores but
    // no spaces.
    const char* name;
    // Attributes that are pasted into the grab element, which already has its position.
    std::string hook;
    // From the hook's position.
    Vector offset;
    // Called on the hook right after the press, before any tick or release.
    std::function<bool(const Grab&)> taken;
    // Expected IsActive of slot 0. It is true in each row of the table, so a press that an object
    // takes is still followed as a gesture.
    bool swipe;
};

class TouchDownRoutingTest : public SceneTouchTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(TouchDownRoutingTest, Routes) {
    const PressCase& c = GetParam();
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" )" + c.hook + "/>"));
    Grab& grab = *Scene().Grabs.front();
    // The offset is added in the level and the sum is then converted, since the touch calls expect
    // a point on the screen.
    const Vector press = Screen(Vector(grab.x + c.offset.x, grab.y + c.offset.y));
    Scene().TouchDownXYIndex(press.x, press.y, 0);
    EXPECT_TRUE(c.taken(grab));
    EXPECT_EQ(Scene().TouchSlots[0]->IsActive, c.swipe);
}

// The gun rows fix the borders of its square, which reaches 75 to each side: the left and top
// edges belong to it, the right one does not. A press at (-75, -75) fires and one at (74.9, 0)
// fires, but (75, 0) leaves the hook without a rope. In the last row the press is far from the
// hook, and a cutLink of -1 shows that the rope is whole.
const PressCase PressCases[] = {
    {"GunFiresWithinSeventyFive", R"(gun="true")", Vector(74.9f, 0), [](const Grab& g) { return g.Rope() != nullptr; },
     true},
    {"GunFiresOnTheLeftEdge", R"(gun="true")", Vector(-75.0f, -75.0f),
     [](const Grab& g) { return g.Rope() != nullptr; }, true},
    {"GunIgnoresThePressOnTheRightEdge", R"(gun="true")", Vector(75.0f, 0),
     [](const Grab& g) { return g.Rope() == nullptr; }, true},
    {"WheelTakesThePressInItsSquare", R"(radius="-1" length="100" wheel="true")", Vector(100.0f, 0),
     [](const Grab& g) { return g.wheel->operatingTouch == 0; }, true},
    {"RailTakesThePressInItsSquare", R"(radius="-1" length="100" moveLength="100")", Vector(60.0f, 0),
     [](const Grab& g) { return std::get<RailMotion>(g.anchorMotion).DraggingTouch == 0; }, true},
    {"APressNothingTakesIsASwipe", R"(radius="-1" length="100")", Vector(500.0f, 300.0f),
     [](const Grab& g) { return g.Rope()->cutLink == -1; }, true},
};

INSTANTIATE_TEST_SUITE_P(Scene, TouchDownRoutingTest, ::testing::ValuesIn(PressCases),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

TEST_F(SceneTouchTest, AFiredGunTiesItsRopeToTheCandyAndNeverFiresAgain) {
    // The guns stand so close together that a press on the first also lies in the square of the
    // second.
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" gun="true"/><grab x="330" y="50" gun="true"/>)"));
    // The counter is a stored preference that may already hold shots, so the test compares with
    // the value before the press instead of with 1.
    const int shots = Preferences::GetIntForKey(Keys::PREFS_ROPES_SHOOT);
    const Vector press = Screen(Scene().Grabs[0]->Position());
    Scene().TouchDownXYIndex(press.x, press.y, 0);
    Scene().TouchUpXYIndex(press.x, press.y, 0);
    ASSERT_NE(Scene().Grabs[0]->Rope(), nullptr);
    EXPECT_EQ(Scene().Grabs[1]->Rope(), nullptr) << "only the first gun of overlapping squares fires";
    EXPECT_EQ(Scene().Grabs[0]->Rope()->tail, MainBody().Point);
    EXPECT_EQ(Scene().Ropes.Entries.back().Rope, Scene().Grabs[0]->Rope()) << "registered, so it can be cut";
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_ROPES_SHOOT), shots + 1);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "gun"), 1);
    Bungee* rope = Scene().Grabs[0]->Rope();
    // The same point is pressed again. The first gun has its rope and must keep that very object,
    // so the press passes on to the second.
    Scene().TouchDownXYIndex(press.x, press.y, 0);
    EXPECT_EQ(Scene().Grabs[0]->Rope(), rope);
    EXPECT_NE(Scene().Grabs[1]->Rope(), nullptr) << "the second gun fires at the next press";
}

TEST_F(SceneTouchTest, SlotsOutsideZeroToFourAndTheReleaseOfAllTouchesTriggerNothing) {
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" radius="-1" length="100" kickable="true"/>)"));
    const Vector press = Screen(Scene().Grabs.front()->Position());
    // One slot below the range and two above it. The calls still answer true, but they must not
    // reach into TouchSlots, where these indexes do not exist.
    for (const int slot : {-1, 5, 99}) {
        EXPECT_TRUE(Scene().TouchDownXYIndex(press.x, press.y, slot));
        EXPECT_TRUE(Scene().TouchMoveXYIndex(press.x + 300, press.y + 300, slot));
        EXPECT_TRUE(Scene().TouchUpXYIndex(press.x, press.y, slot));
    }
    // Releases each valid slot without a press before it. The point lies far off the level because
    // a release on the sticker itself would kick it.
    for (int slot = 0; slot < GameScene::TouchSlotCount; ++slot) {
        Scene().TouchUpXYIndex(-500.0f, -500.0f, slot);
    }
    EXPECT_TRUE(Scene().Grabs.front()->mount->IsMounted) << "no sticker was kicked";
    // The moves above span 300 in both directions, so a swipe from an invalid slot could have cut
    // the rope; -1 means that no link is cut.
    EXPECT_EQ(Rope().cutLink, -1);
    EXPECT_FALSE(Scene().EasterEggTouchArmed);
}

TEST_F(SceneTouchTest, AReleaseOnAMountedStickerKicksItOffLeavingAStain) {
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="50" radius="-1" length="100" kickable="true"/>)"));
    Grab& grab = *Scene().Grabs.front();
    // Both asserts guard what follows: the mount is used through its pointer, and a sticker that
    // is already loose could not show the kick.
    ASSERT_NE(grab.mount, nullptr);
    ASSERT_TRUE(grab.mount->IsMounted);
    const int climbs = Preferences::GetIntForKey(Keys::PREFS_WALL_CLIMBER);
    // A point 60 beside the hook still counts as on the sticker, so the release need not hit its
    // centre.
    const Vector press = Screen(Vector(grab.x + 60.0f, grab.y));
    Scene().TouchDownXYIndex(press.x, press.y, 0);
    Scene().TouchUpXYIndex(press.x, press.y, 0);
    EXPECT_FALSE(grab.mount->IsMounted);
    EXPECT_EQ(Scene().WorldOverlay->ChildsCount(), 1) << "the stain";
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_WALL_CLIMBER), climbs + 1);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "sucker_drop"), 1);

    // A press elsewhere sticks the loose sticker back 0.05 s later.
    Tick(3);
    const Vector elsewhere = Screen(Vector(200, 1300));
    Scene().TouchDownXYIndex(elsewhere.x, elsewhere.y, 0);
    // The press starts the timer at 0 and does not stick the sticker at once.
    EXPECT_EQ(grab.mount->stickTimer, 0.0f);
    // Three ticks of 0.016 s make 0.048 s, just short of the 0.05 s; the fourth makes 0.064 s and
    // the sticker holds.
    Tick(3);
    EXPECT_FALSE(grab.mount->IsMounted);
    Tick();
    EXPECT_TRUE(grab.mount->IsMounted);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "sucker_land"), 1);
}

TEST_F(SceneTouchTest, MovingThePressAwayCancelsTheSticking) {
    // With kicked="true" the sticker is loose from the start, so no kick is needed before the
    // press.
    Load(Level(R"(<candy x="320" y="250"/>)",
               R"(<grab x="320" y="50" radius="-1" length="100" kickable="true" kicked="true"/>)"));
    Grab& grab = *Scene().Grabs.front();
    ASSERT_FALSE(grab.mount->IsMounted);
    const Vector press = Screen(Vector(200, 1300));
    Scene().TouchDownXYIndex(press.x, press.y, 0);
    // A move of 11 on the screen is enough to call the sticking off, and -1 marks the timer as not
    // running.
    Scene().TouchMoveXYIndex(press.x + 11.0f, press.y, 0);
    EXPECT_EQ(grab.mount->stickTimer, -1.0f);
    // Ten ticks are 0.16 s, about three times the 0.05 s after which an undisturbed press would
    // have stuck it.
    Tick(10);
    EXPECT_FALSE(grab.mount->IsMounted);
}

TEST_F(SceneTouchTest, AHookInReachCatchesTheCandyWithARopeAndABeeHookBuzzes) {
    Load(Level(R"(<candy x="320" y="250"/>)", R"(<grab x="320" y="200" radius="80" path="10,0,0,0" moveSpeed="10"/>)"));
    Tick();
    Grab& grab = *Scene().Grabs.front();
    ASSERT_NE(grab.Rope(), nullptr);
    EXPECT_EQ(grab.Rope()->tail, MainBody().Point);
    // The new rope is also entered in the scene's list together with its hook, and being the
    // newest it stands at the end.
    EXPECT_EQ(Scene().Ropes.Entries.back().Grab, &grab);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "rope_get"), 1);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "buzz"), 1);
    // The candy stays in reach during these ticks, so a hook that did not remember its catch would
    // sound again.
    Tick(5);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "rope_get"), 1) << "once";
}

TEST_F(SceneTouchTest, AHookThatPrefersBombsOffersThemItsRopeBeforeTheCandiesInReach) {
    // The same scene is built with and without the attribute, so the order can depend on nothing
    // else.
    for (const bool bombsFirst : {false, true}) {
        Load(Level(R"(<candy x="320" y="250"/>)", std::string(R"(<grab x="320" y="200" radius="100" )") +
                                                      (bombsFirst ? R"(bombsHighPriority="true")" : "") + "/>"));
        auto point = std::make_unique<Framework::Physics::ConstrainedPoint>();
        // Placed 20 beside the candy, so that both are in the hook's reach.
        point->pos = Vector(MainBody().Point->pos.x + 20.0f, MainBody().Point->pos.y);
        HazardCandy<Bomb> bomb = BombVisualFactory::Create(std::move(point), std::string("1"));
        // The raw pointer is taken before the candy is moved into the scene. Moving the owner does
        // not move the body, so it can still be compared below.
        CandyBody* bombBody = bomb.candy->WholeBody();
        Scene().Candies.push_back(std::move(bomb.candy));
        std::vector<CandyBody*> candidates;
        // The order of the list is the order in which the hook offers its rope. The bomb was added
        // to the scene last, so it can come first only through its priority.
        Scene().AutoAttachCandidates(*Scene().Grabs.front(), candidates);
        ASSERT_EQ(candidates.size(), 2u);
        EXPECT_EQ(candidates.front(), bombsFirst ? bombBody : &MainBody()) << bombsFirst;
        // Takes the added candy out of the scene before `bomb` goes out of scope and the next
        // round loads its level.
        Scene().Candies.pop_back();
    }
}

} // namespace
} // namespace Vinesnap::GameMain
