#pragma once

#include "core/framework/visual/particle.hpp"
#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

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
