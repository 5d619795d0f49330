#include "core/game/objects/pump_dirt.hpp"

#include "core/framework/visual/image.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Particle;

namespace {

// Each 1/60 s a speck keeps this much of its speed.
constexpr float SpeedKeptPerFrame = 0.9f;
constexpr float FramesPerSecond = 60.0f;

} // namespace

PumpDirt* PumpDirt::InitWithTotalParticlesAngleandImageGrid(int count, float emissionAngle, Image* image) {
    MultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    ApplyEmitterValues(emissionAngle);
    return this;
}

PumpDirt* PumpDirt::InitWithTotalParticlesAngleandImageGrid(int count, float emissionAngle,
                                                            std::unique_ptr<Image> image) {
    MultiParticles::InitWithTotalParticlesandImageGrid(count, std::move(image));
    ApplyEmitterValues(emissionAngle);
    return this;
}

void PumpDirt::ApplyEmitterValues(float emissionAngle) {
    duration = 0.6f;
    gravity = Vector(0.0f, 0.0f);
    angle = emissionAngle;
    angleVar = 10.0f;
    speed = 1000.0f;
    speedVar = 100.0f;
    radialAccel = 0.0f;
    radialAccelVar = 0.0f;
    tangentialAccel = 0.0f;
    tangentialAccelVar = 0.0f;
    posVar = Vector(0.0f, 0.0f);
    life = 0.6f;
    lifeVar = 0.0f;
    size = 2.0f;
    sizeVar = 1.0f;
    emissionRate = 100.0f;
    startColor = RGBAColor(1.0f, 1.0f, 1.0f, 0.6f);
    startColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColor = RGBAColor(1.0f, 1.0f, 1.0f, 0.0f);
    endColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void PumpDirt::ConfigureForFlowLength(float length) {
    if (!(life > 0.0f)) {
        return;
    }
    // The distance a speck covers in its life at a start speed of one unit per frame: the sum of
    // the geometric series of its slowing speed.
    const float keptFraction = 1.0f - SpeedKeptPerFrame;
    const float frames =
        (1.0f - std::pow(SpeedKeptPerFrame, FramesPerSecond * life)) * SpeedKeptPerFrame / keptFraction;
    if (frames > 0.0f) {
        speed = FramesPerSecond * std::max(length, 0.0f) / frames;
    }
}

void PumpDirt::InitParticle(Particle& particle) {
    MultiParticles::InitParticle(particle);
    SetParticleQuad(particle, RND_RANGE(FirstDirtQuad, LastDirtQuad), particle.size);
}

void PumpDirt::UpdateParticle(Particle& particle, float delta) {
    if (particle.life > 0.0f) {
        particle.dir = VectMult(particle.dir, std::pow(SpeedKeptPerFrame, FramesPerSecond * delta));
    }
    // Dirt has no gravity and no accelerations, so the shared step moves it by its velocity alone
    // (and gives a dead speck's slot to the last live one).
    if (StepParticle(particle, delta, false)) {
        EmitVertices(particle, particle.width, particle.height, false, 0.0f);
    }
}

void PumpDirt::Update(float delta) {
    MultiParticles::Update(delta);
    EmitAndStep(delta);
}

} // namespace Vinesnap::GameMain
