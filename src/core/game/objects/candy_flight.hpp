#pragma once

#include "core/framework/core/vector.hpp"
#include "core/game/objects/object_services.hpp"

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

class BambooTube;
class CandyContext;

// The wings of a candy that flies with a leader candy. The scene creates and drives it, and stops
// the wing sound loop when the wings break; the loop belongs to the flight, so it also stops when
// the flight is destroyed.
class CandyFlight {
public:
    // Breaks the wings of a flying candy: it stops flying and hovering. False when not flying.
    bool TryBreak();

    CandyContext* leader = nullptr;
    // The wings element, owned by the scene's layers.
    Framework::Visual::BaseElement* wings = nullptr;
    LoopedSound wingSound;
    bool hovering = false;
    // The next follow step also resets the point's previous position, so no velocity carries over.
    bool needsResync = false;
    bool IsFlying = false;
    // Candy position minus leader position.
    Framework::Core::Vector leaderOffset;
    // The bamboo tube that last caught the flying candy, which does not catch it again while it is
    // still near one of its holes; whoever retires the tube clears this.
    BambooTube* lastTube = nullptr;
};

} // namespace Vinesnap::GameMain
