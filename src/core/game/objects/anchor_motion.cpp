/*
 * Computes the ends of a rail, starts a drag on a hook and keeps the dragged hook between those
 * ends.
 */
#include "core/game/objects/anchor_motion.hpp"

#include "core/game/objects/hook.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

namespace {

constexpr float RailTouchHalfSize = 65.0f;

} // namespace

RailMotion::RailMotion(float length, bool vertical, float offset, float x, float y)
    : moveLength(length), moveOffset(offset), moveVertical(vertical) {
    const float start = vertical ? y : x;
    // A rail 300 long with offset 100 and a start of 500 runs from 400 to 700.
    minimum = start - offset;
    maximum = start + (length - offset);
}

bool RailMotion::TryBeginDrag(const Grab& hook, float x, float y, int touch) {
    const bool inside = hook.x - RailTouchHalfSize <= x && x < hook.x + RailTouchHalfSize &&
                        hook.y - RailTouchHalfSize <= y && y < hook.y + RailTouchHalfSize;
    if (!inside) {
        return false;
    }
    DraggingTouch = touch;
    return true;
}

void RailMotion::DragTo(Grab& hook, float x, float y) const {
    // std::clamp would refuse a rail whose ends come in the wrong order (a negative length).
    if (moveVertical) {
        // With reversed ends the outer max decides, so the hook rests at minimum.
        hook.y = std::max(minimum, std::min(y, maximum));
    } else {
        hook.x = std::max(minimum, std::min(x, maximum));
    }
}

bool CanBind(const AnchorMotion& motion) {
    // Every alternative of the variant needs its own CanBind, or this does not compile.
    return std::visit([](const auto& kind) { return kind.CanBind(); }, motion);
}

} // namespace Vinesnap::GameMain
