// The mascots in play: mouths opening and closing with their sounds, the greeting, the chat of two
// mascots, idle ticks, taps and the easter egg.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/visual/key_frame.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/mascot/char_animations.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "support/fake_audio_backend.hpp"

#include <algorithm>
#include <string>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;
using Framework::Visual::BaseElement;

// Loads levels with one or two mascots, places the candy by hand, ticks the scene, then reads each
// mascot's feeding phase, idle state and sounds. Feeding runs from an opened mouth either to
// chewing or back to waiting, while greetings, chats, blinks and taps go through the idle state
// and the scene. Sounds are counted in the call list of a fake audio device that has to outlive
// the sound runtime, so the teardown order matters. The tick counts fit a world step of about
// 0.016 s.
class SceneMascotTest : public Testing::ReplayTest {
protected:
    // The active theme is static state that one test switches to Fizzwork, so it goes back to
    // Classic here or the next test would load its mascots under the wrong theme.
    void TearDown() override {
        MenuTheme::set_Active(MenuStyle::Classic);
        ReplayTest::TearDown();
        // The sound manager lets its instances go before the fake device does.
        Testing::RuntimeSandbox::DisposeRuntime();
    }

    // Matches the whole recorded call, so "monster_open" is counted only for that exact name and a
    // longer name that begins with it is not.
    int Played(const std::string& sound) const {
        return static_cast<int>(std::count(audio.calls.begin(), audio.calls.end(), "play sounds/sfx/" + sound));
    }
    // The main candy held in place, gravity off.
    void HoldCandyAt(const Vector& at) {
        // Gravity stays off for the rest of the test, and equal pos and prevPos leave no movement
        // for the next step to carry on, so the candy stays where it was put.
        MainBody().Point->disableGravity = true;
        MainBody().Point->pos = at;
        MainBody().Point->prevPos = at;
    }
    const OriginalTargetAnimationBackend& Classic(std::size_t mascot = 0) const {
        // The cast is unchecked: it holds only for a mascot with the classic backend, so tests
        // here use targets without a skin type. An index past the last mascot throws from at().
        return static_cast<const OriginalTargetAnimationBackend&>(*Scene().Targets.at(mascot)->Backend);
    }
    // The classic mascot shows its greeting (timeline 10 of its second sheet).
    bool Greets(std::size_t mascot = 0) const {
        const Framework::Visual::Animation* sheet = Classic(mascot).Sheets().GetAnimation("char_animations2");
        return sheet != nullptr && sheet->currentTimelineIndex == 10;
    }

    Testing::RecordingObjectServices services;
    Testing::FakeAudioBackend audio;
};

// Counts out the second: the first tick opens the mouth, 62 more come to about 0.99 s and leave it
// open, and the next one passes 1 s.
TEST_F(SceneMascotTest, AMouthOpensForANearCandyAndClosesASecondAfterItLeft) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="320" y="400"/>)"));
    TargetContext& mascot = *Scene().Targets.front();
    const Vector mouth(mascot.RootElement->x, mascot.RootElement->y);
    // Near, but beside the mouth: it opens, nothing is eaten.
    HoldCandyAt(Vector(mouth.x - 150.0f, mouth.y - 100.0f));
    Tick();
    EXPECT_EQ(mascot.Feeding.Phase(), TargetFeedingPhase::MouthOpen);
    EXPECT_EQ(Played("monster_open"), 1);
    // About 850 away, against about 180 before, so the candy no longer keeps the mouth open.
    HoldCandyAt(Vector(mouth.x - 600.0f, mouth.y - 600.0f));
    // Open for one second from the opening, then it closes at the first check without a candy.
    Tick(62);
    EXPECT_EQ(mascot.Feeding.Phase(), TargetFeedingPhase::MouthOpen);
    Tick();
    EXPECT_EQ(mascot.Feeding.Phase(), TargetFeedingPhase::Waiting);
    EXPECT_EQ(Played("monster_close"), 1);
    EXPECT_EQ(Scene().MouthCloseCount, 1);
}

TEST_F(SceneMascotTest, OfTwoMascotsNextToOneCandyTheFirstWhoseOpenMouthOverlapsItEatsIt) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="320" y="400"/><target x="330" y="400"/>)"));
    ASSERT_EQ(Scene().Targets.size(), 2u);
    const BaseElement& first = *Scene().Targets[0]->RootElement;
    // The mascots stand 10 map units apart, which is 30 in the scene, so 15 to the right of the
    // first is halfway between them and neither is nearer.
    HoldCandyAt(Vector(first.x + 15.0f, first.y - 100.0f));
    Tick();
    EXPECT_EQ(Scene().Targets[0]->Feeding.Phase(), TargetFeedingPhase::MouthOpen);
    EXPECT_EQ(Scene().Targets[1]->Feeding.Phase(), TargetFeedingPhase::MouthOpen);
    // Both mouths were opened a tick earlier, because a closed mouth cannot eat. Now the order in
    // Targets decides: one mascot chews, the other stays open, and eating the only candy wins.
    HoldCandyAt(Vector(first.x + 15.0f, first.y + 31.0f));
    Tick();
    EXPECT_EQ(Scene().Targets[0]->Feeding.Phase(), TargetFeedingPhase::Chewing);
    EXPECT_EQ(Scene().Targets[1]->Feeding.Phase(), TargetFeedingPhase::MouthOpen);
    EXPECT_EQ(Played("monster_chewing"), 1);
    EXPECT_EQ(Scene().FlowState.Outcome, LevelOutcome::Winning);
}

TEST_F(SceneMascotTest, TheGreetingTheLevelAsksForPlays1_3SecondsInOnce) {
    // Has to be set before Load, which already uses the flag up while it builds the mascots.
    replay->Root().GreetingPending = true;
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="200" y="400"/><target x="440" y="300"/>)"));
    EXPECT_FALSE(replay->Root().GreetingPending) << "used up by the first mascot";
    int ticks = 0;
    // The limit of 200 turns a greeting that does not come into a failed count instead of an
    // endless loop. 1.3 / 0.016 is 81.25, hence 82 updates.
    while (!Greets() && ticks < 200) {
        Tick();
        ++ticks;
    }
    // 1.3 s counted down in world steps: the 82nd update.
    EXPECT_EQ(ticks, 82);
    EXPECT_FALSE(Greets(1)) << "two mascots on a diagonal do not chat";
}

TEST_F(SceneMascotTest, TwoMascotsSideBySideChatAndTheSecondAnswersASecondLater) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="160" y="400"/><target x="480" y="400"/>)"));
    ASSERT_TRUE(Scene().TryShowChatGreeting());
    // Either mascot may be the one to greet, so the test looks up which of them was left with the
    // answer.
    const bool firstAnswers = Scene().Targets[0]->Idle.HasPendingChat();
    TargetContext& answerer = *Scene().Targets[firstAnswers ? 0 : 1];
    ASSERT_TRUE(answerer.Idle.HasPendingChat());
    EXPECT_FALSE(Scene().TryStartChatReaction()) << "an answer is pending";
    // 63 ticks are about 1.008 s, just past the second the answer waits.
    Tick(63);
    EXPECT_FALSE(answerer.Idle.HasPendingChat()) << "answered";
}

TEST_F(SceneMascotTest, MascotsOnADiagonalOrAtOnePointNeverChat) {
    // The first partner differs in both x and y, the second in neither; a chat needs two mascots
    // side by side.
    for (const char* second : {R"(<target x="300" y="300"/>)", R"(<target x="160" y="400"/>)"}) {
        Load(Level(R"(<candy x="320" y="150"/>)", std::string(R"(<target x="160" y="400"/>)") + second));
        EXPECT_FALSE(Scene().TryShowChatGreeting()) << second;
        EXPECT_FALSE(Scene().Targets[1]->Idle.HasPendingChat());
    }
}

TEST_F(SceneMascotTest, AChatReactionNeverStartsWhileAMascotIsFed) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="160" y="400"/><target x="480" y="400"/>)"));
    TargetContext& fed = *Scene().Targets[1];
    // Chewing can only begin from an open mouth, so the two calls keep this order.
    ASSERT_TRUE(fed.Feeding.TryOpenMouth(1.0f));
    ASSERT_TRUE(fed.Feeding.TryBeginChewing());
    // Asked thirty times, so that a single refusal cannot pass for the rule.
    for (int attempt = 0; attempt < 30; ++attempt) {
        ASSERT_FALSE(Scene().TryStartChatReaction());
    }
}

TEST_F(SceneMascotTest, TheIdleTickOfAMascotsTimelineCountsItsBlinks) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="320" y="400"/>)"));
    TargetContext& mascot = *Scene().Targets.front();
    Framework::Visual::Timeline* idle = mascot.RootElement->currentTimeline;
    ASSERT_NE(idle, nullptr);
    const Framework::Visual::KeyFrame key = Framework::Visual::KeyFrame::MakeRotation(0, 0, 0);
    const int blink = mascot.Idle.BlinkCountdown();
    // Calls the timeline callback directly with a made-up key frame; the index and the timeline
    // are what matter. With a countdown of 3, index 2 leaves 3 and index 1 makes it 2.
    Scene().TimelinereachedKeyFramewithIndex(idle, key, 2);
    EXPECT_EQ(mascot.Idle.BlinkCountdown(), blink) << "only key frame 1 is an idle tick";
    Scene().TimelinereachedKeyFramewithIndex(idle, key, 1);
    EXPECT_EQ(mascot.Idle.BlinkCountdown(), blink - 1);
}

TEST_F(SceneMascotTest, TheFizzworkThemesTapIdlePlaysWithItsChanceOnAnIdleClassicMascot) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="320" y="400"/>)"));
    EXPECT_FALSE(Scene().TryPlayFizzworkTapIdle()) << "the classic theme has none";
    MenuTheme::set_Active(MenuStyle::Fizzwork);
    // Loaded again so that the scene and its mascot are built under the new theme. The chances 0
    // and 1 then take the luck out of the two calls.
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="320" y="400"/>)"));
    Scene().FizzworkTapIdleChance = 0.0f;
    EXPECT_FALSE(Scene().TryPlayFizzworkTapIdle());
    Scene().FizzworkTapIdleChance = 1.0f;
    EXPECT_TRUE(Scene().TryPlayFizzworkTapIdle());
}

TEST_F(SceneMascotTest, TappingTheClassicMascotStartsTheEasterEggAndAPressWhileItRunsIsUsedUpDismissingIt) {
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<target x="320" y="400"/>)"));
    const BaseElement& mascot = *Scene().Targets.front()->RootElement;
    // The touch handlers take screen coordinates, while the mascot's position is in the scene.
    const Vector tap = Screen(Vector(mascot.x, mascot.y));
    // One tap need not start it, hence up to 64 tries. The loop stops as soon as it runs, since a
    // further press would dismiss it.
    for (int attempt = 0; attempt < 64 && !Scene().EasterEgg->Animation().IsRunning(); ++attempt) {
        Scene().TouchDownXYIndex(tap.x, tap.y, 0);
        EXPECT_TRUE(Scene().EasterEggTouchArmed);
        Scene().TouchUpXYIndex(tap.x, tap.y, 0);
    }
    ASSERT_TRUE(Scene().EasterEgg->Animation().IsRunning());
    // While it runs nothing of the level moves.
    const Vector candy = CandyAt();
    // No rope holds this candy, so 20 ticks of a moving level would have let it fall.
    Tick(20);
    EXPECT_EQ(CandyAt().y, candy.y);
    // Clears what the earlier taps left in the slot, so that an inactive slot afterwards speaks
    // for the last press alone.
    Scene().TouchSlots[0]->Reset();
    Scene().TouchDownXYIndex(tap.x, tap.y, 0);
    EXPECT_TRUE(Scene().EasterEgg->Animation().IsCancelling());
    EXPECT_FALSE(Scene().TouchSlots[0]->IsActive) << "the press was used up";
}

} // namespace
} // namespace Vinesnap::GameMain
