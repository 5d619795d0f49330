// Win and loss: once per attempt, in the right order, at the right time, and with no preference
// written by the scene itself.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"

#include <algorithm>
#include <limits>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
namespace Keys = Framework::Core::PreferenceKeys;

using SceneOutcomeTest = Testing::ReplayTest;

// A prompt waiting for the win and one waiting for the loss: they tell whether the scene fired those.
const std::string OutcomePrompts = R"(<tutorialText locale="en" text="WON" showOn="gameWon"/>)"
                                   R"(<tutorialText locale="en" text="LOST" showOn="gameLost"/>)";

// The candy hangs at y 150, a rope's length of 100 below its grab at y 50, with the mouth straight
// below at y 400. One cut therefore drops it into the mouth, without a second touch.
std::string OneRopeLevelWithPrompts() {
    return Testing::ReplayTest::Level(R"(<candy x="320" y="150"/>)",
                                      R"(<grab x="320" y="50" radius="-1" length="100"/>)"
                                      R"(<target x="320" y="400"/>)" +
                                          OutcomePrompts);
}

// Whether the scene fired the event into its director: the prompt waiting for it started.
bool Fired(const GameScene& scene, TutorialEvent event) {
    const std::vector<TutorialPrompt*>& prompts = scene.Tutorials->PromptsFor(event);
    EXPECT_EQ(prompts.size(), 1u) << "the level has one prompt for the event";
    // The size check above reports a failure but does not stop the function, so an empty list
    // still gets here and must not reach front(). Any state other than Armed counts as fired, so a
    // prompt that has already moved on is not missed.
    return !prompts.empty() && prompts.front()->State() != TutorialPromptState::Armed;
}

TEST_F(SceneOutcomeTest, TheLastCandyEatenWhileALossIsScheduledDoesNotWin) {
    Load(OneRopeLevelWithPrompts());
    Tick(5);
    // The delay has to outlast the rest of the test: 150 ticks of 0.016 s are 2.4 s, well short of
    // 10, so the loss is still only scheduled when the candy has fallen past the mouth.
    Scene().ScheduleGameLost(10.0f);
    Swipe(Vector(1180, 300), Vector(1380, 300));
    Tick(150);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::LossScheduled);
    EXPECT_FALSE(Fired(Scene(), TutorialEvent::GameWon));
    EXPECT_EQ(Scene().Targets.front()->Feeding.Phase(), TargetFeedingPhase::Waiting)
        << "a mouth does not react while a loss is scheduled";
}

TEST_F(SceneOutcomeTest, AWonLevelTellsTheTutorialsItWasWon) {
    Load(OneRopeLevelWithPrompts());
    Swipe(Vector(1180, 300), Vector(1380, 300));
    // The wait stops at the first outcome of either kind, so the assertion after it tells a win
    // from a loss. The bound of 300 ticks, 4.8 s, keeps a candy that is never eaten from hanging
    // the test.
    for (int i = 0; i < 300 && Scene().FlowState.Outcome == LevelOutcome::None; ++i) {
        Tick();
    }
    ASSERT_EQ(Scene().FlowState.Outcome, LevelOutcome::Winning);
    EXPECT_TRUE(Fired(Scene(), TutorialEvent::GameWon));
    EXPECT_FALSE(Fired(Scene(), TutorialEvent::GameLost));
}

TEST_F(SceneOutcomeTest, TwoCandiesOffScreenInOneUpdateLoseOnce) {
    Load(Level(R"(<candy x="200" y="150"/><candy x="440" y="150"/>)", OutcomePrompts));
    // Both points are moved before the single tick, so one update finds them both far below the
    // screen. Moving them in separate ticks would not show that the second candy adds no second
    // loss.
    for (const auto& candy : Scene().Candies) {
        candy->WholeBody()->Point->pos.y = 5000.0f;
    }
    // The counter is read beforehand and compared as a difference, so the test does not depend on
    // what the preferences already hold.
    const int lost = Preferences::GetIntForKey(Keys::PREFS_CANDIES_LOST);
    Tick();
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_CANDIES_LOST), lost + 1);
    EXPECT_TRUE(Fired(Scene(), TutorialEvent::GameLost));
    // Both candies leave play, although only one loss was counted: the second removal still
    // happens after the first has ended the level.
    for (const auto& candy : Scene().Candies) {
        EXPECT_EQ(candy->Lifecycle.RemovalReason(), CandyRemovalReason::OffScreen);
    }
}

TEST_F(SceneOutcomeTest, ACandyPointThatIsNoLongerANumberLosesTheLevelOnce) {
    Load(Level(R"(<candy x="200" y="150"/>)", OutcomePrompts));
    // NaN gives false in every less-than or greater-than comparison, so checking only whether a
    // point is past a margin would never find this one off screen. The candy would then stay in
    // play and the level would never end.
    MainBody().Point->pos.x = std::numeric_limits<float>::quiet_NaN();
    Tick();
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Losing);
    EXPECT_TRUE(Fired(Scene(), TutorialEvent::GameLost));
}

TEST_F(SceneOutcomeTest, ARestartWithinTwoSecondsOfAWinReportsNothing) {
    Load(OneRopeLevel());
    Swipe(Vector(1180, 300), Vector(1380, 300));
    for (int i = 0; i < 300 && Scene().FlowState.Outcome == LevelOutcome::None; ++i) {
        Tick();
    }
    ASSERT_EQ(Scene().FlowState.Outcome, LevelOutcome::Winning);
    // 60 ticks are 0.96 s, so the report is still pending when the restart begins.
    Tick(60);
    // The pause menu's restart: the fade starts before the report is due.
    ASSERT_TRUE(Scene().FlowState.TryBeginRestartDim());
    // Another 3.2 s takes the level to about 4.2 s after the win, well past the two seconds, so a
    // report that was merely late would show up here.
    Tick(200);
    EXPECT_TRUE(replay->Reports().empty());
}

TEST_F(SceneOutcomeTest, ASecondWinOrLossInOneAttemptDoesNothing) {
    Load(OneRopeLevelWithPrompts());
    // The first call settles the attempt. The win that follows is refused as a whole: it starts no
    // prompt and leaves no result pending.
    Scene().GameLost();
    Scene().GameWon();
    Scene().GameLost();
    EXPECT_TRUE(Fired(Scene(), TutorialEvent::GameLost));
    EXPECT_FALSE(Fired(Scene(), TutorialEvent::GameWon));
    EXPECT_FALSE(Scene().PendingResult.has_value());
}

TEST_F(SceneOutcomeTest, TheLevelsEndWakesEveryMascotButOneAsleepAfterEating) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="160" y="400"/><target x="480" y="400"/>)"));
    ASSERT_EQ(Scene().Targets.size(), 2u);
    TargetContext& awake = *Scene().Targets[0];
    TargetContext& asleep = *Scene().Targets[1];
    // A mascot gets to sleep only through these phases in this order: mouth open, chewing, asleep.
    // Each step is asserted, because a refused one would leave the mascot in another phase and the
    // test would compare two mascots that are both awake.
    ASSERT_TRUE(asleep.Feeding.TryOpenMouth(1.0f));
    ASSERT_TRUE(asleep.Feeding.TryBeginChewing());
    ASSERT_TRUE(asleep.Feeding.TryFallAsleep());
    // Both mascots get the same values, away from their resting ones, so a reset shows on the
    // first and its absence on the second.
    for (TargetContext* mascot : {&awake, &asleep}) {
        mascot->RootElement->scaleX = 0.5f;
        mascot->RootElement->rotationCenterY = 30.0f;
    }
    Scene().GameLost();
    EXPECT_EQ(awake.RootElement->scaleX, awake.BaseScaleX) << "back to its base scale";
    EXPECT_EQ(awake.RootElement->rotationCenterY, 0.0f);
    EXPECT_EQ(asleep.RootElement->scaleX, 0.5f) << "keeps its sleep";
    EXPECT_EQ(asleep.RootElement->rotationCenterY, 30.0f);
}

// The win and loss are called directly, without a candy leaving the screen. The lost-candies
// counter must then stand still, while the off-screen test above expects it to rise by one: the
// count goes with the candy's removal, not with the loss.
TEST_F(SceneOutcomeTest, NeitherTheWinNorTheLossWritesAPreference) {
    Load(OneRopeLevel());
    const std::string_view keys[] = {Keys::PREFS_CANDIES_LOST, Keys::PREFS_ROPES_CUT, Keys::PREFS_CANDIES_UNITED};
    std::vector<int> before;
    for (const std::string_view key : keys) {
        before.push_back(Preferences::GetIntForKey(key));
    }
    Scene().GameWon();
    // 200 ticks are 3.2 s, enough for the win's report to go out. The one report shows that the
    // win ran to its end before the preferences are compared.
    Tick(200);
    ASSERT_EQ(replay->Reports().size(), 1u);
    // An attempt takes only one outcome, so the loss needs a freshly loaded level.
    Load(OneRopeLevel());
    Scene().GameLost();
    Tick(100);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Preferences::GetIntForKey(keys[i]), before[i]) << keys[i];
    }
    for (const char* prefix : {"SCORE_", "STARS_"}) {
        EXPECT_FALSE(Preferences::HasKey(Preferences::GetPackLevelKey(prefix, 0, 0))) << prefix;
    }
}

TEST_F(SceneOutcomeTest, PointsLeaveTheScreenBeyondTheModelsMargins) {
    Load(OneRopeLevel());
    const float height = Scene().MapHeight;
    const float width = Scene().MapWidth;
    // Each limit is tried on the margin and just beyond it; a point exactly on the margin is still
    // on screen. The mobile model allows 300 below the map and 150 above it, the other one 400
    // both ways and 2560 to either side. So height + 350 is off for mobile but not for the other
    // model.
    const struct {
        bool mobile;
        float x, y;
        bool off;
    } cases[] = {
        {true, 100, height + 300.0f, false}, {true, 100, height + 300.01f, true},  {true, 100, -150.0f, false},
        {true, 100, -150.01f, true},         {false, 100, height + 400.0f, false}, {false, 100, height + 400.5f, true},
        {false, 100, -400.5f, true},         {false, -2560.0f, 0, false},          {false, -2560.5f, 0, true},
        {false, width + 2560.0f, 0, false},  {false, width + 2561.0f, 0, true},
    };
    for (const auto& c : cases) {
        LevelContext::SelectPhysicsModel(c.mobile, false);
        ConstrainedPoint point;
        point.pos = Vector(c.x, c.y);
        EXPECT_EQ(Scene().PointOutOfScreen(point), c.off) << c.mobile << " " << c.x << ", " << c.y;
    }
    // The physics model is selected through a static call and outlives this test. Setting it back
    // here keeps later tests independent of which row comes last in the table.
    LevelContext::SelectPhysicsModel(false, false);
}

} // namespace
} // namespace Vinesnap::GameMain
