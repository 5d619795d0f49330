#pragma once

#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

// Two links of a chain that fall away where it was cut (quads 4 and 5 of the image), drawn with
// straight alpha.
class ChainCutDebris : public Framework::Visual::RotateableMultiParticles {
public:
    using MultiParticles::InitWithTotalParticlesandImageGrid;
    ChainCutDebris* InitWithTotalParticlesandImageGrid(int count, Framework::Visual::Image* image) override;
    void InitParticle(Framework::Visual::Particle& particle) override;
    void Update(float delta) override;
    void Draw() override;
};

// Sparks of the cut (quads 1 to 3 of the image), drawn additively; after 0.1 s each spark fades
// out over the rest of its life.
class ChainFlashLight : public Framework::Visual::RotateableMultiParticles {
public:
    static constexpr float FadeAfter = 0.1f;

    using MultiParticles::InitWithTotalParticlesandImageGrid;
    ChainFlashLight* InitWithTotalParticlesandImageGrid(int count, Framework::Visual::Image* image) override;
    void InitParticle(Framework::Visual::Particle& particle) override;
    void Update(float delta) override;

    // Seconds since the system started.
    float clock = 0.0f;
    bool fading = false;
};

} // namespace Vinesnap::GameMain
