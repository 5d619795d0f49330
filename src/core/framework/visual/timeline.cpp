/*
 * Plays tracks of keyframes, one per track type, against a shared clock. Adding a keyframe creates
 * its track on demand; PlayTimeline rewinds and takes a first step of 0, and each UpdateTimeline
 * then moves the clock, steps the tracks and applies the loop rule. The end goes through Finish,
 * which tells the delegate and the callback. The pass counter rises when the clock is rewound,
 * wrapped, turned round or made to jump, and a track's interruptions rise when it is rewound or
 * deactivated.
 */
#include "core/framework/visual/timeline.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/framework/visual/tree_walk.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Visual {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct TimelineLog {
    static constexpr LogMessage<int> UnknownTrackType{"UnknownTrackType", 1, LogLevel::Warning,
                                                      "A keyframe names track type {TrackType}; it was dropped"};
};

} // namespace

Timeline::Timeline(int maxKeyFramesPerTrack, int loop) : maxKeyFrames(maxKeyFramesPerTrack), loopType(loop) {}

Timeline::~Timeline() = default;

// Null means either an unknown type or a type that has no keyframes yet.
Track* Timeline::GetTrack(int trackType) const {
    if (trackType < 0 || trackType >= Track::TrackTypesCount) {
        return nullptr;
    }
    return tracks[static_cast<std::size_t>(trackType)].get();
}

void Timeline::AddKeyFrame(const KeyFrame& keyFrame) {
    const Track* track = GetTrack(keyFrame.trackType);
    // Appends behind the last keyframe. A missing track gives index 0, and SetKeyFrameAt then
    // creates it or drops an unknown type.
    SetKeyFrameAt(keyFrame, track != nullptr ? track->keyFramesCount : 0);
}

void Timeline::SetKeyFrameAt(const KeyFrame& keyFrame, int index) {
    if (keyFrame.trackType < 0 || keyFrame.trackType >= Track::TrackTypesCount) {
        Log::For("Visual.Timeline").Write(TimelineLog::UnknownTrackType, keyFrame.trackType);
        return;
    }
    std::unique_ptr<Track>& slot = tracks[static_cast<std::size_t>(keyFrame.trackType)];
    if (!slot) {
        slot = std::make_unique<Track>();
        // The track receives a pointer to this timeline, so the timeline must stay at its address
        // while tracks exist.
        slot->InitWithTimelineTypeandMaxKeyFrames(this, keyFrame.trackType, maxKeyFrames);
    }
    slot->SetKeyFrameAt(keyFrame, index);
}

void Timeline::Rewind() {
    time = 0;
    reverse = false;
    length = 0;
    ++pass;
    for (const std::unique_ptr<Track>& track : tracks) {
        if (track) {
            // The length is measured anew on each rewind, so keyframes added since the last start
            // count.
            length = std::max(length, track->UpdateRange());
            ++track->interruptions;
        }
    }
}

void Timeline::PlayTimeline() {
    // A paused timeline goes on from where it stands; any other state starts from 0.
    if (state != StatePaused) {
        Rewind();
    }
    state = StatePlaying;
    if (starting_) {
        // An action fired by this very start played the timeline again (a keyframe at time 0
        // that plays its own timeline): the timeline is reset, and the running start goes on
        // instead of starting again without end.
        return;
    }
    starting_ = true;
    struct EndStart {
        bool& flag;
        // Clears the flag on every way out, including an exception, so a later start is not taken
        // for a nested one.
        ~EndStart() { flag = false; }
    } endStart{starting_};
    // Applies the state at time 0 at once instead of waiting for the next frame. With LoopNone and
    // length 0, this step already finishes the timeline.
    UpdateTimeline(0);
}

void Timeline::DeactivateTracks() {
    for (const std::unique_ptr<Track>& track : tracks) {
        if (track) {
            track->active = false;
            ++track->interruptions;
        }
    }
}

void Timeline::Stop() {
    state = StateStopped;
    DeactivateTracks();
}

void Timeline::Finish() {
    // Stopping comes first, so a listener sees a stopped timeline and can play it again without
    // being stopped afterwards.
    Stop();
    if (delegate != nullptr) {
        delegate->TimelineFinished(this);
    }
    if (onFinished) {
        // A copy: the callback may replace itself.
        const std::function<void()> callback = onFinished;
        callback();
    }
}

void Timeline::StepTracks(float dt) {
    for (int type = 0; type < Track::TrackTypesCount; ++type) {
        if (Track* track = tracks[static_cast<std::size_t>(type)].get()) {
            if (type == Track::TrackAction) {
                track->UpdateActionTrack(dt);
            } else {
                track->UpdateTrack(dt);
            }
        }
    }
}

// After a replay wrap, value tracks that have come to rest get a step of 0 at the wrapped time;
// active ones are left alone.
void Timeline::CatchUpValueTracks() {
    for (int type = 0; type < Track::TrackAction; ++type) {
        Track* track = tracks[static_cast<std::size_t>(type)].get();
        if (track != nullptr && !track->active) {
            track->UpdateTrack(0);
        }
    }
}

void Timeline::UpdateTimeline(float dt) {
    if (state != StatePlaying) {
        return;
    }
    TreeWalk::Guard guard;
    if (reverse) {
        time -= dt;
    } else {
        time += dt;
    }
    // Tracks step before the loop rule, so they see the time before it is wrapped or turned back.
    StepTracks(dt);

    constexpr float epsilon = Track::Epsilon;
    switch (loopType) {
    case LoopNone:
        if (time >= length - epsilon) {
            Finish();
        }
        break;
    case LoopReplay:
        if (time >= length - epsilon) {
            // Only a positive loopsLeft counts down, so 3 ends at the third wrap and 0 repeats
            // without end.
            const bool last = loopsLeft > 0 && --loopsLeft == 0;
            // The overshoot carries over: with length 2, a time of 2.1 becomes 0.1, while 5 is
            // capped at 2.
            time = std::min(time - length, length);
            ++pass;
            if (last) {
                Finish();
            } else {
                CatchUpValueTracks();
            }
        }
        break;
    case LoopPingPong:
        if (!reverse) {
            if (time >= length - epsilon) {
                // The overshoot is reflected: with length 2, a time of 2.3 becomes 1.7.
                time = std::max(length - (time - length), 0.0f);
                reverse = true;
                ++pass;
            }
        } else if (time <= epsilon) {
            // Loops are counted only on return to the start, so one loop is the way there and
            // back.
            const bool last = loopsLeft > 0 && --loopsLeft == 0;
            time = std::min(-time, length);
            reverse = false;
            ++pass;
            if (last) {
                Finish();
            }
        }
        break;
    default:
        break;
    }
}

void Timeline::SeekTo(float seconds) {
    TreeWalk::Guard guard;
    // A stopped timeline becomes paused, so a later PlayTimeline goes on from the target instead
    // of rewinding.
    const int resumeState = state == StateStopped ? StatePaused : state;
    ITimelineDelegate* const listener = delegate;
    delegate = nullptr;
    Rewind();
    DeactivateTracks();
    // Clamped only now, because Rewind has just worked out the length.
    const float target = std::clamp(seconds, 0.0f, length);
    // The tracks only step while the timeline plays; the loop rules (and so the finish) are left
    // out, which keeps even a seek to the very end silent.
    state = StatePlaying;
    StepTracks(0);
    time = target;
    StepTracks(target);
    for (int type = 0; type < Track::TrackAction; ++type) {
        // A track that starts after 0 and ends before the target was never reached by the one
        // long step; played in small steps it would have come to rest on its last value.
        Track* track = tracks[static_cast<std::size_t>(type)].get();
        if (track != nullptr && track->keyFramesCount >= 2 && track->startTime > 0 && target > track->endTime) {
            track->SetElementFromKeyFrame(track->keyFrames[static_cast<std::size_t>(track->keyFramesCount - 1)]);
        }
    }
    // Set after the steps, so the target and the resume state hold even if an action changed them.
    time = target;
    state = resumeState;
    delegate = listener;
}

// Moves only the clock; the tracks are not stepped here. A stopped timeline becomes paused even
// when the keyframe does not exist.
void Timeline::JumpToTrackKeyFrame(int trackIndex, int keyFrameIndex) {
    if (state == StateStopped) {
        state = StatePaused;
    }
    const Track* track = GetTrack(trackIndex);
    if (track != nullptr && keyFrameIndex >= 0 && keyFrameIndex < track->keyFramesCount) {
        time = track->GetFrameTime(keyFrameIndex);
        ++pass;
    }
}

} // namespace Vinesnap::Framework::Visual
