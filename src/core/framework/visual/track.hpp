#pragma once

#include "core/framework/visual/key_frame.hpp"

#include <vector>

namespace Vinesnap::Framework::Visual {

class Timeline;

// One track of a timeline: walks its keyframes one step at a time, interpolating the element's
// field of its kind (position, scale, rotation, colour, skew) or firing the actions of an action
// track when their keyframes are reached.
class Track {
public:
    static constexpr int TrackPosition = 0;
    static constexpr int TrackScale = 1;
    static constexpr int TrackRotation = 2;
    static constexpr int TrackColor = 3;
    static constexpr int TrackSkew = 4;
    static constexpr int TrackAction = 5;
    static constexpr int TrackTypesCount = 6;

    // The end tolerance of a step, in seconds.
    static constexpr float Epsilon = 1e-6f;

    std::vector<KeyFrame> keyFrames; // maxKeyFrames slots
    Timeline* timeline = nullptr;
    int type = 0;
    bool active = false;
    float startTime = 0, endTime = 0;
    int keyFramesCount = 0;
    int nextKeyFrame = -1;
    int maxKeyFrames = 0;
    float keyFrameTimeLeft = 0;
    float keyFrameDuration = 0;
    float stepElapsed = 0;
    float overrun = 0;
    // Keyframe values are offsets from the element's value at each step start.
    bool relative = false;
    KeyFrame stepPerSecond, stepAcceleration, elementPrevState, startValue, endValue;
    // Counts the times the timeline stopped or restarted the track. A step that fires actions or
    // tells the delegate checks it afterwards: when the callee stopped or restarted the timeline,
    // the step carries no further time (it would run on state the restart replaced).
    unsigned interruptions = 0;
    // The timeline's pass in which an action track of several keyframes began its run, and the pass
    // of the run that reached the end (0: none). Once a run has ended, the window of the next update
    // may still hold the end keyframe: that must not start the run of that pass again. A run begun
    // before a replay wrap and ended after it leaves the new pass free to run.
    unsigned runPass = 0;
    unsigned endedInPass = 0;

    void InitWithTimelineTypeandMaxKeyFrames(Timeline* owner, int trackType, int max);
    // False (and logged) when the index lies outside 0..maxKeyFrames - 1.
    bool SetKeyFrameAt(const KeyFrame& keyFrame, int index);
    // 0 for k < 0, else the sum of the times of keyframes 0 to k (k is cut to the last keyframe).
    float GetFrameTime(int k) const;
    float UpdateRange();

    void SetElementFromKeyFrame(const KeyFrame& keyFrame);
    void SetKeyFrameFromElement(KeyFrame& keyFrame) const;
    void CopyTrackValue(const KeyFrame& from, KeyFrame& to) const;
    void InitKeyFrameStepFromTowithTime(const KeyFrame& from, const KeyFrame& to, float time);
    void InitActionKeyFrameandTime(const KeyFrame& keyFrame, float time);
    void UpdateTrack(float dt);
    void UpdateActionTrack(float dt);
    float ComputeFlashInterpolationFactor(int transition) const;
    void ApplyInterpolatedStep(float factor);
    static float EvaluateFlashEaseInOut(float t);
    static float EvaluateFlashEaseMirrored(float t);

private:
    bool Reverse() const;
    // Going forwards, the time has reached the track's first keyframe.
    bool ReachedStart(float now) const;
    void NotifyKeyFrame(int index);
    // The running step reached keyframe nextKeyFrame: stop at the end, or start the next step.
    void ReachKeyFrame();
    void ActivateForwards();
    void ActivateBackwards();
};

} // namespace Vinesnap::Framework::Visual
