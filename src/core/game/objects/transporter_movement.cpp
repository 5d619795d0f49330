/*
 * Computes one step of an item along a belt from numbers alone, folding any overshoot back into
 * the span between the two margins.
 */
#include "core/game/objects/transporter_movement.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

TransporterMovementResult TransporterMovement::Move(float position, float shift, float length, float margin) {
    const float span = length - 2.0f * margin;
    float p = position - shift;
    int wraps = 0;
    if (span > 0.0f) {
        if (p < margin) {
            // With length 100, margin 10, position 15 and shift 10, p is 5 and the span 80, so
            // ceil(5 / 80) gives one wrap and p becomes 85.
            wraps = Framework::Core::SaturatingToInt(std::ceil((margin - p) / span));
            p += static_cast<float>(wraps) * span;
        } else if (p > length - margin) {
            wraps = -Framework::Core::SaturatingToInt(std::ceil((p - (length - margin)) / span));
            p += static_cast<float>(wraps) * span;
        }
    }
    TransporterMovementResult result;
    result.Side = length * 0.5f <= p ? 1 : 0;
    result.DistanceToEnd = result.Side == 1 ? length - p : p;
    result.Position = p;
    result.Wraps = wraps;
    return result;
}

} // namespace Vinesnap::GameMain
