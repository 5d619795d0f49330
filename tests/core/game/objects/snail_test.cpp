/*
 * Follows a snail from waiting, through riding a point, to falling and being gone, and checks the
 * weight rules that decide when taps shake it off. The fixture supplies trimmed frames, a seeded
 * random source, recorded sounds and a point to ride. Tests advance time in fixed steps of 0.016
 * seconds and then look at the state, timelines, position or drawn quads. The weight and attach
 * rules are tested on their own, without creating a snail.
 */
#include "core/game/objects/snail.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "support/recording_render_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Preferences;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::Snail;
using Vinesnap::GameMain::SnailAttach;
using Vinesnap::GameMain::SnailBubblePop;
using Vinesnap::GameMain::SnailWeight;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::RuntimeSandbox;
using Vinesnap::Testing::VectorAt;
namespace Keys = Vinesnap::Framework::Core::PreferenceKeys;

namespace {

// The members outlive the snails, which are locals of the test bodies, so a snail never rides a
// point that is already destroyed.
class SnailTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Every frame of the snail is trimmed out of the same 380 x 450 picture.
        std::vector<FakeQuad> quads;
        // Adds the frame number to the horizontal offset so that frames can be told apart: frame 3
        // sits at x = 103, which the bounding box test relies on.
        for (int q = 0; q < 9; ++q) {
            quads.emplace_back(Rectangle(static_cast<float>(q * 200), 0, 180, 200), Vector(100.0f + q, 120.0f),
                               Vector(380.0f, 450.0f));
        }
        textures.Add("obj_snail", quads, Vector(380.0f, 450.0f));
        // The first beat is random, and so is the turn during the fall; a fixed seed makes both
        // repeat from run to run.
        MathHelper::SeedSharedRandom(3);
        candy.pos = Vector(800.0f, 500.0f);
        // The previous position must match the new one, or the point would appear to have just
        // moved there from elsewhere.
        candy.prevPos = candy.pos;
    }

    // Steps until the time is reached, so it overshoots by less than one step: 0.3 seconds takes
    // 19 updates, which is 0.304 seconds.
    static void Run(Snail& snail, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.016f) {
            snail.Update(0.016f);
        }
    }

    RuntimeSandbox sandbox;
    GameTextures textures;
    RecordingObjectServices services;
    ConstrainedPoint candy;
};

// The weight to start from, how many snails attach, how many taps follow, and the weight and
// answer expected after the last tap.
struct WeightCase {
    float base;
    int snails;
    int taps;
    float weight;
    bool lettingGo;
};

class SnailWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(SnailWeightTest, EachSnailWeighsThreeAndTapsShakeItOffDownToTheBase) {
    const WeightCase& c = GetParam();
    float weight = c.base;
    for (int i = 0; i < c.snails; ++i) {
        weight = SnailWeight::WithSnailAttached(weight);
    }
    bool lettingGo = false;
    // ShakeOff changes the weight in place and returns whether the snail lets go. Only the answer
    // to the last tap is kept; with no taps it stays false.
    for (int i = 0; i < c.taps; ++i) {
        lettingGo = SnailWeight::ShakeOff(weight);
    }
    EXPECT_FLOAT_EQ(weight, c.weight);
    EXPECT_EQ(lettingGo, c.lettingGo);
}

// Each tap takes off 3 but never goes below 1. From a base of 2 the weight runs 5, 2, 1: the
// second tap would give -1 and is held at 1, and only then does the snail let go.
INSTANTIATE_TEST_SUITE_P(SnailWeights, SnailWeightTest,
                         ::testing::Values(
                             // A plain candy carries one snail at 4 and is free after one tap.
                             WeightCase{1.0f, 1, 0, 4.0f, false}, WeightCase{1.0f, 1, 1, 1.0f, true},
                             // A heavier candy keeps its snail until a tap leaves 1 or less.
                             WeightCase{2.0f, 1, 0, 5.0f, false}, WeightCase{2.0f, 1, 1, 2.0f, false},
                             WeightCase{2.0f, 1, 2, 1.0f, true},
                             // A second snail takes over: the first one's weight stays.
                             WeightCase{1.0f, 2, 0, 7.0f, false}, WeightCase{1.0f, 2, 1, 4.0f, false}));

// Each snail counts for 3: 7 - 2 * 3 = 1 and 10 - 3 = 7, while 2 - 3 is raised to 1. With no
// snails the weight is returned as it was.
TEST(SnailRulesTest, HandsAndLanternsTakeEverySnailsWeightButNeverBelowOne) {
    EXPECT_FLOAT_EQ(SnailWeight::AfterDetaching(7.0f, 2), 1.0f);
    EXPECT_FLOAT_EQ(SnailWeight::AfterDetaching(10.0f, 1), 7.0f);
    EXPECT_FLOAT_EQ(SnailWeight::AfterDetaching(2.0f, 1), 1.0f);
    EXPECT_FLOAT_EQ(SnailWeight::AfterDetaching(2.0f, 0), 2.0f);

    // The attach rule refuses when its first flag is true or its second is false; the pop rule
    // refuses when its third flag is false.
    EXPECT_TRUE(SnailAttach::ShouldAttach(false, true, true));
    EXPECT_FALSE(SnailAttach::ShouldAttach(true, true, true));
    EXPECT_FALSE(SnailAttach::ShouldAttach(false, false, true));
    EXPECT_TRUE(SnailBubblePop::ShouldPop(true, true, true));
    EXPECT_FALSE(SnailBubblePop::ShouldPop(true, true, false));
}

TEST_F(SnailTest, BoxInsideThePictureDependsOnThePhysicsModel) {
    for (const bool mobile : {false, true}) {
        // The model has to be chosen before Create, because the box is checked straight after it
        // without a further call.
        ActivePhysicsConstants::SetMobilePhysics(mobile);
        const auto snail = Snail::Create(600.0f, 400.0f);
        ASSERT_NE(snail, nullptr);
        // The mobile box is 6 smaller in both directions and starts 4 further left and 6 further
        // up.
        const Rectangle expected = mobile ? Rectangle(129, 165, 114, 132) : Rectangle(133, 171, 120, 138);
        EXPECT_EQ(snail->boundingBox.x, expected.x);
        EXPECT_EQ(snail->boundingBox.y, expected.y);
        EXPECT_EQ(snail->boundingBox.width, expected.width);
        EXPECT_EQ(snail->boundingBox.height, expected.height);
        EXPECT_EQ(snail->rotatedBox.brX, expected.x + expected.width);
        // Sized as the untrimmed picture, so the box lies where the artist drew the shell.
        EXPECT_EQ(snail->width, 380);
        EXPECT_EQ(snail->height, 450);
        EXPECT_EQ(snail->drawQuad, Snail::BodyQuad);
    }
    // The switch is global, so it is put back before the next snail is made.
    ActivePhysicsConstants::SetMobilePhysics(false);

    // Another quad gives its placement in the picture.
    const auto snail = Snail::Create(600.0f, 400.0f);
    snail->SetBBFromQuad(3);
    EXPECT_EQ(snail->boundingBox.x, 103.0f);
    EXPECT_EQ(snail->boundingBox.y, 120.0f);
    EXPECT_EQ(snail->boundingBox.width, 180.0f);
    // Only nine quads were registered, so 40 is out of range and the box of quad 3 has to survive.
    snail->SetBBFromQuad(40);
    EXPECT_EQ(snail->boundingBox.x, 103.0f) << "an unknown quad changes nothing";
}

TEST_F(SnailTest, WaitingSnailPulsesAfterARandomFirstBeat) {
    const auto snail = Snail::Create(600.0f, 400.0f);
    ASSERT_NE(snail, nullptr);
    EXPECT_EQ(snail->state, Snail::StateWaiting);
    EXPECT_EQ(snail->currentTimelineIndex, Snail::StartPulseTimeline);
    // Long enough for the random start to be over whatever its length, so that the repeating pulse
    // is running.
    Run(*snail, 1.3f);
    EXPECT_EQ(snail->currentTimelineIndex, Snail::PulseTimeline);
    float smallest = 1.0f;
    // 200 steps cover 3.2 seconds of pulsing. The sampled minimum can miss the exact low point
    // between two steps, hence the tolerance of 0.01.
    for (int step = 0; step < 200; ++step) {
        snail->Update(0.016f);
        smallest = std::min(smallest, snail->scaleX);
    }
    EXPECT_NEAR(smallest, 0.9f, 0.01f);
    // The faces breathe with the body.
    EXPECT_EQ(snail->overlay->scaleX, snail->scaleX);
}

// Times after Detach add up over the calls to Run: 0.304, then 2.368, still short of 2.4, and then
// 2.48, just past it. Changing one duration shifts the checks that follow.
TEST_F(SnailTest, RidesItsPointThenFallsAndIsGoneAfterTwoPointFourSeconds) {
    const auto snail = Snail::Create(600.0f, 400.0f);
    ASSERT_NE(snail, nullptr);
    ASSERT_TRUE(snail->AttachToPoint(&candy));
    EXPECT_EQ(snail->state, Snail::StateRiding);
    EXPECT_EQ(snail->AttachedPoint(), &candy);
    EXPECT_THAT(services.sounds, ElementsAre("snail_in"));
    // The count is kept in the preferences, so an expected 1 needs each test to begin with none
    // stored.
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_GRAB_SNAILS), 1);

    // The point is moved by hand; the snail and its overlay take over the new position only at the
    // next update.
    candy.pos = Vector(820.0f, 530.0f);
    snail->rotation = 30.0f;
    snail->Update(0.016f);
    EXPECT_THAT(Vector(snail->x, snail->y), VectorAt(820.0f, 530.0f));
    EXPECT_THAT(Vector(snail->overlay->x, snail->overlay->y), VectorAt(820.0f, 530.0f));
    EXPECT_EQ(snail->overlay->rotation, 30.0f);

    snail->Detach();
    EXPECT_EQ(snail->state, Snail::StateFalling);
    EXPECT_EQ(snail->AttachedPoint(), nullptr);
    EXPECT_THAT(services.sounds, ElementsAre("snail_in", "snail_out"));
    Run(*snail, 0.3f);
    EXPECT_NEAR(snail->y, 480.0f, 1.0f) << "it first jumps 50 up";
    Run(*snail, 2.05f);
    EXPECT_EQ(snail->state, Snail::StateFalling);
    Run(*snail, 0.1f);
    EXPECT_EQ(snail->state, Snail::StateGone);
    // The fall is measured from where the snail let go, not from the top of its jump: 530 + 1440 =
    // 1970.
    EXPECT_FLOAT_EQ(snail->y, 530.0f + 1440.0f);
    EXPECT_FLOAT_EQ(snail->x, 820.0f);
    // It turned by at most 120 degrees from where it rode.
    EXPECT_GE(snail->rotation, 30.0f - 120.0f);
    EXPECT_LE(snail->rotation, 30.0f + 120.0f);
}

// Attaching is tried again while riding, while falling and once gone. Each refusal must also leave
// the saved count and the sound untouched, so both are checked at the end.
TEST_F(SnailTest, ASnailAttachesOnlyOnce) {
    const auto snail = Snail::Create(600.0f, 400.0f);
    ASSERT_TRUE(snail->AttachToPoint(&candy));
    EXPECT_FALSE(snail->AttachToPoint(&candy)) << "already riding";
    snail->Detach();
    EXPECT_FALSE(snail->AttachToPoint(&candy));
    Run(*snail, 2.5f);
    EXPECT_FALSE(snail->AttachToPoint(&candy));
    EXPECT_EQ(snail->state, Snail::StateGone);
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_GRAB_SNAILS), 1);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "snail_in"), 1);
}

TEST_F(SnailTest, FacesChangeFromWaitingToClingingToLettingGo) {
    const auto snail = Snail::Create(600.0f, 400.0f);
    ASSERT_NE(snail, nullptr);
    RecordingRenderBackend backend;
    snail->Draw();
    // The faces lie under the body.
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(Snail::WaitingFaceQuad, Snail::BodyQuad));

    snail->AttachToPoint(&candy);
    backend.ClearRecords();
    snail->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(Snail::FirstClingQuad, Snail::BodyQuad));
    // 16 updates, or 0.256 seconds, are enough for the first clinging animation to end and give
    // way to the two lasting faces.
    Run(*snail, 0.25f);
    backend.ClearRecords();
    snail->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(Snail::ClingFaceAQuad, Snail::ClingFaceBQuad, Snail::BodyQuad));
    EXPECT_FALSE(snail->clingAnimation->visible);

    snail->Detach();
    // One update runs between letting go and drawing, so the check is on the faces after that step
    // and not directly after Detach.
    snail->Update(0.016f);
    backend.ClearRecords();
    snail->Draw();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(Snail::WaitingFaceQuad, Snail::BodyQuad));
}

} // namespace
