// The main road of a level, end to end: a swipe snips the rope, the candy falls into the mouth and
// the win is reported; and the ways it goes otherwise.

#include "core/game/scene/replay_fixture.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"

#include <cmath>
#include <functional>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::Vector;
using Testing::ReplayTest;
namespace Keys = Framework::Core::PreferenceKeys;

// The tick on which a call queued with this delay runs: the dispatcher counts it down by the
// world step in floats and runs it once it is no longer above 0.
int TicksUntilDue(float delay) {
    int ticks = 0;
    while (delay > 0.0f) {
        delay -= GameScene::Step;
        ++ticks;
    }
    return ticks;
}

using PlayTest = ReplayTest;

TEST_F(PlayTest, ASwipeCutsTheRopeTheCandyFallsIntoTheMouthAndTheWinIsReportedTwoSecondsLater) {
    Load(OneRopeLevel());
    // The 640 x 480 map is 1920 x 1440: it fits the screen at zoom 1, centred.
    EXPECT_EQ(Scene().Camera->zoom, 1.0f);
    EXPECT_EQ(Scene().Camera->offset.x, 0.0f);
    EXPECT_EQ(Scene().Camera->offset.y, 0.0f);
    ASSERT_EQ(Scene().Targets.size(), 1u);

    Tick(30);
    // Hanging where it starts, its rope's 300 units under the hook at (1280, 150), the rope given
    // only a little by the candy's weight.
    EXPECT_NEAR(CandyAt().x, 1280.0f, 0.01f);
    EXPECT_GE(CandyAt().y, 450.0f);
    EXPECT_LT(CandyAt().y, 455.0f);

    const int cutsBefore = Preferences::GetIntForKey(Keys::PREFS_ROPES_CUT);
    Swipe(Vector(1180, 300), Vector(1380, 300));
    EXPECT_NE(Rope().cutLink, -1);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_ROPES_CUT), cutsBefore + 1);

    int ticks = 0;
    while (Scene().FlowState.Outcome == LevelOutcome::None && ticks < 200) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(Scene().FlowState.Outcome, LevelOutcome::Winning) << "after " << ticks << " ticks";
    const CandyContext& candy = *Scene().Candies.front();
    EXPECT_EQ(candy.Lifecycle.Presence(), CandyPresence::Removed);
    ASSERT_TRUE(candy.Lifecycle.HasRemovalReason());
    EXPECT_EQ(candy.Lifecycle.RemovalReason(), CandyRemovalReason::Eaten);
    EXPECT_EQ(Scene().Targets.front()->Feeding.Phase(), TargetFeedingPhase::Chewing);
    ASSERT_TRUE(Scene().PendingResult.has_value());
    const float seconds = Scene().LevelTime;

    const int due = TicksUntilDue(GameScene::WinReportDelay);
    Tick(due - 1);
    EXPECT_TRUE(replay->Reports().empty());
    Tick();
    ASSERT_EQ(replay->Reports().size(), 1u);
    const LevelResult& result = replay->Reports().front();
    EXPECT_EQ(result.Stars, 0);
    EXPECT_EQ(result.Seconds, seconds);
    EXPECT_EQ(result.Score, static_cast<int>(std::ceil(std::max(0.0f, 30.0f - seconds) * 100.0f)));
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Won);
    Tick(200);
    EXPECT_EQ(replay->Reports().size(), 1u) << "reported once";
}

TEST_F(PlayTest, ALostCandyTurnsTheMascotSadAndTheLevelRestartsThroughItsFade) {
    Load(OneRopeLevel());
    Tick(5);
    // The mascot is moved away so that the candy falls past it.
    Scene().Targets.front()->RootElement->x = 200.0f;
    Swipe(Vector(1180, 300), Vector(1380, 300));
    int ticks = 0;
    while (Scene().FlowState.Outcome == LevelOutcome::None && ticks < 400) {
        Tick();
        ++ticks;
    }
    ASSERT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
    EXPECT_EQ(Scene().Candies.front()->Lifecycle.RemovalReason(), CandyRemovalReason::OffScreen);

    Tick(TicksUntilDue(GameScene::LossRestartDelay) - 1);
    EXPECT_EQ(Scene().FlowState.RestartPhase, LevelFlowState::NoRestart);
    // The restart call dims from its own tick on: ten ticks of 0.016 s cover the 0.15 s.
    Tick();
    EXPECT_EQ(Scene().FlowState.RestartPhase, LevelFlowState::DimmingOut);
    Tick(8);
    EXPECT_EQ(Scene().FlowState.RestartPhase, LevelFlowState::DimmingOut);
    Tick();
    // Rebuilt at the dark middle, as the last thing of that update: the candy back where the level
    // puts it, on a whole rope.
    EXPECT_EQ(Scene().FlowState.RestartPhase, LevelFlowState::BrighteningIn);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::None);
    EXPECT_EQ(Scene().Candies.front()->Lifecycle.Presence(), CandyPresence::Present);
    EXPECT_EQ(Rope().cutLink, -1);
    EXPECT_EQ(CandyAt().x, 1280.0f);
    EXPECT_EQ(CandyAt().y, 450.0f);
    Tick(9);
    EXPECT_EQ(Scene().FlowState.RestartPhase, LevelFlowState::BrighteningIn);
    Tick();
    EXPECT_EQ(Scene().FlowState.RestartPhase, LevelFlowState::NoRestart);
}

class PlayVariantsTest;

// What a level becomes after the play each case gives it.
struct PlayCase {
    const char* name;
    std::string level;
    std::function<void(PlayVariantsTest&)> play;
    std::function<void(PlayVariantsTest&)> check;
};

class PlayVariantsTest : public ReplayTest, public ::testing::WithParamInterface<PlayCase> {
public:
    // Public for the table's lambdas.
    using ReplayTest::CandyAt;
    using ReplayTest::replay;
    using ReplayTest::Rope;
    using ReplayTest::Scene;
    using ReplayTest::Screen;
    using ReplayTest::Swipe;
    using ReplayTest::Tick;
};

TEST_P(PlayVariantsTest, Plays) {
    Load(GetParam().level);
    GetParam().play(*this);
    GetParam().check(*this);
}

const PlayCase PlayCases[] = {
    {"NoMascotLosesTheFallenCandyAndRestarts",
     ReplayTest::Level(R"(<candy x="320" y="150"/>)", R"(<grab x="320" y="50" radius="-1" length="100"/>)"),
     [](PlayVariantsTest& s) {
         s.Tick(5);
         s.Swipe(Vector(1180, 300), Vector(1380, 300));
         for (int i = 0; i < 400 && s.Scene().FlowState.Outcome == LevelOutcome::None; ++i) {
             s.Tick();
         }
     },
     [](PlayVariantsTest& s) {
         EXPECT_EQ(s.Scene().FlowState.Outcome, LevelOutcome::Losing);
         s.Tick(TicksUntilDue(GameScene::LossRestartDelay) + 10);
         EXPECT_EQ(s.Scene().FlowState.RestartPhase, LevelFlowState::BrighteningIn);
         EXPECT_EQ(s.Rope().cutLink, -1);
     }},
    {"ASwipeThatMissesCutsNothing", ReplayTest::OneRopeLevel(),
     [](PlayVariantsTest& s) {
         s.Tick(30);
         s.Swipe(Vector(1380, 300), Vector(1580, 300));
         s.Tick(30);
     },
     [](PlayVariantsTest& s) {
         EXPECT_EQ(s.Rope().cutLink, -1);
         EXPECT_LT(s.CandyAt().y, 455.0f) << "still on its rope";
     }},
    {"ASwipeThroughAWheelHooksSquareCutsNothingOfItsRope", ReplayTest::OneRopeLevel(true, R"(wheel="true")"),
     [](PlayVariantsTest& s) {
         s.Tick(30);
         // Across the whole rope, but also through the 220 square around the hook at (1280, 150).
         s.Swipe(Vector(1100, 250), Vector(1460, 250));
     },
     [](PlayVariantsTest& s) { EXPECT_EQ(s.Rope().cutLink, -1); }},
    {"ASwipeDuringAnOutcomeOnlyDrawsItsTrail", ReplayTest::OneRopeLevel(),
     [](PlayVariantsTest& s) {
         s.Tick(30);
         s.Scene().ScheduleGameLost(5.0f);
         const Vector a = s.Screen(Vector(1180, 300));
         const Vector b = s.Screen(Vector(1380, 300));
         s.Scene().TouchDownXYIndex(a.x, a.y, 0);
         s.Scene().TouchMoveXYIndex(b.x, b.y, 0);
     },
     [](PlayVariantsTest& s) {
         EXPECT_EQ(s.Rope().cutLink, -1);
         EXPECT_TRUE(s.Scene().TouchSlots[0]->IsActive) << "the trail follows the pointer";
         EXPECT_TRUE(s.Scene().TouchSlots[0]->Cuts.empty());
     }},
    {"AClickSixtyOneUnitsFromTheRopeCutsNothing", ReplayTest::OneRopeLevel(),
     [](PlayVariantsTest& s) {
         s.Scene().ClickToCut = true;
         s.Tick(30);
         const Vector candy = s.CandyAt();
         s.Scene().PointerPosition = s.Screen(Vector(candy.x + 61.0f, 300.0f));
         s.Tick();
         const Vector press = s.Screen(Vector(candy.x + 61.0f, 300.0f));
         s.Scene().TouchDownXYIndex(press.x, press.y, 0);
         s.Scene().TouchUpXYIndex(press.x, press.y, 0);
     },
     [](PlayVariantsTest& s) {
         EXPECT_FALSE(s.Rope().highlighted);
         EXPECT_EQ(s.Rope().cutLink, -1);
     }},
    {"AClickOnARopeTheHoverDidNotHighlightCutsNothing", ReplayTest::OneRopeLevel(),
     [](PlayVariantsTest& s) {
         s.Scene().ClickToCut = true;
         s.Tick(30);
         // The mouse rests far away; the press lands on the rope.
         s.Scene().PointerPosition = Vector(100, 1300);
         s.Tick();
         const Vector press = s.Screen(Vector(s.CandyAt().x, 300.0f));
         s.Scene().TouchDownXYIndex(press.x, press.y, 0);
         s.Scene().TouchUpXYIndex(press.x, press.y, 0);
     },
     [](PlayVariantsTest& s) { EXPECT_EQ(s.Rope().cutLink, -1); }},
    {"AClickOnTheHighlightedRopeCutsIt", ReplayTest::OneRopeLevel(),
     [](PlayVariantsTest& s) {
         s.Scene().ClickToCut = true;
         s.Tick(30);
         const Vector on = s.Screen(Vector(s.CandyAt().x, 300.0f));
         s.Scene().PointerPosition = on;
         s.Tick();
         s.Scene().TouchDownXYIndex(on.x, on.y, 0);
         s.Scene().TouchUpXYIndex(on.x, on.y, 0);
     },
     [](PlayVariantsTest& s) { EXPECT_NE(s.Rope().cutLink, -1); }},
};

INSTANTIATE_TEST_SUITE_P(Road, PlayVariantsTest, ::testing::ValuesIn(PlayCases),
                         [](const ::testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

} // namespace
} // namespace Vinesnap::GameMain
