/*
 * Exercises the small states behind a mascot without a scene: greeting directions for two
 * positions, feeding phases, blink and idle countdowns, and night sleep with its pulse, snore and
 * overlay. The tests call the states directly with chosen time steps, and the return values tell
 * whether a transition took place. Order matters: a step tried in the wrong phase is refused. The
 * last test checks the starting values of the context that holds the idle, feeding and sleep
 * states together.
 */
#include "core/game/mascot/chat_greeting.hpp"
#include "core/game/mascot/night_sleep_state.hpp"
#include "core/game/mascot/target_context.hpp"
#include "core/game/mascot/target_feeding_state.hpp"
#include "core/game/mascot/target_idle_state.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

using State = TargetAnimationState;
using Phase = TargetFeedingPhase;

TEST(MawbitChatGreetingTest, MascotsSideBySideOrOneAboveTheOtherGreetEachOtherAndOthersDoNot) {
    struct Case {
        float ax, ay, bx, by;
        bool valid;
        State first, second;
    };
    // Distances count without their sign, so swapping the two mascots swaps the greetings. In the
    // two vertical rows dx is 20 and dy is 300. Y grows downwards: the mascot at 400 greets up to
    // the one at 100. A pair that is not valid gets IdleLoop on both sides.
    const Case cases[] = {
        {100, 100, 300, 150, true, State::GreetRight, State::GreetLeft}, // dx 200 >= 2.5 x 50
        {300, 150, 100, 100, true, State::GreetLeft, State::GreetRight},
        {100, 100, 300, 100, true, State::GreetRight, State::GreetLeft}, // dy 0
        {100, 100, 100, 100, false, State::IdleLoop, State::IdleLoop},   // one point
        {100, 100, 150, 150, false, State::IdleLoop, State::IdleLoop},   // dx = dy
        {100, 100, 199, 140, false, State::IdleLoop, State::IdleLoop},   // dx 99 < 2.5 x 40
        {100, 100, 200, 140, true, State::GreetRight, State::GreetLeft}, // dx 100 = 2.5 x 40
        {100, 400, 120, 100, true, State::GreetUp, State::GreetDown},    // second above
        {100, 100, 120, 400, true, State::GreetDown, State::GreetUp},    // second below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.ax << ", " << c.ay << ") (" << c.bx << ", " << c.by << ")");
        const ChatGreetingStates states = ChatGreeting::ResolveStates(c.ax, c.ay, c.bx, c.by);
        EXPECT_EQ(states.Valid, c.valid);
        EXPECT_EQ(states.First, c.first);
        EXPECT_EQ(states.Second, c.second);
    }
}

// Takes one feeding through Waiting, MouthOpen, Chewing and AsleepAfterEating, and tries steps
// that do not fit the phase along the way.
TEST(MawbitFeedingStateTest, AMouthOpensOnceChewsAndSleepsInOrder) {
    TargetFeedingState feeding;
    EXPECT_FALSE(feeding.TryBeginChewing()) << "nothing to chew with a closed mouth";
    EXPECT_FALSE(feeding.TryFallAsleep());
    EXPECT_FALSE(feeding.AdvanceMouthClose(1, false, 1));
    // A negative delay is accepted and stored as 0.
    EXPECT_TRUE(feeding.TryOpenMouth(-2));
    EXPECT_EQ(feeding.MouthCountdown(), 0);
    EXPECT_FALSE(feeding.TryOpenMouth(1)) << "already open";
    EXPECT_FALSE(feeding.IsFed());
    EXPECT_TRUE(feeding.TryBeginChewing());
    EXPECT_EQ(feeding.Phase(), Phase::Chewing);
    EXPECT_TRUE(feeding.IsFed());
    EXPECT_FALSE(feeding.TryOpenMouth(1));
    // Chewing has left the phase in which a mouth can close, so even 5 s without a candy near
    // change nothing.
    EXPECT_FALSE(feeding.AdvanceMouthClose(5, false, 1));
    EXPECT_TRUE(feeding.TryFallAsleep());
    EXPECT_EQ(feeding.Phase(), Phase::AsleepAfterEating);
    EXPECT_TRUE(feeding.IsFed());
    EXPECT_FALSE(feeding.TryFallAsleep());
}

TEST(MawbitFeedingStateTest, TheMouthStaysOpenWhileACandyStaysNearAndClosesASecondAfterItLeft) {
    TargetFeedingState feeding;
    ASSERT_TRUE(feeding.TryOpenMouth(1.0f));
    // 500 steps of 0.016 s make 8 s, far more than the 1 s delay, so a candy nearby has to keep
    // the countdown from running out.
    for (int frame = 0; frame < 500; ++frame) {
        ASSERT_FALSE(feeding.AdvanceMouthClose(0.016f, true, 1.0f));
    }
    EXPECT_EQ(feeding.Phase(), Phase::MouthOpen);
    EXPECT_GT(feeding.MouthCountdown(), 0);
    int framesToClose = 0;
    while (!feeding.AdvanceMouthClose(0.016f, false, 1.0f)) {
        // Counts the steps that did not close the mouth. 1 / 0.016 is 62.5, so a full countdown
        // ends at the 63rd step, after 62 refusals. The limit also ends the loop if the mouth
        // never closes.
        ASSERT_LE(++framesToClose, 63) << "at most 1 s after the candy left";
    }
    EXPECT_EQ(feeding.Phase(), Phase::Waiting);
    EXPECT_FALSE(feeding.AdvanceMouthClose(-1, false, 1)) << "only an open mouth closes";
}

TEST(MawbitIdleStateTest, ACountdownAtZeroIsDueAtEveryStepUntilConsumed) {
    // The idle countdown of -5 is raised to 0, so it is due from the first step on.
    TargetIdleState idle(3, -5);
    EXPECT_EQ(idle.IdleCountdown(), 0);
    struct Step {
        bool blink, idle;
    };
    // A step lowers a countdown first and reports afterwards: the blink goes from 3 to 2, 1 and 0
    // and is due at the third step. Both then stay due, because reporting does not rearm them.
    const Step expected[] = {{false, true}, {false, true}, {true, true}, {true, true}};
    for (const Step& step : expected) {
        const TargetIdleStep got = idle.AdvanceCadence();
        EXPECT_EQ(got.BlinkDue, step.blink);
        EXPECT_EQ(got.IdleDue, step.idle);
    }
    // Consuming works only on a countdown that is due, and rearms it with the value passed in.
    EXPECT_TRUE(idle.ConsumeBlink(3));
    EXPECT_FALSE(idle.ConsumeBlink(3)) << "consumed: the countdown runs again";
    EXPECT_EQ(idle.BlinkCountdown(), 3);
    EXPECT_TRUE(idle.ConsumeIdle(-2));
    EXPECT_EQ(idle.IdleCountdown(), 0);
    // This step takes the blink from 3 to 2.
    EXPECT_FALSE(idle.AdvanceCadence().BlinkDue);
}

TEST(MawbitIdleStateTest, OneChatGreetingWaitsAtATime) {
    TargetIdleState idle(3, 5);
    State state = State::Excited;
    // The argument is written even when nothing waits: Excited becomes IdleLoop. A caller has to
    // go by the return value, not by the state.
    EXPECT_FALSE(idle.TryConsumeChat(state));
    EXPECT_EQ(state, State::IdleLoop);
    EXPECT_TRUE(idle.TryScheduleChat(State::GreetLeft));
    // The refused greeting does not replace the waiting one; GreetLeft is what comes out below.
    EXPECT_FALSE(idle.TryScheduleChat(State::GreetUp));
    EXPECT_TRUE(idle.HasPendingChat());
    EXPECT_TRUE(idle.TryConsumeChat(state));
    EXPECT_EQ(state, State::GreetLeft);
    EXPECT_FALSE(idle.HasPendingChat());
    EXPECT_TRUE(idle.TryScheduleChat(State::GreetUp));
}

TEST(MawbitNightSleepStateTest, ObservationsReportOnlyChangesOfLight) {
    struct Observation {
        bool lit;
        NightSleepChange change;
        NightSleepPhase after;
    };
    struct Case {
        const char* name;
        std::vector<Observation> observations;
    };
    // The first observation reports a change even when it is lit, although a fresh state already
    // counts as awake. Woken lasts for a single observation; the next lit one turns it into Awake
    // without reporting anything.
    const Case cases[] = {
        {"lit first",
         {{true, NightSleepChange::Woke, NightSleepPhase::Woken},
          {true, NightSleepChange::None, NightSleepPhase::Awake},
          {true, NightSleepChange::None, NightSleepPhase::Awake}}},
        {"dark first",
         {{false, NightSleepChange::FellAsleep, NightSleepPhase::FallingAsleep},
          {false, NightSleepChange::None, NightSleepPhase::FallingAsleep},
          {true, NightSleepChange::Woke, NightSleepPhase::Woken},
          {false, NightSleepChange::FellAsleep, NightSleepPhase::FallingAsleep}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, since the first observation is treated differently from
        // later ones.
        NightSleepState sleep;
        for (const Observation& o : c.observations) {
            EXPECT_EQ(sleep.ObserveAwake(o.lit, 0.35f, 40), o.change);
            EXPECT_EQ(sleep.State(), o.after);
            EXPECT_TRUE(sleep.Observed());
        }
    }
}

TEST(MawbitNightSleepStateTest, FallingAsleepArmsThePulseAndSnoreAndWakingClearsThem) {
    NightSleepState sleep;
    // Forced on beforehand, so that the hidden overlay below is the effect of falling asleep.
    sleep.SetOverlayVisible(true, true);
    // The delay of -1 is stored as 0.
    ASSERT_EQ(sleep.ObserveAwake(false, -1, 43), NightSleepChange::FellAsleep);
    EXPECT_EQ(sleep.PulseCountdown(), 0);
    EXPECT_EQ(sleep.Pivot(), 43);
    EXPECT_FLOAT_EQ(sleep.SnoreTimer(), 0.9f);
    EXPECT_FALSE(sleep.OverlayShown());
    sleep.AdvancePulse(0.016f);
    EXPECT_EQ(sleep.State(), NightSleepPhase::Asleep) << "a countdown at 0 falls asleep at the next step";
    EXPECT_FLOAT_EQ(sleep.SleepingTime(), 0.016f);
    ASSERT_EQ(sleep.ObserveAwake(true, 0, 0), NightSleepChange::Woke);
    EXPECT_EQ(sleep.SleepingTime(), 0);
    EXPECT_EQ(sleep.SnoreTimer(), 0);
}

TEST(MawbitNightSleepStateTest, ThePulseStartsWithTheFrameThatEndsTheDelay) {
    NightSleepState sleep;
    sleep.ObserveAwake(false, 0.35f, 0);
    int frames = 0;
    while (sleep.State() == NightSleepPhase::FallingAsleep) {
        sleep.AdvancePulse(0.016f);
        // 0.35 / 0.016 is 21.875: after 21 steps 0.014 s are left, and the 22nd ends the delay.
        ASSERT_LE(++frames, 22);
    }
    EXPECT_EQ(frames, 22) << "0.35 s of 16 ms frames";
    // The frame that ends the delay counts in full: 0.016 s, not the 0.002 s that lie past the
    // delay.
    EXPECT_FLOAT_EQ(sleep.SleepingTime(), 0.016f);
    sleep.AdvancePulse(0.016f);
    // A negative step is ignored, so the time stays at two frames, 0.032 s.
    sleep.AdvancePulse(-3);
    EXPECT_FLOAT_EQ(sleep.SleepingTime(), 0.032f);

    NightSleepState awake;
    awake.AdvancePulse(1);
    EXPECT_EQ(awake.SleepingTime(), 0) << "an awake mascot does not breathe asleep";
}

TEST(MawbitNightSleepStateTest, TheOverlayShowsOnAnAwakeMascotOnlyWhenForced) {
    NightSleepState sleep;
    // The return value tells whether the visibility changed, not whether the overlay is shown.
    EXPECT_FALSE(sleep.SetOverlayVisible(false, false)) << "already hidden";
    EXPECT_FALSE(sleep.SetOverlayVisible(true, false)) << "awake";
    EXPECT_TRUE(sleep.SetOverlayVisible(true, true)) << "asleep after eating";
    EXPECT_FALSE(sleep.SetOverlayVisible(true, true));
    EXPECT_TRUE(sleep.SetOverlayVisible(false, false));
    // FallingAsleep is enough for the overlay to show without force; the delay of 1 s has not run
    // down yet.
    sleep.ObserveAwake(false, 1, 0);
    EXPECT_TRUE(sleep.SetOverlayVisible(true, false)) << "dozing";

    // The negative snore time is stored as 0, and the overlay shown just above is hidden again.
    sleep.StartPostEatPresentation(-4);
    EXPECT_EQ(sleep.SnoreTimer(), 0);
    EXPECT_FALSE(sleep.OverlayShown());
    EXPECT_EQ(sleep.State(), NightSleepPhase::FallingAsleep) << "the presentation leaves the state alone";
}

// A fresh sleep state is awake but not observed, which keeps "lit" apart from "not looked at yet".
TEST(MawbitTargetContextTest, StartsWithItsCountdownsAndTheNeutralScale) {
    TargetContext context(3, -1);
    EXPECT_EQ(context.Idle.BlinkCountdown(), 3);
    EXPECT_EQ(context.Idle.IdleCountdown(), 0);
    EXPECT_EQ(context.BaseScaleX, 1);
    EXPECT_EQ(context.BaseScaleY, 1);
    EXPECT_EQ(context.Feeding.Phase(), TargetFeedingPhase::Waiting);
    EXPECT_TRUE(context.NightSleep.IsAwake());
    EXPECT_FALSE(context.NightSleep.Observed());
}

} // namespace
} // namespace Vinesnap::GameMain
