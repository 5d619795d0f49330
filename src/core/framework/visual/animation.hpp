#pragma once

#include "core/framework/visual/image.hpp"

#include <span>
#include <string>

namespace Vinesnap::Framework::Visual {

// An image that plays atlas quads frame by frame: each animation is a timeline of the element
// whose action track switches the drawn quad ("ACTION_SET_DRAWQUAD"). Started with PlayTimeline.
class Animation : public Image {
public:
    // `count` consecutive quads from `first`, `delay` seconds apart (`last` is not used). With
    // replay the last frame is shown a full delay before the animation starts over.
    void AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count, int first,
                                                               int last);
    // Quad `first`, then the first count - 1 entries of `frames` (a shorter list gives fewer frames).
    void AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType, int count, int first,
                                                               int last, std::span<const int> frames);
    // Appends to animation `currentId` an action keyframe `delay` seconds after its last one that
    // plays animation `nextId` on this element.
    void SwitchToAnimationatEndOfAnimationDelay(int nextId, int currentId, float delay);
    // Appends one more action to keyframe `index` of the action track of animation `animationId`;
    // an unknown animation or keyframe is logged and ignored.
    void SetActionTargetParamSubParamAtIndexforAnimation(const std::string& actionName, BaseElement* target, int param,
                                                         int subParam, int index, int animationId);
};

} // namespace Vinesnap::Framework::Visual
