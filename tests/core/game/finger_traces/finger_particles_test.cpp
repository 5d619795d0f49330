/*
 * Drives the particle emitter through hand-picked time steps and checks when particles are born,
 * how they move and age, and which sprite poses come out. An update adds its time to an
 * accumulator, emits while that accumulator is above one interval and there is room, then moves
 * and ages the particles, newborn ones too. The random numbers come from one shared generator that
 * the fixture seeds, so a test can seed it again and replay the draws it expects.
 */
#include "core/game/finger_traces/finger_particles.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/game/finger_traces/named_trace_presets.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::MathHelper;
using Framework::Core::Vector;

constexpr float Pi = 3.1415927f;

class FingerTraceParticlesTest : public ::testing::Test {
protected:
    void SetUp() override { MathHelper::SeedSharedRandom(Seed); }

    static constexpr std::uint64_t Seed = 1234;
};

// Every field drawn from its own spread, so that a draw taken in the wrong order shows.
FingerParticlesConfig DistinctConfig() {
    return {.QuadStart = 30,
            .QuadCount = 9,
            .AngleVariance = 40,
            .Speed = 300,
            .SpeedVariance = 100,
            .Life = 0.5f,
            .LifeVariance = 0.25f,
            .StartScale = 2,
            .StartScaleVariance = 1,
            .EndScale = 0.25f,
            .Spin = 90,
            .SpinVariance = 45,
            .SpinOverLife = true,
            .PositionVariance = 8,
            .RadialAcceleration = 0,
            .Gravity = 0,
            .BlendMode = FingerTraceBlendMode::Alpha,
            .Alpha = 1,
            .FadeOut = true,
            .OrientToVelocity = false,
            .MaxParticles = 100};
}

TEST_F(FingerTraceParticlesTest, AParticleTakesSevenSignedDrawsThenItsQuadInOrder) {
    FingerParticles emitter(DistinctConfig());
    emitter.position = Vector(500, 400);
    emitter.baseAngle = 180;
    emitter.emissionRate = 4; // one particle per 0.25 s
    // The saved 0.25 s equals one interval; adding dt gives 0.3125 s, enough for one particle, and
    // the 0.0625 s left is too little for a second.
    emitter.emissionAccumulator = 0.25f;
    const float dt = 0.0625f;
    emitter.Update(dt);
    ASSERT_EQ(emitter.Particles().size(), 1u);
    const FingerParticles::FingerParticle& p = emitter.Particles()[0];

    // The same seed rewinds the generator to where the emitter began. The slots are angle, speed,
    // life, start scale, spin, x and y, so a swapped pair of draws in the emitter breaks the
    // values below.
    MathHelper::SeedSharedRandom(Seed);
    float r[7];
    for (float& value : r) {
        value = MathHelper::RND_MINUS1_1();
    }
    const int quad = 30 + static_cast<int>(MathHelper::Arc4random() % 9u);

    const float angle = (180 + 40 * r[0]) * Pi / 180;
    const float speed = 300 + 100 * r[1];
    const float life = 0.5f + 0.25f * r[2];
    // The raw angle can reach 220 degrees while atan2 stays within half a turn of zero, so the
    // expected angle takes the same round trip through sine and cosine.
    EXPECT_NEAR(std::atan2(p.Velocity.y, p.Velocity.x), std::atan2(std::sin(angle), std::cos(angle)), 1e-4);
    EXPECT_NEAR(std::hypot(p.Velocity.x, p.Velocity.y), speed, 1e-3);
    EXPECT_FLOAT_EQ(p.TotalLife, life);
    EXPECT_FLOAT_EQ(p.LifeLeft, life - dt);
    EXPECT_FLOAT_EQ(p.StartScale, 2 + r[3]);
    // With SpinOverLife the configured spin is a total for the whole life: 90 degrees over 0.5 s
    // is a rate of 180 a second.
    EXPECT_FLOAT_EQ(p.Spin, (90 + 45 * r[4]) / life);
    EXPECT_FLOAT_EQ(p.Origin.x, 500 + 8 * r[5]);
    EXPECT_FLOAT_EQ(p.Origin.y, 400 + 8 * r[6]);
    EXPECT_NEAR(p.Position.x, p.Origin.x + p.Velocity.x * dt, 1e-3) << "a new particle moves in the same update";
    EXPECT_EQ(p.QuadIndex, quad);
}

TEST_F(FingerTraceParticlesTest, EmissionNeedsTheAccumulatorStrictlyAboveTheInterval) {
    FingerParticles emitter(DistinctConfig());
    emitter.emissionRate = 4;
    emitter.Update(0.25f);
    EXPECT_TRUE(emitter.Particles().empty()) << "0.25 s is not above the 0.25 s interval";
    emitter.Update(0.125f);
    EXPECT_EQ(emitter.Particles().size(), 1u);
    // 0.25 + 0.125 = 0.375 s; one interval of 0.25 s is taken off and the rest is carried to the
    // next update.
    EXPECT_FLOAT_EQ(emitter.emissionAccumulator, 0.125f);

    emitter.emissionRate = 0;
    emitter.Update(0.5f);
    EXPECT_FLOAT_EQ(emitter.emissionAccumulator, 0.125f) << "a stopped emitter keeps what it saved";
}

TEST_F(FingerTraceParticlesTest, AFullEmitterBurstsAsSoonAsItsParticlesExpire) {
    FingerParticlesConfig config = DistinctConfig();
    config.LifeVariance = 0;
    FingerParticles emitter(config);
    emitter.emissionRate = 1000;
    // An interval of 0.001 s asks for about 125 particles here, but MaxParticles stops it at 100
    // and the unused time stays in the accumulator.
    emitter.Update(0.125f);
    EXPECT_EQ(emitter.Particles().size(), 100u);
    emitter.Update(0.25f);
    // Emission comes before ageing: the emitter is still full when this step begins and the
    // particles expire afterwards, which leaves it empty until the next update.
    emitter.Update(0.25f);
    EXPECT_TRUE(emitter.Particles().empty()) << "every particle lived 0.5 s";
    EXPECT_GT(emitter.emissionAccumulator, 0.5f) << "the accumulator kept growing while the emitter was full";

    emitter.Update(0.0001f);
    EXPECT_EQ(emitter.Particles().size(), 100u);
}

TEST_F(FingerTraceParticlesTest, AOneQuadRangeAlwaysUsesItsFirstQuadAndDrawsNoQuadNumber) {
    const auto emitter = NamedTracePresets::CreateAlphaParticles(62, 1);
    emitter->emissionRate = 100;
    // 0.055 s at 0.01 s an interval gives five births and leaves half an interval, well away from
    // the strict threshold where rounding could change the count.
    emitter->Update(0.055f);
    ASSERT_EQ(emitter->Particles().size(), 5u);
    for (const auto& particle : emitter->Particles()) {
        EXPECT_EQ(particle.QuadIndex, 62);
    }
    // Taken right after the update, this number shows where the generator stands. It matches the
    // one after 35 signed draws if no quad number was drawn in between.
    const std::uint32_t next = MathHelper::Arc4random();
    MathHelper::SeedSharedRandom(Seed);
    for (int i = 0; i < 5 * 7; ++i) {
        MathHelper::RND_MINUS1_1();
    }
    EXPECT_EQ(next, MathHelper::Arc4random());
}

TEST_F(FingerTraceParticlesTest, QuadsAreDrawnFromTheWholeRange) {
    const auto emitter = NamedTracePresets::CreateStarParticles();
    emitter->emissionRate = 1000;
    emitter->Update(0.1005f);
    std::vector<int> seen(5, 0);
    for (const auto& particle : emitter->Particles()) {
        ASSERT_GE(particle.QuadIndex, 0);
        ASSERT_LT(particle.QuadIndex, 5);
        ++seen[static_cast<std::size_t>(particle.QuadIndex)];
    }
    for (int count : seen) {
        EXPECT_GT(count, 0);
    }
}

TEST_F(FingerTraceParticlesTest, ASpriteShrinksAndFadesWithTheLifeItHasLeft) {
    FingerParticlesConfig config = DistinctConfig();
    config.LifeVariance = 0;
    config.StartScaleVariance = 0;
    config.Alpha = 0.8f;
    FingerParticles emitter(config);
    emitter.emissionRate = 4;
    emitter.emissionAccumulator = 0.25f;
    emitter.Update(0.25f); // born and aged half its 0.5 s life
    std::vector<FingerTraceSpritePose> sprites;
    emitter.AppendSprites(sprites);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Kind, FingerTraceSpriteKind::Spark);
    EXPECT_EQ(sprites[0].TextureResourceName, "traces_vyn2");
    // Halfway through life the scale is 2 - 1.75 * 0.5 = 1.125 and the alpha 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(sprites[0].Scale, 2 + (0.25f - 2) * 0.5f);
    EXPECT_FLOAT_EQ(sprites[0].Alpha, 0.4f);
    EXPECT_EQ(sprites[0].BlendMode, FingerTraceBlendMode::Alpha);

    FingerParticlesConfig steady = config;
    steady.FadeOut = false;
    FingerParticles unfaded(steady);
    unfaded.emissionRate = 4;
    unfaded.emissionAccumulator = 0.25f;
    unfaded.Update(0.25f);
    sprites.clear();
    unfaded.AppendSprites(sprites);
    EXPECT_FLOAT_EQ(sprites[0].Alpha, 0.8f);
}

TEST_F(FingerTraceParticlesTest, DropsFallAndTurnWithTheirMotion) {
    const auto drops = NamedTracePresets::CreateRedParticles(0.75f, FingerTraceBlendMode::Alpha);
    drops->baseAngle = 0; // thrown to the right
    drops->emissionRate = 4;
    drops->emissionAccumulator = 0.25f;
    drops->Update(0.0625f);
    ASSERT_EQ(drops->Particles().size(), 1u);
    // Read after the birth update, so whatever that step added is already in it and the next step
    // alone adds 600 * 0.125 = 75.
    const Vector v0 = drops->Particles()[0].Velocity;
    drops->Update(0.125f);
    const auto& drop = drops->Particles()[0];
    EXPECT_FLOAT_EQ(drop.Velocity.y, v0.y + 600 * 0.125f);
    EXPECT_FLOAT_EQ(drop.Velocity.x, v0.x);
    // The quarter turn of 1.5708 rad lines the sprite up with its motion: a drop falling straight
    // down heads 90 degrees and is turned by 180.
    EXPECT_NEAR(drop.Rotation, (std::atan2(drop.Velocity.y, drop.Velocity.x) + 1.5708f) * 180 / Pi, 1e-3);
    EXPECT_EQ(drop.Spin, 0);
}

TEST_F(FingerTraceParticlesTest, ANegativeRadialAccelerationPushesParticlesAwayFromTheirBirthPoint) {
    FingerParticlesConfig config = DistinctConfig();
    config.RadialAcceleration = -200;
    config.SpeedVariance = 0;
    config.Speed = 100;
    FingerParticles emitter(config);
    emitter.emissionRate = 4;
    emitter.emissionAccumulator = 0.25f;
    emitter.Update(0.0625f); // born: speed 100, already away from its origin
    const float before = std::hypot(emitter.Particles()[0].Velocity.x, emitter.Particles()[0].Velocity.y);
    emitter.Update(0.0625f);
    const float after = std::hypot(emitter.Particles()[0].Velocity.x, emitter.Particles()[0].Velocity.y);
    // The push is along the line from the origin, which here is the line of flight, so the speed
    // itself grows by 200 * 0.0625 = 12.5.
    EXPECT_NEAR(after - before, 200 * 0.0625f, 1e-3);
}

TEST_F(FingerTraceParticlesTest, ClearForgetsEveryParticleAndStopsEmitting) {
    const auto emitter = NamedTracePresets::CreateBubbleParticles();
    emitter->emissionRate = 80;
    emitter->Update(0.1f);
    ASSERT_FALSE(emitter->Particles().empty());
    // Clear also zeroes the rate, so a caller that wants more particles must set it again.
    emitter->Clear();
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_EQ(emitter->emissionRate, 0);
    EXPECT_EQ(emitter->emissionAccumulator, 0);
}

} // namespace
} // namespace Vinesnap::GameMain
