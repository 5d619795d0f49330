#pragma once

#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

// The puff at each change of a ghost's form: particles added at once fly outward on directions
// spread evenly from a random start, slow down by 17 % and grow by 1.5 % per update, and fade out
// during their last 0.56 s.
class GhostMorphingParticles : public Framework::Visual::RotateableMultiParticles {
public:
    // Below this life a particle fades out (0.7 of the base life).
    static constexpr float FadeLife = 0.7f * 0.8f;
    static constexpr float SlowDown = 0.83f;
    static constexpr float Growth = 1.015f;

    using MultiParticles::InitWithTotalParticlesandImageGrid;
    // The system of "obj_ghost" puffs at its position; none (logged) without the atlas.
    GhostMorphingParticles* InitWithTotalParticles(int count);
    void InitParticle(Framework::Visual::Particle& particle) override;
    void Update(float delta) override;
};

} // namespace Vinesnap::GameMain
