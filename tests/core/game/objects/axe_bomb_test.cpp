/*
 * Checks how the axe and bomb hazards follow a physics point, draw themselves, ride a belt and are
 * wrapped as candies, and how a bomb's blast and debris behave. A hazard keeps the address of a
 * point owned elsewhere: the tests move that point and then call Update, which copies the position
 * into the hazard. The spin and blast rules are static functions, so tables of values test them
 * without a level. Debris is a particle system that is initialised, then started, then updated, by
 * hand or by a pool that drops it at its end.
 */
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bomb_break.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/recording_render_backend.hpp"

#include <cmath>
#include <memory>
#include <set>

using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Visual::AnimationsPool;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::GameMain::Axe;
using Vinesnap::GameMain::AxeSpin;
using Vinesnap::GameMain::AxeVisualFactory;
using Vinesnap::GameMain::Bomb;
using Vinesnap::GameMain::BombBreak;
using Vinesnap::GameMain::BombDefinition;
using Vinesnap::GameMain::BombVisualFactory;
using Vinesnap::GameMain::CandyCapabilities;
using Vinesnap::GameMain::HazardOverlays;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// Length of one update in seconds. The fade test counts on it: 31 updates make 0.496 s and the
// 32nd makes 0.512 s.
constexpr float Step = 0.016f;

class HazardFixture : public Vinesnap::Testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        MathHelper::SeedSharedRandom(21);
        textures.Add("obj_axe", 3, 120, 90);
        textures.Add("obj_bomb", 6, 100, 100);
        textures.Add("obj_bubble", 1, 150, 150);
        point.pos = Vector(300.0f, 400.0f);
        point.prevPos = point.pos;
    }

    // Stand-ins for the bubble animations, hidden as when no bubble holds the body.
    static HazardOverlays Overlays() {
        HazardOverlays overlays;
        overlays.bubble = Image::FromResource("obj_bubble");
        overlays.ghostBubble = Image::FromResource("obj_bubble");
        overlays.bubble->visible = false;
        overlays.ghostBubble->visible = false;
        return overlays;
    }

    GameTextures textures;
    ConstrainedPoint point;
};

class AxeTest : public HazardFixture {};
class BombTest : public HazardFixture {};

struct SpinCase {
    Vector velocity;
    float degrees;
};

class AxeSpinTest : public ::testing::TestWithParam<SpinCase> {};

TEST_P(AxeSpinTest, BladeTurnsAThirtiethOfTheSpeedAtMostForty) {
    EXPECT_FLOAT_EQ(AxeSpin::RotationStepForVelocity(GetParam().velocity), GetParam().degrees);
}

// A speed of 600 gives 600 / 30 = 20 degrees, and (360, -480) gives the same because its length is
// 600, so direction plays no part. 1200 meets the limit of 40 exactly, 1199 stays just under it at
// about 39.97, and 3000 would give 100 but is cut to 40.
INSTANTIATE_TEST_SUITE_P(AxeSpeeds, AxeSpinTest,
                         ::testing::Values(SpinCase{{0, 0}, 0.0f}, SpinCase{{600, 0}, 20.0f},
                                           SpinCase{{360, -480}, 20.0f}, SpinCase{{0, 1200}, 40.0f},
                                           SpinCase{{1199, 0}, 1199.0f / 30.0f}, SpinCase{{3000, 0}, 40.0f}));

TEST_F(AxeTest, AxeFollowsItsPointAndSpinsItsBladeExceptWhileFrozen) {
    Axe axe(&point, "2", Overlays());
    EXPECT_EQ(axe.number, "2");
    EXPECT_EQ(axe.x, 300.0f);
    EXPECT_EQ(axe.width, 120);
    EXPECT_EQ(axe.boundingBox.height, 90.0f);
    point.v = Vector(600.0f, 0.0f);
    point.pos = Vector(310.0f, 400.0f);
    // The second argument is left out here, which counts as not frozen. The step for 600 is 20
    // degrees and is subtracted from the rotation, hence -20.
    axe.Update(Step);
    EXPECT_EQ(axe.x, 310.0f);
    EXPECT_FLOAT_EQ(axe.blade->rotation, -20.0f);
    axe.Update(Step, true);
    EXPECT_FLOAT_EQ(axe.blade->rotation, -20.0f);
    point.pos = Vector(320.0f, 400.0f);
    axe.Update(Step, true);
    EXPECT_EQ(axe.x, 320.0f);
    // 5000 / 30 is far above the limit, so the blade turns by 40: -20 - 40 = -60. The frozen
    // updates left nothing to catch up.
    point.v = Vector(0.0f, 5000.0f);
    axe.Update(Step, false);
    EXPECT_FLOAT_EQ(axe.blade->rotation, -60.0f);
}

TEST_F(AxeTest, AxeDrawsBodyBladeAndOverlayThenTheVisibleBubble) {
    Axe axe(&point, std::nullopt, Overlays());
    EXPECT_EQ(axe.number, "");
    RecordingRenderBackend backend;
    axe.Draw();
    ASSERT_EQ(backend.draws.size(), 3u);
    for (const auto& draw : backend.draws) {
        EXPECT_EQ(draw.blendSource, 1);
        EXPECT_EQ(draw.blendDestination, 0x0303);
    }
    axe.bubble->visible = true;
    // Records pile up across draws; without clearing, the next count would be 3 + 4 = 7.
    backend.ClearRecords();
    axe.Draw();
    EXPECT_EQ(backend.draws.size(), 4u);
    axe.visible = false;
    backend.ClearRecords();
    axe.Draw();
    EXPECT_TRUE(backend.draws.empty());
}

TEST_F(AxeTest, BeltMovesTheHazardAndItsPointButNotThePreviousPosition) {
    Axe axe(&point, "1");
    Bomb bomb(&point, "1");
    for (Vinesnap::GameMain::ITransporterItem* item :
         std::initializer_list<Vinesnap::GameMain::ITransporterItem*>{&axe, &bomb}) {
        // Both hazards share one point, so it is put back for each pass. Otherwise the bomb would
        // start at 305 already and its move would show nothing.
        point.pos = Vector(300.0f, 400.0f);
        point.prevPos = point.pos;
        item->SetBindPoint(Vector(305.0f, 400.0f));
        EXPECT_EQ(item->BindPoint().x, 305.0f);
        EXPECT_EQ(point.pos.x, 305.0f);
        // SetBindPoint writes through to the point but leaves prevPos at 300, so the two positions
        // are 5 apart after the move.
        EXPECT_EQ(point.prevPos.x, 300.0f);
        EXPECT_EQ(item->MinScale(), 0.5f);
        EXPECT_EQ(item->MaxScale(), 1.0f);
        EXPECT_NE(item->AsElement(), nullptr);
        item->AsBindAware()->WillBind();
    }
    EXPECT_EQ(axe.CollisionRadius(), 96.0f);
    EXPECT_EQ(bomb.CollisionRadius(), 108.0f);
    EXPECT_EQ(axe.Kind(), LevelObjectKind::Axe);
    EXPECT_EQ(bomb.Kind(), LevelObjectKind::Bomb);
    EXPECT_TRUE(axe.isDrawnByTransporter);
    EXPECT_TRUE(bomb.isDrawnByTransporter);
}

TEST_F(AxeTest, FactoriesMakeHazardBodiesWithTheirContactDistances) {
    auto axePoint = std::make_unique<ConstrainedPoint>();
    // Ownership moves into the factory on the next line; this address is kept to check that the
    // same point, not a new one, ends up in the body.
    ConstrainedPoint* kept = axePoint.get();
    auto axe = AxeVisualFactory::Create(std::move(axePoint), "7", Overlays());
    ASSERT_NE(axe.candy, nullptr);
    EXPECT_EQ(axe.candy->WholeBody()->Point, kept);
    EXPECT_EQ(axe.object->point, kept);
    EXPECT_EQ(axe.candy->WholeBody()->Visual, axe.object.get());
    EXPECT_EQ(axe.candy->WholeBody()->Main, axe.object.get());
    EXPECT_EQ(axe.candy->WholeBody()->bubbleVisual, axe.object->bubble);
    EXPECT_NE(axe.candy->WholeBody()->ghostBubbleVisual, nullptr);
    EXPECT_EQ(axe.candy->WholeBody()->secondVisual, nullptr);
    EXPECT_EQ(axe.candy->axe, axe.object.get());
    EXPECT_EQ(axe.candy->axeNumber, "7");
    EXPECT_FALSE(axe.candy->CandyNumber.has_value());
    EXPECT_EQ(axe.candy->Capabilities, CandyCapabilities::HazardBody());
    EXPECT_TRUE(axe.candy->hasContactDistance);
    EXPECT_EQ(axe.candy->contactDistance, 96.0f);

    auto bomb = BombVisualFactory::Create(std::make_unique<ConstrainedPoint>(), "B");
    EXPECT_EQ(bomb.candy->bomb, bomb.object.get());
    EXPECT_EQ(bomb.candy->bombNumber, "B");
    EXPECT_EQ(bomb.candy->contactDistance, 108.0f);
    EXPECT_EQ(bomb.candy->Capabilities, CandyCapabilities::HazardBody());
    EXPECT_EQ(bomb.candy->axe, nullptr);
    EXPECT_FALSE(bomb.object->hasExploded);
}

TEST_F(BombTest, BombFollowsItsPointAndDrawsItsPicture) {
    Bomb bomb(&point, "1", Overlays());
    point.pos = Vector(50.0f, 60.0f);
    bomb.Update(Step);
    EXPECT_EQ(bomb.x, 50.0f);
    EXPECT_EQ(bomb.y, 60.0f);
    EXPECT_EQ(bomb.image->drawQuad, 0);
    RecordingRenderBackend backend;
    bomb.Draw();
    EXPECT_EQ(backend.draws.size(), 1u);
}

struct BlastCase {
    float distance;
    bool pushed;
    float strength;
};

class BombBlastTest : public ::testing::TestWithParam<BlastCase> {};

TEST_P(BombBlastTest, BlastPushesAwayWeakeningToNothingAt600) {
    const BlastCase& c = GetParam();
    EXPECT_EQ(BombDefinition::IsWithinBlast(c.distance), c.pushed);
    if (c.pushed) {
        // 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, so the offset's length
        // equals the distance passed beside it: 300 gives (180, -240).
        const Vector offset(c.distance * 0.6f, -c.distance * 0.8f);
        const Vector impulse = BombDefinition::BlastImpulseFor(offset, c.distance);
        EXPECT_NEAR(MathHelper::VectLength(impulse), c.strength, c.strength * 1e-4f + 1e-4f);
        EXPECT_GT(impulse.x, 0.0f);
        EXPECT_LT(impulse.y, 0.0f);
    }
}

// The listed strengths fit 3 * (600 - distance): 1 gives 1797, 300 gives 900 and 599.9 gives 0.3.
// Both ends are left out: at 0 there is no direction to push in, and at 600 the strength has
// reached zero.
INSTANTIATE_TEST_SUITE_P(BombBlastDistances, BombBlastTest,
                         ::testing::Values(BlastCase{0.0f, false, 0.0f}, BlastCase{1.0f, true, 1797.0f},
                                           BlastCase{300.0f, true, 900.0f}, BlastCase{599.9f, true, 0.3f},
                                           BlastCase{600.0f, false, 0.0f}, BlastCase{700.0f, false, 0.0f}));

class BombBreakTest : public HazardFixture {
protected:
    // Works backwards from the drawer: a piece is matched to a quad by its left texture
    // coordinate, so the quads must differ in tlX. Entries from particleCount on are not looked
    // at, since they belong to no live piece.
    std::set<int> QuadsShown(const BombBreak& debris) const {
        const auto& texture = *textures.Get("obj_bomb");
        std::set<int> shown;
        for (int i = 0; i < debris.particleCount; ++i) {
            const auto& coordinates = debris.drawer->texCoordinates[static_cast<std::size_t>(i)];
            for (int q = 0; q < texture.quadsCount; ++q) {
                if (texture.quads[static_cast<std::size_t>(q)].tlX == coordinates.tlX) {
                    shown.insert(q);
                }
            }
        }
        return shown;
    }
};

TEST_F(BombBreakTest, DebrisShowsTheFivePiecesAtTheirSizeAndDrawsAdditively) {
    auto image = Image::FromResource("obj_bomb");
    BombBreak debris;
    debris.InitWithTotalParticlesandImageGrid(7, image.get());
    debris.StartSystem(7);
    ASSERT_EQ(debris.particleCount, 7);
    for (const int quad : QuadsShown(debris)) {
        EXPECT_GE(quad, 1);
        EXPECT_LE(quad, 5);
    }
    for (int i = 0; i < 7; ++i) {
        const auto& piece = debris.particles[static_cast<std::size_t>(i)];
        EXPECT_GE(piece.size, 0.0f);
        EXPECT_LE(piece.size, 1.0f);
        EXPECT_FLOAT_EQ(piece.width, 100.0f * piece.size);
    }
    debris.Update(Step);
    RecordingRenderBackend backend;
    debris.Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(backend.draws[0].blendSource, 1);
    EXPECT_EQ(backend.draws[0].blendDestination, 1);
    // Seven pieces go out in one batch, six indices each for two triangles: 7 * 6 = 42.
    EXPECT_EQ(backend.draws[0].indices.size(), 42u);
    // The buffer is reused, not made again or shrunk, as pieces die.
    const auto* buffer = debris.vertexBuffer.data();
    for (int update = 0; update < 20; ++update) {
        debris.Update(Step);
        debris.Draw();
    }
    EXPECT_EQ(debris.vertexBuffer.data(), buffer);
    // Four corners for each of the seven pieces the system was set up for.
    EXPECT_EQ(debris.vertexBuffer.size(), 28u);
}

TEST_F(BombBreakTest, DebrisStartsFadingAfterHalfASecondAndIsClearWhenItsLifeEnds) {
    auto image = Image::FromResource("obj_bomb");
    AnimationsPool pool;
    auto made = std::make_unique<BombBreak>();
    // The pool takes ownership below, but the object does not move in memory, so this reference
    // stays valid until the pool drops the system.
    BombBreak& debris = *made;
    debris.InitWithTotalParticlesandImageGrid(7, image.get());
    // The pool learns from this callback that the system has ended. It is captured by reference,
    // which holds because the pool owns the system and outlives it.
    debris.onFinished = [&pool](Vinesnap::Framework::Visual::Particles* system) { pool.ParticlesFinished(system); };
    debris.StartSystem(7);
    pool.AddChild(std::move(made));
    for (int update = 0; update < 31; ++update) {
        pool.Update(Step);
    }
    // 0.496 s: not yet.
    ASSERT_TRUE(debris.armFade);
    for (int i = 0; i < debris.particleCount; ++i) {
        EXPECT_EQ(debris.particles[static_cast<std::size_t>(i)].color.a, 1.0f);
    }
    pool.Update(Step);
    EXPECT_FALSE(debris.armFade);
    int checks = 0;
    // The child is checked before each pass because the pool may have dropped the debris, leaving
    // the reference dangling. The limit of 200 updates, 3.2 s, ends the loop if removal does not
    // come.
    for (int update = 0; update < 200 && pool.GetChild(0) != nullptr; ++update) {
        for (int i = 0; i < debris.particleCount; ++i) {
            const auto& piece = debris.particles[static_cast<std::size_t>(i)];
            // What is left of the alpha runs out exactly with the life.
            EXPECT_NEAR(piece.color.a, -piece.deltaColor.a * piece.life, 1e-3f);
            ++checks;
        }
        pool.Update(Step);
    }
    // Proves that the loop looked at some pieces; without it an empty system would pass.
    EXPECT_GT(checks, 0);
    EXPECT_EQ(pool.GetChild(0), nullptr);
}

} // namespace
