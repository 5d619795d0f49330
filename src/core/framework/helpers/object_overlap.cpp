/*
 * Answers overlap questions by comparing edges, with y growing downwards, so that bottom is y +
 * height. The functions keep no state, and only the rotated case needs more than edge comparisons:
 * it places the corners in the world and passes them to MathHelper.
 */
#include "core/framework/helpers/object_overlap.hpp"

#include "core/framework/core/math_helper.hpp"

namespace Vinesnap::Framework::Helpers {

using Core::MathHelper;
using Core::Vector;

// Boxes from 0 to 10 and from 10 to 20 meet, because 10 >= 10 holds.
bool ObjectOverlap::BoxesIntersect(const Core::Rectangle& a, const Core::Rectangle& b) {
    return a.x <= b.x + b.width && a.x + a.width >= b.x && a.y <= b.y + b.height && a.y + a.height >= b.y;
}

bool ObjectOverlap::RotatedBoxIntersectsBox(const Core::Quad2D& rotatedBox, const Vector& corner,
                                            const Core::Rectangle& box) {
    // Corners in order around each box: top-left, top-right, bottom-right, bottom-left.
    const Vector a0(corner.x + rotatedBox.tlX, corner.y + rotatedBox.tlY);
    const Vector a1(corner.x + rotatedBox.trX, corner.y + rotatedBox.trY);
    const Vector a2(corner.x + rotatedBox.brX, corner.y + rotatedBox.brY);
    const Vector a3(corner.x + rotatedBox.blX, corner.y + rotatedBox.blY);
    const float right = box.x + box.width;
    const float bottom = box.y + box.height;
    return MathHelper::ObbInOBB(a0, a1, a2, a3, Vector(box.x, box.y), Vector(right, box.y), Vector(right, bottom),
                                Vector(box.x, bottom));
}

// Being half-open, two adjacent boxes never both claim a point on their shared edge.
bool ObjectOverlap::PointInBox(const Vector& point, const Core::Rectangle& box) {
    return point.x >= box.x && point.x < box.x + box.width && point.y >= box.y && point.y < box.y + box.height;
}

// Expects ordered corners, x1 <= x2 and y1 <= y2.
bool ObjectOverlap::RectInBox(float x1, float y1, float x2, float y2, const Core::Rectangle& box) {
    return x1 <= box.x + box.width && x2 >= box.x && y1 <= box.y + box.height && y2 >= box.y;
}

} // namespace Vinesnap::Framework::Helpers
