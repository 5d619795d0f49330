#pragma once

namespace Vinesnap::GameMain {

// What the ropes share while one of them draws: where the Christmas lights of the piece being
// drawn start and stop, and how the second piece of a cut rope continues the first one's lights.
// One instance, reset with the level.
struct RopeDrawState {
    // Index into the rope's drawn points of the first light of the piece.
    int lightStart = 0;
    // Floats at the end of the piece that get no light.
    int lightEndMargin = 0;
    // Running light number across the two pieces of a cut rope.
    int lightIndex = 0;
    // Where the second piece continues the light spacing.
    int lightCarry = 0;

    void Reset() { *this = RopeDrawState(); }

    static RopeDrawState& Shared();
};

} // namespace Vinesnap::GameMain
