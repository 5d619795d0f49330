#pragma once

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/vector.hpp"

#include <memory>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::GameMain {

class CandyContext;
class Lantern;

// Does an unlit lantern draw a candy in: only while no candy is in any lantern.
class LanternCapture {
public:
    LanternCapture() = delete;

    static constexpr bool ShouldCapture(bool lanternUnlit, bool anyCandyInLantern, bool eligible, bool candyInLantern,
                                        bool withinRange) {
        return lanternUnlit && !anyCandyInLantern && eligible && !candyInLantern && withinRange;
    }
    // A candy closer than this to the lantern is within range: 96 mobile, 82 classic.
    static float CaptureRange() { return Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? 96.0f : 82.0f; }
};

// A capture the scene has decided on, completed 0.05 s later.
class PendingLanternCapture {
public:
    // Both are required; a missing one is a programming error.
    PendingLanternCapture(Framework::Physics::ConstrainedPoint* point, Lantern* lantern);

    // The lantern takes the candy when it still counts as in a lantern; otherwise nothing.
    void Complete(const CandyContext* candy) const;

    Framework::Physics::ConstrainedPoint* const point;
    Lantern* const lantern;
};

// A candy let out of a lantern shows again.
class LanternRelease {
public:
    LanternRelease() = delete;

    // The first candy whose body's point is the point (any candy for none) leaves the lantern
    // state and its visuals show again at their size; its index, or -1 when there is none.
    template <class CandyList>
    static int RestoreReleasedCandy(const CandyList& candies, const Framework::Physics::ConstrainedPoint* point) {
        int index = 0;
        for (const auto& candy : candies) {
            if (candy != nullptr && Matches(*candy, point)) {
                Restore(*candy);
                return index;
            }
            ++index;
        }
        return -1;
    }

private:
    static bool Matches(const CandyContext& candy, const Framework::Physics::ConstrainedPoint* point);
    static void Restore(CandyContext& candy);
};

} // namespace Vinesnap::GameMain
