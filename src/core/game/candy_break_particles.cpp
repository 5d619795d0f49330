/*
 * Sets up two particle bursts for broken pieces, a general one and one for wings. Each initialiser
 * runs the inherited setup and then writes its own motion, life and colour values, and each
 * InitParticle passes its own random range to the shared spinning setup. The wings also have a
 * sideways pull that Update eases to zero as they fall.
 */
#include "core/game/candy_break_particles.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/game/particle_spin.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Particle;

// The inherited setup goes first so that the values below have the last word. Start and end
// colours are equal with no spread, so the pieces are not given a fade.
CandyBreak* CandyBreak::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    duration = 2.0f;
    gravity = Vector(0.0f, Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? 1500.0f : 500.0f);
    angle = -90.0f;
    angleVar = 50.0f;
    speed = 150.0f;
    speedVar = 70.0f;
    radialAccel = 0.0f;
    radialAccelVar = 1.0f;
    tangentialAccel = 0.0f;
    tangentialAccelVar = 1.0f;
    posVar = Vector(0.0f, 0.0f);
    life = 3.0f;
    lifeVar = 0.0f;
    size = 1.0f;
    sizeVar = 0.0f;
    emissionRate = 100.0f;
    startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    startColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    endColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    rotationSpeed = 0.0f;
    rotationSpeedVar = 600.0f;
    blendAdditive = false;
    return this;
}

void CandyBreak::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, RND_RANGE(3, 7));
}

// The caller chooses the launch direction and the sideways pull, whose sign gives the side. Unlike
// the burst above, the end colour is all zero and emissionRate is 0.
WingsBreak* WingsBreak::Init(Image* image, float launchAngle, float horizontalGravity) {
    InitWithTotalParticlesandImageGrid(WingCount, image);
    duration = 5.0f;
    gravity = Vector(horizontalGravity, 112.5f);
    angle = launchAngle;
    angleVar = 45.0f;
    speed = 150.0f;
    speedVar = 15.0f;
    radialAccel = 0.0f;
    radialAccelVar = 1.0f;
    tangentialAccel = 0.0f;
    tangentialAccelVar = 1.0f;
    posVar = Vector(0.0f, 0.0f);
    life = 5.0f;
    lifeVar = 0.0f;
    size = 1.0f;
    sizeVar = 0.0f;
    emissionRate = 0.0f;
    startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    startColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    rotationSpeed = 0.0f;
    rotationSpeedVar = 300.0f;
    blendAdditive = false;
    blendingMode = 1;
    // A pull of 100 or -100 gives 20, which per second covers the whole pull in 5 seconds, the
    // same as life and duration. fabs keeps the rate from turning negative for a pull to the other
    // side.
    driftDecay_ = std::fabs(horizontalGravity) / 5.0f;
    return this;
}

void WingsBreak::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, RND_RANGE(5, 6));
}

void WingsBreak::Update(float delta) {
    // Eased before the inherited update, so that this step already runs with the reduced pull.
    Framework::Helpers::Mover::MoveVariableToTarget(gravity.x, 0.0f, driftDecay_, delta);
    RotateableMultiParticles::Update(delta);
    // The burst helper gets twice the time of the inherited update: a step of 0.016 passes 0.032.
    RunOutBurst(*this, 2.0f * delta);
}

} // namespace Vinesnap::GameMain
