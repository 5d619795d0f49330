#pragma once

namespace Vinesnap::Framework::Visual {

class Timeline;
struct KeyFrame;

// Hears that a timeline reached a keyframe and that it finished.
class ITimelineDelegate {
public:
    virtual ~ITimelineDelegate() = default;
    virtual void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) = 0;
    virtual void TimelineFinished(Timeline* timeline) = 0;
};

} // namespace Vinesnap::Framework::Visual
