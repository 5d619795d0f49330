#pragma once

#include "core/framework/visual/animation.hpp"

namespace Vinesnap::GameMain {

// One layer sheet of the classic mascot, a child of the base sheet (CharAnimations).
class CharAnimationLayer : public Framework::Visual::Animation {
public:
    // "ACTION_PLAY_TIMELINE" plays the layer's timeline of the sub-parameter; with parameter 1 it
    // first makes the base sheet (its parent) fully transparent, since the switch came from the
    // base. Every other action is the image's.
    bool HandleAction(const Framework::Visual::ActionData& action) override;
};

} // namespace Vinesnap::GameMain
