/*
 * Exercises the particle bursts for a cut chain, a broken candy and broken wings against
 * registered test textures. Each system is initialised from a shared image, started with a
 * particle count, then stepped by Update, and the checks read its public state directly. Shown
 * quads are recovered by matching live texture coordinates against the texture's own quads.
 * Lifetimes are checked in real seconds, although the systems run their own clock at twice that
 * rate.
 */
#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/game/objects/candy_break_particles.hpp"
#include "core/game/objects/chain_cut_particles.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/recording_render_backend.hpp"

#include <memory>
#include <set>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::Framework::Visual::MultiParticles;
using Vinesnap::Framework::Visual::Texture2D;
using Vinesnap::GameMain::CandyBreak;
using Vinesnap::GameMain::ChainCutDebris;
using Vinesnap::GameMain::ChainFlashLight;
using Vinesnap::GameMain::WingsBreak;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class EffectParticlesTest : public Vinesnap::Testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // A fixed seed, set before a test builds its particles, makes the shared random sequence
        // the same on every run.
        MathHelper::SeedSharedRandom(11);
        textures.Add("fx_cut_chain", 6);
        textures.Add("candies/obj_candy_01_new", 10);
        textures.Add("obj_candy_chronohop", 7);
    }

    // The caller owns the image while the particle systems get only a raw pointer. Tests declare
    // the image before the systems, so reverse destruction order keeps it alive longer than they
    // are.
    std::unique_ptr<Image> Picture(const char* name) {
        auto image = std::make_unique<Image>();
        Image::InitializeFromResource(image.get(), name, -1);
        return image;
    }

    // The atlas quads the system's live particles show, read back from their texture coordinates.
    static std::set<int> QuadsShown(const MultiParticles& system, const Texture2D& texture) {
        std::set<int> shown;
        for (int i = 0; i < system.particleCount; ++i) {
            const auto& coordinates = system.drawer->texCoordinates[static_cast<std::size_t>(i)];
            for (int q = 0; q < texture.quadsCount; ++q) {
                // Only the left edge is compared, and exactly, so this relies on the quads having
                // distinct tlX values. Two quads sharing one would both be reported.
                if (texture.quads[static_cast<std::size_t>(q)].tlX == coordinates.tlX) {
                    shown.insert(q);
                }
            }
        }
        return shown;
    }

    GameTextures textures;
};

TEST_F(EffectParticlesTest, ChainCutShowsLinkDebrisAndSparksOfTheirQuads) {
    auto debrisImage = Picture("fx_cut_chain");
    ChainCutDebris debris;
    debris.InitWithTotalParticlesandImageGrid(2, debrisImage.get());
    debris.StartSystem(2);
    EXPECT_EQ(debris.particleCount, 2);
    for (const int quad : QuadsShown(debris, *textures.Get("fx_cut_chain"))) {
        EXPECT_TRUE(quad == 4 || quad == 5) << quad;
    }

    ChainFlashLight flashes;
    flashes.InitWithTotalParticlesandImageGrid(10, debrisImage.get());
    flashes.StartSystem(10);
    EXPECT_EQ(flashes.particleCount, 10);
    // Ten sparks share three quads, so the set has at most three members however the random choice
    // falls.
    for (const int quad : QuadsShown(flashes, *textures.Get("fx_cut_chain"))) {
        EXPECT_TRUE(quad >= 1 && quad <= 3) << quad;
    }
    EXPECT_TRUE(flashes.blendAdditive);
    EXPECT_FALSE(debris.blendAdditive);
}

TEST_F(EffectParticlesTest, SparksFadeOutOnceATenthOfASecondHasPassed) {
    auto image = Picture("fx_cut_chain");
    ChainFlashLight flashes;
    flashes.InitWithTotalParticlesandImageGrid(10, image.get());
    flashes.StartSystem(10);
    // The first step leaves the total at 0.05 s, short of the limit. The second brings it to 0.11
    // s, just past a tenth of a second, so the switch must happen within that one call.
    flashes.Update(0.05f);
    EXPECT_FALSE(flashes.fading);
    flashes.Update(0.06f);
    ASSERT_TRUE(flashes.fading);
    for (int i = 0; i < flashes.particleCount; ++i) {
        const auto& p = flashes.particles[static_cast<std::size_t>(i)];
        // The fade rate is matched to each particle's own life, so alpha runs out together with
        // it. A life of 0.5 needs a rate of -2 per second, which takes alpha from 1 to 0 in that
        // time.
        EXPECT_FLOAT_EQ(p.deltaColor.a, -1.0f / p.life);
    }
}

TEST_F(EffectParticlesTest, ChainCutBurstsFinishSoTheirOwnerCanRemoveThem) {
    auto image = Picture("fx_cut_chain");
    ChainCutDebris debris;
    debris.InitWithTotalParticlesandImageGrid(2, image.get());
    ChainFlashLight flashes;
    flashes.InitWithTotalParticlesandImageGrid(10, image.get());
    int finished = 0;
    // Both systems report to the same counter, so the final check needs at least one report and
    // does not tell which burst sent it.
    debris.onFinished = [&finished](auto*) { ++finished; };
    flashes.onFinished = [&finished](auto*) { ++finished; };
    debris.StartSystem(2);
    flashes.StartSystem(10);
    // 200 steps of 0.016 s are 3.2 s of real time, or 6.4 s on the particles' clock. Debris needs
    // 4 s of that clock, about 125 steps, so both bursts end well inside the loop.
    for (int step = 0; step < 200; ++step) {
        debris.Update(0.016f);
        flashes.Update(0.016f);
    }
    // Debris lives 4 s and sparks 0.6 s of their own clock, which runs at twice the real rate.
    EXPECT_FALSE(debris.active);
    EXPECT_FALSE(flashes.active);
    EXPECT_EQ(debris.particleCount, 0);
    EXPECT_GT(finished, 0);
}

TEST_F(EffectParticlesTest, DebrisIsDrawnWithStraightAlphaThenTheBlendIsReset) {
    auto image = Picture("fx_cut_chain");
    ChainCutDebris debris;
    debris.InitWithTotalParticlesandImageGrid(2, image.get());
    debris.StartSystem(2);
    debris.Update(0.016f);
    // The recorder is created after the setup calls, so the single draw expected below can come
    // only from Draw.
    RecordingRenderBackend backend;
    debris.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].kind, Vinesnap::Testing::DrawKind::ColoredTexturedList);
    // 770 and 771 are OpenGL's source alpha and one minus source alpha. The last recorded call
    // must go back to 1 and 771, the premultiplied blend, so that later drawing does not inherit
    // the debris's mode.
    EXPECT_EQ(backend.draws[0].blendSource, 770);
    EXPECT_EQ(backend.draws[0].blendDestination, 771);
    EXPECT_EQ(backend.calls.back(), "SetBlendFunc(1,771)");
}

TEST_F(EffectParticlesTest, CandyBreaksIntoItsFragmentQuadsUnderTheModelsGravity) {
    auto image = Picture("candies/obj_candy_01_new");
    CandyBreak classic;
    classic.InitWithTotalParticlesandImageGrid(5, image.get());
    EXPECT_EQ(classic.gravity.y, 500.0f);
    classic.StartSystem(5);
    for (const int quad : QuadsShown(classic, *textures.Get("candies/obj_candy_01_new"))) {
        EXPECT_TRUE(quad >= 3 && quad <= 7) << quad;
    }
    // Gravity is picked up at initialisation, so the switch comes before the second system is
    // built. The expected pull then rises from 500 to 1500.
    ActivePhysicsConstants::SetMobilePhysics(true);
    CandyBreak mobile;
    mobile.InitWithTotalParticlesandImageGrid(5, image.get());
    EXPECT_EQ(mobile.gravity.y, 1500.0f);
}

TEST_F(EffectParticlesTest, WingsDriftDiesOutAndTheBurstEndsAfterTwoAndAHalfSeconds) {
    auto image = Picture("obj_candy_chronohop");
    WingsBreak wings;
    wings.Init(image.get(), -45.0f, 100.0f);
    wings.StartSystem(WingsBreak::WingCount);
    EXPECT_EQ(wings.particleCount, 3);
    EXPECT_EQ(wings.angle, -45.0f);
    for (const int quad : QuadsShown(wings, *textures.Get("obj_candy_chronohop"))) {
        EXPECT_TRUE(quad == 5 || quad == 6) << quad;
    }
    int steps = 0;
    // Waits for both the emitter and its last particle to end. The cap of 1000 steps, 16 s of real
    // time, keeps a burst that never finishes from hanging the run.
    while ((wings.active || wings.particleCount > 0) && steps < 1000) {
        wings.Update(0.016f);
        ++steps;
    }
    // 5 s of the system's own clock at twice the real rate.
    EXPECT_NEAR(static_cast<float>(steps) * 0.016f, 2.5f, 0.05f);
    // The drift of 100 fades at 20 per second of real time, so it is halfway gone.
    EXPECT_NEAR(wings.gravity.x, 100.0f - 20.0f * static_cast<float>(steps) * 0.016f, 0.5f);
}

} // namespace
