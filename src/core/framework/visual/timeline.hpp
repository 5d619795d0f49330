#pragma once

#include "core/framework/framework_types.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/track.hpp"

#include <array>
#include <functional>
#include <memory>

namespace Vinesnap::Framework::Visual {

class BaseElement;
class ITimelineDelegate;

// Keyframe animation of one element on up to six tracks (position, scale, rotation, colour,
// skew, actions). Plays once, replays or plays forwards and backwards, optionally a limited
// number of times, and tells its delegate when a keyframe is reached and when it finished.
// Time is in seconds. Elements own their timelines (BaseElement::AddTimelinewithID).
class Timeline : public FrameworkTypes {
public:
    static constexpr int LoopNone = 0;
    static constexpr int LoopReplay = 1;
    static constexpr int LoopPingPong = 2;
    static constexpr int StateStopped = 0;
    static constexpr int StatePlaying = 1;
    static constexpr int StatePaused = 2;

    ITimelineDelegate* delegate = nullptr; // a link, not owned
    std::function<void()> onFinished;      // called after the delegate
    BaseElement* element = nullptr;        // the element the tracks write to
    std::array<std::unique_ptr<Track>, Track::TrackTypesCount> tracks;
    int state = StateStopped;
    float time = 0;
    float length = 0;
    // A replay or ping-pong finishes when this counts down to 0; 0 or less means endless.
    int loopsLeft = -1;
    int maxKeyFrames = 0;
    int loopType = LoopNone;
    bool reverse = false;
    // Counts the runs of the time over the tracks: every start, replay, ping-pong turn and jump
    // begins a new one. A track that reached its end keeps still for the rest of its run.
    unsigned pass = 1;

    explicit Timeline(int maxKeyFramesPerTrack, int loop = LoopNone);
    ~Timeline() override;

    // Appends to the track of the keyframe's type.
    void AddKeyFrame(const KeyFrame& keyFrame);
    // Creates the track of the keyframe's type when needed. A track type outside 0..5 or an index
    // outside the track is logged and ignored.
    void SetKeyFrameAt(const KeyFrame& keyFrame, int index);
    Track* GetTrack(int trackType) const;

    // A paused timeline resumes where it was; otherwise it starts from 0. Its first update runs at
    // once, so keyframes at time 0 apply immediately.
    void PlayTimeline();
    void UpdateTimeline(float dt);
    void DeactivateTracks();
    // Stopped, every track inactive; the element keeps the values last written.
    void Stop();
    // A stopped timeline becomes paused; a valid track and keyframe move the time to that keyframe.
    void JumpToTrackKeyFrame(int trackIndex, int keyFrameIndex);
    // Puts the timeline at `seconds` (clamped to 0..length) as if it had played there from its
    // start: the tracks are reset, the element takes every value and action up to that moment, and
    // the time stays at `seconds`, so the next update goes on from there. Seeking is silent (the
    // delegate hears no keyframe, nothing finishes, even at the very end) and keeps the state; a
    // stopped timeline becomes paused.
    void SeekTo(float seconds);

private:
    void Finish();
    // Time 0, forwards, the length measured anew.
    void Rewind();
    // One step of every track by dt, the time already moved.
    void StepTracks(float dt);
    // After a replay wrap: the value tracks that ended in this update take the value of the new
    // time, as they would have in smaller steps.
    void CatchUpValueTracks();

    bool starting_ = false; // inside PlayTimeline's first update
};

} // namespace Vinesnap::Framework::Visual
