/*
 * Fills in a hook's parts from a level element's request in four separate choices, where the first
 * matching case of each wins. A gun ignores any radius, and a mover ignores the rail length.
 */
#include "core/game/objects/grab_axis_resolver.hpp"

namespace Vinesnap::GameMain {

GrabAxis GrabAxisResolver::Resolve(const GrabAxisRequest& request, bool kicked) {
    GrabAxis axis;
    if (request.isGun) {
        axis.ropeSource = GunSource();
    } else if (request.radius != -1.0f) {
        // Only exactly -1 means no reach; a radius of 0 still makes this source.
        axis.ropeSource = AutoRadiusSource(request.radius, Framework::Core::Vector(request.x, request.y));
    } else {
        axis.ropeSource = PreAttachedSource();
    }

    if (request.hasMover) {
        axis.anchorMotion = PathMotion();
    } else if (request.moveLength > 0.0f) {
        axis.anchorMotion =
            RailMotion(request.moveLength, request.moveVertical, request.moveOffset, request.x, request.y);
    } else {
        axis.anchorMotion = StaticMotion();
    }

    // The mount and wheel stay null unless asked for.
    if (request.isKickable) {
        axis.mount = std::make_unique<SuctionMount>(!kicked);
    }
    if (request.hasWheel) {
        axis.wheel = std::make_unique<WheelControl>();
    }
    return axis;
}

} // namespace Vinesnap::GameMain
