#pragma once

#include "core/framework/visual/multi_particles.hpp"
#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

// Bubbles rising through the water, each wobbling between narrow-and-tall and wide-and-flat.
class WaterBubbles : public Framework::Visual::MultiParticles {
public:
    static constexpr int FirstBubbleQuad = 4;
    static constexpr int SecondBubbleQuad = 5;
    // Rate at which a bubble's width scale swings between its two targets, per second.
    static constexpr float WobbleSpeed = 0.5f;

    using MultiParticles::InitWithTotalParticlesandImageGrid;
    // An endless stream, two a second, rising at 150 from anywhere along the emitter's width.
    WaterBubbles* InitWithTotalParticlesandImageGrid(int count, Framework::Visual::Image* image) override;

    // A bubble keeps its scale target in its size change, which these particles never apply.
    void InitParticle(Framework::Visual::Particle& particle) override;
    void UpdateParticle(Framework::Visual::Particle& particle, float delta) override;

    float highScale = 1.0f;
    float lowScale = 0.7f;
};

// Drops of a splash, thrown up and falling back.
class WaterDrops : public Framework::Visual::RotateableMultiParticles {
public:
    static constexpr int FirstDropQuad = 8;
    static constexpr int LastDropQuad = 10;

    using MultiParticles::InitWithTotalParticlesandImageGrid;
    WaterDrops* InitWithTotalParticlesandImageGrid(int count, Framework::Visual::Image* image) override;
    void InitParticle(Framework::Visual::Particle& particle) override;
};

} // namespace Vinesnap::GameMain
