#pragma once

#include "core/framework/visual/multi_particles.hpp"

namespace Vinesnap::Framework::Visual {

// Particles that spin by a random speed. Like the rotatable-scalable kind, it advances its
// particles and its emission twice per update.
class RotateableMultiParticles : public MultiParticles {
public:
    float rotationSpeed = 0, rotationSpeedVar = 0; // degrees per second

    void Update(float delta) override;
    void UpdateParticle(Particle& particle, float delta) override;
    void InitParticle(Particle& particle) override;
};

} // namespace Vinesnap::Framework::Visual
