#pragma once

namespace Vinesnap::Framework::Physics {

class ConstrainedPoint;

enum class ConstraintType {
    // Keeps the distance at the rest length, pulling and pushing.
    Distance = 0,
    // Acts only while stretched beyond the rest length: a rope that may go slack.
    MaxDistance = 1,
    // Acts only while closer than the rest length.
    MinDistance = 2,
};

// One distance constraint held by a point towards another point. It only looks at the other point;
// points unlink their constraints when either end is destroyed.
struct Constraint {
    ConstrainedPoint* cp = nullptr;
    float restLength = 0.0f;
    ConstraintType type = ConstraintType::Distance;
};

} // namespace Vinesnap::Framework::Physics
