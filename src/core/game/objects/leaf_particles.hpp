#pragma once

#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

// The puff of leaves a bamboo tube throws out with a candy (quad 3 of the tube's atlas, stretched
// a little differently for every leaf). The sideways drift dies out over a leaf's life.
class LeafParticles : public Framework::Visual::RotateableMultiParticles {
public:
    // Degrees; sideways gravity in units per second squared.
    LeafParticles* Init(int count, float angle, Framework::Visual::Image* image, float sidewaysGravity);
    void Update(float delta) override;
    void InitParticle(Framework::Visual::Particle& particle) override;

    // The absolute starting sideways gravity.
    float gravityXDecay = 0.0f;
};

} // namespace Vinesnap::GameMain
