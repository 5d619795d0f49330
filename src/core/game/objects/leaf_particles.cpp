/*
 * Sets up a burst of spinning leaves that fall under gravity while their sideways drift fades.
 * Init fixes the shared settings and the rate of decay, InitParticle sizes each leaf, and Update
 * weakens the sideways pull for the whole burst.
 */
#include "core/game/objects/leaf_particles.hpp"

#include "core/framework/helpers/mover.hpp"
#include "core/game/objects/spinning_burst.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Particle;

namespace {

constexpr int LeafQuad = 3;

} // namespace

LeafParticles* LeafParticles::Init(int count, float launchAngle, Image* image, float sidewaysGravity) {
    InitWithTotalParticlesandImageGrid(count, image);
    BurstSettings settings;
    settings.gravity = Vector(sidewaysGravity, 75.0f);
    settings.angle = launchAngle;
    settings.angleVar = 45.0f;
    settings.speed = 100.0f;
    settings.speedVar = 10.0f;
    settings.size = 1.0f;
    settings.life = 5.0f;
    settings.duration = 5.0f;
    settings.emissionRate = 100.0f;
    settings.startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    settings.endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    settings.spin = 0.0f;
    settings.spinVar = 600.0f;
    ApplyBurstSettings(*this, settings);
    gravityXDecay = std::fabs(sidewaysGravity);
    return this;
}

void LeafParticles::Update(float delta) {
    RotateableMultiParticles::Update(delta);
    // A sideways gravity of -50 gives a decay of 50; over a life of 5 s that is 10 per second,
    // reaching zero after 5 s. The check avoids dividing by a zero life.
    const float perSecond = life > 0.0f ? gravityXDecay / life : 0.0f;
    Framework::Helpers::Mover::MoveVariableToTarget(gravity.x, 0.0f, perSecond, delta);
}

void LeafParticles::InitParticle(Particle& particle) {
    InitSpinningParticle(*this, particle, LeafQuad);
    // Widths fall between 24 and 48 and heights between 54 and 78.
    particle.width = (12.0f + 4.0f * RND_MINUS1_1()) * 3.0f;
    particle.height = (22.0f + 4.0f * RND_MINUS1_1()) * 3.0f;
}

} // namespace Vinesnap::GameMain
