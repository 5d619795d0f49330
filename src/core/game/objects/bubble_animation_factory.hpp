#pragma once

#include "core/framework/visual/animation.hpp"
#include "core/game/objects/candy_in_ghost_bubble_animation.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// The two bubble overlays every candy-like body carries, made once with its visuals: the scene shows
// one of them round the body while a bubble holds it. Both are hidden, centred on their parent and
// already loop "obj_bubble" quads 4 to 16 at 0.05 s a frame; none (logged) without the atlas.
class BubbleAnimationFactory {
public:
    BubbleAnimationFactory() = delete;

    static constexpr int LoopTimeline = 0;

    // The overlay of a level bubble.
    static std::unique_ptr<Framework::Visual::Animation> CreateBubble();
    // The overlay of a ghost's bubble: the same loop with its supporting clouds.
    static std::unique_ptr<CandyInGhostBubbleAnimation> CreateGhostBubble();
};

} // namespace Vinesnap::GameMain
