/*
 * Checks how keyframe timelines drive an element's position, scale, rotation and colour and fire
 * named actions, including looping, pausing, jumping and seeking. Keyframes go into one track per
 * kind, and a keyframe's time is the delay after the previous keyframe of that track. The timeline
 * is handed to an element, started through it, and advanced by the element's Update. Several tests
 * make actions replace, restart or destroy what is being played, so the order of steps within one
 * update matters as much as the final values.
 */
#include "core/framework/visual/timeline.hpp"

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;

namespace {

// Writes notifications into one list of strings, so a test can compare both which ones came and in
// what order.
class Journal : public ITimelineDelegate {
public:
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int index) override {
        events.push_back("key " + std::to_string(index));
    }
    void TimelineFinished(Timeline*) override { events.push_back("finished"); }
    std::vector<std::string> events;
};

// An element that counts the actions it handles.
class Counter : public BaseElement {
public:
    bool HandleAction(const ActionData& action) override {
        if (action.name == "COUNT") {
            ++count;
            return true;
        }
        // Names other than COUNT go on to the base class; without this, actions such as
        // ACTION_PLAY_TIMELINE sent to this element would do nothing.
        return BaseElement::HandleAction(action);
    }
    int count = 0;
};

class TimelineTest : public ::testing::Test {
protected:
    // A timeline of `capacity` keyframes per track, owned by the element under id 0.
    Timeline& Make(int loop = Timeline::LoopNone, int capacity = 10) {
        auto timeline = std::make_unique<Timeline>(capacity, loop);
        // The reference is taken before the move. Moving the unique_ptr hands over ownership but
        // leaves the object in place, so the reference holds for as long as the element keeps this
        // timeline.
        Timeline& t = *timeline;
        t.delegate = &journal;
        element.AddTimelinewithID(std::move(timeline), 0);
        return t;
    }

    Counter element;
    Journal journal;
};

} // namespace

TEST_F(TimelineTest, ALinearPositionTrackEndsExactlyOnItsLastKeyframe) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, KeyFrame::TransitionLinear, 0));
    t.AddKeyFrame(KeyFrame::MakePos(100, 0, KeyFrame::TransitionLinear, 1));
    // A leftover value that the first keyframe must overwrite at once when play starts, before an
    // update has run.
    element.x = 33;
    element.PlayTimeline(0);
    EXPECT_FLOAT_EQ(element.x, 0);
    for (int i = 0; i < 5; ++i) {
        element.Update(0.1f);
    }
    EXPECT_NEAR(element.x, 50, 1e-4f);
    EXPECT_TRUE(journal.events.empty());
    element.Update(0.6f);
    // Compared exactly, although the steps sum to 1.1 s: the end must set the keyframe's own value
    // instead of an interpolated one with rounding or overshoot in it.
    EXPECT_EQ(element.x, 100);
    EXPECT_FALSE(t.GetTrack(Track::TrackPosition)->active);
    EXPECT_EQ(t.state, Timeline::StateStopped);
    // The starting keyframe is not reported, so the list begins with index 1.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"key 1", "finished"}));
}

TEST_F(TimelineTest, EachTransitionShapesTheStepAndEndsOnTheTarget) {
    struct Case {
        int transition;
        float atQuarter; // value after 0.25 s of a 0 -> 100 step of 1 s
    };
    // With t = 0.25, ease-in gives t * t = 0.0625 and ease-out gives 1 - 0.75 * 0.75 = 0.4375. The
    // in-out form runs each half as its own curve, 2 * t * t = 0.125, and the out-in form gives
    // 0.375. Hold stays at the start value until the step ends, while jump takes the target
    // straight away.
    const Case cases[] = {
        {KeyFrame::TransitionLinear, 25},
        {KeyFrame::TransitionImmediate, 0},
        {KeyFrame::TransitionEaseIn, 6.25f},
        {KeyFrame::TransitionEaseOut, 43.75f},
        {KeyFrame::TransitionFlashLinear, 25},
        {KeyFrame::TransitionFlashEaseIn, 6.25f},
        {KeyFrame::TransitionFlashEaseOut, 43.75f},
        {KeyFrame::TransitionFlashEaseInOut, 12.5f},
        {KeyFrame::TransitionFlashEaseOutIn, 37.5f},
        {KeyFrame::TransitionFlashHold, 0},
        {KeyFrame::TransitionFlashJump, 100},
    };
    for (const Case& c : cases) {
        BaseElement e;
        auto owned = std::make_unique<Timeline>(2);
        Timeline& t = *owned;
        e.AddTimelinewithID(std::move(owned), 0);
        t.AddKeyFrame(KeyFrame::MakeRotation(0, KeyFrame::TransitionLinear, 0));
        t.AddKeyFrame(KeyFrame::MakeRotation(100, c.transition, 1));
        e.PlayTimeline(0);
        e.Update(0.25f);
        EXPECT_NEAR(e.rotation, c.atQuarter, 1e-3f) << "transition " << c.transition;
        // The steps 0.25, 0.5 and 0.25 add up to 1 without rounding in binary, so the timeline
        // ends on this last update and the exact comparison is fair.
        e.Update(0.5f);
        e.Update(0.25f);
        EXPECT_EQ(e.rotation, 100) << "transition " << c.transition;
    }
}

TEST_F(TimelineTest, EaseInAndOutReachAQuarterAndThreeQuartersHalfWay) {
    for (const auto& [transition, expected] :
         {std::pair{KeyFrame::TransitionEaseIn, 25.0f}, std::pair{KeyFrame::TransitionEaseOut, 75.0f}}) {
        BaseElement e;
        auto t = std::make_unique<Timeline>(2);
        t->AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
        t->AddKeyFrame(KeyFrame::MakePos(100, 0, transition, 1));
        e.AddTimelinewithID(std::move(t), 0);
        e.PlayTimeline(0);
        e.Update(0.5f);
        // Half way through, ease-in stands at 0.5 * 0.5 = 0.25 of the distance and ease-out at 1 -
        // 0.25 = 0.75.
        EXPECT_NEAR(e.x, expected, 1e-3f);
    }
}

TEST_F(TimelineTest, ALongUpdateCarriesItsOverrunThroughShortKeyframes) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakeScale(1, 1, 0, 0));
    t.AddKeyFrame(KeyFrame::MakeScale(2, 2, 0, 0.1f));
    t.AddKeyFrame(KeyFrame::MakeScale(5, 3, 0, 0.1f));
    element.PlayTimeline(0);
    // The keyframes stand at 0.1 and 0.2 s, so one update passes both. The middle one is still
    // reported, and the time beyond it counts towards the next step.
    element.Update(0.25f);
    EXPECT_EQ(element.scaleX, 5);
    EXPECT_EQ(element.scaleY, 3);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"key 1", "key 2", "finished"}));
}

TEST_F(TimelineTest, ReplayCarriesTheOverflowAndCountsItsLoops) {
    Timeline& t = Make(Timeline::LoopReplay);
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(10, 0, 0, 1));
    t.loopsLeft = 2;
    element.PlayTimeline(0);
    element.Update(1.03f);
    // The pass is 1 s long, so the 0.03 s beyond it opens the next pass instead of being dropped.
    EXPECT_NEAR(t.time, 0.03f, 1e-6f);
    EXPECT_EQ(t.loopsLeft, 1);
    EXPECT_EQ(t.state, Timeline::StatePlaying);
    element.Update(1.0f);
    // Time runs from 0.03 to 1.03 and completes the second pass. That uses up the last loop, and a
    // timeline without loops left stops. A loopsLeft of 2 therefore means two passes in total.
    EXPECT_EQ(t.loopsLeft, 0);
    EXPECT_EQ(t.state, Timeline::StateStopped);
    EXPECT_EQ(journal.events.back(), "finished");
}

TEST_F(TimelineTest, PingPongTurnsAtTheEndAndCountsALoopBackAtTheStart) {
    Timeline& t = Make(Timeline::LoopPingPong);
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(100, 0, 0, 1));
    t.loopsLeft = 2;
    element.PlayTimeline(0);
    element.Update(1.02f);
    // The overrun is mirrored at the end: 1 - 0.02 = 0.98. Turning round here leaves loopsLeft
    // alone, since a loop is there and back.
    EXPECT_NEAR(t.time, 0.98f, 1e-6f);
    EXPECT_TRUE(t.reverse);
    element.Update(0.99f);
    // Going backwards, 0.98 - 0.99 = -0.01 is mirrored at the start to 0.01. This turn completes
    // the loop, so loopsLeft drops from 2 to 1.
    EXPECT_NEAR(t.time, 0.01f, 1e-5f);
    EXPECT_FALSE(t.reverse);
    EXPECT_EQ(t.loopsLeft, 1);
    EXPECT_EQ(t.state, Timeline::StatePlaying);
}

TEST_F(TimelineTest, PingPongMovesTheElementBackwardsOnTheWayBack) {
    Timeline& t = Make(Timeline::LoopPingPong);
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(100, 0, 0, 1));
    element.PlayTimeline(0);
    element.Update(1.0f);
    // The update before landed exactly on the end and turned the direction, so this quarter second
    // takes 25 off 100.
    element.Update(0.25f); // backwards from the end
    EXPECT_NEAR(element.x, 75, 1e-3f);
    EXPECT_TRUE(t.reverse);
}

TEST_F(TimelineTest, ALoneActionKeyframeAtTheStartFiresOnPlayAndOnTheFirstUpdate) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(1, 0, 0, 2));
    element.PlayTimeline(0);
    EXPECT_EQ(element.count, 1);
    element.Update(0.1f);
    // With one action keyframe in its track, standing at 0, play fires it and the first update
    // fires it again. A track with more action keyframes behaves differently: there the one at 0
    // counts once.
    EXPECT_EQ(element.count, 2);
    element.Update(0.1f);
    EXPECT_EQ(element.count, 2);
}

TEST_F(TimelineTest, AnActionAtTheVeryEndFiresWhenTheSummedTimeEndsAHairShortOfIt) {
    // 75 steps of 0.016 s add up to a little less than 1.2 in single precision, which already ends
    // the timeline; the action standing at its end still fires, once.
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 1.2f));
    element.PlayTimeline(0);
    for (int step = 0; step < 75; ++step) {
        element.Update(0.016f);
    }
    // Guards the premise of the test: if the sum reached 1.2, the ordinary path would fire the
    // action and the near miss would go unchecked.
    EXPECT_LT(t.time, 1.2f);
    EXPECT_EQ(element.count, 1);
    EXPECT_EQ(journal.events.back(), "finished");
    element.Update(0.016f);
    EXPECT_EQ(element.count, 1);
}

TEST_F(TimelineTest, AnActionTrackThatReachedItsEndStaysStillForTheRestOfThePass) {
    // The actions end at 1 s, the timeline at 2 s; 0.25 s steps land exactly on the end keyframe,
    // whose time the next update's window still holds.
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 0));
    // The delay counts from the action before it, so this one stands at 1 s. The position track
    // below makes the timeline run on to 2 s after the actions are done.
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 1.0f));
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, KeyFrame::TransitionLinear, 0));
    t.AddKeyFrame(KeyFrame::MakePos(2, 0, KeyFrame::TransitionLinear, 2.0f));
    element.PlayTimeline(0);
    for (int step = 0; step < 4; ++step) {
        element.Update(0.25f);
    }
    EXPECT_EQ(element.count, 2);
    for (int step = 0; step < 4; ++step) {
        element.Update(0.25f);
    }
    EXPECT_EQ(element.count, 2) << "no action fires twice in one pass";
    EXPECT_EQ(t.state, Timeline::StateStopped);

    element.PlayTimeline(0);
    // One update covers both actions of the new play, which adds 2 to the earlier 2.
    element.Update(1.0f);
    EXPECT_EQ(element.count, 4) << "a new play runs the actions again";
}

TEST_F(TimelineTest, AnUpdateAcrossAReplayWrapLeavesTheValueWhereTheNewPassStands) {
    Timeline& t = Make(Timeline::LoopReplay);
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, KeyFrame::TransitionLinear, 0));
    t.AddKeyFrame(KeyFrame::MakePos(100, 0, KeyFrame::TransitionLinear, 1));
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 0.5f));
    element.PlayTimeline(0);
    element.Update(0.5f);
    EXPECT_NEAR(element.x, 50, 1e-3f);
    element.Update(0.7f); // 1.2 s: the second pass is 0.2 s in
    // 0.5 + 0.7 = 1.2 s wraps the 1 s pass to 0.2, so x has to be 20. Leaving the end value of the
    // finished pass in place would show 100 for a frame.
    EXPECT_NEAR(t.time, 0.2f, 1e-5f);
    EXPECT_NEAR(element.x, 20, 1e-3f) << "not the end value of the first pass";
    EXPECT_EQ(element.count, 2) << "the actions of the new pass start with the next update";
    element.Update(0.1f);
    EXPECT_NEAR(element.x, 30, 1e-3f);
    // This update fires the new pass's action at 0; the next one moves from 0.3 to 0.6 and fires
    // the one at 0.5.
    EXPECT_EQ(element.count, 3);
    element.Update(0.3f);
    EXPECT_EQ(element.count, 4);
}

TEST_F(TimelineTest, AValueTrackWithOneKeyframeSetsItsValueOnceAndStaysInactive) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(7, 8, 0, 0.5f));
    // The rotation track stretches the timeline to 1 s, so it is still running after the lone
    // position keyframe has passed at 0.5.
    t.AddKeyFrame(KeyFrame::MakeRotation(0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakeRotation(1, 0, 1));
    element.PlayTimeline(0);
    EXPECT_EQ(element.x, 0);
    element.Update(0.3f);
    // Marks x by hand, so that the later check tells a fresh write by the track from a value left
    // over.
    element.x = -1;
    element.Update(0.3f); // passes 0.5
    EXPECT_EQ(element.x, 7);
    EXPECT_EQ(element.y, 8);
    element.x = -1;
    element.Update(0.3f);
    // The update up to 0.9 s leaves the marker alone: the single value was written once, when 0.5
    // was passed.
    EXPECT_EQ(element.x, -1);
    EXPECT_FALSE(t.GetTrack(Track::TrackPosition)->active);
}

TEST_F(TimelineTest, AStepPassedBetweenUpdatesMovesNoValueButStillFiresTheAction) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0.2f));
    t.AddKeyFrame(KeyFrame::MakePos(10, 0, 0, 0.01f));
    // Stands at the same 0.2 s at which the position range begins, so one update skips the
    // movement and yet has to fire the action.
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 0.2f));
    t.AddKeyFrame(KeyFrame::MakeRotation(0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakeRotation(1, 0, 1));
    element.x = 42;
    element.PlayTimeline(0);
    element.Update(0.1f);
    element.Update(0.2f); // time 0.3: the position range [0.2, 0.21] lies between the updates
    // The updates stand at 0.1 and 0.3, and neither falls inside the range, so x keeps 42 and does
    // not even take the end value 10.
    EXPECT_EQ(element.x, 42);
    EXPECT_EQ(element.count, 1);
}

TEST_F(TimelineTest, ARelativeTrackMovesFromWhereverTheElementIs) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(0, 50, 0, 1));
    // With relative set, keyframe values are offsets from where the element stands when play
    // starts. The first play moves y from 10 by 50 to 60, and the second starts at 60 and ends at
    // 110.
    t.GetTrack(Track::TrackPosition)->relative = true;
    element.x = 10;
    element.y = 10;
    element.PlayTimeline(0);
    element.Update(1.0f);
    EXPECT_FLOAT_EQ(element.x, 10);
    EXPECT_FLOAT_EQ(element.y, 60);
    element.PlayTimeline(0);
    element.Update(1.0f);
    EXPECT_FLOAT_EQ(element.y, 110);
}

TEST_F(TimelineTest, ColourTracksInterpolateAllFourComponents) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), 0, 0));
    t.AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 0.5f, 0.25f, 1), 0, 1));
    element.PlayTimeline(0);
    // Half way through a linear step, each component stands at half its target, alpha included.
    element.Update(0.5f);
    EXPECT_NEAR(element.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(element.color.g, 0.25f, 1e-5f);
    EXPECT_NEAR(element.color.b, 0.125f, 1e-5f);
    EXPECT_NEAR(element.color.a, 0.5f, 1e-5f);
}

TEST_F(TimelineTest, APausedTimelineResumesWhereAJumpPutIt) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(10, 0, 0, 1));
    t.AddKeyFrame(KeyFrame::MakePos(20, 0, 0, 1));
    element.PlayTimeline(0);
    element.Update(0.5f);
    element.HandleAction({"ACTION_PAUSE_TIMELINE", 0, 0, 0, 0});
    // The first number names the track and the second the keyframe. Keyframe 1 stands at 0 + 1 = 1
    // s.
    element.HandleAction({"ACTION_JUMP_TO_TIMELINE_FRAME", Track::TrackPosition, 1, 0, 0});
    EXPECT_FLOAT_EQ(t.time, 1);
    t.JumpToTrackKeyFrame(Track::TrackPosition, 3); // no such keyframe
    t.JumpToTrackKeyFrame(Track::TrackSkew, 0);     // no such track
    t.JumpToTrackKeyFrame(9, 0);
    EXPECT_FLOAT_EQ(t.time, 1);
    // Called on the paused timeline itself, play resumes from the time the jump left, in contrast
    // to play through the element below.
    t.PlayTimeline();
    EXPECT_FLOAT_EQ(t.time, 1);
    EXPECT_EQ(t.state, Timeline::StatePlaying);
    // Through the element, a timeline that is not stopped is stopped and played from the start.
    element.PlayTimeline(0);
    EXPECT_FLOAT_EQ(t.time, 0);
}

TEST_F(TimelineTest, AJumpOnAStoppedTimelinePausesIt) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(10, 0, 0, 1));
    t.JumpToTrackKeyFrame(Track::TrackPosition, 1);
    // The timeline was never played. Paused is the state from which play resumes without resetting
    // the time, so the jump survives a later start.
    EXPECT_EQ(t.state, Timeline::StatePaused);
    EXPECT_FLOAT_EQ(t.time, 1);
}

TEST_F(TimelineTest, PauseAndStopActionsActOnTheCurrentTimeline) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(10, 0, 0, 1));
    element.PlayTimeline(0);
    element.HandleAction({"ACTION_PAUSE_TIMELINE", 0, 0, 0, 0});
    EXPECT_EQ(t.state, Timeline::StatePaused);
    // Pausing keeps the timeline as the element's current one, which is how the stop action still
    // finds it. Stopping then clears both the pointer and the index.
    element.HandleAction({"ACTION_STOP_TIMELINE", 0, 0, 0, 0});
    EXPECT_EQ(t.state, Timeline::StateStopped);
    EXPECT_EQ(element.currentTimeline, nullptr);
    EXPECT_EQ(element.currentTimelineIndex, -1);
}

TEST_F(TimelineTest, PlayingAnotherTimelineStopsTheCurrentOne) {
    Timeline& first = Make();
    first.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    first.AddKeyFrame(KeyFrame::MakePos(10, 0, 0, 1));
    auto second = std::make_unique<Timeline>(2);
    second->AddKeyFrame(KeyFrame::MakeRotation(0, 0, 0));
    second->AddKeyFrame(KeyFrame::MakeRotation(10, 0, 1));
    Timeline* secondRaw = second.get();
    // Id 0 is taken by the first timeline, and the id handed out for this one is 1. The raw
    // pointer was saved beforehand, because the move empties the unique_ptr.
    EXPECT_EQ(element.AddTimeline(std::move(second)), 1);
    element.PlayTimeline(0);
    element.Update(0.5f);
    element.PlayTimeline(1);
    EXPECT_EQ(first.state, Timeline::StateStopped);
    EXPECT_FALSE(first.GetTrack(Track::TrackPosition)->active);
    EXPECT_EQ(element.currentTimeline, secondRaw);
    element.PlayTimeline(5); // unknown: nothing changes
    EXPECT_EQ(element.currentTimeline, secondRaw);
}

TEST_F(TimelineTest, AnActionMayReplaceTheRunningTimelineWhileItPlays) {
    Timeline& first = Make();
    // For this action the second number, 1, is the id of the timeline to play.
    first.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "ACTION_PLAY_TIMELINE", 0, 1, 0.5f));
    auto second = std::make_unique<Timeline>(2);
    second->AddKeyFrame(KeyFrame::MakePos(5, 0, 0, 0));
    second->AddKeyFrame(KeyFrame::MakePos(6, 0, 0, 1));
    element.AddTimelinewithID(std::move(second), 1);
    element.PlayTimeline(0);
    element.Update(0.6f);
    EXPECT_EQ(element.currentTimelineIndex, 1);
    // The switch happens at 0.5 s of a 0.6 s update. The remaining 0.1 s is not passed on to the
    // new timeline, or x would already be 5.1.
    EXPECT_EQ(element.x, 5);

    // An action that puts a new timeline in place of the one firing it.
    auto third = std::make_unique<Timeline>(3);
    third->AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 0));
    // No timeline has id 3, so this action starts nothing and the running timeline goes on to the
    // keyframe added below.
    third->AddKeyFrame(KeyFrame::MakeSingleAction(&element, "ACTION_PLAY_TIMELINE", 0, 3, 0.1f));
    element.AddTimelinewithID(std::move(third), 2);
    struct Replacer : BaseElement {
        BaseElement* owner = nullptr;
        bool HandleAction(const ActionData& action) override {
            if (action.name == "REPLACE") {
                auto fresh = std::make_unique<Timeline>(2);
                // Runs inside the update of the timeline stored under id 2, so the object being
                // replaced is still in use further up the call stack.
                owner->AddTimelinewithID(std::move(fresh), 2);
                return true;
            }
            return false;
        }
    } replacer;
    replacer.owner = &element;
    Timeline* playing = element.GetTimeline(2);
    // Stands 0.1 s after the previous action, at 0.2 s, which the single update below reaches.
    playing->AddKeyFrame(KeyFrame::MakeSingleAction(&replacer, "REPLACE", 0, 0, 0.1f));
    element.PlayTimeline(2);
    element.Update(0.2f);
    // Compares addresses without reading through playing, since the element no longer holds that
    // timeline.
    EXPECT_NE(element.GetTimeline(2), playing);
}

TEST_F(TimelineTest, AStartingKeyframeThatPlaysItsOwnTimelineDoesNotRecurseWithoutEnd) {
    Timeline& t = Make(Timeline::LoopNone, 3);
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "ACTION_PLAY_TIMELINE", 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 1));
    // Play fires the keyframe at 0, whose action asks the element to play this same timeline. That
    // nested request has to end without firing the keyframe again, or the calls would not return.
    element.PlayTimeline(0);
    EXPECT_EQ(t.state, Timeline::StatePlaying);
    EXPECT_FLOAT_EQ(t.time, 0);
    for (int i = 0; i < 3; ++i) {
        element.Update(0.016f); // restarts itself every update, but returns
    }
    // Each restart puts the time back near 0, so the COUNT at 1 s stays out of reach.
    EXPECT_EQ(element.count, 0);

    // Two timelines that start each other at time 0.
    auto other = std::make_unique<Timeline>(1);
    other->AddKeyFrame(KeyFrame::MakeSingleAction(&element, "ACTION_PLAY_TIMELINE", 0, 2, 0));
    element.AddTimelinewithID(std::move(other), 1);
    auto back = std::make_unique<Timeline>(1);
    back->AddKeyFrame(KeyFrame::MakeSingleAction(&element, "ACTION_PLAY_TIMELINE", 0, 1, 0));
    element.AddTimelinewithID(std::move(back), 2);
    // Timeline 1 starts 2 and 2 starts 1, so here the loop runs through two objects. Reaching the
    // end of the test is the check.
    element.PlayTimeline(1);
    element.Update(0.016f);
}

TEST_F(TimelineTest, AnActionThatStopsOrRestartsItsTimelineEndsTheCarriedSteps) {
    for (const char* action : {"ACTION_STOP_TIMELINE", "ACTION_PLAY_TIMELINE"}) {
        Counter e;
        auto owned = std::make_unique<Timeline>(4);
        Timeline& t = *owned;
        e.AddTimelinewithID(std::move(owned), 0);
        t.AddKeyFrame(KeyFrame::MakeSingleAction(&e, "COUNT", 0, 0, 0.1f));
        t.AddKeyFrame(KeyFrame::MakeSingleAction(&e, action, 0, 0, 0));
        t.AddKeyFrame(KeyFrame::MakeSingleAction(&e, "COUNT", 0, 0, 0));
        // Stands at 5.1 s and keeps the timeline longer than the 2 s update, so reaching the end
        // cannot be what stops the carried steps.
        t.AddKeyFrame(KeyFrame::MakeSingleAction(&e, "COUNT", 0, 0, 5));
        e.PlayTimeline(0);
        e.Update(2.0f);                  // one long update carries through the keyframes at 0.1
        EXPECT_EQ(e.count, 1) << action; // the keyframes after the action did not fire
    }
}

TEST_F(TimelineTest, AnActionWhoseTargetWasDestroyedIsSkipped) {
    // The timeline's element drives a sibling that the parent later removes.
    BaseElement parent;
    auto owned = std::make_unique<Counter>();
    Counter* sibling = owned.get();
    parent.AddChildwithID(std::move(owned), 1);
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakeSingleAction(sibling, "COUNT", 0, 0, 0.1f));
    t.AddKeyFrame(KeyFrame::MakeSingleAction(sibling, "COUNT", 0, 0, 0.1f));
    // The delays add up, so the three actions stand at 0.1, 0.2 and 0.3 s. The first update, to
    // 0.15, fires one; the second, to 0.35, passes the other two.
    t.AddKeyFrame(KeyFrame::MakeSingleAction(&element, "COUNT", 0, 0, 0.1f));
    element.PlayTimeline(0);
    element.Update(0.15f);
    EXPECT_EQ(sibling->count, 1);
    parent.RemoveChildWithID(1); // destroyed: no walk is running
    element.Update(0.2f);
    // Destroying the sibling has cleared the pointer kept in the keyframe, so the step at 0.2 s
    // finds null and skips the call instead of reaching a dead object.
    EXPECT_EQ(t.GetTrack(Track::TrackAction)->keyFrames[1].value.action.actions[0].target, nullptr);
    EXPECT_EQ(element.count, 1); // the timeline went on to its own keyframe
    EXPECT_EQ(t.state, Timeline::StateStopped);
}

TEST_F(TimelineTest, AnActionMayRemoveTheSiblingThatTheNextActionTargets) {
    // One keyframe: the first action removes the sibling, the second one drives it.
    BaseElement parent;
    struct Remover : BaseElement {
        BaseElement* owner = nullptr;
        bool HandleAction(const ActionData& action) override {
            // The name is tested first, so another action does not remove a child by accident.
            return action.name == "REMOVE" && owner->RemoveChildWithID(1);
        }
    };
    auto remover = std::make_unique<Remover>();
    remover->owner = &parent;
    Remover* removerRaw = remover.get();
    auto owned = std::make_unique<Counter>();
    Counter* sibling = owned.get();
    parent.AddChildwithID(std::move(remover), 0);
    parent.AddChildwithID(std::move(owned), 1);
    std::vector<TimelineAction> actions;
    actions.push_back(TimelineAction::CreateAction(removerRaw, "REMOVE", 0, 0));
    actions.push_back(TimelineAction::CreateAction(sibling, "COUNT", 0, 0));
    auto timeline = std::make_unique<Timeline>(2);
    timeline->AddKeyFrame(KeyFrame::MakeAction(actions, 0.1f));
    // The same pair of actions again, now at 0.2 s. By then child 1 is gone, so this keyframe
    // meets both a removal with nothing to remove and a target that no longer exists.
    timeline->AddKeyFrame(KeyFrame::MakeAction(actions, 0.1f));
    // The timeline belongs to a child of parent, so parent.Update reaches it while walking its
    // children. That makes the removal happen in the middle of the walk.
    removerRaw->AddTimelinewithID(std::move(timeline), 0);
    removerRaw->PlayTimeline(0);
    parent.Update(0.15f); // removed during the walk: it lives until the walk ends and is driven once more
    // The parent stops listing the child at once, although the object itself is kept until the
    // walk is over.
    EXPECT_EQ(parent.GetChild(1), nullptr);
    parent.Update(0.1f); // destroyed since: the second keyframe skips it
    EXPECT_EQ(removerRaw->GetTimeline(0)->GetTrack(Track::TrackAction)->keyFrames[1].value.action.actions[1].target,
              nullptr);
    EXPECT_EQ(removerRaw->GetTimeline(0)->state, Timeline::StateStopped);
}

TEST_F(TimelineTest, FlashFactorOfAnEmptyStepIsOne) {
    Track track;
    track.stepElapsed = 0;
    track.keyFrameTimeLeft = 0;
    // With nothing elapsed and nothing left, a share of the step would be 0 / 0. The factor 1 puts
    // the value on its target.
    EXPECT_EQ(track.ComputeFlashInterpolationFactor(KeyFrame::TransitionFlashLinear), 1);
    // Taken as it stands, -3 left against 1 elapsed would make the step's length negative; counted
    // as 0 left, the step is simply complete.
    track.keyFrameTimeLeft = -3; // an overrun counts as nothing left
    track.stepElapsed = 1;
    EXPECT_EQ(track.ComputeFlashInterpolationFactor(KeyFrame::TransitionFlashEaseIn), 1);
}

TEST_F(TimelineTest, KeyframesOutsideTheTrackOrOfAnUnknownKindAreLoggedAndDropped) {
    Vinesnap::Testing::LogCapture logs;
    Timeline& t = Make(Timeline::LoopNone, 2);
    // A capacity of 2 allows the indices 0 and 1, so 2 is the first one past the end. Such
    // keyframes are logged and dropped without growing the track.
    t.SetKeyFrameAt(KeyFrame::MakePos(1, 1, 0, 0), 2);
    t.SetKeyFrameAt(KeyFrame::MakePos(1, 1, 0, 0), -1);
    KeyFrame odd = KeyFrame::MakePos(1, 1, 0, 0);
    odd.trackType = 6;
    t.AddKeyFrame(odd);
    EXPECT_EQ(t.GetTrack(Track::TrackPosition)->keyFramesCount, 0);
    EXPECT_EQ(logs.Count("KeyFrameIndexOutOfRange"), 2u);
    EXPECT_EQ(logs.Count("UnknownTrackType"), 1u);
    element.PlayTimeline(0); // nothing to play, nothing breaks
    element.Update(0.1f);
}

TEST_F(TimelineTest, FloatActionParametersRoundHalfToEven) {
    const TimelineAction a = TimelineAction::CreateAction(&element, "X", 2.5f, -3.5f);
    // Rounding halves away from zero would give 3 here. Half to even gives 2, and -3.5 goes to -4,
    // while the float fields keep the unrounded values.
    EXPECT_EQ(a.data.param, 2);
    EXPECT_EQ(a.data.subParam, -4);
    EXPECT_EQ(a.data.floatParam, 2.5f);
    const TimelineAction b = TimelineAction::CreateAction(&element, "X", 3, 4);
    // Integer arguments fill the float fields too, so a handler can read either form.
    EXPECT_EQ(b.data.floatSubParam, 4.0f);
}

TEST_F(TimelineTest, TheFinishCallbackFollowsTheDelegate) {
    Timeline& t = Make();
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakePos(1, 0, 0, 0.1f));
    t.onFinished = [&] { journal.events.push_back("callback"); };
    element.PlayTimeline(0);
    element.Update(0.2f);
    // The two ways of hearing about the end have a fixed order: the delegate comes first, then
    // onFinished.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"key 1", "finished", "callback"}));
}

namespace {

// Position 0 -> 100 over 1 s, a scale step that starts late and ends early (0.1 s to 0.3 s), and
// a COUNT action at 0, 0.2 and 1 s.
void AddSeekFixture(Timeline& t) {
    t.AddKeyFrame(KeyFrame::MakePos(0, 0, KeyFrame::TransitionLinear, 0));
    t.AddKeyFrame(KeyFrame::MakePos(100, 0, KeyFrame::TransitionLinear, 1));
    t.AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionLinear, 0.1f));
    t.AddKeyFrame(KeyFrame::MakeScale(3, 3, KeyFrame::TransitionLinear, 0.2f));
    t.AddKeyFrame(KeyFrame::MakeSingleAction(nullptr, "COUNT", 0, 0, 0));
    t.AddKeyFrame(KeyFrame::MakeSingleAction(nullptr, "COUNT", 0, 0, 0.2f));
    t.AddKeyFrame(KeyFrame::MakeSingleAction(nullptr, "COUNT", 0, 0, 0.8f));
    // The actions are created without a target and pointed at the owning element here, so the
    // timeline has to be added to an element before this helper runs. Both loops go by reference;
    // copies would leave the stored targets null.
    for (KeyFrame& k : t.GetTrack(Track::TrackAction)->keyFrames) {
        for (TimelineAction& action : k.value.action.actions) {
            action.target = t.element;
        }
    }
}

} // namespace

TEST_F(TimelineTest, ASeekShowsWhatPlayingToThatMomentShows) {
    struct Case {
        float at;
        float x;
        float scale;
        int actions;
    };
    // At 0.2 s the scale step, which runs from 0.1 to 0.3, is half done: 1 + 0.5 * 2 = 2. Before
    // 0.1 the scale is 1, and after 0.3 it stays at 3. The action count includes the one at 0.
    const Case cases[] = {
        {0.0f, 0, 1, 1}, {0.05f, 5, 1, 1}, {0.2f, 20, 2, 2}, {0.5f, 50, 3, 2}, {0.99f, 99, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Counter played;
        auto reference = std::make_unique<Timeline>(10);
        Timeline& r = *reference;
        played.AddTimelinewithID(std::move(reference), 0);
        AddSeekFixture(r);
        played.PlayTimeline(0);
        // Adding 0.5 before the cast rounds to the nearest step, so a product a hair below a whole
        // number does not lose its last update.
        for (int step = 0; step < static_cast<int>(c.at * 100 + 0.5f); ++step) {
            played.Update(0.01f);
        }

        Counter sought;
        auto timeline = std::make_unique<Timeline>(10);
        Timeline& t = *timeline;
        sought.AddTimelinewithID(std::move(timeline), 0);
        AddSeekFixture(t);
        t.delegate = &journal;
        sought.PlayTimeline(0);
        // Play has already fired the action at 0. The seek runs the actions from the start up to
        // the sought moment itself, so the count is cleared to measure the seek alone.
        sought.count = 0;
        t.SeekTo(c.at);

        EXPECT_NEAR(sought.x, c.x, 1e-3f);
        EXPECT_NEAR(played.x, c.x, 1e-3f);
        EXPECT_NEAR(sought.scaleX, c.scale, 1e-3f);
        EXPECT_NEAR(played.scaleX, c.scale, 1e-3f);
        EXPECT_EQ(sought.count, c.actions);
        EXPECT_EQ(played.count, c.actions);
        EXPECT_FLOAT_EQ(t.time, c.at);
        EXPECT_EQ(t.state, Timeline::StatePlaying);
        EXPECT_TRUE(journal.events.empty()) << "a seek tells the delegate nothing";
    }
}

TEST_F(TimelineTest, PlayGoesOnFromTheSoughtMomentAndHeardKeyframesResume) {
    Timeline& t = Make();
    AddSeekFixture(t);
    element.PlayTimeline(0);
    element.Update(0.7f);
    journal.events.clear();
    element.count = 0;

    t.SeekTo(0.1f); // back, past actions done before
    EXPECT_NEAR(element.x, 10, 1e-3f);
    // Seeking back to 0.1 runs the action at 0 again, and the one at 0.2 is pending once more.
    EXPECT_EQ(element.count, 1);
    element.Update(0.15f);
    EXPECT_NEAR(element.x, 25, 1e-3f);
    // Time is now 0.25, and 0.15 of the 0.2 s scale step is done: 1 + 0.75 * 2 = 2.5. The move
    // from 0.1 to 0.25 also passes the action at 0.2.
    EXPECT_NEAR(element.scaleX, 2.5f, 1e-3f);
    EXPECT_EQ(element.count, 2);
    // Runs past the end at 1 s, firing the last action and finishing as an ordinary update does,
    // even though an earlier seek moved the time.
    element.Update(1.0f);
    EXPECT_EQ(element.x, 100);
    EXPECT_EQ(element.count, 3);
    EXPECT_EQ(t.state, Timeline::StateStopped);
    EXPECT_EQ(journal.events.back(), "finished");
}

TEST_F(TimelineTest, ASeekToTheEndDoesNotFinishAndAStoppedTimelineIsLeftPaused) {
    Timeline& t = Make();
    AddSeekFixture(t);
    t.SeekTo(5.0f);
    EXPECT_FLOAT_EQ(t.time, 1.0f) << "clamped to the length";
    EXPECT_EQ(element.x, 100);
    // Even at the full length, a seek leaves the timeline paused and sends no finish notice. It
    // was never played, so paused replaces stopped, and a later play can go on from here.
    EXPECT_EQ(t.state, Timeline::StatePaused);
    EXPECT_TRUE(journal.events.empty());

    // Clamped at the other end: a negative time counts as 0, and the position returns to its first
    // keyframe.
    t.SeekTo(-1.0f);
    EXPECT_FLOAT_EQ(t.time, 0.0f);
    EXPECT_EQ(element.x, 0);
}
