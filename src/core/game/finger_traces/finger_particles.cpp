/*
 * Emits, moves and exports the short-lived sprites that fly off a finger trail. Update turns
 * elapsed time into new particles through an accumulator, then ages, accelerates and moves the
 * list while compacting it in place; AppendSprites turns the survivors into poses without changing
 * them. The owner must set position, baseAngle and emissionRate before Update, because a particle
 * reads the first two only at its birth.
 */
#include "core/game/finger_traces/finger_particles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;

namespace {

constexpr float Pi = 3.1415927f;
constexpr float DegreesPerRadian = 180.0f / Pi;

// The sprites point up in the atlas: a quarter turn makes them point along their motion.
float OrientedRotation(Vector direction) {
    // 1.5708 is the quarter turn in radians. Motion straight up, (0, -1) with y growing downwards,
    // gives -90 + 90 = 0 degrees, the sprite as stored; motion to the right gives 90.
    return (std::atan2(direction.y, direction.x) + 1.5708f) * 180.0f / Pi;
}

} // namespace

FingerParticles::FingerParticles(const FingerParticlesConfig& config) : config_(config) {
    // A negative limit counts as 0 here, because its cast to an unsigned size would ask for a huge
    // block; the emission loop in Update does not run for such a limit either.
    particles_.reserve(static_cast<std::size_t>(std::max(config.MaxParticles, 0)));
}

void FingerParticles::Clear() {
    particles_.clear();
    emissionRate = 0;
    emissionAccumulator = 0;
}

FingerParticles::FingerParticle FingerParticles::CreateParticle() const {
    // One draw per statement fixes the order, which function arguments would leave unspecified.
    // All seven are drawn even where a variance is 0.
    const float r1 = RND_MINUS1_1();
    const float r2 = RND_MINUS1_1();
    const float r3 = RND_MINUS1_1();
    const float r4 = RND_MINUS1_1();
    const float r5 = RND_MINUS1_1();
    const float r6 = RND_MINUS1_1();
    const float r7 = RND_MINUS1_1();

    const float angle = (baseAngle + config_.AngleVariance * r1) / DegreesPerRadian;
    const Vector direction(std::cos(angle), std::sin(angle));
    const float speed = config_.Speed + config_.SpeedVariance * r2;
    // The floor keeps life above 0, as it divides the spin below and the remaining life in
    // AppendSprites.
    const float life = std::max(0.05f, config_.Life + config_.LifeVariance * r3);

    FingerParticle particle;
    particle.StartScale = config_.StartScale + config_.StartScaleVariance * r4;
    particle.Spin = config_.Spin + config_.SpinVariance * r5;
    if (config_.SpinOverLife) {
        // Converts degrees per life to degrees per second: 180 over a life of 0.5 s becomes 360.
        particle.Spin /= life;
    }
    particle.Position = Vector(position.x + config_.PositionVariance * r6, position.y + config_.PositionVariance * r7);
    particle.Origin = particle.Position;
    particle.Velocity = Vector(direction.x * speed, direction.y * speed);
    if (config_.OrientToVelocity) {
        particle.Rotation = OrientedRotation(direction);
        particle.Spin = 0;
    }
    particle.EndScale = config_.EndScale;
    particle.TotalLife = life;
    particle.LifeLeft = life;
    particle.QuadIndex = config_.QuadStart;
    if (config_.QuadCount > 1) {
        // The remainder is 0 to QuadCount - 1, so a start of 52 and a count of 10 give quads 52 to
        // 61. A count of 1 takes no extra random number.
        particle.QuadIndex += static_cast<int>(Arc4random() % static_cast<std::uint32_t>(config_.QuadCount));
    }
    return particle;
}

void FingerParticles::Update(float dt) {
    if (emissionRate > 0) {
        const float interval = 1.0f / emissionRate;
        emissionAccumulator += dt;
        // At a rate of 50 the interval is 0.02 s: a frame of 0.05 s from an empty accumulator
        // emits two particles and carries 0.01 s over.
        while (static_cast<int>(particles_.size()) < config_.MaxParticles && emissionAccumulator > interval) {
            particles_.push_back(CreateParticle());
            emissionAccumulator -= interval;
        }
    }

    // Particles do not act on one another, so one pass in list order that keeps the order of the
    // survivors gives what a pass from the last to the first does.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        // A copy is changed and written back at kept, which is never above i, so no particle still
        // to be visited is overwritten.
        FingerParticle particle = particles_[i];
        particle.LifeLeft -= dt;
        if (particle.LifeLeft <= 0) {
            continue;
        }
        if (config_.RadialAcceleration != 0) {
            const Vector d(particle.Origin.x - particle.Position.x, particle.Origin.y - particle.Position.y);
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // At birth the position equals Origin and there is no direction to divide by; the pull
            // starts once the particle has moved away.
            if (length > 0.0001f) {
                const float push = config_.RadialAcceleration * dt;
                particle.Velocity.x += d.x / length * push;
                particle.Velocity.y += d.y / length * push;
            }
        }
        if (config_.Gravity != 0) {
            particle.Velocity.y += config_.Gravity * dt;
        }
        // The velocity is updated first, so this frame's acceleration already counts in the move.
        particle.Position.x += particle.Velocity.x * dt;
        particle.Position.y += particle.Velocity.y * dt;
        if (config_.OrientToVelocity) {
            particle.Rotation = OrientedRotation(particle.Velocity);
        } else {
            particle.Rotation += particle.Spin * dt;
        }
        particles_[kept++] = particle;
    }
    particles_.resize(kept);
}

void FingerParticles::AppendSprites(std::vector<FingerTraceSpritePose>& sprites) const {
    for (const FingerParticle& particle : particles_) {
        // f falls from 1 at birth towards 0. With scales 1 to 0.5 and a quarter of the life left,
        // the scale is 1 - 0.5 * 0.75 = 0.625.
        const float f = std::clamp(particle.LifeLeft / particle.TotalLife, 0.0f, 1.0f);
        FingerTraceSpritePose pose;
        pose.Kind = FingerTraceSpriteKind::Spark;
        pose.TextureResourceName = FingerTrace::TraceAtlas;
        pose.QuadIndex = particle.QuadIndex;
        pose.Position = particle.Position;
        pose.Rotation = particle.Rotation;
        pose.Scale = particle.StartScale + (particle.EndScale - particle.StartScale) * (1 - f);
        pose.Alpha = config_.FadeOut ? f * config_.Alpha : config_.Alpha;
        pose.BlendMode = config_.BlendMode;
        pose.TranslateY = 0;
        sprites.push_back(pose);
    }
}

} // namespace Vinesnap::GameMain
