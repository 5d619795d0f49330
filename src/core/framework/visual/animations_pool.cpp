#include "core/framework/visual/animations_pool.hpp"

#include "core/framework/visual/particles.hpp"
#include "core/framework/visual/timeline.hpp"

namespace Vinesnap::Framework::Visual {

void AnimationsPool::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void AnimationsPool::TimelineFinished(Timeline* timeline) {
    if (timeline != nullptr) {
        Queue(timeline->element);
    }
}

void AnimationsPool::ParticlesFinished(Particles* particles) {
    Queue(particles);
}

void AnimationsPool::Queue(BaseElement* element) {
    const int id = GetChildId(element);
    if (element == nullptr || id == -1) {
        return;
    }
    for (const Finished& queued : finishedChilds_) {
        if (queued.element == element) {
            return;
        }
    }
    finishedChilds_.push_back({element, id});
}

void AnimationsPool::Update(float dt) {
    // Only an element still held under the id it was queued with is removed: another owner may
    // have taken it out meanwhile, or destroyed it.
    for (const Finished& queued : finishedChilds_) {
        if (queued.element != nullptr && GetChild(queued.id) == queued.element) {
            RemoveChildWithID(queued.id);
        }
    }
    finishedChilds_.clear();
    BaseElement::Update(dt);
}

void AnimationsPool::Draw() {
    PreDraw();
    PostDraw();
}

void AnimationsPool::Dispose(bool disposing) {
    if (disposing) {
        finishedChilds_.clear();
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
