/*
 * Checks the mascot's Flash-XML animation backend: which timeline a state starts, what follows it,
 * what drives it, and how the sleep and bubble overlays behave. Building a backend from a skin
 * definition loads the files; Initialize then starts the first timeline and takes the delegate for
 * idle ticks, and from there Play and the root element's Update carry it on. The overlays are
 * moved through update calls of their own. The expected numbers follow from the durations and
 * offsets in small skin XMLs. The last tests feed the idle cadence clock by hand, without a
 * backend.
 */
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"

#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/flash_skin_fixture.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace Vinesnap::GameMain {
namespace {

using Framework::Visual::FlashXmlImage;
using Framework::Visual::ITimelineDelegate;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
using State = TargetAnimationState;
using ::testing::HasSubstr;

// The idle ticks a scene would count: key frame 1 of a timeline of the mascot's stage.
class TickCounter : public ITimelineDelegate {
public:
    // The stage is borrowed, so a counter is made after its backend, yet before Initialize, which
    // takes it as the delegate.
    explicit TickCounter(const Framework::Visual::BaseElement* stage) : stage_(stage) {}
    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame&, int index) override {
        const auto* element = timeline->element;
        EXPECT_TRUE(element == stage_ || element->parent == stage_) << "the scene finds its mascot by the element";
        // In the stage idle, index 1 comes once per loop. A part-driven idle has a key frame every
        // 0.25 s, and there index 1 is expected once per second instead.
        if (index == 1) {
            ++ticks;
        }
    }
    void TimelineFinished(Timeline*) override {}
    int ticks = 0;

private:
    const Framework::Visual::BaseElement* stage_;
};

// Skin hands out a new definition and file, so a test can alter the definition before it builds a
// backend without touching the others.
class FlashXmlTargetAnimationBackendTest : public Testing::FlashSkinFixture {
protected:
    // Steps the stage in frames, since loops and follow-ups show only once time passes a
    // timeline's end. The total is a whole number of frames: 2.5 s gives 156 steps, or 2.496 s.
    static void Run(FlashXmlTargetAnimationBackend& backend, float seconds, float dt = 0.016f) {
        // Stopping half a step early rounds to the nearest frame count and keeps summed float
        // error from adding a step: 0.1 s ends after 6 steps, at 0.096 s.
        for (float t = 0; t < seconds - dt / 2; t += dt) {
            backend.RootElement()->Update(dt);
        }
    }
    // The index follows the image order of the skin XML: in the stage skin 0 is the body and 1 the
    // eye. One past the end throws, as at() checks it.
    static FlashXmlImage& Part(const FlashXmlTargetAnimationBackend& backend, std::size_t index) {
        return *backend.Parts().at(index);
    }
};

TEST_F(FlashXmlTargetAnimationBackendTest, AStageOfPartsStartsInTheIdleLoop) {
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml));
    EXPECT_EQ(backend.Kind(), TargetAnimationBackendKind::FlashXml);
    EXPECT_EQ(backend.SkinDefinition()->Id, "MAWBIT_TEST");
    EXPECT_FALSE(backend.IsJanuaryVariant());
    // Construction builds the parts but starts nothing, hence -1 until Initialize.
    EXPECT_EQ(backend.CurrentTimelineId(), -1);
    ASSERT_EQ(backend.Parts().size(), 2u);
    EXPECT_EQ(backend.RootElement(), &backend.Stage());
    EXPECT_FLOAT_EQ(backend.Stage().scaleX, 1.73f);
    EXPECT_FALSE(backend.SleepStage().visible);
    // Idle and sleeping replay, while the greeting runs once so that its end can lead on to its
    // follow-up.
    EXPECT_EQ(backend.Stage().GetTimeline(0)->loopType, Timeline::LoopReplay);
    EXPECT_EQ(backend.Stage().GetTimeline(10)->loopType, Timeline::LoopReplay);
    EXPECT_EQ(backend.Stage().GetTimeline(11)->loopType, Timeline::LoopNone);

    backend.Initialize(nullptr);
    EXPECT_EQ(backend.CurrentTimelineId(), 0);
    EXPECT_TRUE(backend.IsPlaying(State::IdleLoop));
    EXPECT_TRUE(backend.IsFresh());
    // Runs past the 2 s loop, so an idle that stopped at its end would be caught.
    Run(backend, 2.5f);
    EXPECT_TRUE(backend.IsPlaying(State::IdleLoop)) << "the idle replays";
}

TEST_F(FlashXmlTargetAnimationBackendTest, ASkinThatStartsWithItsGreetingGreetsByItselfAndIdlesAfter) {
    MawbitSkinDefinition skin = Skin(StageSkinXml);
    skin.StartWithGreeting = true;
    FlashXmlTargetAnimationBackend backend(skin);
    backend.Initialize(nullptr);
    EXPECT_EQ(backend.CurrentTimelineId(), 11);
    // A greeting at the start counts as a played state, although the test never called Play.
    EXPECT_FALSE(backend.IsFresh());
    // 44 frames are 0.704 s, past the 0.6 s greeting.
    Run(backend, 0.7f);
    EXPECT_EQ(backend.CurrentTimelineId(), 0) << "the greeting's follow-up";
    EXPECT_TRUE(backend.IsPlaying(State::IdleLoop));

    // Without a mapped greeting, the wish to start with one falls back to the idle instead of
    // leaving nothing playing.
    skin.Timelines[static_cast<std::size_t>(State::Greeting)] = -1;
    FlashXmlTargetAnimationBackend unmapped(skin);
    unmapped.Initialize(nullptr);
    EXPECT_EQ(unmapped.CurrentTimelineId(), 0);
}

TEST_F(FlashXmlTargetAnimationBackendTest, AFreshMascotFallsAsleepWithoutTheTransition) {
    MawbitSkinDefinition skin = Skin(StageSkinXml);
    // Set to show that it does not matter here: a fresh mascot skips timeline 9, so there is
    // nothing to cut and the delay is the 0.5 s of timeline 10.
    skin.IdleToSleepTrimFrames = 12;
    FlashXmlTargetAnimationBackend backend(skin);
    backend.Initialize(nullptr);
    EXPECT_FLOAT_EQ(backend.GetSleepPulseDelaySeconds(), 0.5f) << "the sleeping root duration alone";
    backend.Play(State::Sleeping);
    EXPECT_EQ(backend.CurrentTimelineId(), 10);
    EXPECT_TRUE(backend.IsPlaying(State::Sleeping));
    EXPECT_TRUE(backend.IsFresh());
}

TEST_F(FlashXmlTargetAnimationBackendTest, AfterGreetingTheTransitionStartsCutByItsTrimAndRunsIntoSleeping) {
    MawbitSkinDefinition skin = Skin(StageSkinXml);
    // 12 frames come to 0.4 s, so the trim counts 30 frames a second.
    skin.IdleToSleepTrimFrames = 12;
    struct Case {
        bool allowTrim;
        float partTime;
        // Follows from partTime: timeline 9 moves the body from 0 to 40 in 1 s, so at 0.4 s it
        // stands at 16.
        float bodyY;
    };
    for (const Case c : {Case{true, 0.4f, 16.0f}, Case{false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.allowTrim);
        FlashXmlTargetAnimationBackend backend(skin);
        backend.Initialize(nullptr);
        // Ends the fresh state; without it Sleeping would skip the transition.
        backend.Play(State::Greeting);
        Run(backend, 0.1f);
        // Asked before Play, so the delay counts the trim in both cases, also in the one that then
        // plays the transition uncut.
        EXPECT_FLOAT_EQ(backend.GetSleepPulseDelaySeconds(), 0.5f + 0.6f) << "0.4 s of the 1 s transition are cut";

        backend.Play(State::Sleeping, c.allowTrim);
        EXPECT_EQ(backend.CurrentTimelineId(), 9);
        ASSERT_EQ(Part(backend, 0).currentTimelineIndex, 9);
        EXPECT_NEAR(Part(backend, 0).currentTimeline->time, c.partTime, 1e-6f);
        EXPECT_NEAR(Part(backend, 0).y, c.bodyY, 1e-3f);
        EXPECT_EQ(backend.Stage().currentTimeline->time, 0) << "the stage's own timeline is not cut";
        EXPECT_FALSE(backend.IsPlaying(State::Sleeping));

        // 64 frames are 1.024 s. The stage's uncut timeline needs the full 1 s, so the run has to
        // cover that with or without the trim.
        Run(backend, 1.0f + 0.02f);
        EXPECT_EQ(backend.CurrentTimelineId(), 10) << "sleeping follows the transition";
        EXPECT_TRUE(backend.IsPlaying(State::Sleeping));
        EXPECT_FLOAT_EQ(backend.GetSleepPulseDelaySeconds(), 0.5f) << "already sleeping";
    }
}

TEST_F(FlashXmlTargetAnimationBackendTest, SleepingAgainWhileAsleepRestartsSleepingItself) {
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml));
    backend.Initialize(nullptr);
    backend.Play(State::Excited);
    backend.Play(State::Sleeping);
    Run(backend, 1.1f);
    ASSERT_EQ(backend.CurrentTimelineId(), 10);
    // Brings timeline 10 to about 0.3 s of its 0.5 s, so that a restart can be told from a
    // timeline that just keeps running.
    Run(backend, 0.2f);
    backend.Play(State::Sleeping);
    EXPECT_EQ(backend.CurrentTimelineId(), 10);
    EXPECT_NEAR(Part(backend, 0).currentTimeline->time, 0, 1e-6f);
}

TEST_F(FlashXmlTargetAnimationBackendTest, WithoutATransitionSleepingPlaysAtOnce) {
    MawbitSkinDefinition skin = Skin(StageSkinXml);
    // -1 marks a state as unmapped. Excited ends the fresh state below, so it is the missing
    // mapping that skips the transition.
    skin.Timelines[static_cast<std::size_t>(State::IdleToSleep)] = -1;
    FlashXmlTargetAnimationBackend backend(skin);
    backend.Initialize(nullptr);
    backend.Play(State::Excited);
    EXPECT_FLOAT_EQ(backend.GetSleepPulseDelaySeconds(), 0.5f);
    backend.Play(State::Sleeping);
    EXPECT_EQ(backend.CurrentTimelineId(), 10);
}

TEST_F(FlashXmlTargetAnimationBackendTest, UnmappedStatesKeepTheAnimationAndAreNeverPlaying) {
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml));
    backend.Initialize(nullptr);
    backend.Play(State::Excited);
    // None of the three is in the fixture's mapping, so Play has no timeline to start and must
    // leave 4 in place rather than clear it.
    for (const State state : {State::GreetLeft, State::Sad, State::IdleVariationThree}) {
        backend.Play(state);
        EXPECT_FALSE(backend.IsPlaying(state));
    }
    EXPECT_EQ(backend.CurrentTimelineId(), 4);
}

TEST_F(FlashXmlTargetAnimationBackendTest, APartThatOnlyHidesForATimelineDoesNotDecideWhetherItPlays) {
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml));
    backend.Initialize(nullptr);
    backend.Play(State::MouthOpening);
    EXPECT_FALSE(Part(backend, 0).visible) << "the body hides for the open mouth";
    EXPECT_TRUE(Part(backend, 1).visible);
    EXPECT_TRUE(backend.IsPlaying(State::MouthOpening)) << "the eye, the first part that has it, decides";
    // The static form gets the parsed file and the parts handed in and must agree with IsPlaying.
    // It has to pass over the body, which lists 5 among its empty timelines.
    EXPECT_TRUE(FlashXmlTargetAnimationBackend::IsTimelinePlaying(
        Framework::Visual::FlashXmlImporter::ParseFile(backend.SkinDefinition()->AnimationPath), backend.Parts(), 5));
    // The eye's scaling takes 0.3 s, so this is past its end.
    Run(backend, 0.4f);
    EXPECT_FALSE(backend.IsPlaying(State::MouthOpening)) << "a one-shot without follow-up ends";
    EXPECT_EQ(backend.FindFirstPartWithTimeline(5), 0) << "the hiding timeline is still a timeline of the body";
}

TEST_F(FlashXmlTargetAnimationBackendTest, TheBestDriverPartIsClosestToTheStageDurationThenTheLongest) {
    // Key frame times are waits after the frame before, so timeline 21 of part b lasts 0.2 + 0.5 =
    // 0.7 s, as long as that of c. Timeline 20 lasts 0.5, 0.9 and 1.1 s on a, b and c, against 1 s
    // on the stage.
    const MawbitSkinDefinition skin = Skin(R"(<FlashAnimation src="char_animations_smooth" width="10" height="10">
  <Image name="a" src="char_animations_smooth"><Timeline ID="20"><Pos>0,0(0)@0 + 1,1(0)@0.5</Pos></Timeline>
    <Timeline ID="21"><Rot>0(0)@0.3</Rot></Timeline><EmptyTimelines>22</EmptyTimelines></Image>
  <Image name="b" src="char_animations_smooth"><Timeline ID="20"><Scale>1,1(0)@0 + 2,2(0)@0.9</Scale></Timeline>
    <Timeline ID="21"><Pos>0,0(0)@0.2 + 1,0(0)@0.5</Pos></Timeline></Image>
  <Image name="c" src="char_animations_smooth"><Timeline ID="20"><Action>AC_SDQ,self,1,0(0)@1.1</Action></Timeline>
    <Timeline ID="21"><Skew>0,0(0)@0.7</Skew></Timeline></Image>
  <Timeline ID="20"><Action>AC_NONE,self,0,0(0)@0 + AC_NONE,self,0,0(0)@1</Action></Timeline>
</FlashAnimation>)");
    FlashXmlTargetAnimationBackend backend(skin);
    struct Case {
        int id;
        int best;
        // The stage's duration where it has the timeline, otherwise that of the best part.
        float duration;
    };
    const Case cases[] = {
        {20, 2, 1.0f},  // 0.9 and 1.1 are as close to the stage's 1.0; the longer wins
        {21, 1, 0.7f},  // no stage duration: the first of the two longest
        {22, 0, 0.0f},  // only a hiding timeline: the first part built with it
        {23, -1, 0.0f}, // nobody
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(backend.FindBestDriverPartWithTimeline(c.id), c.best);
        EXPECT_NEAR(backend.GetTimelineDurationSeconds(c.id), c.duration, 1e-6f);
    }
    // A part's own length stays apart from the stage's: timeline 20 is 1.1 s on c but 1 s for the
    // backend as a whole.
    EXPECT_NEAR(backend.GetPartTimelineDurationSeconds(2, 20), 1.1f, 1e-6f);
}

TEST_F(FlashXmlTargetAnimationBackendTest, TheStageIdleTimelineTicksOncePerLoop) {
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml));
    TickCounter counter(&backend.Stage());
    backend.Initialize(&counter);
    EXPECT_TRUE(backend.IsRootDriver());
    EXPECT_EQ(backend.DriverId(), 0);
    // Key frame 1 lies 1 s into the loop, so the ticks fall at 1, 3, 5, 7 and 9 s.
    Run(backend, 10.5f);
    EXPECT_EQ(counter.ticks, 5) << "a 2 s idle loop";
    // Timeline 4 has no follow-up, so the idle does not come back by itself during the next 3 s.
    backend.Play(State::Excited);
    Run(backend, 3.0f);
    EXPECT_EQ(counter.ticks, 5) << "no idle, no ticks";
}

TEST_F(FlashXmlTargetAnimationBackendTest, APartIdleTicksOncePerRealSecondAlsoWhenSlowed) {
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow);
        MawbitSkinDefinition skin = Skin(PartsOnlySkinXml);
        if (slow) {
            skin.SlowTimelines = {0};
        }
        FlashXmlTargetAnimationBackend backend(skin);
        TickCounter counter(&backend.Stage());
        backend.Initialize(&counter);
        EXPECT_FALSE(backend.IsRootDriver());
        // The file has no stage timelines, so its one part drives the idle.
        EXPECT_EQ(backend.Driver(), Part(backend, 0).GetTimeline(0));
        EXPECT_FLOAT_EQ(backend.Stage().PlaybackRate, slow ? 0.6f : 1.0f);
        // At rate 0.6 the timeline itself moves only about 6.3 s in this time. Counting its own
        // seconds would give 6 ticks, not the 10 of real time.
        Run(backend, 10.5f);
        EXPECT_EQ(counter.ticks, 10);
    }
}

TEST_F(FlashXmlTargetAnimationBackendTest, APartDriverAlsoEndsATimelineWithAFollowUp) {
    FlashXmlTargetAnimationBackend backend(Skin(PartsOnlySkinXml));
    backend.Initialize(nullptr);
    backend.Play(State::Greeting);
    EXPECT_EQ(backend.DriverId(), 11);
    // The stage has no timeline 11, so the end of the body's 0.5 s move has to bring the idle
    // back.
    Run(backend, 0.6f);
    EXPECT_EQ(backend.CurrentTimelineId(), 0);
    EXPECT_TRUE(backend.IsPlaying(State::IdleLoop));

    backend.Play(State::Excited); // the skin maps it, the file has no such timeline: nothing drives
    // The idle's driver has to be dropped, or its key frames would count for a timeline that is
    // not running.
    EXPECT_EQ(backend.Driver(), nullptr);
    EXPECT_EQ(backend.DriverId(), -1);
}

TEST_F(FlashXmlTargetAnimationBackendTest, SlowTimelinesRunTheStageAtSixtyPercent) {
    MawbitSkinDefinition skin = Skin(StageSkinXml);
    // The -1 must not slow down unmapped states: the rate asked for -1 below is still 1.
    skin.SlowTimelines = {4, -1};
    FlashXmlTargetAnimationBackend backend(skin);
    backend.Initialize(nullptr);
    EXPECT_FLOAT_EQ(backend.Stage().PlaybackRate, 1.0f);
    backend.Play(State::Excited);
    EXPECT_FLOAT_EQ(backend.Stage().PlaybackRate, 0.6f);
    // The rate sits on the stage and reaches the parts through its update: 0.5 s * 0.6 = 0.3 s,
    // which is three fifths of the way to 5.
    backend.RootElement()->Update(0.5f);
    EXPECT_NEAR(Part(backend, 0).x, 3.0f, 1e-4f) << "0.3 s of a 0.5 s step to 5";
    EXPECT_FLOAT_EQ(FlashXmlTargetAnimationBackend::GetTimelinePlaybackRate(skin, -1), 1.0f);
    backend.Play(State::IdleLoop);
    EXPECT_FLOAT_EQ(backend.Stage().PlaybackRate, 1.0f);
}

TEST_F(FlashXmlTargetAnimationBackendTest, RandomIdlesComeFromTheSkinsVariants) {
    MawbitSkinDefinition skin = Skin(StageSkinXml);
    struct Case {
        int drawn;
        int played;
    };
    // The drawn number is an index into the variants {1, 2}, and one outside 0 to 1 is pulled to
    // the nearer end: 7 gives the last variant, 2, and -3 the first, 1.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{7, 2}, Case{-3, 1}}) {
        FlashXmlTargetAnimationBackend backend(skin);
        backend.Initialize(nullptr);
        backend.PlayRandomIdleVariant([&](int min, int max) {
            EXPECT_EQ(min, 0);
            EXPECT_EQ(max, 1);
            return c.drawn;
        });
        EXPECT_EQ(backend.CurrentTimelineId(), c.played) << c.drawn;
        EXPECT_TRUE(backend.IsFresh()) << "an idle variant is not a state";
    }
    // With no variants there is no range to draw from, so the callback must not be called and the
    // idle goes on.
    skin.IdleVariants.clear();
    FlashXmlTargetAnimationBackend none(skin);
    none.Initialize(nullptr);
    none.PlayRandomIdleVariant([](int, int) -> int {
        ADD_FAILURE() << "nothing to draw from";
        return 0;
    });
    EXPECT_EQ(none.CurrentTimelineId(), 0);
}

TEST_F(FlashXmlTargetAnimationBackendTest, TheStaticPreviewSeeksShortOfTheEnd) {
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml));
    backend.Initialize(nullptr);
    backend.PlayTimelineById(2);
    // Timeline 2 is 0.2 s long, so the wanted time is held to 0.2 - 1/30 = 0.1667 s. That is
    // 0.8333 of the eye's way to x 1. Part 1 is looked at because the body hides for this
    // timeline.
    backend.SeekCurrentTimeline(0.4666667f);
    ASSERT_EQ(Part(backend, 1).currentTimelineIndex, 2);
    EXPECT_NEAR(Part(backend, 1).currentTimeline->time, 0.1666667f, 1e-6f) << "0.2 s less a frame of 1/30 s";
    EXPECT_NEAR(Part(backend, 1).x, 0.8333333f, 1e-4f);
    EXPECT_EQ(Part(backend, 1).currentTimeline->state, Timeline::StatePlaying) << "not finished";

    backend.Play(State::Greeting);
    // Half of the 0.6 s greeting, so the body is halfway to -20.
    backend.SeekCurrentTimeline(0.3f);
    EXPECT_NEAR(backend.Stage().currentTimeline->time, 0.3f, 1e-6f) << "the stage's own timeline too";
    EXPECT_NEAR(Part(backend, 0).y, -10.0f, 1e-3f);
}

TEST_F(FlashXmlTargetAnimationBackendTest, TheSleepOverlayShowsFromItsStartWhereTheSceneSaysAndHides) {
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml));
    backend.Initialize(nullptr);
    Framework::Visual::FlashXmlStageRoot& sleep = backend.SleepStage();
    // Comes while the overlay is hidden and must leave no trace: otherwise the z would not stand
    // at 5 after the next half second.
    backend.UpdateSleepOverlays(0.5f);
    backend.SetSleepOverlayVisible(true);
    EXPECT_TRUE(sleep.visible);
    ASSERT_EQ(sleep.ChildsCount(), 1);
    const auto* z = sleep.GetChild(0);
    EXPECT_EQ(z->currentTimelineIndex, 0);
    backend.UpdateSleepOverlays(0.5f);
    EXPECT_NEAR(z->x, 5.0f, 1e-4f);
    // Adds 0.75 s to the 0.5 s so far; 1.25 s wraps to 0.25 s of the 1 s loop, which is x 2.5.
    for (int step = 0; step < 15; ++step) {
        backend.UpdateSleepOverlays(0.05f);
    }
    EXPECT_NEAR(z->x, 2.5f, 1e-3f) << "the overlay loops";
    backend.SyncSleepOverlayPosition(400, 300);
    EXPECT_EQ(sleep.x, 400);
    EXPECT_EQ(sleep.y, 300);

    Testing::RecordingRenderBackend renderer;
    backend.DrawSleepOverlays();
    EXPECT_TRUE(std::any_of(renderer.draws.begin(), renderer.draws.end(),
                            [&](const auto& draw) { return draw.texture == textures.Get("fx_sleep"); }));
    // Drops the draws recorded above, so that the empty list at the end speaks for the hidden
    // overlay alone.
    renderer.ClearRecords();
    backend.SetSleepOverlayVisible(false);
    // A running overlay would move on to 3.5 here.
    backend.UpdateSleepOverlays(0.1f);
    EXPECT_NEAR(z->x, 2.5f, 1e-3f) << "a hidden overlay stands still";
    backend.DrawSleepOverlays();
    EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(FlashXmlTargetAnimationBackendTest, ThePirateBlowsBubblesUntilItSleeps) {
    // Makes the random gaps between bubbles repeatable. The checks on them test their range and
    // whole seconds, not one particular sequence.
    Framework::Core::MathHelper::SeedSharedRandom(11);
    FlashXmlTargetAnimationBackend pirate(Skin(StageSkinXml, "MAWBIT_PIRATE"));
    EXPECT_EQ(pirate.BubbleCountdown(), -1);
    pirate.Initialize(nullptr);
    EXPECT_FLOAT_EQ(pirate.BubbleCountdown(), 0.932203f);
    // Has to come before the first bubble, as new bubbles are expected to start at this point.
    pirate.SyncAdditionalOverlayPosition(100, 200);

    std::vector<float> spawns;
    std::size_t live = 0;
    float now = 0;
    // 1000 frames are 16 s. With the first bubble after about 0.93 s and at most 4 s between two,
    // the fourth comes at about 13 s at the latest, hence at least four spawns.
    for (int frame = 1; frame <= 1000; ++frame) {
        now = static_cast<float>(frame) * 0.016f;
        pirate.UpdateAdditionalOverlays(0.016f);
        // A longer list means a spawn. One bubble leaving as another comes would hide it, but gaps
        // of whole seconds do not meet the 1.5 s a bubble lives.
        if (pirate.Bubbles().size() > live) {
            spawns.push_back(now);
            EXPECT_EQ(pirate.Bubbles().back().Stage->x, 100);
            EXPECT_EQ(pirate.Bubbles().back().Stage->y, 200);
        }
        live = pirate.Bubbles().size();
    }
    ASSERT_GE(spawns.size(), 4u);
    EXPECT_NEAR(spawns[0], 0.932203f, 0.016f);
    for (std::size_t i = 1; i < spawns.size(); ++i) {
        const float gap = spawns[i] - spawns[i - 1];
        // The countdown is checked once a frame, so a gap can be off by one 0.016 s frame; 0.017
        // leaves room for rounding.
        EXPECT_GE(gap, 1.0f - 0.017f);
        EXPECT_LE(gap, 4.0f + 0.017f);
        EXPECT_NEAR(gap, std::round(gap), 0.017f) << "whole seconds, plus the overshoot";
    }
    // Gaps of at least 1 s and a life of 1.5 s let two bubbles overlap, but not three.
    EXPECT_LE(live, 2u) << "a bubble goes once it has risen (1.5 s)";

    Testing::RecordingRenderBackend renderer;
    const std::size_t drawnBubbles = pirate.Bubbles().size();
    // Draws the bubbles too, although the sleep overlay was not shown. Each bubble has a single
    // image, so draws and bubbles match one to one.
    pirate.DrawSleepOverlays();
    EXPECT_EQ(std::count_if(renderer.draws.begin(), renderer.draws.end(),
                            [&](const auto& draw) { return draw.texture == textures.Get("fx_bubbles"); }),
              static_cast<long>(drawnBubbles));

    struct Stopper {
        const char* name;
        void (*stop)(FlashXmlTargetAnimationBackend&);
    };
    const Stopper stoppers[] = {
        {"sleep overlay", [](FlashXmlTargetAnimationBackend& b) { b.SetSleepOverlayVisible(true); }},
        {"sleeping", [](FlashXmlTargetAnimationBackend& b) { b.Play(State::Sleeping); }},
    };
    for (const Stopper& s : stoppers) {
        SCOPED_TRACE(s.name);
        // After a stopper, Excited starts the countdown again, and the 1.6 s that follow outlast
        // the first wait of 0.93 s, so the next stopper has a bubble to clear.
        pirate.Play(State::Excited);
        for (int frame = 0; frame < 100; ++frame) {
            pirate.UpdateAdditionalOverlays(0.016f);
        }
        s.stop(pirate);
        // Both stoppers act within the call, before another update. For sleeping that means from
        // the start of the transition, not from timeline 10 on.
        EXPECT_TRUE(pirate.Bubbles().empty());
        EXPECT_EQ(pirate.BubbleCountdown(), -1);
        // 6.4 s, longer than the longest gap of 4 s.
        for (int frame = 0; frame < 400; ++frame) {
            pirate.UpdateAdditionalOverlays(0.016f);
        }
        EXPECT_TRUE(pirate.Bubbles().empty()) << "no bubbles until the next waking state";
    }
    pirate.Play(State::Excited);
    // The same first wait as after Initialize, although gaps were drawn in between and nothing was
    // seeded again: it does not depend on where the random sequence stands.
    EXPECT_FLOAT_EQ(pirate.BubbleCountdown(), 0.932203f);
}

TEST_F(FlashXmlTargetAnimationBackendTest, OnlyThePirateBlowsBubbles) {
    // The id has to match in full; one that merely begins with the pirate's gets no countdown.
    FlashXmlTargetAnimationBackend backend(Skin(StageSkinXml, "MAWBIT_PIRATE_2"));
    backend.Initialize(nullptr);
    backend.Play(State::Excited);
    for (int frame = 0; frame < 400; ++frame) {
        backend.UpdateAdditionalOverlays(0.016f);
    }
    EXPECT_TRUE(backend.Bubbles().empty());
    EXPECT_EQ(backend.BubbleCountdown(), -1);
}

TEST_F(FlashXmlTargetAnimationBackendTest, AMissingOrBrokenFileFailsTheConstructionAndNamesTheFile) {
    struct Case {
        const char* name;
        std::string skinXml; // empty: no skin file
        const char* removed; // an overlay file taken away
        const char* skinId;
        const char* named;
    };
    const Case cases[] = {
        {"skin missing", "", nullptr, "MAWBIT_TEST", "skin_"},
        {"skin broken", "<NotFlash/>", nullptr, "MAWBIT_TEST", "skin_"},
        {"sleep overlay missing", std::string(StageSkinXml), "fx_sleep.xml", "MAWBIT_TEST", "fx_sleep.xml"},
        {"bubbles missing", std::string(StageSkinXml), "fx_bubbles.xml", "MAWBIT_PIRATE", "fx_bubbles.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skin has to write some file to give the definition its path, so the missing-file case
        // writes a dummy and removes it again.
        MawbitSkinDefinition skin = Skin(c.skinXml.empty() ? std::string_view("x") : c.skinXml, c.skinId);
        if (c.skinXml.empty()) {
            std::filesystem::remove(content.Path() / "images/animations" /
                                    std::filesystem::path(skin.AnimationPath).filename());
        }
        // A parse kept from an earlier backend would hide the removed overlay file.
        ForgetOverlays();
        if (c.removed != nullptr) {
            std::filesystem::remove(content.Path() / "images/animations" / c.removed);
        }
        try {
            FlashXmlTargetAnimationBackend backend(skin);
            ADD_FAILURE() << "built";
        } catch (const Framework::Core::InvalidDataError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.named));
        }
        // Writes back the overlay this case removed; otherwise the next case could fail over the
        // wrong file.
        SetUp();
    }
}

// Advance returns the whole seconds completed by a step, and Accumulated is what is left after
// they are taken out.
TEST(MawbitIdleCadenceClockTest, CountsRealSecondsAcrossWrapsAndSlowRates) {
    struct Case {
        const char* name;
        std::vector<float> positions;
        float duration;
        float rate;
        float accumulated;
        int ticks;
    };
    // In the wrap case, 1.9 gives one tick and leaves 0.9; the step to 0.1 is 2 - 1.9 + 0.1 = 0.2
    // s, which makes 1.1, a second tick and 0.1 left. At rate 0.6 a step of 0.3 counts 0.3 / 0.6 =
    // 0.5 s. Without a duration a step back cannot be a wrap and adds nothing: 0.5 + 0 + 0.2 =
    // 0.7. A rate of 0 counts as 1.
    const Case cases[] = {
        {"from the start", {0.25f, 0.5f}, 2.0f, 1.0f, 0.5f, 0},
        {"wrap 1.9 to 0.1", {1.9f, 0.1f}, 2.0f, 1.0f, 0.1f, 2},
        {"rate 0.6", {0.0f, 0.3f}, 2.0f, 0.6f, 0.5f, 0},
        {"a whole second slowed", {0.3f, 0.6f}, 2.0f, 0.6f, 0.0f, 1},
        {"backwards without a length", {0.5f, 0.2f, 0.4f}, 0.0f, 1.0f, 0.7f, 0},
        {"no rate", {0.5f}, 2.0f, 0.0f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clock stands at position 0, so the first Advance counts the whole way to its
        // position.
        FlashXmlIdleCadenceClock clock;
        int ticks = 0;
        for (const float position : c.positions) {
            ticks += clock.Advance(position, c.duration, c.rate);
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_NEAR(clock.Accumulated(), c.accumulated, 1e-5f);
    }
}

TEST(MawbitIdleCadenceClockTest, AWrapOfAnIdleLoopCountsTheTimeAcrossItsEnd) {
    FlashXmlIdleCadenceClock clock;
    clock.Advance(1.9f, 2.0f, 1.0f);
    const float before = clock.Accumulated();
    clock.Advance(0.1f, 2.0f, 1.0f);
    // The tick takes Accumulated from 0.9 down to 0.1, so its second is added back before
    // comparing.
    EXPECT_NEAR(clock.Accumulated() + 1.0f - before, 0.2f, 1e-5f) << "0.2 s, one tick taken out";
}

} // namespace
} // namespace Vinesnap::GameMain
