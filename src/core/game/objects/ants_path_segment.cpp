/*
 * Caches the geometry of one straight piece of trail and tests points against the band around it.
 * SetupWithStartPointEndPointSpeed must run first, because Direction and ContainsPoint rely on the
 * length it stores. Writing start or end directly leaves length, velocity and angle as they were.
 */
#include "core/game/objects/ants_path_segment.hpp"

#include "core/framework/core/math_helper.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;

float AntsPathSegment::WrapDegrees(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
    }
    // A tiny negative remainder plus 360 can round to exactly 360, which has to become 0 to stay
    // below the upper bound.
    return a >= 360.0f ? 0.0f : a;
}

void AntsPathSegment::SetupWithStartPointEndPointSpeed(const Vector& startPoint, const Vector& endPoint, float speed,
                                                       float scale) {
    start = startPoint;
    end = endPoint;
    length = MathHelper::VectDistance(start, end);
    // Direction divides by length, so length is set first.
    const Vector direction = Direction();
    velocity = MathHelper::VectMult(direction, speed);
    angle = WrapDegrees(std::atan2(direction.y, direction.x) * 180.0f / 3.14159265f);
    halfWidth = scale * HalfWidthPerScale;
}

Vector AntsPathSegment::Direction() const {
    if (!(length > 0.0f)) {
        return Vector(0.0f, 0.0f);
    }
    return MathHelper::VectDiv(MathHelper::VectSub(end, start), length);
}

bool AntsPathSegment::ContainsPoint(const Vector& point, bool extended) const {
    if (!(length > 0.0f)) {
        return false;
    }
    // Splits the offset from start into t along the line and a distance across it. With halfWidth
    // 13.5 and a segment from (0, 0) to (100, 0), the point (110, 5) has t = 110 and 5 across, so
    // only the extended test accepts it.
    const Vector u = Direction();
    const Vector r = MathHelper::VectSub(point, start);
    const float t = MathHelper::VectDot(r, u);
    const float across = MathHelper::VectLength(MathHelper::VectSub(r, MathHelper::VectMult(u, t)));
    if (across > halfWidth) {
        return false;
    }
    if (t >= 0.0f && t <= length) {
        return true;
    }
    return extended && t >= -halfWidth && t <= length + halfWidth;
}

Vector AntsPathSegment::GetPointOnSegmentFromPointtoPointnearestToPoint(const Vector& a, const Vector& b,
                                                                        const Vector& p) {
    const Vector d = MathHelper::VectSub(b, a);
    const float lengthSquared = MathHelper::VectDot(d, d);
    if (lengthSquared <= 0.0f) {
        return a;
    }
    const float t = std::clamp(MathHelper::VectDot(MathHelper::VectSub(p, a), d) / lengthSquared, 0.0f, 1.0f);
    return MathHelper::VectAdd(a, MathHelper::VectMult(d, t));
}

} // namespace Vinesnap::GameMain
