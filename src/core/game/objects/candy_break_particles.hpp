#pragma once

#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

// A candy smashed by a hazard: fragments (quads 3 to 7 of the candy skin's picture) thrown up and
// falling under the model's gravity. The scene emits all of them at once and turns gravity and
// angle upside down under inverted gravity.
class CandyBreak : public Framework::Visual::RotateableMultiParticles {
public:
    using MultiParticles::InitWithTotalParticlesandImageGrid;
    CandyBreak* InitWithTotalParticlesandImageGrid(int count, Framework::Visual::Image* image) override;
    void InitParticle(Framework::Visual::Particle& particle) override;
};

// The wings of a flying candy breaking off (quads 5 and 6 of the wing picture). The sideways drift
// dies out at a fifth of its strength per second; like every spinning kind the system runs at
// twice the real rate, so it is over after 2.5 s.
class WingsBreak : public Framework::Visual::RotateableMultiParticles {
public:
    static constexpr int WingCount = 3;

    WingsBreak* Init(Framework::Visual::Image* image, float launchAngle, float horizontalGravity);
    void InitParticle(Framework::Visual::Particle& particle) override;
    void Update(float delta) override;

private:
    float driftDecay_ = 0.0f;
};

} // namespace Vinesnap::GameMain
