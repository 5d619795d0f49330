#pragma once

namespace Vinesnap::GameMain {

// The outcome of one move along a belt.
struct TransporterMovementResult {
    // The new coordinate along the belt, after wrapping.
    float Position = 0.0f;
    // From Position to the nearer end (0 or the length).
    float DistanceToEnd = 0.0f;
    // 0 below half the length, 1 on the far half.
    int Side = 0;
    // Whole wraps applied: positive past the start end, negative past the far end.
    int Wraps = 0;
};

// How an item moves along a belt: a positive shift carries it toward the start end, and an item
// carried past the margin at one end comes back in at the other, as if it had gone round under the
// belt.
class TransporterMovement {
public:
    TransporterMovement() = delete;

    // Constant time whatever the shift: the wraps come from one division (saturating at the int
    // range, 0 for not-a-number). A belt no longer than two margins never wraps.
    static TransporterMovementResult Move(float position, float shift, float length, float margin);
};

} // namespace Vinesnap::GameMain
