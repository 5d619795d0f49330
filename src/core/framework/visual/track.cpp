/*
 * Moves a track through its keyframes as time advances. UpdateTrack and UpdateActionTrack wait for
 * the timeline's time to come into the range that UpdateRange measured, then count down the
 * running step until ReachKeyFrame ends the run or begins the next step. Time left over at a
 * keyframe travels in overrun and is fed back into the same update method, so one large dt can
 * cross several keyframes. Both methods expect the timeline's time to have moved by dt already.
 */
#include "core/framework/visual/track.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Visual {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct TrackLog {
    static constexpr LogMessage<int, int, int> KeyFrameIndexOutOfRange{
        "KeyFrameIndexOutOfRange", 1, LogLevel::Warning,
        "Keyframe index {Index} is outside the {Capacity} keyframes of a track of type {TrackType}; the keyframe "
        "was dropped"};
};

// The components of a value of one track kind, at most four.
struct Components {
    float v[4] = {0, 0, 0, 0};
    int count = 0;
};

// Reduces a value to plain floats so that the same loops serve every value kind. An action or
// unknown type gives count 0, which makes the loops over components do nothing.
Components ReadValue(const KeyFrameValue& value, int type) {
    switch (type) {
    case Track::TrackPosition:
        return {{value.pos.x, value.pos.y}, 2};
    case Track::TrackScale:
        return {{value.scale.x, value.scale.y}, 2};
    case Track::TrackRotation:
        return {{value.rotation.angle}, 1};
    case Track::TrackColor:
        return {{value.color.color.r, value.color.color.g, value.color.color.b, value.color.color.a}, 4};
    case Track::TrackSkew:
        return {{value.skew.x, value.skew.y}, 2};
    default:
        return {};
    }
}

void WriteValue(KeyFrameValue& value, int type, const Components& c) {
    switch (type) {
    case Track::TrackPosition:
        value.pos = {c.v[0], c.v[1]};
        break;
    case Track::TrackScale:
        value.scale = {c.v[0], c.v[1]};
        break;
    case Track::TrackRotation:
        value.rotation.angle = c.v[0];
        break;
    case Track::TrackColor:
        value.color.color = {c.v[0], c.v[1], c.v[2], c.v[3]};
        break;
    case Track::TrackSkew:
        value.skew = {c.v[0], c.v[1]};
        break;
    default:
        break;
    }
}

Components ReadElement(const BaseElement& e, int type) {
    switch (type) {
    case Track::TrackPosition:
        return {{e.x, e.y}, 2};
    case Track::TrackScale:
        return {{e.scaleX, e.scaleY}, 2};
    case Track::TrackRotation:
        return {{e.rotation}, 1};
    case Track::TrackColor:
        return {{e.color.r, e.color.g, e.color.b, e.color.a}, 4};
    case Track::TrackSkew:
        return {{e.skewX, e.skewY}, 2};
    default:
        return {};
    }
}

void WriteElement(BaseElement& e, int type, const Components& c) {
    switch (type) {
    case Track::TrackPosition:
        e.x = c.v[0];
        e.y = c.v[1];
        break;
    case Track::TrackScale:
        e.scaleX = c.v[0];
        e.scaleY = c.v[1];
        break;
    case Track::TrackRotation:
        e.rotation = c.v[0];
        break;
    case Track::TrackColor:
        e.color = {c.v[0], c.v[1], c.v[2], c.v[3]};
        break;
    case Track::TrackSkew:
        e.skewX = c.v[0];
        e.skewY = c.v[1];
        break;
    default:
        break;
    }
}

BaseElement* ElementOf(const Track& track) {
    return track.timeline != nullptr ? track.timeline->element : nullptr;
}

} // namespace

void Track::InitWithTimelineTypeandMaxKeyFrames(Timeline* owner, int trackType, int max) {
    timeline = owner;
    type = trackType;
    active = false;
    relative = false;
    keyFramesCount = 0;
    nextKeyFrame = -1;
    maxKeyFrames = std::max(max, 0);
    keyFrames.assign(static_cast<std::size_t>(maxKeyFrames), KeyFrame{});
}

bool Track::SetKeyFrameAt(const KeyFrame& keyFrame, int index) {
    if (index < 0 || index >= maxKeyFrames) {
        Log::For("Visual.Timeline").Write(TrackLog::KeyFrameIndexOutOfRange, index, maxKeyFrames, type);
        return false;
    }
    keyFrames[static_cast<std::size_t>(index)] = keyFrame;
    // The count runs to the highest index set, gaps included: setting index 3 in an empty track
    // gives 4 keyframes, with 0 to 2 still at their defaults.
    keyFramesCount = std::max(keyFramesCount, index + 1);
    return true;
}

float Track::GetFrameTime(int k) const {
    if (k < 0) {
        return 0;
    }
    const int last = std::min(k, keyFramesCount - 1);
    // A keyframe stores the time since the one before it, so times of 0.5, 1 and 2 put keyframe 2
    // at 3.5 seconds. An empty track skips the loop and gives 0.
    float total = 0;
    for (int i = 0; i <= last; ++i) {
        total += keyFrames[static_cast<std::size_t>(i)].time;
    }
    return total;
}

float Track::UpdateRange() {
    startTime = keyFramesCount > 0 ? keyFrames[0].time : 0;
    endTime = GetFrameTime(keyFramesCount - 1);
    return endTime;
}

bool Track::Reverse() const {
    return timeline != nullptr && timeline->reverse;
}

bool Track::ReachedStart(float now) const {
    // The timeline ends once its time is within Epsilon of its length, so a keyframe at that very
    // end is reached with the same tolerance: a time summed from many steps may end a hair short.
    const bool atEnd = timeline != nullptr && startTime >= timeline->length - Epsilon;
    return now >= (atEnd ? startTime - Epsilon : startTime);
}

void Track::SetElementFromKeyFrame(const KeyFrame& keyFrame) {
    if (type == TrackAction) {
        // Index by index: an action may append further actions to this very list.
        const std::vector<TimelineAction>& actions = keyFrame.value.action.actions;
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (BaseElement* target = actions[i].target) {
                target->HandleAction(actions[i].data);
            }
        }
        return;
    }
    BaseElement* element = ElementOf(*this);
    if (element == nullptr) {
        return;
    }
    Components c = ReadValue(keyFrame.value, type);
    // elementPrevState has to hold the element's value from before this step: with 100 there and a
    // keyframe value of 10, the element gets 110.
    if (relative) {
        const Components prev = ReadValue(elementPrevState.value, type);
        for (int i = 0; i < c.count; ++i) {
            c.v[i] += prev.v[i];
        }
    }
    WriteElement(*element, type, c);
}

void Track::SetKeyFrameFromElement(KeyFrame& keyFrame) const {
    if (const BaseElement* element = ElementOf(*this); element != nullptr && type != TrackAction) {
        WriteValue(keyFrame.value, type, ReadElement(*element, type));
    }
}

void Track::CopyTrackValue(const KeyFrame& from, KeyFrame& to) const {
    if (type == TrackAction) {
        to.value.action = from.value.action;
        return;
    }
    WriteValue(to.value, type, ReadValue(from.value, type));
}

void Track::InitKeyFrameStepFromTowithTime(const KeyFrame& from, const KeyFrame& to, float time) {
    keyFrameTimeLeft = time;
    keyFrameDuration = time;
    stepElapsed = 0;
    // Must come before SetElementFromKeyFrame below, which overwrites the element and, in a
    // relative track, adds this recorded value.
    SetKeyFrameFromElement(elementPrevState);
    CopyTrackValue(from, startValue);
    CopyTrackValue(to, endValue);
    SetElementFromKeyFrame(from);

    // A step of zero time would divide by zero below, so it counts as one of Epsilon seconds.
    const float t = std::max(time, Epsilon);
    const Components a = ReadValue(from.value, type);
    const Components b = ReadValue(to.value, type);
    Components speed;
    Components accel;
    speed.count = accel.count = a.count;
    for (int i = 0; i < a.count; ++i) {
        speed.v[i] = (b.v[i] - a.v[i]) / t;
    }
    if (to.transition == KeyFrame::TransitionEaseIn || to.transition == KeyFrame::TransitionEaseOut) {
        for (int i = 0; i < a.count; ++i) {
            // Doubling the average speed lets a linear rise from 0, or fall to 0, cover the same
            // distance. From 0 to 10 in 2 seconds the average is 5, the peak 10 and the
            // acceleration 5: after 1 second ease-in stands at 2.5 and ease-out at 7.5.
            speed.v[i] *= 2;
            accel.v[i] = speed.v[i] / t;
            if (to.transition == KeyFrame::TransitionEaseIn) {
                speed.v[i] = 0;
            } else {
                accel.v[i] = -accel.v[i];
            }
        }
    }
    WriteValue(stepPerSecond.value, type, speed);
    WriteValue(stepAcceleration.value, type, accel);

    if (overrun > 0) {
        // The call can reach further keyframes, which set overrun anew and nest another step
        // start. An excess of 0.6 entering steps of 0.25 each leaves 0.35 and then 0.1. The reset
        // afterwards drops what remains past the last keyframe.
        const float carried = overrun;
        UpdateTrack(carried);
        overrun = 0;
    }
}

void Track::InitActionKeyFrameandTime(const KeyFrame& keyFrame, float time) {
    // Set before the actions fire, since an action may restart this timeline and a write
    // afterwards would replace the new run's time left.
    keyFrameTimeLeft = time;
    const unsigned before = interruptions;
    SetElementFromKeyFrame(keyFrame);
    if (interruptions != before) {
        return;
    }
    if (overrun > 0) {
        const float carried = overrun;
        UpdateActionTrack(carried);
        overrun = 0;
    }
}

void Track::NotifyKeyFrame(int index) {
    if (timeline != nullptr && timeline->delegate != nullptr) {
        timeline->delegate->TimelinereachedKeyFramewithIndex(timeline, keyFrames[static_cast<std::size_t>(index)],
                                                             index);
    }
}

// Needs a timeline and at least two keyframes, which UpdateTrack checks first. If the track starts
// at 0.5 and the time is already 0.6, the extra 0.1 goes into overrun and the first step begins
// that far in.
void Track::ActivateForwards() {
    active = true;
    nextKeyFrame = 1;
    overrun = timeline->time - startTime;
    InitKeyFrameStepFromTowithTime(keyFrames[0], keyFrames[1], keyFrames[1].time);
}

// Mirrors the forward start: overrun is how far the time has already dropped below endTime, and
// the step lasts as long as the last keyframe's time, which holds the gap to the one before it.
void Track::ActivateBackwards() {
    const auto last = static_cast<std::size_t>(keyFramesCount - 1);
    active = true;
    nextKeyFrame = keyFramesCount - 2;
    overrun = endTime - timeline->time;
    InitKeyFrameStepFromTowithTime(keyFrames[last], keyFrames[last - 1], keyFrames[last].time);
}

void Track::UpdateTrack(float dt) {
    if (timeline == nullptr) {
        return;
    }
    if (!active) {
        const float now = timeline->time;
        // With the keyframe at 1.0 and dt 0.1, time 1.05 passes because the update began at 0.95;
        // at 1.15 the update began at 1.05, past the keyframe, and nothing is set.
        if (keyFramesCount == 1) {
            // A lone keyframe has no step to run: its value is set when the time passes it.
            const bool passed = timeline->reverse ? (now + dt >= startTime && now <= endTime)
                                                  : (ReachedStart(now) && now - dt <= endTime);
            if (passed) {
                SetElementFromKeyFrame(keyFrames[0]);
            }
            return;
        }
        if (keyFramesCount < 2 || now < startTime || now > endTime) {
            return;
        }
        if (timeline->reverse) {
            ActivateBackwards();
        } else {
            ActivateForwards();
        }
        return;
    }

    if (nextKeyFrame < 0 || nextKeyFrame >= keyFramesCount) {
        active = false;
        return;
    }
    stepElapsed += dt;
    keyFrameTimeLeft -= dt;
    const int transition = keyFrames[static_cast<std::size_t>(nextKeyFrame)].transition;
    BaseElement* element = ElementOf(*this);
    if (element != nullptr) {
        if (transition == KeyFrame::TransitionEaseIn || transition == KeyFrame::TransitionEaseOut) {
            Components value = ReadElement(*element, type);
            Components speed = ReadValue(stepPerSecond.value, type);
            const Components accel = ReadValue(stepAcceleration.value, type);
            for (int i = 0; i < value.count; ++i) {
                // The value must use the speed from the start of dt, so the speed is updated after
                // it. With the half-dt term the result, apart from rounding, doesn't depend on how
                // the step is cut into updates.
                value.v[i] += (accel.v[i] * dt * 0.5f + speed.v[i]) * dt;
                speed.v[i] += accel.v[i] * dt;
            }
            WriteElement(*element, type, value);
            WriteValue(stepPerSecond.value, type, speed);
        } else if (transition == KeyFrame::TransitionLinear) {
            Components value = ReadElement(*element, type);
            const Components speed = ReadValue(stepPerSecond.value, type);
            for (int i = 0; i < value.count; ++i) {
                value.v[i] += speed.v[i] * dt;
            }
            WriteElement(*element, type, value);
        } else if (transition >= KeyFrame::TransitionFlashLinear && transition <= KeyFrame::TransitionFlashJump) {
            ApplyInterpolatedStep(ComputeFlashInterpolationFactor(transition));
        }
    }

    if (keyFrameTimeLeft <= Epsilon) {
        ReachKeyFrame();
    }
}

void Track::UpdateActionTrack(float dt) {
    if (timeline == nullptr || keyFramesCount < 1) {
        return;
    }
    if (!active) {
        const float now = timeline->time;
        // The update's whole time window is tested, so a track lying entirely inside one step
        // still fires. With keyframes at 0.1 and 0.2 and a first dt of 0.5, the run starts with
        // overrun 0.4 and works through both in this call.
        const bool passed = timeline->reverse ? (now + dt >= startTime && now <= endTime)
                                              : (ReachedStart(now) && now - dt <= endTime);
        if (!passed) {
            return;
        }
        if (keyFramesCount == 1) {
            // The track stays inactive here, so an overrun left from before would send
            // InitActionKeyFrameandTime back into this branch and could fire the keyframe twice.
            overrun = 0;
            InitActionKeyFrameandTime(keyFrames[0], 0);
            return;
        }
        if (endedInPass == timeline->pass) {
            return;
        }
        active = true;
        runPass = timeline->pass;
        if (timeline->reverse) {
            const auto last = static_cast<std::size_t>(keyFramesCount - 1);
            nextKeyFrame = keyFramesCount - 2;
            overrun = endTime - now;
            InitActionKeyFrameandTime(keyFrames[last], keyFrames[last].time);
        } else {
            nextKeyFrame = 1;
            overrun = now - startTime;
            InitActionKeyFrameandTime(keyFrames[0], keyFrames[1].time);
        }
        return;
    }

    if (nextKeyFrame < 0 || nextKeyFrame >= keyFramesCount) {
        active = false;
        return;
    }
    keyFrameTimeLeft -= dt;
    if (keyFrameTimeLeft <= Epsilon) {
        ReachKeyFrame();
    }
}

void Track::ReachKeyFrame() {
    const int i = nextKeyFrame;
    const unsigned before = interruptions;
    // The delegate is told before the keyframe's value or actions are applied, so it still sees
    // the element as the step left it. The keyframe a run starts from isn't reported, because
    // nextKeyFrame begins at its neighbour.
    NotifyKeyFrame(i);
    if (interruptions != before) {
        return;
    }
    // A keyframe passed by 0.03 has -0.03 left and hands 0.03 on; one accepted slightly early
    // through Epsilon gives zero or less, which starts no extra update.
    overrun = -keyFrameTimeLeft;
    const auto at = static_cast<std::size_t>(i);
    if (i == keyFramesCount - 1 || i == 0) {
        // Deactivate before firing, so that an action that restarts this timeline keeps its restart.
        active = false;
        if (type == TrackAction) {
            endedInPass = runPass;
        }
        SetElementFromKeyFrame(keyFrames[at]);
        return;
    }
    const bool backwards = Reverse();
    nextKeyFrame = backwards ? i - 1 : i + 1;
    const auto next = static_cast<std::size_t>(nextKeyFrame);
    // Backwards, a step takes the time of the keyframe it leaves; forwards, of the one it approaches.
    const float time = backwards ? keyFrames[at].time : keyFrames[next].time;
    if (type == TrackAction) {
        InitActionKeyFrameandTime(keyFrames[at], time);
    } else {
        InitKeyFrameStepFromTowithTime(keyFrames[at], keyFrames[next], time);
    }
}

// Finds the progress from elapsed and remaining time, reaching 1 once the time is up. In a 2
// second step after 0.5 seconds t is 0.25: ease-in gives 0.0625 and ease-out 0.4375.
float Track::ComputeFlashInterpolationFactor(int transition) const {
    const float remaining = std::max(keyFrameTimeLeft, 0.0f);
    const float total = remaining + stepElapsed;
    const float t = total <= Epsilon ? 1.0f : stepElapsed / total;
    float f = t;
    switch (transition) {
    case KeyFrame::TransitionFlashEaseIn:
        f = t * t;
        break;
    case KeyFrame::TransitionFlashEaseOut:
        f = 1 - (1 - t) * (1 - t);
        break;
    case KeyFrame::TransitionFlashEaseInOut:
        f = EvaluateFlashEaseInOut(t);
        break;
    case KeyFrame::TransitionFlashEaseOutIn:
        f = EvaluateFlashEaseMirrored(t);
        break;
    case KeyFrame::TransitionFlashHold:
        f = 0;
        break;
    case KeyFrame::TransitionFlashJump:
        f = 1;
        break;
    default:
        break;
    }
    return std::clamp(f, 0.0f, 1.0f);
}

void Track::ApplyInterpolatedStep(float factor) {
    BaseElement* element = ElementOf(*this);
    if (element == nullptr) {
        return;
    }
    const Components start = ReadValue(startValue.value, type);
    const Components end = ReadValue(endValue.value, type);
    const Components prev = ReadValue(elementPrevState.value, type);
    Components value;
    value.count = start.count;
    for (int i = 0; i < start.count; ++i) {
        // Computed from the step's stored ends, so rounding errors don't build up over the
        // updates. From 10 to 20 at factor 0.25 gives 12.5, or 112.5 in a relative track whose
        // recorded value is 100.
        value.v[i] = (end.v[i] - start.v[i]) * factor + start.v[i];
        if (relative) {
            value.v[i] += prev.v[i];
        }
    }
    WriteElement(*element, type, value);
}

// Two parabolas that meet at one half, slow at both ends and fast in the middle: t 0.25 gives
// 0.125 and t 0.75 gives 0.875.
float Track::EvaluateFlashEaseInOut(float t) {
    const float u = 2 * t;
    if (u < 1) {
        return u * (u * 0.5f);
    }
    return ((u - 2) * (u - 2) - 2) * -0.5f;
}

// The opposite shape, quick at both ends and slowest at t 0.5. For t 0.25, w is 0.25 and the
// result 0.375; for t 0.75, w is again 0.25 and the result 0.625.
float Track::EvaluateFlashEaseMirrored(float t) {
    const float u = 2 * t;
    const float w = (u - 1) * (u - 1);
    if (u < 1) {
        return (1 - w) * 0.5f;
    }
    return (w + 1) * 0.5f;
}

} // namespace Vinesnap::Framework::Visual
