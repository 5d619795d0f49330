/*
 * Checks the light bulb, a candy-like body that lights a circle around itself.
 * LightBulbVisualFactory builds the picture and its CandyContext as a pair around one
 * ConstrainedPoint; physics moves the point, and SyncToConstraint brings the picture after it.
 * What the bulb draws depends on the body: its bubble fields choose an overlay, and removal from
 * the level stops the drawing. LightProximity is tested apart from this, as plain geometry.
 */
#include "core/game/objects/light_bulb.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/candy_context.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Platform::BlendingFactor;
using Vinesnap::GameMain::Bubble;
using Vinesnap::GameMain::CandyCapabilities;
using Vinesnap::GameMain::CandyRemovalReason;
using Vinesnap::GameMain::LightBulb;
using Vinesnap::GameMain::LightBulbVisualFactory;
using Vinesnap::GameMain::LightBulbWithContext;
using Vinesnap::GameMain::LightProximity;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordedDraw;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::VectorAt;

namespace {

class LightBulbTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The factory test takes the bulb's width and height and the scale of its glow from this
        // 64 x 80 picture size.
        textures.Add("obj_lighter", 43, 64, 80);
        textures.Add("obj_bubble", 17, 100, 100);
    }

    // pos and prevPos agree, so the bulb starts at rest. The point is handed over to the factory
    // and is reached afterwards through the body.
    LightBulbWithContext Make(float litRadius = 300.0f, std::string number = "") {
        auto point = std::make_unique<ConstrainedPoint>();
        point->pos = Vector(700.0f, 400.0f);
        point->prevPos = point->pos;
        return LightBulbVisualFactory::Create(litRadius, std::move(point), std::move(number));
    }

    GameTextures textures;
};

// The light is at (100, 100) with radius 50. The point (130, 140) is off by 30 and 40, exactly 50
// away, and stays dark; (129, 139) is about 48.6 away and is lit.
struct LightCase {
    Vector position;
    bool lit;
};

class LightBulbProximityTest : public ::testing::TestWithParam<LightCase> {};

TEST_P(LightBulbProximityTest, OnlyWhatLiesStrictlyInsideTheCircleIsLit) {
    EXPECT_EQ(LightProximity::IsWithinLight(GetParam().position, Vector(100.0f, 100.0f), 50.0f), GetParam().lit);
}

INSTANTIATE_TEST_SUITE_P(LightBulbEdges, LightBulbProximityTest,
                         ::testing::Values(LightCase{{100.0f, 100.0f}, true}, LightCase{{149.9f, 100.0f}, true},
                                           LightCase{{150.0f, 100.0f}, false}, LightCase{{130.0f, 140.0f}, false},
                                           LightCase{{129.0f, 139.0f}, true}, LightCase{{100.0f, 49.0f}, false}));

TEST_F(LightBulbTest, FactoryWrapsTheBulbInALightEmittingBodyOnItsPoint) {
    LightBulbWithContext made = Make(240.0f, "B2");
    ASSERT_NE(made.bulb, nullptr);
    ASSERT_NE(made.context, nullptr);
    const auto& context = *made.context;
    EXPECT_EQ(context.Capabilities, CandyCapabilities::LightBulb());
    EXPECT_TRUE(context.IsLightEmitter);
    EXPECT_EQ(context.lightRadius, 240.0f);
    EXPECT_EQ(context.lightNumber, "B2");
    EXPECT_TRUE(context.hasContactDistance);
    EXPECT_EQ(context.contactDistance, 94.5f);
    EXPECT_EQ(context.LightBulb(), made.bulb.get());

    const auto* body = context.WholeBody();
    ASSERT_NE(body, nullptr);
    // One bulb object serves as both Visual and Main. Bulb and context also point at each other,
    // so the two halves of the pair have to be kept alive together.
    EXPECT_EQ(body->Visual, made.bulb.get());
    EXPECT_EQ(body->Main, made.bulb.get());
    EXPECT_EQ(body->bubbleVisual, made.bulb->bubble);
    EXPECT_EQ(body->ghostBubbleVisual, made.bulb->ghostBubble);
    EXPECT_EQ(made.bulb->point, body->Point);
    EXPECT_EQ(made.bulb->context, made.context.get());
    EXPECT_EQ(made.bulb->bulbNumber, "B2");

    // Sized as the jar and centred on the point; the glow spans 1.5 times the lit circle.
    EXPECT_EQ(made.bulb->width, 64);
    EXPECT_EQ(made.bulb->height, 80);
    EXPECT_THAT(Vector(made.bulb->x, made.bulb->y), VectorAt(700.0f, 400.0f));
    // The lit circle is 480 across and the picture 64, so the scale is 480 / 64 x 1.5 = 11.25.
    EXPECT_FLOAT_EQ(made.bulb->glow->scaleX, 240.0f * 2.0f / 64.0f * 1.5f);
    EXPECT_FLOAT_EQ(made.bulb->glow->scaleY, made.bulb->glow->scaleX);

    body->Point->pos = Vector(720.0f, 380.0f);
    // Has to run after the point has moved, or the picture would stay at the old place.
    made.bulb->SyncToConstraint();
    EXPECT_THAT(Vector(made.bulb->x, made.bulb->y), VectorAt(720.0f, 380.0f));
}

TEST_F(LightBulbTest, ABulbWithoutANumberHasAnEmptyOne) {
    LightBulbWithContext made = Make();
    ASSERT_NE(made.bulb, nullptr);
    EXPECT_EQ(made.bulb->bulbNumber, "");
    EXPECT_EQ(made.context->lightNumber, "");
}

TEST_F(LightBulbTest, WithoutItsAtlasThereIsNoBulb) {
    // Replaces the fixture's pictures while it lives, so the atlas is not found. The factory then
    // returns neither half of the pair and logs once; callers have to check for null.
    GameTextures bare;
    LogCapture logs;
    LightBulbWithContext made = Make();
    EXPECT_EQ(made.bulb, nullptr);
    EXPECT_EQ(made.context, nullptr);
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
}

TEST_F(LightBulbTest, LightAndJarAreDrawnInSeparatePasses) {
    LightBulbWithContext made = Make();
    ASSERT_NE(made.bulb, nullptr);
    LightBulb& bulb = *made.bulb;
    bulb.Update(0.0f);
    RecordingRenderBackend backend;

    bulb.DrawLight();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(DrawnQuads(backend.draws), std::vector<int>{LightBulb::GlowQuad});
    // SrcAlpha with One adds the glow to what is already on the screen. The blend state is shared,
    // so the last call has to put One and OneMinusSrcAlpha back, or the jar and later pictures
    // would not blend as intended.
    EXPECT_EQ(backend.draws[0].blendSource, BlendingFactor::SrcAlpha);
    EXPECT_EQ(backend.draws[0].blendDestination, BlendingFactor::One);
    EXPECT_EQ(backend.calls.back(), "SetBlendFunc(" + std::to_string(BlendingFactor::One) + "," +
                                        std::to_string(BlendingFactor::OneMinusSrcAlpha) + ")");

    backend.ClearRecords();
    bulb.DrawBottleAndFirefly();
    EXPECT_THAT(DrawnQuads(backend.draws),
                ElementsAre(LightBulb::JarBackQuad, LightBulb::JarFrontQuad, LightBulb::FirstFireflyQuad));
    for (const RecordedDraw& draw : backend.draws) {
        EXPECT_EQ(draw.blendSource, BlendingFactor::One);
    }

    backend.ClearRecords();
    bulb.Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(LightBulb::GlowQuad, LightBulb::JarBackQuad,
                                                       LightBulb::JarFrontQuad, LightBulb::FirstFireflyQuad));
}

TEST_F(LightBulbTest, TheOverlayOfTheBubbleHoldingTheBulbIsShown) {
    LightBulbWithContext made = Make();
    ASSERT_NE(made.bulb, nullptr);
    LightBulb& bulb = *made.bulb;
    auto* body = made.context->WholeBody();
    RecordingRenderBackend backend;
    // The body's fields are set directly and the two visible flags follow when the bulb is drawn,
    // so this has to run before the flags are read.
    const auto bubbleDraws = [&] {
        backend.ClearRecords();
        bulb.DrawBottleAndFirefly();
        int shown = 0;
        for (const RecordedDraw& draw : backend.draws) {
            shown += draw.texture == textures.Get("obj_bubble") ? 1 : 0;
        }
        return shown;
    };

    EXPECT_EQ(bubbleDraws(), 0);
    EXPECT_FALSE(bulb.bubble->visible);
    EXPECT_FALSE(bulb.ghostBubble->visible);

    Bubble holder;
    body->Bubble = &holder;
    EXPECT_EQ(bubbleDraws(), 1);
    EXPECT_TRUE(bulb.bubble->visible);
    EXPECT_FALSE(bulb.ghostBubble->visible);

    // Bubble is still set, yet the ghost overlay takes the place of the normal one, so a single
    // overlay is drawn and not two.
    body->InGhostBubble = true;
    EXPECT_EQ(bubbleDraws(), 1);
    EXPECT_FALSE(bulb.bubble->visible);
    EXPECT_TRUE(bulb.ghostBubble->visible);
    // holder is destroyed before made, so the body has to let go of it first.
    body->Bubble = nullptr;
    body->InGhostBubble = false;
}

TEST_F(LightBulbTest, ABulbThatLeftTheLevelDrawsNothing) {
    LightBulbWithContext made = Make();
    ASSERT_NE(made.bulb, nullptr);
    Vinesnap::GameMain::CandyAttachmentSnapshot snapshot;
    // The context stays alive but counts as removed. The bulb finds that out when it draws, so the
    // test does not have to hide it first.
    ASSERT_TRUE(made.context->Lifecycle.TryRemove(CandyRemovalReason::OffScreen, snapshot));
    RecordingRenderBackend backend;
    made.bulb->Draw();
    made.bulb->DrawLight();
    made.bulb->DrawBottleAndFirefly();
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_FALSE(made.bulb->visible);
}

} // namespace
