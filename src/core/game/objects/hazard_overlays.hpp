#pragma once

#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/candy_context.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// The two overlays a body shows while a bubble or a ghost bubble holds it, made by the bubble's
// animation factory and handed to an axe or a bomb, which keep them as children.
struct HazardOverlays {
    std::unique_ptr<Framework::Visual::BaseElement> bubble;
    std::unique_ptr<Framework::Visual::BaseElement> ghostBubble;
};

// A hazard built for the scene: the candy context the physics sees and the object it wraps. The
// scene keeps both; the context only looks at the object.
template <class Hazard> struct HazardCandy {
    std::unique_ptr<CandyContext> candy;
    std::unique_ptr<Hazard> object;
};

} // namespace Vinesnap::GameMain
