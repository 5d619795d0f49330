/*
 * Checks a bubble from the square in which it captures a candy to what it draws and how a belt
 * handles it. The capture rule is a pure function of two points and a half size, so its suite
 * needs no textures. The other suites create bubbles on a fixture that registers two pictures
 * first, and the drawing tests set flags, draw, and read back which quads reached a recording
 * backend. The last test steps the candy overlays, whose loop runs although they start hidden.
 */
#include "core/game/objects/bubble.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/bubble_animation_factory.hpp"
#include "core/game/objects/conveyor_belt.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::Bubble;
using Vinesnap::GameMain::BubbleAnimationFactory;
using Vinesnap::GameMain::BubbleCapture;
using Vinesnap::GameMain::ConveyorBelt;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

// A candy's offset from the bubble's centre, half the side of the capture square, and the expected
// answer.
struct CaptureCase {
    Vector candyOffset;
    float half;
    bool captured;
};

class BubbleCaptureTest : public ::testing::TestWithParam<CaptureCase> {};

// The square is half-open on both axes. For a half size of 85 around (400, 300), x counts from 315
// up to but not including 485, and y from 215 up to but not including 385.
TEST_P(BubbleCaptureTest, SquareTakesItsLeftAndTopEdgesButNotItsRightAndBottom) {
    // The whole-number edges are exact in float, so the edge cases test the comparison itself and
    // not rounding.
    const Vector bubble(400.0f, 300.0f);
    const CaptureCase& c = GetParam();
    const Vector candy(bubble.x + c.candyOffset.x, bubble.y + c.candyOffset.y);
    EXPECT_EQ(BubbleCapture::Captures(candy, bubble, c.half), c.captured);
}

INSTANTIATE_TEST_SUITE_P(
    BubbleCapture, BubbleCaptureTest,
    ::testing::Values(CaptureCase{{-85.0f, -85.0f}, 85.0f, true}, CaptureCase{{-85.0f, 84.9f}, 85.0f, true},
                      CaptureCase{{85.0f, 0.0f}, 85.0f, false}, CaptureCase{{0.0f, 85.0f}, 85.0f, false},
                      CaptureCase{{-85.1f, 0.0f}, 85.0f, false}, CaptureCase{{-90.0f, -90.0f}, 90.0f, true},
                      CaptureCase{{89.9f, 89.9f}, 90.0f, true}, CaptureCase{{90.0f, 0.0f}, 90.0f, false},
                      CaptureCase{{0.0f, 90.0f}, 90.0f, false}));

class BubbleTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_bubble", 30);
        // Needed for the ghost overlay, whose five clouds use this picture.
        textures.Add("obj_ghost", 8);
    }

    GameTextures textures;
    RecordingObjectServices services;
};

struct BoxCase {
    bool mobile;
    Rectangle box;
};

class BubbleBoxTest : public BubbleTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BubbleBoxTest, LevelBubbleIsARandomBodyWithTheSceneBoxAndTheHighlightOverIt) {
    ActivePhysicsConstants::SetMobilePhysics(GetParam().mobile);
    // Seeding twice with the same value predicts the random body: the first draw gives the
    // expected quad, and the second seed rewinds the generator so that Create draws the same
    // number. This holds only while Create takes the body from the shared generator before any
    // other random value and over the same range, 1 to 3.
    MathHelper::SeedSharedRandom(77);
    const int body = MathHelper::RND_RANGE(1, 3);
    MathHelper::SeedSharedRandom(77);

    const auto bubble = Bubble::Create(300.0f, 400.0f);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->drawQuad, body);
    EXPECT_EQ(bubble->x, 300.0f);
    EXPECT_EQ(bubble->y, 400.0f);
    EXPECT_EQ(bubble->bindPosition.x, 300.0f);
    EXPECT_EQ(bubble->bindPosition.y, 400.0f);
    EXPECT_EQ(bubble->bindAngle, 0.0f);
    // The physics model decides the box: 48 to 200 on both axes without mobile physics, 0 to 171
    // with it.
    const Rectangle& box = bubble->boundingBox;
    const Rectangle& wanted = GetParam().box;
    EXPECT_EQ(box.x, wanted.x);
    EXPECT_EQ(box.y, wanted.y);
    EXPECT_EQ(box.width, wanted.width);
    EXPECT_EQ(box.height, wanted.height);
    ASSERT_EQ(bubble->ChildsCount(), 1);
    // The cast yields null for any other kind of child, so the assertion below also checks the
    // highlight's type. Quad 0 lies outside the body range of 1 to 3 and can't be mistaken for a
    // body.
    const auto* highlight = dynamic_cast<const Vinesnap::Framework::Visual::Image*>(bubble->GetChild(0));
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->drawQuad, 0);
    EXPECT_EQ(bubble->Kind(), LevelObjectKind::Bubble);
    EXPECT_FALSE(bubble->isCaptured);
    EXPECT_TRUE(services.sounds.empty());
}

INSTANTIATE_TEST_SUITE_P(Bubble, BubbleBoxTest,
                         ::testing::Values(BoxCase{false, Rectangle(48, 48, 152, 152)},
                                           BoxCase{true, Rectangle(0, 0, 171, 171)}));

// Either flag alone is enough to leave the bubble's own picture out; it draws only when both are
// false.
struct DrawCase {
    bool heldByStructure;
    bool drawnByBelt;
    bool ownPictureDrawn;
};

class BubbleDrawTest : public BubbleTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(BubbleDrawTest, OwnPictureIsLeftOutWhileHeldOrCarriedButTheHighlightStillDraws) {
    const auto bubble = Bubble::Create(300.0f, 400.0f);
    ASSERT_NE(bubble, nullptr);
    bubble->isHeldByStructure = GetParam().heldByStructure;
    bubble->SetIsDrawnByTransporter(GetParam().drawnByBelt);
    bubble->Update(0.016f);

    // Draw takes no backend argument, so the recorder has to exist before the call.
    RecordingRenderBackend backend;
    bubble->Draw();
    const std::vector<int> quads = DrawnQuads(backend.draws);
    if (GetParam().ownPictureDrawn) {
        // ElementsAre checks the order as well: the body goes first and the highlight after it, so
        // the highlight lies on top.
        EXPECT_THAT(quads, ElementsAre(bubble->drawQuad, 0));
    } else {
        EXPECT_THAT(quads, ElementsAre(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Bubble, BubbleDrawTest,
                         ::testing::Values(DrawCase{false, false, true}, DrawCase{true, false, false},
                                           DrawCase{false, true, false}, DrawCase{true, true, false}));

TEST_F(BubbleTest, CapturedBubbleWithoutItsHighlightStillDrawsItsPicture) {
    const auto bubble = Bubble::Create(300.0f, 400.0f);
    ASSERT_NE(bubble, nullptr);
    bubble->isCaptured = true;
    // The assertion makes sure a highlight was really there to remove. What remains shows that
    // being captured doesn't by itself suppress the picture.
    ASSERT_TRUE(bubble->RemoveChildWithID(Bubble::OverlayChildId));

    RecordingRenderBackend backend;
    bubble->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(bubble->drawQuad));
}

TEST_F(BubbleTest, BeltTakesTheBubbleByItsCentre) {
    const auto bubble = Bubble::Create(300.0f, 400.0f);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->AsBindAware(), nullptr);
    bubble->AsBindAware()->WillBind();
    EXPECT_TRUE(bubble->IsDrawnByTransporter);
    bubble->SetBindPoint(Vector(10.0f, 20.0f));
    EXPECT_EQ(bubble->BindPoint().x, 10.0f);
    EXPECT_EQ(bubble->BindPoint().y, 20.0f);
    EXPECT_EQ(bubble->CollisionRadius(), 85.0f);
    EXPECT_EQ(bubble->MinScale(), 0.5f);
    EXPECT_EQ(bubble->MaxScale(), 1.0f);
    // 0.6 lies within the bounds 0.5 and 1.0 and reaches both axes unchanged.
    ConveyorBelt::ApplyItemScale(*bubble, 0.6f);
    EXPECT_EQ(bubble->scaleX, 0.6f);
    EXPECT_EQ(bubble->scaleY, 0.6f);
}

TEST(BubbleMissingAtlasTest, NoAtlasMakesNoBubbleAndSaysSo) {
    GameTextures textures;
    LogCapture logs;
    EXPECT_EQ(Bubble::Create(1.0f, 2.0f), nullptr);
    // Counted before the factory calls, so the single message belongs to Create alone.
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
    EXPECT_EQ(BubbleAnimationFactory::CreateBubble(), nullptr);
    EXPECT_EQ(BubbleAnimationFactory::CreateGhostBubble(), nullptr);
}

TEST_F(BubbleTest, CandyOverlaysAreHiddenLoopsOfQuadsFourToSixteen) {
    const auto plain = BubbleAnimationFactory::CreateBubble();
    const auto ghost = BubbleAnimationFactory::CreateGhostBubble();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->ChildsCount(), 5);
    // The list needs one element type, so both overlays are cast to their common base and go
    // through the same checks. The pointers are borrowed; plain and ghost keep ownership and
    // outlive the loop.
    for (Vinesnap::Framework::Visual::Animation* overlay :
         {static_cast<Vinesnap::Framework::Visual::Animation*>(plain.get()),
          static_cast<Vinesnap::Framework::Visual::Animation*>(ghost.get())}) {
        // Update advances the timeline even while the overlay is invisible, which is why the
        // frames can be stepped here without showing it.
        EXPECT_FALSE(overlay->visible);
        const Timeline* loop = overlay->GetTimeline(BubbleAnimationFactory::LoopTimeline);
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(loop->state, Timeline::StatePlaying);
        EXPECT_EQ(loop->loopType, Timeline::LoopReplay);
        EXPECT_EQ(overlay->drawQuad, 4);
        std::vector<int> shown;
        for (int step = 0; step < 14; ++step) {
            // Read before the update, so entry n is the quad after n steps of 0.05 s: entry 12 is
            // quad 16 at 0.6 s, and entry 13 is still 16 at 0.65 s.
            shown.push_back(overlay->drawQuad);
            overlay->Update(0.05f);
        }
        // 13 frames, the last held a full frame, then round again.
        EXPECT_THAT(shown, ElementsAre(4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16));
    }
}

} // namespace
