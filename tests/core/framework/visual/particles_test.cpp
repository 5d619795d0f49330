/*
 * Drives the particle systems with fixed time steps and checks births, movement, deaths, reporting
 * and drawing. A system takes its quads from an image over a fake texture, keeps the living
 * particles packed at the front of its arrays, and writes their corners and colours where the
 * drawer reads them. The fixture removes the randomness, so positions and sizes can be computed by
 * hand. The rotating and scaling kinds go through the same calls but advance twice per update.
 */
#include "core/framework/visual/multi_particles.hpp"

#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/framework/visual/rotatable_scalable_multi_particles.hpp"
#include "core/framework/visual/rotateable_multi_particles.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/fake_asset_platform.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::FakeAssetPlatform;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The single quad is 8 x 4, so a particle of size 1 reaches 4 to each side of its position
        // and 2 up and down.
        assets.AddImage("images/spark", 64, 64, {{{0, 0, 8, 4}}});
        texture = assets.LoadTexture("images/spark");
        image.InitWithTexture(texture.get());
    }
    // A system whose particles fly right at 100 units per second for 0.5 s, with no randomness.
    template <class System> void Configure(System& system, int capacity) {
        system.InitWithTotalParticlesandImageGrid(capacity, &image);
        system.speed = 100;
        system.life = 0.5f;
        system.size = 1;
        // With -1 the elapsed time does not end the emission; the first test relies on this when
        // it expects a birth after four steps.
        system.duration = -1;
        system.x = 10;
        system.y = 20;
        system.startColor = RGBAColor(1, 1, 1, 1);
        system.endColor = RGBAColor(1, 1, 1, 0);
    }

    FakeAssetPlatform assets;
    std::unique_ptr<Texture2D> texture;
    Image image;
};

} // namespace

TEST_F(ParticlesTest, EmissionWaitsUntilTheCounterPassesOneInterval) {
    MultiParticles system;
    Configure(system, 10);
    system.emissionRate = 20;
    system.active = true;
    for (int i = 0; i < 3; ++i) {
        system.Update(0.016f);
        EXPECT_EQ(system.particleCount, 0) << i;
    }
    // At 20 per second the interval is 0.05 s. Three steps add up to 0.048, still short of it; the
    // fourth makes 0.064, and the 0.014 left after one birth stays in the counter for the next
    // one.
    system.Update(0.016f);
    EXPECT_EQ(system.particleCount, 1);
    EXPECT_NEAR(system.emitCounter, 0.014f, 1e-6f);
}

TEST_F(ParticlesTest, EmissionStopsAfterItsDurationAndTheRotatingKindsRunTwiceAsFast) {
    MultiParticles plain;
    Configure(plain, 10);
    RotateableMultiParticles rotating;
    Configure(rotating, 10);
    // The casts give both entries one pointer type, without which the braced list has no common
    // type to loop over.
    for (MultiParticles* system : {static_cast<MultiParticles*>(&plain), static_cast<MultiParticles*>(&rotating)}) {
        system->duration = 1;
        system->emissionRate = 1;
        system->active = true;
    }
    plain.Update(0.5f);
    plain.Update(0.5f);
    EXPECT_TRUE(plain.active); // elapsed 1 is not above 1
    plain.Update(0.5f);
    EXPECT_FALSE(plain.active);
    // One update of 0.5 s counts as two steps, so the elapsed time is already 1 and the next
    // update passes the duration.
    rotating.Update(0.5f);
    EXPECT_FLOAT_EQ(rotating.elapsed, 1);
    EXPECT_TRUE(rotating.active);
    rotating.Update(0.5f);
    EXPECT_FALSE(rotating.active);
}

TEST_F(ParticlesTest, AParticleMovesByItsVelocityOncePerStep) {
    MultiParticles plain;
    Configure(plain, 1);
    RotateableMultiParticles rotating;
    Configure(rotating, 1);
    plain.StartSystem(1);
    rotating.StartSystem(1);
    plain.Update(0.016f);
    rotating.Update(0.016f);
    // 100 units per second for 0.016 s is 1.6; the rotating kind takes that step twice and moves
    // 3.2.
    EXPECT_NEAR(plain.particles[0].pos.x - 10, 1.6f, 1e-4f);
    EXPECT_NEAR(rotating.particles[0].pos.x - 10, 3.2f, 1e-4f);
    // The vertex quad is the particle's quad size, centred on it.
    const Quad3D& quad = plain.drawer->vertices[0];
    EXPECT_NEAR(quad.tlX, plain.particles[0].pos.x - 4, 1e-4f);
    // The particle flies level at y = 20, and half the quad height of 4 puts the lower edge at 22.
    EXPECT_NEAR(quad.brY, 22, 1e-4f);
}

TEST_F(ParticlesTest, ADeadParticleIsReplacedByTheLastOneWhichIsSteppedInTheSamePass) {
    MultiParticles system;
    Configure(system, 5);
    system.StartSystem(5);
    for (int i = 0; i < 5; ++i) {
        // Positions 100 apart show which slot a particle came from: an x near 400 can only be the
        // former slot 4.
        system.particles[static_cast<std::size_t>(i)].pos = Vector(100.0f * static_cast<float>(i), 0);
    }
    // Marks the last slot, so that the test sees whether its texture coordinates move along with
    // the particle.
    system.drawer->texCoordinates[4] = Quad2D(0.5f, 0.5f, 0.25f, 0.25f);
    system.particles[2].life = 0;
    system.Update(0.016f);
    EXPECT_EQ(system.particleCount, 4);
    // 400 + 1.6: the particle moved into slot 2 has also taken its step. If the pass went on to
    // the next slot after the swap, this would still read 400.
    EXPECT_NEAR(system.particles[2].pos.x, 401.6f, 1e-3f);
    EXPECT_FLOAT_EQ(system.drawer->texCoordinates[2].tlX, 0.5f);
    EXPECT_NEAR(system.drawer->vertices[2].tlX, 401.6f - 4, 1e-3f);
    // Each quad has four vertex colours, so those of slot 2 begin at 2 x 4 = 8.
    EXPECT_FLOAT_EQ(system.colors[8].a, system.particles[2].color.a);
    // The index ends level with the reduced count, which means the pass visited the living
    // particles and stopped there.
    EXPECT_EQ(system.particleIndex, 4);
}

TEST_F(ParticlesTest, ABirthDrawsItsRandomNumbersInOrderAndSpreadsTheColourOverTheLife) {
    MultiParticles system;
    Configure(system, 1);
    system.posVar = Vector(10, 20);
    system.life = 0.3f;
    system.endColor = RGBAColor(1, 1, 1, 0.2f);
    MathHelper::SeedSharedRandom(7);
    system.StartSystem(1);
    // The same draws by hand: the quad, then x before y.
    MathHelper::SeedSharedRandom(7);
    // The result is not needed, but the call has to be repeated to bring the shared generator to
    // the point where the birth drew x.
    MathHelper::RND_RANGE(0, 0);
    // Two separate statements fix the order of the draws; C++ leaves the order open for two calls
    // among the arguments of one function.
    const float first = MathHelper::RND_MINUS1_1();
    const float second = MathHelper::RND_MINUS1_1();
    const Particle& p = system.particles[0];
    EXPECT_EQ(p.pos.x, 10 + 10 * first);
    EXPECT_EQ(p.pos.y, 20 + 20 * second);
    // (end - start) / life, which a multiplication by 1 / life would miss by one unit in the last place.
    EXPECT_EQ(p.deltaColor.a, (0.2f - 1.0f) / 0.3f);
}

TEST_F(ParticlesTest, ABurstFillsTheSystemAndNeverLoopsPastItsCapacity) {
    MultiParticles system;
    Configure(system, 10);
    system.StartSystem(10);
    EXPECT_EQ(system.particleCount, 10);
    EXPECT_TRUE(system.active);
    EXPECT_FALSE(system.AddParticle());
    // At 1000 per second a step of 0.016 s asks for about 16 births while the system is full, so
    // the emission loop must end although no particle can be added.
    system.emissionRate = 1000;
    system.Update(0.016f);
    EXPECT_EQ(system.particleCount, 10);
    system.StartSystem(50);
    EXPECT_EQ(system.particleCount, 10);
}

TEST_F(ParticlesTest, AnEndedSystemReportsItselfAtEveryUpdateAndAPoolRemovesIt) {
    AnimationsPool pool;
    auto owned = std::make_unique<MultiParticles>();
    // The pool takes ownership below, so this pointer is used only while the pool still holds the
    // system; after the last update the test reads just the pool and the counter.
    MultiParticles* system = owned.get();
    Configure(*system, 2);
    int reports = 0;
    // Telling the pool does not take the child out at once: the count is still 1 after the report
    // and drops during the next update.
    system->onFinished = [&](Particles* finished) {
        ++reports;
        pool.ParticlesFinished(finished);
    };
    pool.AddChild(std::move(owned));
    system->StartSystem(2);
    // StartSystem switches the system on. It has to be switched off again, after that call, for
    // the system to report its end once the last particle is gone.
    system->active = false;
    pool.Update(0.3f);
    EXPECT_EQ(reports, 0);
    pool.Update(0.3f);   // their life runs out...
    pool.Update(0.016f); // ...and they die at their next step
    EXPECT_EQ(system->particleCount, 0);
    EXPECT_EQ(reports, 0);
    pool.Update(0.016f); // reports the end
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(pool.ChildsCount(), 1);
    pool.Update(0.016f); // removed before it could report again
    EXPECT_EQ(pool.ChildsCount(), 0);
    EXPECT_EQ(reports, 1);
}

TEST_F(ParticlesTest, AllParticlesAreDrawnInOneListWithTheirBlending) {
    RecordingRenderBackend backend;
    MultiParticles system;
    Configure(system, 4);
    system.blendAdditive = true;
    system.StartSystem(3);
    system.Update(0.016f);
    system.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    const auto& draw = backend.draws[0];
    EXPECT_EQ(draw.kind, DrawKind::ColoredTexturedList);
    EXPECT_EQ(draw.texture, texture.get());
    // Three living particles at two triangles each give 3 x 6 = 18 indices; the unused fourth slot
    // adds none.
    EXPECT_EQ(draw.indices.size(), 18u);
    EXPECT_EQ(draw.blendSource, 770);
    EXPECT_EQ(draw.blendDestination, 1);
    EXPECT_EQ(backend.batches, 1);
    // The additive pair must not leak into later draws, so the last backend call sets another one.
    EXPECT_EQ(backend.calls.back(), "SetBlendFunc(1,771)");
    // The alpha fades over the life: 1 - 0.016 / 0.5.
    EXPECT_EQ(draw.vertices[0].color >> 24, static_cast<std::uint32_t>(255 * (1 - 0.016f / 0.5f)));
}

TEST_F(ParticlesTest, AnImageWithoutQuadsShowsTheWholeTexture) {
    assets.AddImage("images/dot", 16, 16);
    auto dot = assets.LoadTexture("images/dot");
    Image whole;
    whole.InitWithTexture(dot.get());
    MultiParticles system;
    system.InitWithTotalParticlesandImageGrid(2, &whole);
    system.life = 1;
    system.size = 2;
    system.StartSystem(1);
    // The quad is the full 16 wide texture, doubled by the size of 2.
    EXPECT_FLOAT_EQ(system.particles[0].width, 32);
    EXPECT_FLOAT_EQ(system.drawer->texCoordinates[0].brX, 1);
}

TEST_F(ParticlesTest, TheScalingKindGrowsItsQuadOverTheLife) {
    RotatableScalableMultiParticles system;
    Configure(system, 1);
    // With no movement and the origin at 0, only the growing size can shift the corners.
    system.speed = 0;
    system.x = 0;
    system.y = 0;
    system.endSize = 3; // from size 1 to 3 over 0.5 s
    system.StartSystem(1);
    system.Update(0.125f); // stepped twice: a quarter of the life... twice
    // The size grows by (3 - 1) / 0.5 = 4 per second, and two steps of 0.125 s add 1.
    EXPECT_NEAR(system.particles[0].size, 2, 1e-5f);
    const Quad3D& quad = system.drawer->vertices[0];
    EXPECT_NEAR(quad.brX - quad.tlX, 16, 1e-4f); // 8 x size 2
}

TEST_F(ParticlesTest, ACapacityBeyondTheIndexRangeIsCut) {
    MultiParticles system;
    // One above the limit is the smallest capacity that has to be reduced.
    system.InitWithTotalParticlesandImageGrid(ImageMultiDrawer::MaxQuads + 1, &image);
    EXPECT_EQ(system.totalParticles, ImageMultiDrawer::MaxQuads);
}
