#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"
#include "core/game/finger_traces/finger_trace.hpp"

#include <vector>

namespace Vinesnap::GameMain {

// How an emitter's sprites are born, move and fade. Angles in degrees, times in seconds, distances
// in world units; each variance is the spread of a value drawn uniformly from -1 to 1.
struct FingerParticlesConfig {
    int QuadStart = 0; // first quad of "traces_vyn2"
    int QuadCount = 1; // consecutive quads a particle picks from
    float AngleVariance = 0;
    float Speed = 0; // units per second
    float SpeedVariance = 0;
    float Life = 0;
    float LifeVariance = 0;
    float StartScale = 1;
    float StartScaleVariance = 0;
    float EndScale = 1;
    float Spin = 0; // degrees per second, or per life with SpinOverLife
    float SpinVariance = 0;
    bool SpinOverLife = false;
    float PositionVariance = 0; // on each axis
    // Toward the particle's birth point; negative pushes it away.
    float RadialAcceleration = 0;
    float Gravity = 0; // added to the velocity's y per second (y grows downwards)
    FingerTraceBlendMode BlendMode = FingerTraceBlendMode::Alpha;
    float Alpha = 1;
    bool FadeOut = false; // opacity falls with the remaining life
    bool OrientToVelocity = false;
    int MaxParticles = 100;
};

// The small emitter of the finger trails: it shoots sprites from its position around its base angle
// at its emission rate, moves and spins them, and hands them out as sprite poses. The trace that
// owns it sets the position, base angle and rate. Random values come from the shared generator.
class FingerParticles : public Framework::FrameworkTypes {
public:
    struct FingerParticle {
        Framework::Core::Vector Position;
        Framework::Core::Vector Origin; // birth position
        Framework::Core::Vector Velocity;
        float Rotation = 0; // degrees
        float Spin = 0;     // degrees per second
        float StartScale = 1;
        float EndScale = 1;
        float LifeLeft = 0;
        float TotalLife = 0;
        int QuadIndex = 0;
    };

    explicit FingerParticles(const FingerParticlesConfig& config);

    // Emits while the rate is above 0, then ages and moves every particle (those just emitted too).
    void Update(float dt);
    // One pose per live particle, oldest first.
    void AppendSprites(std::vector<FingerTraceSpritePose>& sprites) const;
    // Forgets every particle and stops emitting.
    void Clear();

    const FingerParticlesConfig& Config() const { return config_; }
    const std::vector<FingerParticle>& Particles() const { return particles_; }

    float baseAngle = 0;    // degrees
    float emissionRate = 0; // particles per second
    // Seconds of emission not yet spent. It keeps growing while the emitter is full, so a full
    // emitter bursts as soon as particles expire.
    float emissionAccumulator = 0;
    Framework::Core::Vector position;

private:
    FingerParticle CreateParticle() const;

    FingerParticlesConfig config_;
    std::vector<FingerParticle> particles_;
};

} // namespace Vinesnap::GameMain
