#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/game/finger_traces/finger_particles.hpp"

#include <memory>

namespace Vinesnap::GameMain {

// The emitters of the named trails and the golden ribbon colour they share. Each call makes a new
// emitter with no particles, rate 0.
class NamedTracePresets {
public:
    NamedTracePresets() = delete;

    static std::unique_ptr<FingerParticles> CreateBubbleParticles();
    static std::unique_ptr<FingerParticles> CreateWinterParticles();
    static std::unique_ptr<FingerParticles> CreateStarParticles();
    static std::unique_ptr<FingerParticles> CreateLightningParticles();
    static std::unique_ptr<FingerParticles> CreateAlphaParticles(int firstQuad, int quadCount);
    static std::unique_ptr<FingerParticles> CreateRedParticles(float alpha, FingerTraceBlendMode blendMode);

    // Yellow at the tail fading to white by a third of the way, white from the middle on. Without
    // the clamp the ramp runs on past white between t = 1/3 and 1/2 (packing clamps it).
    static Framework::Core::RGBAColor GetGoldenRibbonColor(float t, bool clampRamp);
};

} // namespace Vinesnap::GameMain
