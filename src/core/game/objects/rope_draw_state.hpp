#pragma once

#include "core/framework/core/quads.hpp"
#include "core/framework/core/seeded_random.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/core/vertex_types.hpp"

#include <cstdint>
#include <vector>

namespace Vinesnap::GameMain {

// One link picture of a drawn chain.
struct ChainSprite {
    // 0: the link seen face-on; 1: seen edge-on.
    int quad = 0;
    // Radians.
    float angle = 0.0f;
    Framework::Core::Vector center;
    Framework::Core::Quad3D corners;
};

// What the ropes share while one of them draws: where the Christmas lights of the piece being
// drawn start and stop, how the second piece of a cut rope continues the first one's lights, and
// the scratch buffers every rope (and every hook's reach circle) draws through; they only grow,
// so a steady frame allocates nothing. The level context holds the one instance and resets it
// with the level.
struct RopeDrawState {
    // Index into the rope's drawn points of the first light of the piece.
    int lightStart = 0;
    // Floats at the end of the piece that get no light.
    int lightEndMargin = 0;
    // Running light number across the two pieces of a cut rope.
    int lightIndex = 0;
    // Where the second piece continues the light spacing.
    int lightCarry = 0;

    // Random looks (chain tints, light colours) come from their own generator: drawing happens a
    // different number of times than the world steps, so it must not take numbers from the
    // generator the level's play draws from.
    Framework::Core::SeededRandom looks{0x6C6F6F6B73ULL};

    std::vector<Framework::Core::Vector> controlPoints;
    // x, y pairs of the curve of the piece being drawn (all of it, also what does not fit the
    // rope's own buffer).
    std::vector<float> samples;
    std::vector<ChainSprite> sprites;
    std::vector<Framework::Core::VertexPositionColorTexture> spriteVertices;
    std::vector<std::uint16_t> spriteIndices;
    // The dashes of a hook's reach circle.
    std::vector<Framework::Core::VertexPositionColor> reachCircleVertices;

    void Reset() { *this = RopeDrawState(); }
};

} // namespace Vinesnap::GameMain
