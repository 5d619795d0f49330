#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/element_link.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <vector>

namespace Vinesnap::Framework::Visual {

class Particles;

// An element that hosts one-shot effects: a child whose timeline (with the pool as its delegate)
// finishes, or a particle system that reports its end, is removed at the pool's next update, not
// during the notification.
class AnimationsPool : public BaseElement, public ITimelineDelegate {
public:
    using FrameworkTypes::Dispose;

    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    // Queues the timeline's element when it is a child of the pool; other elements are ignored.
    void TimelineFinished(Timeline* timeline) override;
    // The finished callback of a particle system: queues it like a finished timeline.
    void ParticlesFinished(Particles* particles);

    void Update(float dt) override;
    void Draw() override;

    std::size_t PendingRemovals() const { return finishedChilds_.size(); }

protected:
    void Dispose(bool disposing) override;

private:
    struct Finished {
        ElementLink element; // none once the element is destroyed
        int id;
    };
    void Queue(BaseElement* element);

    std::vector<Finished> finishedChilds_;
};

} // namespace Vinesnap::Framework::Visual
