#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/visual/particle.hpp"
#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

// The emitter of a burst of spinning quads. Every burst of the game has radial and tangential
// accelerations of 0 +- 1 and no variance of life, size or end colour.
struct BurstSettings {
    Framework::Core::Vector gravity;
    // Degrees.
    float angle = 0.0f;
    float angleVar = 0.0f;
    float speed = 0.0f;
    float speedVar = 0.0f;
    Framework::Core::Vector posVar;
    float life = 0.0f;
    float size = 1.0f;
    float duration = 0.0f;
    float emissionRate = 0.0f;
    Framework::Core::RGBAColor startColor;
    Framework::Core::RGBAColor startColorVar;
    Framework::Core::RGBAColor endColor;
    // Degrees per second.
    float spin = 0.0f;
    float spinVar = 0.0f;
    bool additive = false;
};

void ApplyBurstSettings(Framework::Visual::RotateableMultiParticles& system, const BurstSettings& settings);

// The spinning-particle start for systems that pick their own atlas quad: the quad first, then the
// emitter's values, the quad's size and a random spin.
void InitSpinningParticle(Framework::Visual::RotateableMultiParticles& system, Framework::Visual::Particle& particle,
                          int quad);

// A burst that emits nothing after its start (emission rate 0) still runs out: its clock advances
// by clockStep and the system stops being active once the duration has passed, so that its owner
// sees it finish and removes it.
void RunOutBurst(Framework::Visual::Particles& system, float clockStep);

// The system's live quads as one textured, coloured triangle list, in the blending already set.
void DrawParticleQuads(Framework::Visual::MultiParticles& system);

} // namespace Vinesnap::GameMain
