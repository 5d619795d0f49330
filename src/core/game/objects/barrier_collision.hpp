#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::GameMain {

// The two long edges of a bar: `length` long, `halfGap` either side of its centre line, turned by
// `angle` radians about its centre. Line 1 is the top edge of the unturned bar.
struct BarrierLines {
    Framework::Core::Vector line1Start;
    Framework::Core::Vector line1End;
    Framework::Core::Vector line2Start;
    Framework::Core::Vector line2End;

    static BarrierLines ForBar(const Framework::Core::Vector& centre, float length, float halfGap, float angle);
};

// The hit test of a bar with two collision lines (a spike or a bouncer) against a candy point.
class BarrierCollision {
public:
    BarrierCollision() = delete;

    // The square of half-size halfSize about the candy crosses or touches either line; otherwise,
    // with testPath, the step from the previous position to the current one crosses either line,
    // which catches a candy that passed through the bar between two steps.
    static bool Hits(const Framework::Core::Vector& line1Start, const Framework::Core::Vector& line1End,
                     const Framework::Core::Vector& line2Start, const Framework::Core::Vector& line2End,
                     const Framework::Core::Vector& position, const Framework::Core::Vector& previous, float halfSize,
                     bool testPath);
};

} // namespace Vinesnap::GameMain
