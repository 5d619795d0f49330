/*
 * Sets up and runs two bursts for a cut chain: falling debris and a short additive flash. Both
 * initialisers overwrite the inherited settings, and both updates run the inherited step before
 * handing doubled time to RunOutBurst. The debris draws itself with its own blending, while the
 * flash keeps a clock and switches its particles to a fade once.
 */
#include "core/game/chain_cut_particles.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/game/particle_spin.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Platform::BlendingFactor;
using Framework::Visual::Image;
using Framework::Visual::Particle;

// Life and duration are both 4 seconds and should be changed together. The colour goes from full
// to all zero over that life.
ChainCutDebris* ChainCutDebris::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    gravity = Vector(0.0f, 300.0f);
    angle = -90.0f;
    angleVar = 50.0f;
    speed = 50.0f;
    speedVar = 10.0f;
    radialAccel = 0.0f;
    radialAccelVar = 1.0f;
    tangentialAccel = 0.0f;
    tangentialAccelVar = 1.0f;
    posVar = Vector(0.0f, 0.0f);
    life = 4.0f;
    lifeVar = 0.0f;
    size = 1.0f;
    sizeVar = 0.0f;
    duration = 4.0f;
    emissionRate = 0.0f;
    startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    startColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    rotationSpeed = 0.0f;
    rotationSpeedVar = 100.0f;
    blendAdditive = false;
    return this;
}

void ChainCutDebris::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, RND_RANGE(4, 5));
}

void ChainCutDebris::Update(float delta) {
    RotateableMultiParticles::Update(delta);
    // The spinning kinds run at twice the real rate.
    RunOutBurst(*this, 2.0f * delta);
}

// Source-alpha blending applies to the debris quads only. The One and OneMinusSrcAlpha pair is set
// again ahead of PostDraw, so whatever is drawn from there on does not inherit the debris
// blending.
void ChainCutDebris::Draw() {
    PreDraw();
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    // The image may be null; the check keeps its texture from being read then.
    Renderer::BindTexture(particleImage != nullptr ? particleImage->texture : nullptr);
    DrawParticleQuads(*this);
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    PostDraw();
}

ChainFlashLight* ChainFlashLight::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    gravity = Vector(0.0f, 90.0f);
    angle = -90.0f;
    angleVar = 150.0f;
    speed = 255.0f;
    speedVar = 10.0f;
    radialAccel = 0.0f;
    radialAccelVar = 1.0f;
    tangentialAccel = 0.0f;
    tangentialAccelVar = 1.0f;
    posVar = Vector(15.0f, 15.0f);
    life = 0.6f;
    lifeVar = 0.0f;
    size = 1.0f;
    sizeVar = 0.0f;
    duration = 0.6f;
    emissionRate = 0.0f;
    // 0.6 plus the spread of 0.4 just reaches the end colour's 1.0, so the particles start at or
    // below it and brighten until Update starts the fade.
    startColor = RGBAColor(0.6f, 0.6f, 0.6f, 0.6f);
    startColorVar = RGBAColor(0.4f, 0.4f, 0.4f, 0.4f);
    endColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    endColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    rotationSpeed = 200.0f;
    rotationSpeedVar = 396.0f;
    blendAdditive = true;
    // Clock and flag are reset together, so an object initialised again gets its fade again.
    clock = 0.0f;
    fading = false;
    return this;
}

void ChainFlashLight::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, RND_RANGE(1, 3));
}

void ChainFlashLight::Update(float delta) {
    RotateableMultiParticles::Update(delta);
    RunOutBurst(*this, 2.0f * delta);
    // Counts plain delta, not the doubled time given to RunOutBurst, so FadeAfter is in the same
    // time as the caller's steps.
    clock += delta;
    // The flag makes the change happen once, in the first step that takes the clock past
    // FadeAfter; a clock exactly equal to it still waits.
    if (!fading && clock > FadeAfter) {
        fading = true;
        for (int i = 0; i < particleCount; ++i) {
            Particle& p = particles[static_cast<std::size_t>(i)];
            // Spreads a drop of 1 over the life left: 0.4 gives -2.5 per second, and 0.4 x 2.5 = 1
            // takes a full channel to zero just as the particle ends. A particle with no life left
            // gets 0, which avoids the division by zero.
            const float change = p.life > 0.0f ? -1.0f / p.life : 0.0f;
            // Replaces the brightening rate. All four channels change alike, alpha included, so
            // the light dims without shifting its hue.
            p.deltaColor = RGBAColor(change, change, change, change);
        }
    }
}

} // namespace Vinesnap::GameMain
