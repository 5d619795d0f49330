/*
 * Hands the parked bubble to the scene's callback, turning an empty callback into an ArgumentError
 * instead of the std::bad_function_call that calling it would throw.
 */
#include "core/game/objects/parked_ghost_bubble.hpp"

#include "core/framework/core/argument_error.hpp"

namespace Vinesnap::GameMain {

void ParkedGhostBubble::Cancel(const ReleaseBubble& releaseBubble) const {
    if (!releaseBubble) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'releaseBubble')", "releaseBubble");
    }
    releaseBubble(*bubble_);
}

} // namespace Vinesnap::GameMain
