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

} // namespace

void Animation::AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count,
                                                                      int first, int last) {
    (void)last;
    const int frames = std::max(count, 1);
    auto timeline = std::make_unique<Timeline>(frames + 2);
    timeline->AddKeyFrame(KeyFrame::MakeSingleAction(this, kSetDrawQuad, first, 0, 0));
    for (int i = 1; i < frames; ++i) {
        const KeyFrame frame = KeyFrame::MakeSingleAction(this, kSetDrawQuad, first + i, 0, delay);
        timeline->AddKeyFrame(frame);
        if (i == frames - 1 && loopType == Timeline::LoopReplay) {
            timeline->AddKeyFrame(frame);
        }
    }
    if (loopType != Timeline::LoopNone) {
        timeline->loopType = loopType;
    }
    AddTimelinewithID(std::move(timeline), id);
}

void Animation::AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count,
                                                                      int first, int last,
                                                                      std::span<const int> frames) {
    (void)last;
    // A list shorter than the count gives fewer frames rather than reading past its end.
    const int available = static_cast<int>(std::min<std::size_t>(frames.size(), 0x7FFFFFFE));
    const int total = std::max(std::min(count, available + 1), 1);
    auto timeline = std::make_unique<Timeline>(total + 2);
    timeline->AddKeyFrame(KeyFrame::MakeSingleAction(this, kSetDrawQuad, first, 0, 0));
    for (int i = 1; i < total; ++i) {
        const KeyFrame frame =
            KeyFrame::MakeSingleAction(this, kSetDrawQuad, frames[static_cast<std::size_t>(i - 1)], 0, delay);
        timeline->AddKeyFrame(frame);
        if (i == total - 1 && loopType == Timeline::LoopReplay) {
            timeline->AddKeyFrame(frame);
        }
    }
    if (loopType != Timeline::LoopNone) {
        timeline->loopType = loopType;
    }
    AddTimelinewithID(std::move(timeline), id);
}

void Animation::SwitchToAnimationatEndOfAnimationDelay(int nextId, int currentId, float delay) {
    if (Timeline* timeline = GetTimeline(currentId)) {
        timeline->AddKeyFrame(KeyFrame::MakeSingleAction(this, "ACTION_PLAY_TIMELINE", 0, nextId, delay));
    }
}

void Animation::SetActionTargetParamSubParamAtIndexforAnimation(const std::string& actionName, BaseElement* target,
                                                                int param, int subParam, int index, int animationId) {
    Timeline* timeline = GetTimeline(animationId);
    Track* track = timeline != nullptr ? timeline->GetTrack(Track::TrackAction) : nullptr;
    if (track == nullptr || index < 0 || index >= track->keyFramesCount) {
        Log::For("Visual.Animation").Write(AnimationLog::UnknownActionKeyFrame, animationId, index);
        return;
    }
    track->keyFrames[static_cast<std::size_t>(index)].value.action.actions.push_back(
        TimelineAction::CreateAction(target, actionName, param, subParam));
}

} // namespace Vinesnap::Framework::Visual
