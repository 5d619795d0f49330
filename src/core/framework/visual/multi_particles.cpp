/*
 * Simulates particles and draws them as one batch of textured, coloured quads. Each Update emits
 * new particles, then steps the live ones from slot 0, writing their corners and colours and
 * filling the gaps left by expired ones; Draw submits the slots written. The particle array, the
 * drawer's slots and the colours, four to a slot, share one index, and live particles occupy the
 * slots below particleCount. An init call must size these arrays before particles are emitted.
 */
#include "core/framework/visual/multi_particles.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Core::Vector;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using Platform::BlendingFactor;

namespace {

struct ParticlesLog {
    static constexpr LogMessage<int, int> UnknownParticleQuad{
        "UnknownParticleQuad", 1, LogLevel::Warning,
        "Quad {Index} does not exist in a texture of {QuadsCount} quads; the particle shows the whole texture"};
    static constexpr LogMessage<int, int> CapacityCut{
        "CapacityCut", 2, LogLevel::Warning,
        "A particle system of {Count} particles was cut to {MaxQuads}, the most one draw addresses"};
};

} // namespace

MultiParticles::MultiParticles() = default;

MultiParticles::~MultiParticles() = default;

MultiParticles* MultiParticles::InitWithTotalParticlesandImageGrid(int count, Image* image) {
    int capacity = std::max(count, 0);
    // Cut here as well as in the drawer, so that totalParticles, the particle array and the
    // colours agree with the drawer's capacity.
    if (capacity > ImageMultiDrawer::MaxQuads) {
        Log::For("Visual.Particles").Write(ParticlesLog::CapacityCut, capacity, ImageMultiDrawer::MaxQuads);
        capacity = ImageMultiDrawer::MaxQuads;
    }
    particleImage = image;
    drawer = std::make_unique<ImageMultiDrawer>();
    // The drawer gets a plain link; an owned image stays with the particle system.
    drawer->InitWithImageandCapacity(image, capacity);
    width = 2560;
    height = 1440;
    totalParticles = capacity;
    particles.assign(static_cast<std::size_t>(capacity), Particle{});
    colors.assign(static_cast<std::size_t>(capacity) * 4, Core::RGBAColor{});
    active = false;
    blendAdditive = false;
    return this;
}

MultiParticles* MultiParticles::InitWithTotalParticlesandImageGrid(int count, std::unique_ptr<Image> image) {
    // Stored first, so the pointer passed on below refers to an image this object already keeps.
    ownedImage_ = std::move(image);
    return InitWithTotalParticlesandImageGrid(count, ownedImage_.get());
}

int MultiParticles::RandomQuad() const {
    const Texture2D* texture = particleImage != nullptr ? particleImage->texture : nullptr;
    if (texture == nullptr || texture->quadsCount <= 0) {
        // SetParticleQuad takes -1 as a request for the whole texture and logs nothing for it.
        return -1;
    }
    return RND_RANGE(0, texture->quadsCount - 1);
}

Vector MultiParticles::QuadSize(int quadIndex) const {
    const Texture2D* texture = particleImage != nullptr ? particleImage->texture : nullptr;
    if (texture == nullptr) {
        return Vector(0, 0);
    }
    if (texture->HasQuad(quadIndex)) {
        const Core::Rectangle& rect = texture->quadRects[static_cast<std::size_t>(quadIndex)];
        return Vector(rect.width, rect.height);
    }
    // Covers -1 and unknown quads, matching the whole-texture coordinates SetParticleQuad gives
    // them.
    return Vector(static_cast<float>(texture->realWidth), static_cast<float>(texture->realHeight));
}

// Writes to slot particleCount, the first one past the live particles, so it must run before the
// count is raised for the new particle.
void MultiParticles::SetParticleQuad(int quadIndex) {
    // Without the upper bound the drawer would grow by itself and no longer match the colours and
    // particles.
    if (!drawer || particleCount < 0 || particleCount >= drawer->capacity) {
        return;
    }
    const Texture2D* texture = particleImage != nullptr ? particleImage->texture : nullptr;
    Core::Quad2D coordinates;
    if (texture != nullptr && texture->HasQuad(quadIndex)) {
        coordinates = texture->quads[static_cast<std::size_t>(quadIndex)];
    } else {
        if (quadIndex != -1) {
            Log::For("Visual.Particles")
                .Write(ParticlesLog::UnknownParticleQuad, quadIndex, texture != nullptr ? texture->quadsCount : 0);
        }
        const float maxS = texture != nullptr ? texture->maxS : 1;
        const float maxT = texture != nullptr ? texture->maxT : 1;
        // maxS and maxT limit the coordinates to the texture's own extent; without a texture the
        // full 0 to 1 range is used.
        coordinates = Core::Quad2D(0, 0, maxS, maxT);
    }
    // The corners are only a placeholder; EmitVertices writes the real ones when the particle is
    // stepped.
    drawer->SetTextureQuadatVertexQuadatIndex(coordinates, Core::Quad3D{}, particleCount);
}

void MultiParticles::SetParticleQuad(Particle& particle, int quadIndex, float scale) {
    SetParticleQuad(quadIndex);
    const Vector quadSize = QuadSize(quadIndex);
    // A 64 x 32 quad at scale 0.5 makes the particle 32 x 16.
    particle.width = quadSize.x * scale;
    particle.height = quadSize.y * scale;
}

void MultiParticles::InitParticle(Particle& particle) {
    const int quad = RandomQuad();
    SetParticleQuad(quad);
    // Runs before the size is read, so width and height below use the value the base class leaves
    // in the particle.
    Particles::InitParticle(particle);
    const Vector quadSize = QuadSize(quad);
    particle.width = quadSize.x * particle.size;
    particle.height = quadSize.y * particle.size;
}

// Writes the slot at particleIndex and then advances it, so a caller must not advance it too. The
// turn is in radians, about the particle's centre.
void MultiParticles::EmitVertices(const Particle& particle, float w, float h, bool rotated, float turn) {
    const auto slot = static_cast<std::size_t>(particleIndex);
    // The position is the centre of the quad, hence half the size is taken off on each axis.
    const float left = particle.pos.x - w / 2;
    const float top = particle.pos.y - h / 2;
    Core::Quad3D quad = Core::Quad3D::MakeQuad3D(left, top, 0, w, h);
    if (rotated) {
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        const float cx = particle.pos.x;
        const float cy = particle.pos.y;
        const Vector tl = RotatePreCalc(Vector(left, top), c, s, cx, cy);
        const Vector tr = RotatePreCalc(Vector(left + w, top), c, s, cx, cy);
        const Vector bl = RotatePreCalc(Vector(left, top + h), c, s, cx, cy);
        const Vector br = RotatePreCalc(Vector(left + w, top + h), c, s, cx, cy);
        quad = Core::Quad3D::MakeQuad3DEx(tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, br.x, br.y);
    }
    if (drawer && slot < drawer->vertices.size()) {
        drawer->vertices[slot] = quad;
    }
    // Slot 3 uses colours 12 to 15; the last of the four must fit before any is written.
    if (4 * slot + 3 < colors.size()) {
        std::fill_n(colors.begin() + static_cast<std::ptrdiff_t>(4 * slot), 4, particle.color);
    }
    ++particleIndex;
}

// Returns true when the particle moved and still has to be emitted, false when its slot was given
// up. In the second case `p` may already refer to another particle, so the caller must not draw
// it.
bool MultiParticles::StepParticle(Particle& p, float delta, bool sizeChanges) {
    // Tested before the step, so a particle whose life runs out now is still shown once and
    // removed at the next update: 0.01 left with a delta of 0.016 ends at -0.006 and is drawn.
    if (p.life <= 0) {
        // The last live particle takes this slot and is stepped next.
        const int last = particleCount - 1;
        if (particleIndex != last) {
            const auto to = static_cast<std::size_t>(particleIndex);
            const auto from = static_cast<std::size_t>(last);
            // With 5 live particles and slot 1 expired, slot 4 is copied to slot 1 and the count
            // drops to 4. The order of particles is therefore not kept.
            particles[to] = particles[from];
            if (drawer && from < drawer->vertices.size()) {
                drawer->vertices[to] = drawer->vertices[from];
                // Texture coordinates are set at emission and not rewritten by a step, so they
                // must move along. Colours need no copy, as EmitVertices rewrites them.
                drawer->texCoordinates[to] = drawer->texCoordinates[from];
            }
        }
        --particleCount;
        return false;
    }
    // The radial direction points away from (0, 0); a particle exactly there has none, and
    // normalising a zero vector would divide by zero.
    const Vector radial = (p.pos.x == 0 && p.pos.y == 0) ? Vector(0, 0) : VectNormalize(p.pos);
    const Vector tangential(-radial.y, radial.x);
    const Vector accel =
        VectAdd(VectAdd(VectMult(radial, p.radialAccel), VectMult(tangential, p.tangentialAccel)), gravity);
    p.dir = VectAdd(p.dir, VectMult(accel, delta));
    // Uses the velocity just updated: from rest, an acceleration of 100 over 0.1 s gives velocity
    // 10 and a move of 1.
    p.pos = VectAdd(p.pos, VectMult(p.dir, delta));
    p.color.r += p.deltaColor.r * delta;
    p.color.g += p.deltaColor.g * delta;
    p.color.b += p.deltaColor.b * delta;
    p.color.a += p.deltaColor.a * delta;
    if (sizeChanges) {
        p.size += p.deltaSize * delta;
    }
    p.life -= delta;
    return true;
}

void MultiParticles::UpdateParticle(Particle& p, float delta) {
    if (StepParticle(p, delta, false)) {
        EmitVertices(p, p.width, p.height, false, 0);
    }
}

void MultiParticles::EmitAndStep(float delta) {
    if (active && emissionRate != 0) {
        // The time between two particles: an emissionRate of 20 gives 0.05 s.
        const float rate = 1 / emissionRate;
        emitCounter += delta;
        // The remainder carries over to later updates: a counter of 0.12 at 0.05 per particle
        // emits two and keeps about 0.02.
        while (particleCount < totalParticles && emitCounter > rate) {
            if (!AddParticle()) {
                break;
            }
            emitCounter -= rate;
        }
        elapsed += delta;
        // A duration of -1 emits without a time limit. Reaching the limit stops emission only;
        // live particles are still stepped below.
        if (duration != -1 && elapsed > duration) {
            active = false;
            elapsed = duration;
            emitCounter = 0;
        }
    }
    particleIndex = 0;
    // Ends because each UpdateParticle call either advances particleIndex or lowers particleCount.
    // An update that did neither would loop forever.
    while (particleIndex < particleCount) {
        UpdateParticle(particles[static_cast<std::size_t>(particleIndex)], delta);
    }
}

void MultiParticles::Update(float delta) {
    Particles::Update(delta);
    EmitAndStep(delta);
}

void MultiParticles::Draw() {
    PreDraw();
    if (blendAdditive) {
        // Adds the colour, weighted by its alpha, to what is already drawn; the other mode expects
        // colours already multiplied by alpha.
        Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::One);
    } else {
        Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    }
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(particleImage != nullptr ? particleImage->texture : nullptr);
    // After a step pass particleIndex equals the number of slots written, so it serves as the quad
    // count here.
    if (particleIndex > 0 && drawer) {
        const auto quads = static_cast<std::size_t>(std::min(particleIndex, drawer->capacity));
        if (vertexBuffer.size() < quads * 4) {
            vertexBuffer.resize(quads * 4);
        }
        Renderer::FillTexturedColoredVertices(drawer->vertices, drawer->texCoordinates, colors, vertexBuffer,
                                              static_cast<int>(quads));
        // The buffer only grows while in use, so the span is cut to this draw's vertices.
        Renderer::DrawTriangleList(std::span<const Core::VertexPositionColorTexture>(vertexBuffer.data(), quads * 4),
                                   drawer->indices, static_cast<int>(quads * 6));
    }
    // Puts the blend mode back so that additive blending does not carry over to what is drawn
    // next.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    PostDraw();
}

void MultiParticles::Dispose(bool disposing) {
    if (disposing) {
        if (drawer) {
            // The drawer goes before the image it links to is released.
            drawer->Dispose();
        }
        drawer.reset();
        particleImage = nullptr;
        ownedImage_.reset();
        vertexBuffer.clear();
    }
    Particles::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Visual
