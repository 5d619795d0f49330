#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::GameMain {

class CandyContext;

// Candy-to-candy contact: who takes part, at what distance, and what a contact does to the two
// points.
class CandyCollision {
public:
    CandyCollision() = delete;

    // Present, not in a lantern, and able to collide. A split candy takes no part.
    static bool ShouldParticipate(const CandyContext* candy);
    // The larger fixed contact distance when either body has one, else the sum of the radii.
    static float PairDistance(const CandyContext& a, const CandyContext& b);
    // The classic model's gentle push between two plain candies: minus the relative step
    // displacement, scaled by 62.5 across and 75 down.
    static Framework::Core::Vector HtmlNudgeImpulse(const Framework::Physics::ConstrainedPoint& a,
                                                    const Framework::Physics::ConstrainedPoint& b);
    // Pushes the points half the overlap apart each; on a hard impact they also exchange their
    // velocity components along the line between them. A contact distance of 0 (or less) never
    // touches.
    static void HandleCandyIntersection(Framework::Physics::ConstrainedPoint& a,
                                        Framework::Physics::ConstrainedPoint& b, float contactDistance);
};

} // namespace Vinesnap::GameMain
