/*
 * Sets up a short burst of ghost puffs and steers each one through its life.
 * InitWithTotalParticles sets the shared ranges, InitParticle gives each puff its direction,
 * picture and size, and Update adds the slowing, growth and late fade after the base has moved the
 * particles.
 */
#include "core/game/objects/ghost_morphing_particles.hpp"

#include "core/framework/visual/image.hpp"
#include "core/game/objects/object_pictures.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Visual::Image;
using Framework::Visual::Particle;

GhostMorphingParticles* GhostMorphingParticles::InitWithTotalParticles(int count) {
    std::unique_ptr<Image> image = MakeObjectPicture<Image>("Game.Ghost", "obj_ghost", -1);
    if (image == nullptr) {
        return nullptr;
    }
    InitWithTotalParticlesandImageGrid(count, std::move(image));
    size = 0.6f;
    sizeVar = 0.2f;
    angle = static_cast<float>(RND_RANGE(0, 360));
    angleVar = 15.0f;
    rotationSpeedVar = 30.0f;
    life = 0.8f;
    lifeVar = 0.3f;
    duration = 1.5f;
    speed = 420.0f;
    speedVar = 105.0f;
    startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    return this;
}

void GhostMorphingParticles::InitParticle(Particle& particle) {
    // The base runs before the angle advances, so the step applies to the next particle. With 7
    // particles it is 360 / 7 = 51 degrees.
    RotateableMultiParticles::InitParticle(particle);
    // Whole degrees: seven puffs spread over 306 degrees.
    angle += static_cast<float>(360 / totalParticles);
    const int quad = RND_RANGE(4, 6);
    // The scale lies between 0.4 and 0.8.
    const float scale = 0.6f + RND_MINUS1_1() * 0.2f;
    SetParticleQuad(particle, quad, scale);
    // No colour change yet: the puff keeps its start colour until Update sees its life drop below
    // FadeLife.
    particle.deltaColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void GhostMorphingParticles::Update(float delta) {
    RotateableMultiParticles::Update(delta);
    for (int i = 0; i < particleCount; ++i) {
        Particle& p = particles[static_cast<std::size_t>(i)];
        if (p.life < FadeLife) {
            // The whole change is spread over FadeLife: alpha goes from 1 to 0 at 1 / 0.56, about
            // 1.79 a second.
            p.deltaColor = RGBAColor((endColor.r - startColor.r) / FadeLife, (endColor.g - startColor.g) / FadeLife,
                                     (endColor.b - startColor.b) / FadeLife, (endColor.a - startColor.a) / FadeLife);
        }
        // These factors apply once per call, whatever delta is. After ten calls 0.83 leaves about
        // 16 % of the speed.
        p.dir.x *= SlowDown;
        p.dir.y *= SlowDown;
        p.width *= Growth;
        p.height *= Growth;
    }
}

} // namespace Vinesnap::GameMain
