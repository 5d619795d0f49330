#pragma once

#include "core/framework/visual/rotateable_multi_particles.hpp"

namespace Vinesnap::GameMain {

// The debris of an exploded bomb (quads 1 to 5 of its picture), thrown all at once, drawn
// additively; from half a second on each piece fades out over the rest of its life.
class BombBreak : public Framework::Visual::RotateableMultiParticles {
public:
    static constexpr float FadeAfter = 0.5f;

    using MultiParticles::InitWithTotalParticlesandImageGrid;
    BombBreak* InitWithTotalParticlesandImageGrid(int count, Framework::Visual::Image* image) override;
    void InitParticle(Framework::Visual::Particle& particle) override;
    void Update(float delta) override;
    void Draw() override;
    // Every live piece fades to transparent by the end of its life.
    void ArmFadeOut();

    // Seconds since the burst was made.
    float elapsedTime = 0.0f;
    bool armFade = true;
};

} // namespace Vinesnap::GameMain
