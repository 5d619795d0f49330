#pragma once

#include "core/framework/visual/multi_particles.hpp"

namespace Vinesnap::GameMain {

// The dirt a pump puffs out: specks that start fast and slow down by a tenth every 1/60 s, so that
// they travel a set length in their life. Emission and every speck advance twice per update.
class PumpDirt : public Framework::Visual::MultiParticles {
public:
    static constexpr int FirstDirtQuad = 6;
    static constexpr int LastDirtQuad = 8;

    using MultiParticles::InitWithTotalParticlesandImageGrid;
    // A 0.6 s burst along the angle (degrees) from the image's dirt quads.
    PumpDirt* InitWithTotalParticlesAngleandImageGrid(int count, float angle, Framework::Visual::Image* image);
    PumpDirt* InitWithTotalParticlesAngleandImageGrid(int count, float angle,
                                                      std::unique_ptr<Framework::Visual::Image> image);
    // The start speed at which a speck covers the length (none below 0) in its life; a life of 0
    // leaves the speed as it is.
    void ConfigureForFlowLength(float length);

    void InitParticle(Framework::Visual::Particle& particle) override;
    void UpdateParticle(Framework::Visual::Particle& particle, float delta) override;
    void Update(float delta) override;

private:
    void ApplyEmitterValues(float angle);
};

} // namespace Vinesnap::GameMain
