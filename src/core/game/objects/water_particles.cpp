/*
 * Sets up the bubbles and splash drops of the water and gives each particle its picture. Each
 * system first runs its base initialisation and then overrides the emitter values. Bubbles also
 * have their own update, which swings their width and height against each other, while drops leave
 * their motion to the shared burst code.
 */
#include "core/game/objects/water_particles.hpp"

#include "core/framework/helpers/mover.hpp"
#include "core/game/objects/spinning_burst.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Particle;

namespace {

BurstSettings MakeDropSettings() {
    BurstSettings s;
    s.gravity = Vector(0.0f, 175.0f);
    // Y grows downward, so -90 points up. A drop thrown straight up at 100 is slowed by 175 a
    // second and turns after about 0.57 of its 1 second of life.
    s.angle = -90.0f;
    s.angleVar = 50.0f;
    s.speed = 100.0f;
    s.speedVar = 10.0f;
    s.life = 1.0f;
    s.size = 1.0f;
    s.duration = 1.0f;
    s.emissionRate = 100.0f;
    s.startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    s.endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    s.spin = 0.0f;
    s.spinVar = 600.0f;
    return s;
}

const BurstSettings DropSettings = MakeDropSettings();

} // namespace

WaterBubbles* WaterBubbles::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    MultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    duration = -1.0f;
    gravity = Vector(0.0f, 0.0f);
    angle = -90.0f;
    angleVar = 0.0f;
    speed = 150.0f;
    speedVar = 0.0f;
    radialAccel = 0.0f;
    radialAccelVar = 0.0f;
    tangentialAccel = 0.0f;
    tangentialAccelVar = 0.0f;
    posVar = Vector(static_cast<float>(width) / 2.0f, 0.0f);
    life = 5.0f;
    lifeVar = 1.0f;
    size = 0.7f;
    sizeVar = 0.3f;
    emissionRate = 2.0f;
    startColor = RGBAColor(1.0f, 1.0f, 1.0f, 0.6f);
    startColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColor = RGBAColor(1.0f, 1.0f, 1.0f, 0.0f);
    endColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    return this;
}

void WaterBubbles::InitParticle(Particle& particle) {
    MultiParticles::InitParticle(particle);
    const int quad = RND_RANGE(0, 1) == 0 ? SecondBubbleQuad : FirstBubbleQuad;
    SetParticleQuad(particle, quad, 1.0f);
    // This must follow the base initialisation, whose own value would otherwise replace the first
    // target.
    particle.deltaSize = lowScale;
}

void WaterBubbles::UpdateParticle(Particle& particle, float delta) {
    if (!StepParticle(particle, delta, false)) {
        return;
    }
    float& target = particle.deltaSize;
    // Going from 0.7 to 1.0 at 0.5 a second takes 0.6 seconds.
    Framework::Helpers::Mover::MoveVariableToTarget(particle.size, target, WobbleSpeed, delta);
    // A bubble that starts on its target turns at once instead of standing still.
    if (particle.size == target) {
        target = target == lowScale ? highScale : lowScale;
    }
    const float w = particle.size * particle.width;
    // Height shrinks as width grows: with sizeVar 0.3, a size of 0.7 gives a height scale of 1.0,
    // and a size of 1.0 gives 0.7.
    const float h = (2.0f - sizeVar - particle.size) * particle.height;
    EmitVertices(particle, w, h, particle.rotation != 0.0f, particle.rotation);
}

WaterDrops* WaterDrops::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    ApplyBurstSettings(*this, DropSettings);
    return this;
}

void WaterDrops::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, RND_RANGE(FirstDropQuad, LastDropQuad));
}

} // namespace Vinesnap::GameMain
