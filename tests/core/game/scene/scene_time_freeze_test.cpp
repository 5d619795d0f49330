// Time freeze: the switchers that toggle it, what holds still while it lasts and what it leaves
// behind when time runs again.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/pause_switcher.hpp"
#include "core/game/objects/pause_switcher_waves.hpp"
#include "core/game/objects/rocket.hpp"

#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;
using Framework::Visual::Timeline;

class SceneTimeFreezeTest : public Testing::ReplayTest {
protected:
    // A free candy in a bubble and a switcher, or two switchers on one spot.
    static std::string FreezeLevel(const std::string& more = "") {
        // The extra objects go behind the standard ones, so a switcher passed in `more` gets index
        // 1 and the standard one keeps index 0.
        return Level(R"(<candy x="320" y="200"/>)",
                     R"(<bubble x="320" y="200"/><pauseSwitcher x="100" y="400"/>)" + more);
    }
    // The result is a position in the level. Tap takes it as it is, but the scene's touch calls
    // need it passed through Screen first. An index that is too large throws, because at() checks
    // it.
    Vector SwitcherAt(std::size_t index = 0) const {
        const PauseSwitcher& switcher = *Scene().PauseSwitchers.at(index);
        return Vector(switcher.x, switcher.y);
    }

    Testing::RecordingObjectServices services;
};

TEST_F(SceneTimeFreezeTest, TwoTapsOnTheSwitcherFreezeTimeAndRunItAgain) {
    Load(FreezeLevel());
    Tick();
    PauseSwitcher& switcher = *Scene().PauseSwitchers.front();
    Tap(SwitcherAt());
    EXPECT_TRUE(Scene().TimeFrozen);
    EXPECT_EQ(switcher.drawQuad, PauseSwitcher::FrozenQuad);
    EXPECT_TRUE(Scene().PauseWaves->visible) << "the frame of frozen time shows";
    // The pool has its own flag beside TimeFrozen, so both are checked after each of the two taps.
    EXPECT_FALSE(Scene().StaticAniPool->updateable);
    Tick(3);
    Tap(SwitcherAt());
    EXPECT_FALSE(Scene().TimeFrozen);
    EXPECT_EQ(switcher.drawQuad, PauseSwitcher::RunningQuad);
    EXPECT_TRUE(Scene().StaticAniPool->updateable);
    // The whole list is compared, which proves the order as well as the number: one sound for the
    // freeze, one for the release and nothing in the three ticks between.
    EXPECT_EQ(services.SoundsStartingWith("pause_"), (std::vector<std::string>{"pause_down", "pause_up"}));
}

TEST_F(SceneTimeFreezeTest, OnlyTheReleaseOfThePressingFingerOnTheSameSwitcherToggles) {
    Load(FreezeLevel(R"(<pauseSwitcher x="100" y="400"/>)"));
    Tick();
    EXPECT_EQ(Scene().PauseSwitcherAt(SwitcherAt().x, SwitcherAt().y), Scene().PauseSwitchers[0].get())
        << "of two switchers on one spot the earlier answers";

    const Vector at = Screen(SwitcherAt());
    // Finger 0 presses the switcher while finger 1 goes down far away from it.
    Scene().TouchDownXYIndex(at.x, at.y, 0);
    Scene().TouchDownXYIndex(10.0f, 10.0f, 1);
    // The other finger's release drops the pending press.
    Scene().TouchUpXYIndex(10.0f, 10.0f, 1);
    // This is the right finger on the right switcher, yet it toggles nothing, because the press it
    // belongs to is already forgotten.
    Scene().TouchUpXYIndex(at.x, at.y, 0);
    EXPECT_FALSE(Scene().TimeFrozen);

    // A fresh press with a single finger leaves the place of the release, 400 to the right, as the
    // one reason not to toggle.
    Scene().TouchDownXYIndex(at.x, at.y, 0);
    const Vector away = Screen(Vector(SwitcherAt().x + 400.0f, SwitcherAt().y));
    Scene().TouchUpXYIndex(away.x, away.y, 0);
    EXPECT_FALSE(Scene().TimeFrozen) << "released away from the switcher";
}

TEST_F(SceneTimeFreezeTest, ACandyInABubbleStandsStillWhileFrozenAndStartsFromRestAfter) {
    Load(FreezeLevel());
    Tick(20);
    ASSERT_NE(MainBody().Bubble, nullptr);
    ASSERT_LT(MainBody().Point->pos.y, 600.0f) << "the bubble lifts the candy";
    Tap(SwitcherAt());
    ASSERT_TRUE(Scene().TimeFrozen);
    // The reference position is taken after one frozen tick, so whatever the tap and that first
    // step do to the candy is already in it.
    Tick();
    const Vector held = CandyAt();
    // A push in the middle of frozen time is undone at the end of the step.
    MainBody().Point->ApplyImpulseDelta(Vector(5000.0f, -5000.0f), GameScene::Step);
    Tick(30);
    // Compared exactly, without a tolerance: even a tiny drift over the 30 ticks would mean that
    // the candy is still being moved.
    EXPECT_EQ(CandyAt().x, held.x);
    EXPECT_EQ(CandyAt().y, held.y);
    Tap(SwitcherAt());
    // The candy's speed is the gap between pos and prevPos. With both on the held position it is
    // zero, so neither the earlier rise nor the push carries on when time runs again.
    EXPECT_EQ(MainBody().Point->prevPos.x, held.x) << "no speed built up while frozen";
    EXPECT_EQ(MainBody().Point->prevPos.y, held.y);
}

TEST_F(SceneTimeFreezeTest, GhostBubbleFramesPauseAndResumeButAFinishedLoopStaysFinished) {
    // The hold is a static function that works on any image, so a bare animation with a one second
    // timeline stands in for the ghost's bubble and no level is loaded.
    Framework::Visual::Animation image;
    auto loop = std::make_unique<Timeline>(2, Timeline::LoopNone);
    loop->AddKeyFrame(Framework::Visual::KeyFrame::MakeScale(1, 1, Framework::Visual::KeyFrame::TransitionLinear, 0));
    loop->AddKeyFrame(Framework::Visual::KeyFrame::MakeScale(2, 2, Framework::Visual::KeyFrame::TransitionLinear, 1));
    image.AddTimelinewithID(std::move(loop), 0);
    image.PlayTimeline(0);
    Timeline& timeline = *image.currentTimeline;
    // The states are set by hand here and below, so each call starts from a known one and does not
    // depend on how far the timeline has run.
    timeline.state = Timeline::StatePlaying;
    GameScene::HoldGhostBubbleFrames(&image, true);
    EXPECT_EQ(timeline.state, Timeline::StatePaused);
    GameScene::HoldGhostBubbleFrames(&image, true);
    EXPECT_EQ(timeline.state, Timeline::StatePaused) << "holding again changes nothing";
    GameScene::HoldGhostBubbleFrames(&image, false);
    EXPECT_EQ(timeline.state, Timeline::StatePlaying);
    // Letting go may wake a paused timeline but not a stopped one, or a finished loop would start
    // again at each release.
    timeline.state = Timeline::StateStopped;
    GameScene::HoldGhostBubbleFrames(&image, false);
    EXPECT_EQ(timeline.state, Timeline::StateStopped);
    // The hold acts through the state of the timeline and leaves the image's own update flag
    // alone.
    EXPECT_TRUE(image.updateable);
}

TEST_F(SceneTimeFreezeTest, FreezingStopsARocketsFlightLoopAndTheReleaseStartsANewOne) {
    // The candy and the rocket share one spot, so they touch within the first three ticks.
    Load(Level(R"(<candy x="320" y="200"/>)", R"(<rocket x="320" y="200" angle="0" impulse="1" time="10"/>)"
                                              R"(<pauseSwitcher x="100" y="400"/>)"));
    Tick(3);
    Rocket& rocket = *Scene().Rockets.front();
    ASSERT_NE(rocket.state, Rocket::StateIdle) << "the candy touches the rocket";
    ASSERT_TRUE(rocket.flySound.IsPlaying());
    Tap(SwitcherAt());
    // The sound is checked apart from the exhaust, since each has its own state and both must
    // change at the freeze and change back at the release.
    EXPECT_FALSE(rocket.flySound.IsPlaying());
    EXPECT_TRUE(rocket.exhaustHidden);
    Tap(SwitcherAt());
    EXPECT_TRUE(rocket.flySound.IsPlaying());
    EXPECT_FALSE(rocket.exhaustHidden);
}

TEST_F(SceneTimeFreezeTest, ARestartWhileFrozenLetsTheStaticEffectsMoveAgain) {
    Load(FreezeLevel());
    Tick();
    Tap(SwitcherAt());
    ASSERT_FALSE(Scene().StaticAniPool->updateable);
    // The level is left and shown again without a second tap, so the usual way out of the freeze
    // is not taken. The restart has to put back the pool's flag as well as TimeFrozen.
    Scene().Hide();
    Scene().Show();
    EXPECT_FALSE(Scene().TimeFrozen);
    EXPECT_TRUE(Scene().StaticAniPool->updateable) << "rocket exhausts and tube particles would stand still for good";
}

} // namespace
} // namespace Vinesnap::GameMain
