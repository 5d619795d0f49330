#pragma once

#include "core/framework/visual/multi_particles.hpp"

namespace Vinesnap::Framework::Visual {

// Particles whose width and height are their quad's unscaled pixel size (the rotatable-scalable
// kind draws them times the changing size factor).
class ScalableMultiParticles : public MultiParticles {
public:
    void InitParticle(Particle& particle) override;
};

} // namespace Vinesnap::Framework::Visual
