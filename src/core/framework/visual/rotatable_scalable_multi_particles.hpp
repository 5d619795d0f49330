#pragma once

#include "core/framework/visual/scalable_multi_particles.hpp"

namespace Vinesnap::Framework::Visual {

// Particles that spin and change size over their life, from the emitter's size to `endSize`.
// Like the rotateable kind, it advances its particles and its emission twice per update.
class RotatableScalableMultiParticles : public ScalableMultiParticles {
public:
    float startRotation = 0; // radians
    float endSize = 0;       // size factor at the end of the life

    void Update(float delta) override;
    void UpdateParticle(Particle& particle, float delta) override;
    void InitParticle(Particle& particle) override;
};

} // namespace Vinesnap::Framework::Visual
