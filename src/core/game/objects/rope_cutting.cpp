/*
 * Tests a swipe against the straight links between neighbouring rope points, from the head on. The
 * result is the index of the link's first point, or -1 for no hit.
 */
#include "core/framework/core/math_helper.hpp"
#include "core/game/objects/rope.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Rectangle;
using Framework::Core::Vector;

int Bungee::SwipeHitSegment(const Vector& lineStart, const Vector& lineEnd,
                            const std::optional<Rectangle>& exclusion) const {
    // A swipe through the hook's exclusion square snips nothing of its rope, anywhere.
    if (exclusion.has_value() && MathHelper::LineInRect(lineStart.x, lineStart.y, lineEnd.x, lineEnd.y, exclusion->x,
                                                        exclusion->y, exclusion->width, exclusion->height)) {
        return -1;
    }
    const std::size_t count = parts.size();
    // Written as i + 1 < count because count is unsigned: count - 1 would wrap around for a rope
    // without points.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Vector& a = parts[i]->pos;
        const Vector& b = parts[i + 1]->pos;
        if (MathHelper::LineInLine(lineStart.x, lineStart.y, lineEnd.x, lineEnd.y, a.x, a.y, b.x, b.y)) {
            // A swipe across several links reports the one with the lowest index.
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace Vinesnap::GameMain
