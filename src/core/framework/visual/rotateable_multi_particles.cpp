/*
 * Gives each particle a random spin at birth and adds it to the rotation at each step before the
 * vertices are emitted.
 */
#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::Framework::Visual {

void RotateableMultiParticles::Update(float delta) {
    MultiParticles::Update(delta);
    EmitAndStep(delta);
}

void RotateableMultiParticles::InitParticle(Particle& particle) {
    MultiParticles::InitParticle(particle);
    particle.rotation = 0;
    // Converted to radians once here: 90 degrees per second without variance is stored as about
    // 1.571.
    particle.deltaRotation = (rotationSpeed + rotationSpeedVar * RND_MINUS1_1()) * 3.1415927f / 180.0f;
}

void RotateableMultiParticles::UpdateParticle(Particle& p, float delta) {
    if (StepParticle(p, delta, false)) {
        p.rotation += p.deltaRotation * delta;
        EmitVertices(p, p.width, p.height, true, p.rotation);
    }
}

} // namespace Vinesnap::Framework::Visual
