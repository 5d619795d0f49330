/*
 * Sets up and runs the two particle bursts shown where a chain is cut: falling links and additive
 * sparks. Each class applies its own shared settings after the base set-up, picks a random quad
 * for each new particle, and in every update steps the base system before running out the burst.
 * The links override drawing to change the blend mode; the sparks keep a clock that replaces their
 * colour change once.
 */
#include "core/game/objects/chain_cut_particles.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/game/objects/spinning_burst.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Platform::BlendingFactor;
using Framework::Visual::Image;
using Framework::Visual::Particle;

namespace {

BurstSettings MakeDebrisSettings() {
    BurstSettings s;
    s.gravity = Vector(0.0f, 300.0f);
    s.angle = -90.0f;
    s.angleVar = 50.0f;
    s.speed = 50.0f;
    s.speedVar = 10.0f;
    s.life = 4.0f;
    s.duration = 4.0f;
    s.startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    // All four channels end at zero, alpha included, so a link fades out as it falls and does not
    // vanish at full opacity.
    s.endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    s.spinVar = 100.0f;
    return s;
}

BurstSettings MakeFlashSettings() {
    BurstSettings s;
    s.gravity = Vector(0.0f, 90.0f);
    s.angle = -90.0f;
    s.angleVar = 150.0f;
    s.speed = 255.0f;
    s.speedVar = 10.0f;
    s.posVar = Vector(15.0f, 15.0f);
    s.life = 0.6f;
    s.duration = 0.6f;
    s.startColor = RGBAColor(0.6f, 0.6f, 0.6f, 0.6f);
    s.startColorVar = RGBAColor(0.4f, 0.4f, 0.4f, 0.4f);
    s.endColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    s.spin = 200.0f;
    s.spinVar = 396.0f;
    s.additive = true;
    return s;
}

const BurstSettings DebrisSettings = MakeDebrisSettings();
const BurstSettings FlashSettings = MakeFlashSettings();

} // namespace

ChainCutDebris* ChainCutDebris::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    ApplyBurstSettings(*this, DebrisSettings);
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

void ChainCutDebris::Draw() {
    PreDraw();
    // The link colours are not multiplied by alpha, so the source factor must be SrcAlpha here.
    // The factor One is set again below, because later draws would otherwise inherit this mode.
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    Renderer::BindTexture(particleImage != nullptr ? particleImage->texture : nullptr);
    DrawParticleQuads(*this);
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    PostDraw();
}

ChainFlashLight* ChainFlashLight::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    ApplyBurstSettings(*this, FlashSettings);
    // Both fields are reset so that a system initialised again gets its full 0.1 s before the
    // fade.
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
    clock += delta;
    // The clock counts real seconds, not the doubled time given to the burst. The flag lets the
    // block run once; a second run would compute the rate anew from a shorter remaining life.
    if (!fading && clock > FadeAfter) {
        fading = true;
        for (int i = 0; i < particleCount; ++i) {
            Particle& p = particles[static_cast<std::size_t>(i)];
            // Spreads a change of -1 in every channel over the life that remains: with 0.4 left
            // the rate is -2.5 per unit of life. A particle with no life left gets 0, which avoids
            // the division.
            const float change = p.life > 0.0f ? -1.0f / p.life : 0.0f;
            p.deltaColor = RGBAColor(change, change, change, change);
        }
    }
}

} // namespace Vinesnap::GameMain
