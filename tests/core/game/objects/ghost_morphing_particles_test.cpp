/*
 * Checks the burst of puffs that a GhostMorphingParticles system throws out: their directions,
 * sizes, slowing, growth, fading and the atlas quads they wear. The fixture registers a test atlas
 * before it initialises the system, because initialisation answers null without one. Each burst
 * then begins with StartSystem, and the tests step time by hand with Update and read the particle
 * array directly.
 */
#include "core/game/objects/ghost_morphing_particles.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::GameMain::GhostMorphingParticles;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;

namespace {

class GhostMorphingParticlesTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Quads 4, 5 and 6 of distinct sizes tell the puffs apart.
        atlas = textures.Add("obj_ghost", 8, 40, 40);
        // A fixed seed makes the shared random source give the same numbers on each run.
        MathHelper::SeedSharedRandom(21);
        puff = std::make_unique<GhostMorphingParticles>();
        puff->x = 600.0f;
        puff->y = 400.0f;
        ASSERT_NE(puff->InitWithTotalParticles(7), nullptr);
    }

    // Declared before the puff, so it is destroyed after it.
    GameTextures textures;
    Vinesnap::Framework::Visual::Texture2D* atlas = nullptr;
    std::unique_ptr<GhostMorphingParticles> puff;
};

float DegreesOf(const Vinesnap::Framework::Core::Vector& v) {
    return std::atan2(v.y, v.x) * 180.0f / 3.14159265f;
}

TEST_F(GhostMorphingParticlesTest, SevenPuffsFlyOutFiftyOneDegreesApartAndDoNotFadeAtFirst) {
    const float start = puff->angle;
    // Whole degrees add without rounding in a float, so the sum after the burst can be compared
    // exactly.
    EXPECT_EQ(start, std::floor(start));
    puff->StartSystem(7);
    ASSERT_EQ(puff->particleCount, 7);
    // Seven shares of 51 degrees move the angle on by 357, just short of a full turn.
    EXPECT_EQ(puff->angle, start + 7.0f * 51.0f);
    for (int i = 0; i < 7; ++i) {
        const auto& p = puff->particles[static_cast<std::size_t>(i)];
        // Each direction lies within the 15-degree spread of its own share of the turn.
        float off = DegreesOf(p.dir) - (start + 51.0f * static_cast<float>(i));
        // Brings the difference into -180 to 180: a direction 358 degrees off counts as -2.
        off = std::remainder(off, 360.0f);
        EXPECT_LE(std::fabs(off), 15.01f) << i;
        EXPECT_EQ(p.deltaColor.a, 0.0f);
        // 0.6 +- 0.2 of a 40-unit quad.
        EXPECT_GE(p.width, 40.0f * 0.4f - 1e-3f);
        EXPECT_LE(p.width, 40.0f * 0.8f + 1e-3f);
        EXPECT_EQ(p.width, p.height);
    }
}

TEST_F(GhostMorphingParticlesTest, PuffsSlowDownGrowAndFadeOnlyInTheirLastMoments) {
    puff->StartSystem(7);
    auto& p = puff->particles[0];
    const float life = p.life;
    const float speed = std::hypot(p.dir.x, p.dir.y);
    const float width = p.width;
    puff->Update(0.016f);
    // The rotating kind steps twice per update, then the puff slows and grows once.
    EXPECT_NEAR(std::hypot(p.dir.x, p.dir.y), speed * 0.83f, speed * 1e-4f);
    EXPECT_FLOAT_EQ(p.width, width * 1.015f);
    if (p.life >= GhostMorphingParticles::FadeLife) {
        EXPECT_EQ(p.deltaColor.a, 0.0f);
    }
    // The count check ends the loop once a puff is gone, since p refers to slot 0 and not to a
    // particular puff.
    while (puff->particleCount == 7 && p.life >= GhostMorphingParticles::FadeLife) {
        puff->Update(0.016f);
    }
    EXPECT_LT(p.life, life);
    EXPECT_FLOAT_EQ(p.deltaColor.a, -1.0f / GhostMorphingParticles::FadeLife);
}

TEST_F(GhostMorphingParticlesTest, PuffsWearQuadsFourToSix) {
    puff->StartSystem(7);
    const auto& coords = puff->drawer->texCoordinates;
    for (int i = 0; i < 7; ++i) {
        const float u = coords[static_cast<std::size_t>(i)].tlX;
        bool known = false;
        for (int quad = 4; quad <= 6; ++quad) {
            known = known || std::fabs(u - atlas->quads[static_cast<std::size_t>(quad)].tlX) < 1e-6f;
        }
        EXPECT_TRUE(known) << i;
    }
}

TEST(GhostMorphingParticlesMissingAtlasTest, NoAtlasMakesNoPuff) {
    // No atlas is registered here, which is why the fixture is not used.
    GameTextures textures;
    GhostMorphingParticles puff;
    EXPECT_EQ(puff.InitWithTotalParticles(7), nullptr);
}

} // namespace
