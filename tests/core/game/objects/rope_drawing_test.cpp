/*
 * Draws ropes and chains into a recording backend and checks the recorded vertices, colours, blend
 * factors and draw order. The fixture lays points 105 apart; Draw samples a curve through them,
 * stores the samples as x, y pairs in drawPts and emits one strip per step between samples.
 * Expected strip counts follow from that: points minus one, times the samples per segment, doubled
 * where a shadow lies underneath. Records pile up across Draw calls, so a test that draws again
 * clears them first.
 */
#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/rgba_color.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/rope_colors.hpp"
#include "support/recording_render_backend.hpp"

#include <memory>
#include <vector>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Preferences;
using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::RopeColorHelper;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::RecordedDraw;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
namespace Keys = Vinesnap::Framework::Core::PreferenceKeys;

namespace {

class RopeDrawingTest : public Vinesnap::Testing::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The skin lives in shared preferences, so it is set to 0 before and after each test to
        // keep one test's choice from reaching the next.
        SetSkin(0);
    }
    void TearDown() override {
        SetSkin(0);
        LevelTest::TearDown();
    }

    static void SetSkin(int skin) { Preferences::SetIntForKey(skin, Keys::PREFS_SELECTED_ROPE, false); }

    // A straight horizontal rope from (0, 0): head, one link at 105 and the candy at 210.
    std::unique_ptr<Bungee> StraightRope() {
        candy.pos = Vector(210.0f, 0.0f);
        auto rope = std::make_unique<Bungee>();
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, 0.0f, 0.0f, &candy, 210.0f, 0.0f, 210.0f);
        rope->head->pin = rope->head->pos;
        return rope;
    }

    // A hanging rope of the given number of points.
    std::unique_ptr<Bungee> RopeOfPoints(int points) {
        // This moves the shared candy, so a rope built earlier in the same test has its tail moved
        // too; draw and check that rope first.
        candy.pos = Vector(0.0f, 105.0f * static_cast<float>(points - 1));
        auto rope = std::make_unique<Bungee>();
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, 0.0f, 0.0f, &candy, candy.pos.x, candy.pos.y,
                                                  105.0f * static_cast<float>(points - 1));
        rope->head->pin = rope->head->pos;
        return rope;
    }

    // Selects by vertex count because the strips differ in it: rope bodies and shadows have 10
    // vertices, the highlight glow has 8. Drawing order is kept, so an index still tells shadow
    // from body.
    std::vector<RecordedDraw> Strips(int vertices) const {
        std::vector<RecordedDraw> found;
        for (const RecordedDraw& draw : backend.draws) {
            if (draw.kind == DrawKind::ColoredStrip && static_cast<int>(draw.vertices.size()) == vertices) {
                found.push_back(draw);
            }
        }
        return found;
    }

    RecordingRenderBackend backend;
    RecordingObjectServices services;
    ConstrainedPoint candy;
};

TEST_F(RopeDrawingTest, StraightRopeDrawsOneSoftStripPerSampleSegment) {
    auto rope = StraightRope();
    rope->Draw();
    // 2 segments x 4 samples; the brown rope has no shadow.
    const auto body = Strips(10);
    ASSERT_EQ(body.size(), 8u);
    EXPECT_EQ(backend.draws.size(), 8u);
    EXPECT_EQ(rope->drawPtsCount, 18);

    const auto& first = body[0].vertices;
    const float x1 = rope->drawPts[2];
    EXPECT_GT(x1, 0.0f);
    // Across the line at the start: the transparent edge at +5, the brightened band 1 inside it,
    // the centre, and the same on the other side.
    const float across[] = {5.0f, 5.0f, 4.0f, 4.0f, 0.0f, 0.0f, -4.0f, -4.0f, -5.0f, -5.0f};
    // Vertices alternate between the start edge (even) and the end edge (odd) while stepping
    // across the rope in five rows.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(first[static_cast<std::size_t>(i)].y, across[i], 1e-4) << i;
        // Opaque segments reach 2 % beyond their end, so no seam shows.
        EXPECT_NEAR(first[static_cast<std::size_t>(i)].x, i % 2 == 0 ? 0.0f : 1.02f * x1, 1e-3) << i;
    }
    EXPECT_EQ(first[0].color, 0u);
    EXPECT_EQ(first[9].color, 0u);
    EXPECT_EQ(body[0].blendSource, 1);
    EXPECT_EQ(body[0].blendDestination, 771);
    // The next segment starts on the previous one's unpushed end edge.
    EXPECT_NEAR(body[1].vertices[0].x, x1, 1e-3);
    EXPECT_NEAR(body[1].vertices[0].y, 5.0f, 1e-4);
    EXPECT_EQ(rope->stretchLevel, 0);
}

TEST_F(RopeDrawingTest, StripesAlternateStartingWithTheSecondSkinColour) {
    auto rope = StraightRope();
    rope->Draw();
    const auto body = Strips(10);
    ASSERT_EQ(body.size(), 8u);
    const auto colors = RopeColorHelper::GetDrawColors(0, 1.0f, false, 70.0f, 105.0f, 7.0f);
    const RGBAColor b0 = colors.startB;
    // The second stripe begins at sample 3 of 8 and takes its shade from there. For red this gives
    // 0.19 + (0.475 - 0.19) * 0.375, about 0.297.
    const float along = 3.0f / 8.0f;
    const RGBAColor a1(colors.startA.r + (colors.endA.r - colors.startA.r) * along,
                       colors.startA.g + (colors.endA.g - colors.startA.g) * along,
                       colors.startA.b + (colors.endA.b - colors.startA.b) * along, 1.0f);
    // The centre vertex of the first run (samples 0-3) and the second run (3-6).
    EXPECT_EQ(body[0].vertices[4].color, b0.ToColor());
    EXPECT_EQ(body[2].vertices[4].color, b0.ToColor());
    EXPECT_EQ(body[3].vertices[4].color, a1.ToColor());
    const float lift = 0.15f;
    EXPECT_EQ(body[0].vertices[2].color, RGBAColor(b0.r + lift, b0.g + lift, b0.b + lift, 1.0f).ToColor());
}

TEST_F(RopeDrawingTest, SelectedSkinIsDrawnOverItsShadow) {
    SetSkin(5);
    auto rope = StraightRope();
    rope->Draw();
    const auto strips = Strips(10);
    ASSERT_EQ(strips.size(), 16u);
    // Eight shadow segments first: black at 0.4, 7 either side of the line.
    EXPECT_EQ(strips[0].vertices[4].color, RGBAColor(0.0f, 0.0f, 0.0f, 0.4f).ToColor());
    EXPECT_NEAR(strips[0].vertices[0].y, 7.0f, 1e-4);
    const auto skin = RopeColorHelper::GetRopeColors(5);
    // Index 8 is the first body strip, in the first stripe; 11 is the fourth, where the second
    // stripe begins. Skin 5 has no gradient, so the plain skin colours are expected.
    EXPECT_EQ(strips[8].vertices[4].color, skin.c2.ToColor());
    EXPECT_EQ(strips[11].vertices[4].color, skin.c1.ToColor());
}

TEST_F(RopeDrawingTest, CutRopeIsWhiteUntilItSplitsThenFades) {
    auto rope = RopeOfPoints(5);
    rope->cutLink = 1;
    rope->fadeLeft = 2.0f;
    // With the cut still pending the rope is one piece and must be drawn opaque white; the fade
    // shows only after RemovePart has split it.
    rope->cutPending = true;
    rope->Draw();
    for (const RecordedDraw& strip : Strips(10)) {
        EXPECT_EQ(strip.vertices[4].color, 0xFFFFFFFFu);
    }
    rope->RemovePart(1);
    rope->fadeLeft = 0.975f;
    EXPECT_FLOAT_EQ(rope->GetCutFadeAlpha(), 0.5f);
    backend.ClearRecords();
    rope->Draw();
    const auto strips = Strips(10);
    ASSERT_FALSE(strips.empty());
    // Alpha sits in the top byte and is truncated: 255 * 0.5 = 127.5 becomes 127.
    EXPECT_EQ(strips[0].vertices[4].color >> 24, static_cast<std::uint32_t>(255 * 0.5f));
}

TEST_F(RopeDrawingTest, PieceOfTwoPointsDrawsNothing) {
    auto shortest = RopeOfPoints(2);
    // Skin 3 has a shadow, so an empty record also shows that a piece too short to draw leaves no
    // shadow behind.
    SetSkin(3);
    shortest->Draw();
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_EQ(shortest->drawPtsCount, 0);

    // Cut at its first link, a rope's hook side is the head and a loose end: only the candy side
    // shows.
    auto rope = RopeOfPoints(5);
    rope->cutLink = 0;
    rope->RemovePart(0);
    backend.ClearRecords();
    rope->Draw();
    // The candy side has 4 points: 3 segments x 4 samples, with shadow.
    EXPECT_EQ(Strips(10).size(), 24u);
}

TEST_F(RopeDrawingTest, HiddenSecondPieceIsNotDrawn) {
    auto rope = RopeOfPoints(6);
    rope->cutLink = 2;
    rope->RemovePart(2);
    rope->Draw();
    const std::size_t both = Strips(10).size();
    rope->hideSecondPiece = true;
    backend.ClearRecords();
    rope->Draw();
    // Hook side: head, two links and the loose end.
    EXPECT_EQ(Strips(10).size(), 12u);
    // Splitting six points at link 2 gives the candy side three points, thus 2 * 4 = 8 strips.
    // Counting both pieces first shows that the flag alone removes those 8.
    EXPECT_EQ(both, 12u + 8u);
}

TEST_F(RopeDrawingTest, HighlightedRopeGlowsAdditivelyBeneathEachSegment) {
    auto rope = StraightRope();
    rope->highlighted = true;
    rope->Draw();
    ASSERT_EQ(backend.draws.size(), 16u);
    // Records come in pairs, glow then body, since each segment's glow is laid down just before
    // its own strip rather than in a separate pass.
    for (std::size_t i = 0; i < backend.draws.size(); i += 2) {
        const RecordedDraw& glow = backend.draws[i];
        ASSERT_EQ(glow.vertices.size(), 8u);
        EXPECT_EQ(glow.blendSource, 770);
        EXPECT_EQ(glow.blendDestination, 1);
        EXPECT_NEAR(glow.vertices[0].y, 11.0f, 1e-4);
        EXPECT_EQ(glow.vertices[0].color, 0u);
        EXPECT_EQ(glow.vertices[2].color, RGBAColor(1.0f, 1.0f, 1.0f, 0.1f).ToColor());
        EXPECT_EQ(backend.draws[i + 1].vertices.size(), 10u);
    }
    // Highlighted segments are not pushed beyond their end.
    EXPECT_NEAR(backend.draws[1].vertices[1].x, rope->drawPts[2], 1e-3);
}

TEST_F(RopeDrawingTest, OverlongRopeFillsTheCurveBufferAndNoMore) {
    // Thirty points need 29 * 4 + 1 = 117 samples, or 234 floats, but the buffer holds 176, room
    // for 88 samples. Recording must stop there while the drawing itself goes on.
    auto rope = RopeOfPoints(30);
    rope->Draw();
    EXPECT_EQ(rope->drawPts.size(), 176u);
    EXPECT_EQ(rope->drawPtsCount, 176);
    EXPECT_EQ(rope->drawPts[0], 0.0f);
    // Every segment is still drawn.
    EXPECT_EQ(Strips(10).size(), 29u * 4u);
}

using RopeDrawingHeadlessTest = Vinesnap::Testing::LevelTest;

// The plain level fixture has no recorder, so Draw runs with nothing to paint on. The curve must
// still be stored, ending exactly on the candy: floats 16 and 17 are the ninth sample.
TEST_F(RopeDrawingHeadlessTest, CurveIsRecordedWithoutARenderBackend) {
    ConstrainedPoint candy;
    candy.pos = Vector(210.0f, 0.0f);
    Bungee rope;
    rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, 0.0f, 0.0f, &candy, 210.0f, 0.0f, 210.0f);
    rope.Draw();
    EXPECT_EQ(rope.drawPtsCount, 18);
    EXPECT_EQ(rope.drawPts[16], 210.0f);
}

TEST_F(RopeDrawingTest, StretchLevelsFollowThePhysicsModel) {
    // The steps differ per model and so do their edges: 0.3 over is still level 0 without mobile
    // physics, while 1.0 over is already level 1 with it.
    const struct {
        bool mobile;
        float over;
        int level;
    } cases[] = {{false, 0.3f, 0}, {false, 0.31f, 1}, {false, 1.0f, 1}, {false, 4.0f, 2}, {false, 4.1f, 3},
                 {true, 0.9f, 0},  {true, 1.0f, 1},   {true, 3.0f, 1},  {true, 12.0f, 2}, {true, 12.5f, 3}};
    for (const auto& c : cases) {
        Vinesnap::GameMain::LevelContext::Reset();
        ActivePhysicsConstants::SetMobilePhysics(c.mobile);
        const float rest = Bungee::RopeRestLength();
        EXPECT_EQ(Bungee::StretchLevelFor(rest + c.over), c.level) << c.mobile << " " << c.over;
    }
}

class ChainDrawingTest : public RopeDrawingTest {
protected:
    GameTextures textures;
};

TEST_F(ChainDrawingTest, ChainIsOneListOfFaceOnAndEdgeOnLinks) {
    textures.Add("obj_fzw_chain", 2, 20, 30);
    auto rope = StraightRope();
    rope->chain = true;
    rope->Draw();
    ASSERT_EQ(backend.draws.size(), 1u);
    const RecordedDraw& list = backend.draws[0];
    EXPECT_EQ(list.kind, DrawKind::ColoredTexturedList);
    EXPECT_EQ(list.texture, textures.Get("obj_fzw_chain"));
    // 2 samples per segment: 5 samples, 5 face-on links and 4 edge-on links between them.
    EXPECT_EQ(list.vertices.size(), 9u * 4u);
    EXPECT_EQ(list.indices.size(), 9u * 6u);
    EXPECT_EQ(list.blendSource, 770);
    EXPECT_EQ(list.blendDestination, 771);
    // The chain uses its own blend factors, so it must put back the pair the rope strips use;
    // otherwise whatever is drawn next would inherit them.
    EXPECT_EQ(backend.calls.back(), "SetBlendFunc(1,771)");
    // The first face-on link is unrotated: 20 x 30 centred on the head.
    EXPECT_NEAR(list.vertices[0].x, -10.0f, 1e-4);
    EXPECT_NEAR(list.vertices[0].y, -15.0f, 1e-4);
}

TEST_F(ChainDrawingTest, ChainWithoutItsPictureIsDrawnAsARope) {
    // No texture was added, so Draw falls back to strips, yet it keeps the chain's coarser
    // sampling: 2 segments * 2 samples = 4 strips instead of 8.
    auto rope = StraightRope();
    rope->chain = true;
    rope->Draw();
    // Two samples per segment.
    EXPECT_EQ(Strips(10).size(), 4u);
}

TEST_F(ChainDrawingTest, ChristmasLightsHangAtEverySixthSampleAndKeepTheirCount) {
    textures.Add("christmas_lights", 3);
    services.xmas = true;
    auto rope = RopeOfPoints(10);
    rope->Draw();
    // 37 samples (74 floats): lights at floats 8, 20, 32, 44 and 56, none in the last 8.
    std::vector<RecordedDraw> lights;
    for (const RecordedDraw& draw : backend.draws) {
        if (draw.texture == textures.Get("christmas_lights")) {
            lights.push_back(draw);
        }
    }
    // Six samples are 12 floats, so the next light would sit at 68, beyond the end limit of 74 - 8
    // = 66.
    ASSERT_EQ(lights.size(), 5u);
    EXPECT_EQ(rope->lightCount, 5);
    EXPECT_NEAR(lights[0].vertices[0].y, rope->drawPts[9] - 16.0f, 1e-3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_GE(rope->lightColors[static_cast<std::size_t>(i)], 0);
        EXPECT_LT(rope->lightColors[static_cast<std::size_t>(i)], 3);
    }
    services.xmas = false;
    backend.ClearRecords();
    rope->Draw();
    for (const RecordedDraw& draw : backend.draws) {
        EXPECT_NE(draw.texture, textures.Get("christmas_lights"));
    }
}

TEST_F(ChainDrawingTest, ARopeFirstLitAfterItsCutKeepsLightsOnItsFirstPieceOnly) {
    textures.Add("christmas_lights", 3);
    auto rope = RopeOfPoints(10);
    // Splitting at link 4 leaves six points by the hook: 5 * 4 + 1 = 21 samples, 42 floats, with
    // room for lights below 34. The candy's five points would have room for two more, so a count
    // of three shows that piece stays bare.
    rope->cutLink = 4;
    rope->fadeLeft = 1.9f;
    rope->RemovePart(4);
    services.xmas = true;
    auto lightsDrawn = [&] {
        std::vector<RecordedDraw> lights;
        for (const RecordedDraw& draw : backend.draws) {
            if (draw.texture == textures.Get("christmas_lights")) {
                lights.push_back(draw);
            }
        }
        return lights;
    };

    rope->Draw();
    const std::vector<RecordedDraw> first = lightsDrawn();
    // The hook's piece: 5 points, 17 samples, lights at floats 8, 20 and 32.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(rope->lightCount, 3);
    for (const RecordedDraw& light : first) {
        EXPECT_LT(light.vertices[0].y, 4 * 105.0f) << "every light hangs on the hook's piece";
    }

    // The first lit draw fixes count and colours; repeated frames must give the same quads, or the
    // lights would flicker.
    for (int frame = 0; frame < 3; ++frame) {
        backend.ClearRecords();
        rope->Draw();
        const std::vector<RecordedDraw> again = lightsDrawn();
        ASSERT_EQ(again.size(), 3u);
        EXPECT_EQ(Vinesnap::Testing::DrawnQuads(again), Vinesnap::Testing::DrawnQuads(first));
    }
}

TEST_F(ChainDrawingTest, AFirstChristmasDrawWithNoRoomForALightFixesTheCountAtNone) {
    textures.Add("christmas_lights", 3);
    // Mobile physics is switched on before the rope is built, as this case depends on its 3
    // samples per segment.
    ActivePhysicsConstants::SetMobilePhysics(true);
    services.xmas = true;
    // Three points at 3 samples a segment: 14 floats, the first light would sit at 8 of 6.
    const float length = 1.5f * Bungee::RopeRestLength();
    candy.pos = Vector(0.0f, length);
    auto rope = std::make_unique<Bungee>();
    rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, 0.0f, 0.0f, &candy, 0.0f, length, length);
    rope->head->pin = rope->head->pos;
    ASSERT_EQ(rope->parts.size(), 3u);
    rope->Draw();
    ASSERT_EQ(rope->drawPtsCount, 14);
    // Zero is a settled result here, distinct from lights not yet rolled; without that distinction
    // the much longer rope below would gain some.
    EXPECT_EQ(rope->lightCount, 0);

    rope->Roll(8 * Bungee::RopeRestLength());
    backend.ClearRecords();
    rope->Draw();
    for (const RecordedDraw& draw : backend.draws) {
        EXPECT_NE(draw.texture, textures.Get("christmas_lights")) << "no later draw rolls new lights";
    }
    EXPECT_EQ(rope->lightCount, 0);
}

TEST_F(ChainDrawingTest, DrawingTakesNoNumbersFromThePlaysRandomGenerator) {
    textures.Add("obj_fzw_chain", 2);
    textures.Add("christmas_lights", 3);
    services.xmas = true;
    Vinesnap::Framework::Core::MathHelper::SeedSharedRandom(42);
    // This is the first number after the seed. Reseeding rewinds the generator, so the final check
    // must get the same number again; one extra roll inside Draw would shift it.
    const auto expected = Vinesnap::Framework::Core::MathHelper::Arc4random();
    Vinesnap::Framework::Core::MathHelper::SeedSharedRandom(42);
    auto chain = RopeOfPoints(6);
    chain->chain = true;
    chain->Draw();
    auto lit = RopeOfPoints(10);
    lit->Draw();
    // These two confirm that both paths needing random choices really ran, so the last check
    // cannot pass by default.
    EXPECT_TRUE(chain->chainColorSeedSet);
    EXPECT_EQ(lit->lightCount, 5);
    EXPECT_EQ(Vinesnap::Framework::Core::MathHelper::Arc4random(), expected);
}

TEST(RopeDrawingHelpersTest, QuadIndicesMakeTwoTrianglesPerQuad) {
    std::vector<std::uint16_t> indices(12);
    Bungee::BuildQuadIndices(2, indices);
    EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}));
    // Six indices fit one quad, so asking for five must stop after the first instead of writing
    // past the end.
    std::vector<std::uint16_t> tooShort(6);
    Bungee::BuildQuadIndices(5, tooShort);
    EXPECT_EQ(tooShort, (std::vector<std::uint16_t>{0, 1, 2, 3, 2, 1}));
}

TEST(RopeDrawingHelpersTest, CenteredQuadTurnsAboutItsCentre) {
    const auto flat = Bungee::CreateCenteredRotatedQuad(Vector(10, 10), Vector(4, 2), 0.0f);
    EXPECT_EQ(flat.tlX, 8.0f);
    EXPECT_EQ(flat.brY, 11.0f);
    // The top-left corner starts at (-2, -1) from the centre; a quarter turn takes (x, y) to (-y,
    // x), giving (1, -2) and so (11, 8).
    const auto turned = Bungee::CreateCenteredRotatedQuad(Vector(10, 10), Vector(4, 2), 3.14159265f / 2.0f);
    EXPECT_NEAR(turned.tlX, 11.0f, 1e-5);
    EXPECT_NEAR(turned.tlY, 8.0f, 1e-5);
    // A chain link between two samples one above the other stands upright.
    EXPECT_NEAR(Bungee::GetChainAngle(Vector(0, 0), Vector(0, 10)), 0.0f, 1e-6);
}

} // namespace
