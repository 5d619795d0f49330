/*
 * Holds the one drawing state, built on the first Shared call.
 */
#include "core/game/rope_draw_state.hpp"

namespace Vinesnap::GameMain {

RopeDrawState& RopeDrawState::Shared() {
    static RopeDrawState state;
    return state;
}

} // namespace Vinesnap::GameMain
