/*
 * Ends a flight once; a second call finds IsFlying cleared and returns false.
 */
#include "core/game/objects/candy_flight.hpp"

namespace Vinesnap::GameMain {

bool CandyFlight::TryBreak() {
    if (!IsFlying) {
        return false;
    }
    IsFlying = false;
    hovering = false;
    return true;
}

} // namespace Vinesnap::GameMain
