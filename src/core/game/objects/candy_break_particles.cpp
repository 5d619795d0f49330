/*
 * Fills a BurstSettings for each of two bursts, a smashed candy and broken wings, and applies it
 * to the particle system. InitParticle then gives a new particle its spin and a quad drawn at
 * random from the burst's range. The wings also change while they run: Update weakens their
 * sideways gravity at the rate that Init worked out, so Init has to come first.
 */
#include "core/game/objects/candy_break_particles.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/game/objects/spinning_burst.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Particle;

CandyBreak* CandyBreak::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    RotateableMultiParticles::InitWithTotalParticlesandImageGrid(count, image);
    BurstSettings settings;
    settings.gravity = Vector(0.0f, Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? 1500.0f : 500.0f);
    // Positive gravity pulls down the screen, so -90 degrees launches the fragments up against it.
    settings.angle = -90.0f;
    settings.angleVar = 50.0f;
    settings.speed = 150.0f;
    settings.speedVar = 70.0f;
    settings.life = 3.0f;
    settings.duration = 2.0f;
    settings.emissionRate = 100.0f;
    settings.startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    settings.endColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    settings.spinVar = 600.0f;
    ApplyBurstSettings(*this, settings);
    return this;
}

void CandyBreak::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, RND_RANGE(3, 7));
}

WingsBreak* WingsBreak::Init(Image* image, float launchAngle, float horizontalGravity) {
    InitWithTotalParticlesandImageGrid(WingCount, image);
    BurstSettings settings;
    settings.gravity = Vector(horizontalGravity, 112.5f);
    settings.angle = launchAngle;
    settings.angleVar = 45.0f;
    settings.speed = 150.0f;
    settings.speedVar = 15.0f;
    settings.life = 5.0f;
    settings.duration = 5.0f;
    settings.startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Colour falls to zero along with alpha, so the wings fade out, while the fragments of
    // CandyBreak stay fully white to the end.
    settings.endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    settings.spinVar = 300.0f;
    ApplyBurstSettings(*this, settings);
    blendingMode = 1;
    // The absolute value keeps the rate positive for either direction of drift: 100 and -100 both
    // give 20 per second.
    driftDecay_ = std::fabs(horizontalGravity) / 5.0f;
    return this;
}

void WingsBreak::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, RND_RANGE(5, 6));
}

void WingsBreak::Update(float delta) {
    // The drift shrinks before the base update, which therefore already works with this step's
    // gravity.
    Framework::Helpers::Mover::MoveVariableToTarget(gravity.x, 0.0f, driftDecay_, delta);
    RotateableMultiParticles::Update(delta);
    RunOutBurst(*this, 2.0f * delta);
}

} // namespace Vinesnap::GameMain
