/*
 * Picks one random quad per birth and uses it for both the drawer slot and the particle's pixel
 * size.
 */
#include "core/framework/visual/scalable_multi_particles.hpp"

namespace Vinesnap::Framework::Visual {

void ScalableMultiParticles::InitParticle(Particle& particle) {
    const int quad = RandomQuad();
    SetParticleQuad(quad);
    Particles::InitParticle(particle);
    const Core::Vector quadSize = QuadSize(quad);
    particle.width = quadSize.x;
    particle.height = quadSize.y;
}

} // namespace Vinesnap::Framework::Visual
