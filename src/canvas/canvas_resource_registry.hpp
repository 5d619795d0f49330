#pragma once

#include <cstdint>
#include <string_view>

namespace Vinesnap::Rendering::Canvas {

// Hands out device generations: after a graphics-device loss the host starts a new generation,
// and every texture made in an older one is stale and never drawn. One per run, shared by the
// render back-end and the asset platform; main thread only.
class CanvasResourceRegistry {
public:
    std::int32_t Generation() const { return generation_; }

    // The current generation for a texture loaded from a file; throws std::invalid_argument naming
    // "description" for an empty name.
    std::int32_t TrackDurable(std::string_view description);
    // The current generation for a generated texture (a capture, a tinted region).
    std::int32_t TrackTransient() const { return generation_; }
    // Starts a new generation.
    void Invalidate() { ++generation_; }

    // Whether a texture of that generation belongs to an older device; generation 0 never does.
    bool IsStale(std::int32_t generation) const { return generation != 0 && generation != generation_; }

private:
    std::int32_t generation_ = 1;
};

} // namespace Vinesnap::Rendering::Canvas
