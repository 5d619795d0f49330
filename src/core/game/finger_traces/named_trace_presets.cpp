/*
 * Supplies ready-made particle emitters and a yellow-to-white colour ramp for trails. A config
 * function fills in a complete FingerParticlesConfig by value, and the matching Create call builds
 * a separately owned emitter from it, so no state is shared between trails. The star settings are
 * derived from the alpha settings, so an edit to AlphaConfig changes both. The colour ramp is
 * independent of the emitters and depends only on its two arguments.
 */
#include "core/game/finger_traces/named_trace_presets.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;

namespace {

// Designated initialisers must follow the declaration order of the struct's fields, and a field
// left out silently takes its default. Starting at 5 with a count of 4 ends just before 9, where
// WinterConfig starts, so a larger count here would run into the winter quads.
FingerParticlesConfig BubbleConfig() {
    return {.QuadStart = 5,
            .QuadCount = 4,
            .AngleVariance = 45,
            .Speed = 200,
            .SpeedVariance = 20,
            .Life = 0.6f,
            .LifeVariance = 0.2f,
            .StartScale = 1.0f,
            .StartScaleVariance = 0.3f,
            .EndScale = 0.1f,
            .Spin = 0,
            .SpinVariance = 180,
            .SpinOverLife = true,
            .PositionVariance = 5,
            .RadialAcceleration = -200,
            .Gravity = 0,
            .BlendMode = FingerTraceBlendMode::Additive,
            .Alpha = 1.0f,
            .FadeOut = true,
            .OrientToVelocity = false,
            .MaxParticles = 100};
}

// Close to the bubble settings, but with twice the angle variance, gravity of 500 instead of none,
// and no variance in start scale or position.
FingerParticlesConfig WinterConfig() {
    return {.QuadStart = 9,
            .QuadCount = 5,
            .AngleVariance = 90,
            .Speed = 200,
            .SpeedVariance = 20,
            .Life = 0.6f,
            .LifeVariance = 0.2f,
            .StartScale = 1.0f,
            .StartScaleVariance = 0,
            .EndScale = 0.1f,
            .Spin = 0,
            .SpinVariance = 180,
            .SpinOverLife = false,
            .PositionVariance = 0,
            .RadialAcceleration = -200,
            .Gravity = 500,
            .BlendMode = FingerTraceBlendMode::Additive,
            .Alpha = 1.0f,
            .FadeOut = true,
            .OrientToVelocity = false,
            .MaxParticles = 100};
}

// The caller chooses the artwork range; everything else is fixed. StarConfig builds on this
// result, so a new value here also reaches the stars unless they override it.
FingerParticlesConfig AlphaConfig(int firstQuad, int quadCount) {
    return {.QuadStart = firstQuad,
            .QuadCount = quadCount,
            .AngleVariance = 60,
            .Speed = 500,
            .SpeedVariance = 200,
            .Life = 0.6f,
            .LifeVariance = 0.2f,
            .StartScale = 1.0f,
            .StartScaleVariance = 0.5f,
            .EndScale = 0.1f,
            .Spin = 600,
            .SpinVariance = 180,
            .SpinOverLife = true,
            .PositionVariance = 5,
            .RadialAcceleration = -200,
            .Gravity = 0,
            .BlendMode = FingerTraceBlendMode::Alpha,
            .Alpha = 1.0f,
            .FadeOut = true,
            .OrientToVelocity = false,
            .MaxParticles = 100};
}

// The stars are the alpha sprites drawn larger and added onto what lies below.
FingerParticlesConfig StarConfig() {
    // The base must be filled in before the overrides below, or it would overwrite them. Speed,
    // spin, life and the 0.5 start scale variance stay as the alpha settings have them.
    FingerParticlesConfig config = AlphaConfig(0, 5);
    config.StartScale = 2.0f;
    config.BlendMode = FingerTraceBlendMode::Additive;
    return config;
}

// FadeOut is off and EndScale is 0, so the particles go by shrinking rather than by fading. Both
// spin values are 0 because OrientToVelocity is on.
FingerParticlesConfig RedConfig(float alpha, FingerTraceBlendMode blendMode) {
    return {.QuadStart = 27,
            .QuadCount = 3,
            .AngleVariance = 70,
            .Speed = 250,
            .SpeedVariance = 20,
            .Life = 0.45f,
            .LifeVariance = 0.2f,
            .StartScale = 1.0f,
            .StartScaleVariance = 0.6f,
            .EndScale = 0,
            .Spin = 0,
            .SpinVariance = 0,
            .SpinOverLife = false,
            .PositionVariance = 0,
            .RadialAcceleration = 0,
            .Gravity = 600,
            .BlendMode = blendMode,
            .Alpha = alpha,
            .FadeOut = false,
            .OrientToVelocity = true,
            .MaxParticles = 100};
}

// Starting at 24 with a count of 3 ends just before RedConfig's 27. The short life goes with a
// steep shrink from scale 2.0 to 0.1.
FingerParticlesConfig LightningConfig() {
    return {.QuadStart = 24,
            .QuadCount = 3,
            .AngleVariance = 70,
            .Speed = 500,
            .SpeedVariance = 20,
            .Life = 0.25f,
            .LifeVariance = 0.05f,
            .StartScale = 2.0f,
            .StartScaleVariance = 0,
            .EndScale = 0.1f,
            .Spin = 0,
            .SpinVariance = 0,
            .SpinOverLife = false,
            .PositionVariance = 0,
            .RadialAcceleration = 0,
            .Gravity = 0,
            .BlendMode = FingerTraceBlendMode::Additive,
            .Alpha = 1.0f,
            .FadeOut = true,
            .OrientToVelocity = true,
            .MaxParticles = 100};
}

} // namespace

std::unique_ptr<FingerParticles> NamedTracePresets::CreateBubbleParticles() {
    return std::make_unique<FingerParticles>(BubbleConfig());
}

std::unique_ptr<FingerParticles> NamedTracePresets::CreateWinterParticles() {
    return std::make_unique<FingerParticles>(WinterConfig());
}

std::unique_ptr<FingerParticles> NamedTracePresets::CreateStarParticles() {
    return std::make_unique<FingerParticles>(StarConfig());
}

std::unique_ptr<FingerParticles> NamedTracePresets::CreateLightningParticles() {
    return std::make_unique<FingerParticles>(LightningConfig());
}

// Both arguments go into the config as given, so the range has to exist in the artwork the emitter
// draws from.
std::unique_ptr<FingerParticles> NamedTracePresets::CreateAlphaParticles(int firstQuad, int quadCount) {
    return std::make_unique<FingerParticles>(AlphaConfig(firstQuad, quadCount));
}

// Opacity and blending are the only settings a red trail can vary; the rest comes from RedConfig.
std::unique_ptr<FingerParticles> NamedTracePresets::CreateRedParticles(float alpha, FingerTraceBlendMode blendMode) {
    return std::make_unique<FingerParticles>(RedConfig(alpha, blendMode));
}

RGBAColor NamedTracePresets::GetGoldenRibbonColor(float t, bool clampRamp) {
    if (t >= 0.5f) {
        return RGBAColor(1, 1, 1, 1);
    }
    // The factor 3 brings u to 1 at t = 1/3. For t = 0.2, u is 0.6, which gives green of about
    // 0.95 and blue of about 0.62.
    float u = 3 * t;
    // Clamping also holds a negative t at the yellow end, since u then becomes 0.
    if (clampRamp) {
        u = std::clamp(u, 0.0f, 1.0f);
    }
    // Each channel is start + (1 - start) * u. Red starts at 1, so its term is always 0 and only
    // green and blue move.
    return RGBAColor(1 + (1 - 1) * u, 0.87451f + (1 - 0.87451f) * u, 0.0549f + (1 - 0.0549f) * u, 1);
}

} // namespace Vinesnap::GameMain
