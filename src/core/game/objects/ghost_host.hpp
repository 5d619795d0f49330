#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"

#include <memory>
#include <optional>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::GameMain {

class Bouncer;
class Bubble;
class Grab;
class RopeRegistry;

// What a ghost needs of the scene that owns it: the scene's bubble, hook and bouncer lists, which
// take each new form and let it go once it has faded out, its rope registry and its candies.
class IGhostHost {
public:
    virtual ~IGhostHost() = default;

    // The point a roped hook form ties its rope to: the nearest split half to the position, else
    // the level's candy; none when there is no candy.
    virtual Framework::Physics::ConstrainedPoint* GetGhostRopeAnchor(const Framework::Core::Vector& position) = 0;
    // A candy body holds the bubble, or it is the bubble parked with a candy.
    virtual bool IsBubbleClaimedByCandy(const Bubble& bubble) const = 0;

    // The scene takes the new form into its list and owns it from then on.
    virtual void AddBubble(std::unique_ptr<Bubble> bubble) = 0;
    virtual void AddHook(std::unique_ptr<Grab> hook) = 0;
    virtual void AddBouncer(std::unique_ptr<Bouncer> bouncer) = 0;

    // The scene clears every reference to the form (candy bodies' bubbles, belt items, turntable
    // contents, rope entries) and destroys it.
    virtual void RetireBubble(Bubble& bubble) = 0;
    virtual void RetireHook(Grab& hook) = 0;
    virtual void RetireBouncer(Bouncer& bouncer) = 0;

    virtual RopeRegistry& Ropes() = 0;
    // The current pack's ghost-hook colour, or none.
    virtual std::optional<Framework::Core::RGBAColor> GhostGrabColor() const = 0;
};

} // namespace Vinesnap::GameMain
