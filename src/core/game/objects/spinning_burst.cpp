/*
 * Helpers for bursts of spinning quads: they fill an emitter from a settings record, start single
 * particles, count down a burst that no longer emits, and draw the live quads. The settings must
 * be applied before a particle is started, because its start values and spin are taken from the
 * emitter. All state lives in the system passed in.
 */
#include "core/game/objects/spinning_burst.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Renderer;
using Framework::Visual::MultiParticles;
using Framework::Visual::Particle;
using Framework::Visual::RotateableMultiParticles;

void ApplyBurstSettings(RotateableMultiParticles& system, const BurstSettings& settings) {
    system.gravity = settings.gravity;
    system.angle = settings.angle;
    system.angleVar = settings.angleVar;
    system.speed = settings.speed;
    system.speedVar = settings.speedVar;
    system.radialAccel = 0.0f;
    system.radialAccelVar = 1.0f;
    system.tangentialAccel = 0.0f;
    system.tangentialAccelVar = 1.0f;
    system.posVar = settings.posVar;
    system.life = settings.life;
    system.lifeVar = 0.0f;
    system.size = settings.size;
    system.sizeVar = 0.0f;
    system.duration = settings.duration;
    system.emissionRate = settings.emissionRate;
    system.startColor = settings.startColor;
    system.startColorVar = settings.startColorVar;
    system.endColor = settings.endColor;
    system.endColorVar = Framework::Core::RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    system.rotationSpeed = settings.spin;
    system.rotationSpeedVar = settings.spinVar;
    system.blendAdditive = settings.additive;
}

void InitSpinningParticle(RotateableMultiParticles& system, Particle& particle, int quad) {
    system.SetParticleQuad(quad);
    // The qualified name picks the Particles version even when a derived system overrides
    // InitParticle, so an override can call this function without calling itself.
    system.Particles::InitParticle(particle);
    // This has to follow InitParticle, which gives the particle the size passed on here.
    system.SetParticleQuad(particle, quad, particle.size);
    particle.rotation = 0.0f;
    // Degrees become radians per second: a speed of 180 with a variance of 90 and a random 0.5
    // gives 225 degrees, about 3.93 radians.
    particle.deltaRotation =
        (system.rotationSpeed + system.rotationSpeedVar * MathHelper::RND_MINUS1_1()) * 3.1415927f / 180.0f;
}

void RunOutBurst(Framework::Visual::Particles& system, float clockStep) {
    // Systems that still emit are left alone, and a duration of -1 never runs out.
    if (!system.active || system.emissionRate != 0.0f || system.duration == -1.0f) {
        return;
    }
    system.elapsed += clockStep;
    // Reaching the duration exactly is not enough. With a duration of 0.5 and steps of 0.25 the
    // third step ends the burst, and elapsed is set back to 0.5.
    if (system.elapsed > system.duration) {
        system.active = false;
        system.elapsed = system.duration;
    }
}

void DrawParticleQuads(MultiParticles& system) {
    if (system.particleIndex <= 0 || !system.drawer) {
        return;
    }
    const auto quads = static_cast<std::size_t>(std::min(system.particleIndex, system.drawer->capacity));
    // The buffer grows but never shrinks here, so the draw call below passes just the part in use:
    // 10 quads take 40 vertices and 60 indices.
    if (system.vertexBuffer.size() < quads * 4) {
        system.vertexBuffer.resize(quads * 4);
    }
    Renderer::FillTexturedColoredVertices(system.drawer->vertices, system.drawer->texCoordinates, system.colors,
                                          system.vertexBuffer, static_cast<int>(quads));
    Renderer::DrawTriangleList(
        std::span<const Framework::Core::VertexPositionColorTexture>(system.vertexBuffer.data(), quads * 4),
        system.drawer->indices, static_cast<int>(quads * 6));
}

} // namespace Vinesnap::GameMain
