#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::GameMain {

// The geometry the scene uses when ants carry a candy.
class AntConveyorLogic {
public:
    AntConveyorLogic() = delete;

    // Seconds over which a candy eases onto the trail before it is locked to it.
    static constexpr float EaseSeconds = 0.15f;
    static constexpr float EaseFactor = 0.3f;

    // A path point (level units, relative to the trail's element) in design units.
    static Framework::Core::Vector ComputePathPoint(const Framework::Core::Vector& origin,
                                                    const Framework::Core::Vector& pathPoint, float offsetX,
                                                    float offsetY, float scale);
    // Within the square of half size `half` about the centre; the right and bottom edges are outside.
    static bool IsPointInCarrierTouchZone(const Framework::Core::Vector& point, const Framework::Core::Vector& centre,
                                          float half);
    // Where the carried candy goes this step: the target once it is within the snap distance or
    // the ease time has passed, else 30% of the way there.
    static Framework::Core::Vector ComputeCarrierFollowPosition(const Framework::Core::Vector& current,
                                                                const Framework::Core::Vector& target, float elapsed,
                                                                float snapDistance);
};

} // namespace Vinesnap::GameMain
