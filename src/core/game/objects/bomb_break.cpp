/*
 * Throws the pieces of a burst bomb and fades them out. The init method hands its settings to the
 * shared burst helper, and InitParticle then gives each piece a random picture. Update ages the
 * burst and, once FadeAfter has passed, rewrites the colour change of the pieces alive at that
 * moment.
 */
#include "core/game/objects/bomb_break.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/spinning_burst.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Particle;

namespace {

constexpr int BlendAdditive = 3;

} // namespace

BombBreak* BombBreak::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    BurstSettings settings;
    settings.gravity = Vector(57.0f, 20.0f);
    settings.posVar = Vector(50.0f, 50.0f);
    settings.angle = -90.0f;
    settings.angleVar = 180.0f;
    settings.speed = 100.0f;
    settings.speedVar = 70.0f;
    settings.size = 0.5f;
    settings.life = 1.5f;
    settings.duration = 1.5f;
    settings.emissionRate = 0.0f;
    settings.startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    settings.endColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    settings.spin = 380.0f;
    settings.spinVar = 0.0f;
    ApplyBurstSettings(*this, settings);
    sizeVar = 0.5f;
    blendingMode = BlendAdditive;
    elapsedTime = 0.0f;
    armFade = true;
    return this;
}

void BombBreak::InitParticle(Particle& particle) {
    // The base call must come first, because the size it leaves in the particle is used for the
    // quad.
    RotateableMultiParticles::InitParticle(particle);
    SetParticleQuad(particle, RND_RANGE(1, 5), particle.size);
}

void BombBreak::Update(float delta) {
    elapsedTime += delta;
    RotateableMultiParticles::Update(delta);
    // Nothing is emitted after the start; the burst still ends once its duration has passed.
    RunOutBurst(*this, 2.0f * delta);
    if (armFade && elapsedTime > FadeAfter) {
        // Clearing the flag makes the fade start once per burst. The comparison is strict: with
        // steps of 0.25 s it starts at 0.75, not at 0.5.
        armFade = false;
        ArmFadeOut();
    }
}

void BombBreak::ArmFadeOut() {
    for (int i = 0; i < particleCount; ++i) {
        Particle& p = particles[static_cast<std::size_t>(i)];
        // The rate comes from the life left: with 0.8 s to go it is -1.25 per second, which takes
        // a full channel from 1 to 0 in just that time. The check avoids dividing by zero. Colour
        // channels fall along with alpha.
        const float change = p.life > 0.0f ? -1.0f / p.life : 0.0f;
        p.deltaColor = RGBAColor(change, change, change, change);
    }
}

void BombBreak::Draw() {
    // The element's own blending (additive) stays for the pieces.
    PreDraw();
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(particleImage != nullptr ? particleImage->texture : nullptr);
    DrawParticleQuads(*this);
    PostDraw();
}

} // namespace Vinesnap::GameMain
