#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"

namespace Vinesnap::GameMain {

class AntsPath;

// One straight piece of an ant trail. A candy on an enabled segment is carried along it at the
// segment's velocity. The trail owns its segments; the links between them are non-owning.
class AntsPathSegment : public Framework::FrameworkTypes {
public:
    static constexpr float HalfWidthPerScale = 13.5f;

    // A segment of length 0 has no direction and no velocity.
    void SetupWithStartPointEndPointSpeed(const Framework::Core::Vector& startPoint,
                                          const Framework::Core::Vector& endPoint, float speed, float scale);
    // Unit direction from start to end; zero for a segment of no length.
    Framework::Core::Vector Direction() const;
    // Within halfWidth of the centre line and between the ends; extended, also up to halfWidth
    // beyond either end.
    bool ContainsPoint(const Framework::Core::Vector& point, bool extended) const;
    // Degrees brought into [0, 360).
    static float WrapDegrees(float degrees);
    // The point of the segment a..b nearest to p (a itself for a segment of no length).
    static Framework::Core::Vector GetPointOnSegmentFromPointtoPointnearestToPoint(const Framework::Core::Vector& a,
                                                                                   const Framework::Core::Vector& b,
                                                                                   const Framework::Core::Vector& p);

    AntsPathSegment* next = nullptr;
    AntsPathSegment* previous = nullptr;
    AntsPath* path = nullptr;
    // Degrees in [0, 360).
    float angle = 0.0f;
    float length = 0.0f;
    float halfWidth = 0.0f;
    bool enabled = true;
    Framework::Core::Vector start;
    Framework::Core::Vector end;
    // Direction times the trail's speed.
    Framework::Core::Vector velocity;
};

} // namespace Vinesnap::GameMain
