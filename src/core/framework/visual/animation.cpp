/*
 * Builds frame-by-frame animations as timelines whose action keyframes tell this element which
 * quad to draw. Both add methods reduce their input to a frame count and a function from frame
 * number to quad, and AddFrameAnimation builds the timeline from these. The other two methods
 * extend a timeline that has already been added, so they must be called after it.
 */
#include "core/framework/visual/animation.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/timeline.hpp"

#include <algorithm>
#include <memory>

namespace Vinesnap::Framework::Visual {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct AnimationLog {
    static constexpr LogMessage<int, int> UnknownActionKeyFrame{
        "UnknownActionKeyFrame", 1, LogLevel::Warning,
        "Animation {AnimationId} has no action keyframe {Index}; the action was not added"};
};

constexpr const char* kSetDrawQuad = "ACTION_SET_DRAWQUAD";

// A timeline of `frames` action keyframes `delay` apart, keyframe k showing quad frameAt(k).
template <class FrameAt>
void AddFrameAnimation(Animation& animation, int id, float delay, int loopType, int frames, FrameAt frameAt) {
    auto timeline = std::make_unique<Timeline>(frames + 2);
    // The first keyframe has no delay, so its quad shows at once. It is added whatever `frames`
    // says, which is why callers pass at least 1.
    timeline->AddKeyFrame(KeyFrame::MakeSingleAction(&animation, kSetDrawQuad, frameAt(0), 0, 0));
    for (int i = 1; i < frames; ++i) {
        const KeyFrame frame = KeyFrame::MakeSingleAction(&animation, kSetDrawQuad, frameAt(i), 0, delay);
        timeline->AddKeyFrame(frame);
        if (i == frames - 1 && loopType == Timeline::LoopReplay) {
            // The last frame shows for a full delay before the animation starts over.
            timeline->AddKeyFrame(frame);
        }
    }
    if (loopType != Timeline::LoopNone) {
        timeline->loopType = loopType;
    }
    animation.AddTimelinewithID(std::move(timeline), id);
}

} // namespace

void Animation::AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count,
                                                                      int first, int last) {
    (void)last;
    // First 5 and count 3 give quads 5, 6 and 7; a count below 1 still gives one frame.
    AddFrameAnimation(*this, id, delay, loopType, std::max(count, 1), [first](int k) { return first + k; });
}

void Animation::AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count,
                                                                      int first, int last,
                                                                      std::span<const int> frames) {
    (void)last;
    // A list shorter than the count gives fewer frames rather than reading past its end.
    const int available = static_cast<int>(std::min<std::size_t>(frames.size(), 0x7FFFFFFE));
    // `first` is frame 0 and lies outside the list, hence the + 1 here and the k - 1 below: count
    // 5 with a list of 2 gives 3 frames. The list is read only during this call and need not
    // outlive it.
    AddFrameAnimation(*this, id, delay, loopType, std::max(std::min(count, available + 1), 1),
                      [first, frames](int k) { return k == 0 ? first : frames[static_cast<std::size_t>(k - 1)]; });
}

void Animation::SwitchToAnimationatEndOfAnimationDelay(int nextId, int currentId, float delay) {
    if (Timeline* timeline = GetTimeline(currentId)) {
        // The next id travels as subParam, where HandleAction reads it. It is looked up when the
        // action runs, so that animation may be added later.
        timeline->AddKeyFrame(KeyFrame::MakeSingleAction(this, "ACTION_PLAY_TIMELINE", 0, nextId, delay));
    }
}

void Animation::SetActionTargetParamSubParamAtIndexforAnimation(const std::string& actionName, BaseElement* target,
                                                                int param, int subParam, int index, int animationId) {
    Timeline* timeline = GetTimeline(animationId);
    Track* track = timeline != nullptr ? timeline->GetTrack(Track::TrackAction) : nullptr;
    // Under replay the repeated last frame has an index of its own: with 3 frames, index 3 is the
    // repeat.
    if (track == nullptr || index < 0 || index >= track->keyFramesCount) {
        Log::For("Visual.Animation").Write(AnimationLog::UnknownActionKeyFrame, animationId, index);
        return;
    }
    // The keyframe keeps its earlier actions, so the quad switch still happens beside the new one.
    track->keyFrames[static_cast<std::size_t>(index)].value.action.actions.push_back(
        TimelineAction::CreateAction(target, actionName, param, subParam));
}

} // namespace Vinesnap::Framework::Visual
