#pragma once

#include "core/framework/core/quads.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"

namespace Vinesnap::Framework::Helpers {

// The overlap tests the game scene uses between level objects (candies, stars, socks and the
// rest), on boxes already placed in the world: an object's drawn top-left corner plus its bounding
// box. The game-object statics place the boxes and call these.
class ObjectOverlap {
public:
    ObjectOverlap() = delete;

    // Two axis-aligned boxes overlap; touching edges count.
    static bool BoxesIntersect(const Core::Rectangle& a, const Core::Rectangle& b);
    // A rotated box (its corners relative to corner, in Quad2D order) overlaps an axis-aligned box,
    // by the oriented-box test; touching counts.
    static bool RotatedBoxIntersectsBox(const Core::Quad2D& rotatedBox, const Core::Vector& corner,
                                        const Core::Rectangle& box);
    // left <= x < right and top <= y < bottom.
    static bool PointInBox(const Core::Vector& point, const Core::Rectangle& box);
    // The rectangle (x1, y1)-(x2, y2) meets the box: x1 <= right, x2 >= left, y1 <= bottom, y2 >= top.
    static bool RectInBox(float x1, float y1, float x2, float y2, const Core::Rectangle& box);
};

} // namespace Vinesnap::Framework::Helpers
