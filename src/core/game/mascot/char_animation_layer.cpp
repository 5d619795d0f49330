/*
 * Starts this layer's timeline when a key frame asks for it, blanking the parent first if the
 * request came from the parent's own sheet.
 */
#include "core/game/mascot/char_animation_layer.hpp"

namespace Vinesnap::GameMain {

bool CharAnimationLayer::HandleAction(const Framework::Visual::ActionData& action) {
    if (action.name == "ACTION_PLAY_TIMELINE") {
        if (action.param == 1 && parent != nullptr) {
            parent->color = Framework::Core::RGBAColor(0, 0, 0, 0);
        }
        PlayTimeline(action.subParam);
        return true;
    }
    return Animation::HandleAction(action);
}

} // namespace Vinesnap::GameMain
