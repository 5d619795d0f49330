/*
 * Takes the random quad and its size from the scalable kind at birth, then turns each live
 * particle and emits its quad times the current size.
 */
#include "core/framework/visual/rotatable_scalable_multi_particles.hpp"

namespace Vinesnap::Framework::Visual {

void RotatableScalableMultiParticles::Update(float delta) {
    MultiParticles::Update(delta);
    EmitAndStep(delta);
}

void RotatableScalableMultiParticles::InitParticle(Particle& particle) {
    ScalableMultiParticles::InitParticle(particle);
    particle.rotation = startRotation;
    // Size 1, endSize 0 and life 2 give -0.5 per second; a life of 0 skips the division.
    particle.deltaSize = particle.life != 0 ? (endSize - size) / particle.life : 0;
}

void RotatableScalableMultiParticles::UpdateParticle(Particle& p, float delta) {
    if (StepParticle(p, delta, true)) {
        p.rotation += p.deltaRotation * delta;
        EmitVertices(p, p.width * p.size, p.height * p.size, true, p.rotation);
    }
}

} // namespace Vinesnap::Framework::Visual
