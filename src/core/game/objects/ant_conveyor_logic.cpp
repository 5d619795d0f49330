/*
 * Places trail points, tests touches on a carrier and eases a carried candy towards its target; it
 * holds no state, so the caller keeps the elapsed time.
 */
#include "core/game/objects/ant_conveyor_logic.hpp"

#include "core/framework/core/math_helper.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;

Vector AntConveyorLogic::ComputePathPoint(const Vector& origin, const Vector& pathPoint, float offsetX, float offsetY,
                                          float scale) {
    // The offset is added after scaling: origin 10, point 5, scale 3 and offset 20 give 65.
    return Vector((origin.x + pathPoint.x) * scale + offsetX, (origin.y + pathPoint.y) * scale + offsetY);
}

bool AntConveyorLogic::IsPointInCarrierTouchZone(const Vector& point, const Vector& centre, float half) {
    return centre.x - half <= point.x && point.x < centre.x + half && centre.y - half <= point.y &&
           point.y < centre.y + half;
}

Vector AntConveyorLogic::ComputeCarrierFollowPosition(const Vector& current, const Vector& target, float elapsed,
                                                      float snapDistance) {
    if (MathHelper::VectDistance(current, target) <= snapDistance || elapsed >= EaseSeconds) {
        return target;
    }
    // Each call covers 30% of what remains: a distance of 100 shrinks to 70, then 49.
    return MathHelper::VectAdd(current, MathHelper::VectMult(MathHelper::VectSub(target, current), EaseFactor));
}

} // namespace Vinesnap::GameMain
