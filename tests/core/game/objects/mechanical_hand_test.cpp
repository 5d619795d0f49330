/*
 * Tests the robot hand, a chain of arm segments ending in a claw that grips, hands over and drops
 * the candy. The fixture registers the hand's pictures first, because the claw's grip offset is
 * measured from them, and many tests then build a two-segment arm whose joints lie at round
 * coordinates. Time moves only through explicit Update calls, so turns, hold times and cooldowns
 * can be stopped just short of a limit or just past it. Results are read from the hand's public
 * state, the sounds recorded by the services and the quads recorded by the render backend.
 */
#include "core/game/objects/mechanical_hand.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/level_test.hpp"
#include "core/game/objects/mechanical_hand_claw.hpp"
#include "core/game/objects/mechanical_hand_segment.hpp"
#include "support/log_capture.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <vector>

using ::testing::ElementsAre;
using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::ConstraintType;
using Vinesnap::Framework::Visual::AnimationsPool;
using Vinesnap::Framework::Visual::BaseElement;
using Vinesnap::Framework::Visual::Button;
using Vinesnap::Framework::Visual::Timeline;
using Vinesnap::GameMain::MechanicalHand;
using Vinesnap::GameMain::MechanicalHandClaw;
using Vinesnap::GameMain::MechanicalHandSegment;
using Vinesnap::Testing::DrawnQuads;
using Vinesnap::Testing::FakeQuad;
using Vinesnap::Testing::GameTextures;
using Vinesnap::Testing::LevelTest;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::RecordingObjectServices;
using Vinesnap::Testing::RecordingRenderBackend;
using Vinesnap::Testing::VectorAt;

namespace {

// The hand's pictures in a 256 x 192 frame: the cap's centre is at (31, 31), the grip reference's
// at (66, 46).
std::vector<FakeQuad> HandQuads(Vector gripPlacement = Vector(60, 40)) {
    // A picture's place in this list is its quad number, so the order has to match the quad
    // constants the hand draws by.
    std::vector<FakeQuad> quads;
    const Vector frame(256, 192);
    quads.emplace_back(Rectangle(0, 0, 60, 60), Vector(0, 0), frame);     // button down
    quads.emplace_back(Rectangle(60, 0, 60, 60), Vector(0, 0), frame);    // button up
    quads.emplace_back(Rectangle(120, 0, 41, 41), Vector(10, 10), frame); // cap
    quads.emplace_back(Rectangle(0, 60, 50, 30), Vector(0, 0), frame);    // arm tile
    quads.emplace_back(Rectangle(170, 0, 70, 70), Vector(0, 0), frame);   // joint
    // The claw's pictures lie in the middle of the frame.
    quads.emplace_back(Rectangle(0, 100, 80, 80), Vector(88, 56), frame);   // open hand
    quads.emplace_back(Rectangle(80, 100, 80, 80), Vector(88, 56), frame);  // closed hand
    quads.emplace_back(Rectangle(160, 100, 80, 80), Vector(88, 56), frame); // fingers
    // The only placement that varies, so that a test can move the grip far from the cap.
    quads.emplace_back(Rectangle(240, 100, 11, 11), gripPlacement, frame);  // grip reference
    quads.emplace_back(Rectangle(0, 200, 100, 100), Vector(0, 0), frame);   // clap flash
    return quads;
}

// Hands are built without being given pictures or services, so the fixture has both in place
// first. Without obj_robohand the claw offset would be (0, 0) and the expected claw positions
// would shift.
class MechanicalHandTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        textures.Add("obj_robohand", HandQuads(), Vector(256, 192));
    }

    // A hand at (500, 300) with an arm of 200 along x and one of 100 pointing down.
    std::unique_ptr<MechanicalHand> MakeTwoSegmentArm(bool firstRotatable = false, bool secondRotatable = true) {
        auto hand = std::make_unique<MechanicalHand>();
        hand->x = 500.0f;
        hand->y = 300.0f;
        EXPECT_NE(hand->AddSegmentWithLengthAngleRotatable(200.0f, 0.0f, firstRotatable), nullptr);
        EXPECT_NE(hand->AddSegmentWithLengthAngleRotatable(100.0f, 90.0f, secondRotatable), nullptr);
        // A step of no length lets the hand settle its positions before a test reads them, without
        // using up any time.
        hand->Update(0.0f);
        return hand;
    }

    // Steps until the summed time reaches the wanted span, so the last step can run past it: 0.1 s
    // takes 7 steps, or 0.112 s, and 0.2 s takes 13 steps, or 0.208 s.
    static void Run(MechanicalHand& hand, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.016f) {
            hand.Update(0.016f);
        }
    }

    GameTextures textures;
    RecordingObjectServices services;
};

TEST_F(MechanicalHandTest, ClawGripsAtTheEndOfTheTurnedChain) {
    const auto hand = MakeTwoSegmentArm();
    // The offset runs from the cap's centre to the grip's: (66, 46) less (31, 31).
    EXPECT_THAT(hand->clawOffset, VectorAt(35.0f, 15.0f));
    ASSERT_EQ(hand->segments.size(), 2u);
    EXPECT_EQ(hand->segments[1]->rotation, 90.0f);
    EXPECT_THAT(hand->JointAtIndexPosition(0), VectorAt(500.0f, 300.0f));
    // Each joint lies one arm length beyond the joint before it: 500 + 200 along x, then 300 + 100
    // downwards, since y grows down the screen.
    EXPECT_THAT(hand->JointAtIndexPosition(1), VectorAt(700.0f, 300.0f, 1e-3f));
    EXPECT_THAT(hand->JointAtIndexPosition(2), VectorAt(700.0f, 400.0f, 1e-3f));
    // The grip offset turns with the last segment: (35, 15) a quarter turn is (-15, 35).
    EXPECT_THAT(hand->ClawPosition(), VectorAt(685.0f, 435.0f, 1e-3f));
    // The physics point that holds the candy has to sit exactly on the computed claw position, or
    // a held candy would hang beside the claw.
    EXPECT_THAT(hand->clawPoint->pos, VectorAt(685.0f, 435.0f, 1e-3f));

    // The claw hangs at the last segment's end and belongs to the hand.
    MechanicalHandClaw* claw = hand->TheClaw();
    ASSERT_NE(claw, nullptr);
    EXPECT_EQ(claw->hand, hand.get());
    EXPECT_EQ(claw->depth, 1);
    EXPECT_EQ(claw->parent, hand->segments[1]);
    EXPECT_EQ(hand->segments[0]->GetChild(0), hand->segments[1]) << "the first claw made way for the next segment";
    EXPECT_TRUE(hand->segments[0]->isFirst);
    EXPECT_FALSE(hand->segments[1]->isFirst);
}

TEST_F(MechanicalHandTest, SegmentAnglesOfTheLevelAreAbsoluteAndCountNegativeOnesFromAFullTurn) {
    EXPECT_EQ(MechanicalHand::SegmentAngleFromLevel(-90.0f), 270.0f);
    EXPECT_EQ(MechanicalHand::SegmentAngleFromLevel(45.0f), 45.0f);
    MechanicalHand hand;
    // The angles go in as absolute 30, 120 and 225 (-135 plus a full turn), but each segment turns
    // with its parent, so it keeps only the difference: 30, 90 and 105. Added up along the chain
    // they give 225 again.
    for (float angle : {30.0f, 120.0f, MechanicalHand::SegmentAngleFromLevel(-135.0f)}) {
        hand.AddSegmentWithLengthAngleRotatable(100.0f, angle, false);
    }
    EXPECT_EQ(hand.segments[0]->rotation, 30.0f);
    EXPECT_EQ(hand.segments[1]->rotation, 90.0f);
    EXPECT_EQ(hand.segments[2]->rotation, 225.0f - 120.0f);
}

TEST_F(MechanicalHandTest, AFarGripReferenceFallsBackToAFixedPointOfTheFrame) {
    // ComputeClawOffset takes no argument and looks the pictures up itself, so the set registered
    // last is the one it measures. Here the grip lies at x = 200, far from the cap. The fallback
    // point is (136, 98) in the 256 x 192 frame, and less the cap's centre (31, 31) that gives
    // (105, 67).
    GameTextures misplaced;
    misplaced.Add("obj_robohand", HandQuads(Vector(200, 10)), Vector(256, 192));
    EXPECT_THAT(MechanicalHand::ComputeClawOffset(), VectorAt(0.53125f * 256.0f - 31.0f, 0.5104167f * 192.0f - 31.0f));

    // With no hand pictures at all there is nothing to measure, and the offset is zero rather than
    // the fallback point.
    GameTextures bare;
    EXPECT_THAT(MechanicalHand::ComputeClawOffset(), VectorAt(0.0f, 0.0f));
}

TEST_F(MechanicalHandTest, AChainTakesAtMostThirtyTwoSegmentsWithOneWarning) {
    LogCapture logs;
    MechanicalHand hand;
    int made = 0;
    for (int i = 0; i < 34; ++i) {
        // A refused segment comes back as null, so this counts the accepted ones: 32 of the 34
        // tries.
        made += hand.AddSegmentWithLengthAngleRotatable(20.0f, 0.0f, false) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(made, 32);
    EXPECT_EQ(hand.segments.size(), 32u);
    // The depth is the index of the segment that carries the claw, so it is 31 for the last of 32.
    EXPECT_EQ(hand.TheClaw()->depth, 31);
    const auto warnings = logs.WithName("TooManySegments");
    // Two segments were refused, yet the warning is logged a single time.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Category, "Game.Hand");
    EXPECT_EQ(warnings[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
}

TEST_F(MechanicalHandTest, TheClawNeverFalls) {
    const auto hand = MakeTwoSegmentArm();
    EXPECT_TRUE(hand->clawPoint->disableGravity);
    EXPECT_FLOAT_EQ(hand->clawPoint->Weight(), 1e-4f);
    // With both positions equal the point starts without motion, so a shift over the 30 steps
    // could only come from the steps themselves.
    hand->clawPoint->prevPos = hand->clawPoint->pos;
    for (int step = 0; step < 30; ++step) {
        hand->clawPoint->Update(0.016f);
        hand->Update(0.016f);
    }
    EXPECT_THAT(hand->clawPoint->pos, VectorAt(685.0f, 435.0f, 1e-3f));
}

// TrySettleToIdle takes a distance and answers 0 while nothing settles, 1 when the hand goes idle
// with its drop sound already played, and 2 when it goes idle and the sound is still owed. The
// limit is strict: 102 keeps the hand releasing, 102.01 settles it.
TEST_F(MechanicalHandTest, AReleasingHandSettlesBeyond102AndOwesTheDropSoundUnlessItPlayed) {
    MechanicalHand hand;
    EXPECT_EQ(hand.TrySettleToIdle(500.0f), 0) << "an idle hand has nothing to settle";
    hand.BeginRelease(false);
    EXPECT_EQ(hand.TrySettleToIdle(102.0f), 0);
    EXPECT_EQ(hand.state, MechanicalHand::StateReleasing);
    EXPECT_EQ(hand.TrySettleToIdle(102.01f), 2);
    EXPECT_EQ(hand.state, MechanicalHand::StateIdle);

    hand.BeginRelease(true);
    EXPECT_EQ(hand.TrySettleToIdle(150.0f), 1);
    // Settling clears the flag, so the next release starts without a sound on record.
    EXPECT_FALSE(hand.dropSoundPlayed);
}

// The claws are 122.3 apart here, which is just near enough. Nearness alone starts the cooldown on
// a failed try, so two hands that rest side by side do not clap as soon as one is turned.
TEST_F(MechanicalHandTest, IdleClawsClapOnceWhenClosePlayerTurnedAndOffCooldown) {
    MechanicalHand a;
    MechanicalHand b;
    a.clawPoint->pos = Vector(100.0f, 100.0f);
    b.clawPoint->pos = Vector(100.0f, 222.3f);
    EXPECT_FALSE(a.TryClapWith(nullptr));
    EXPECT_FALSE(a.TryClapWith(&b)) << "nobody turned either hand";
    EXPECT_EQ(a.clapCooldown, 0.3f);
    // The failed try above has set the cooldown, so it is cleared by hand to leave playerTurned as
    // the one thing that changes.
    a.clapCooldown = 0.0f;
    b.clapCooldown = 0.0f;

    a.playerTurned = true;
    // One turned hand is enough for the pair, and the clap starts the cooldown of both.
    EXPECT_TRUE(a.TryClapWith(&b));
    EXPECT_EQ(b.clapCooldown, 0.3f);
    // Resting together keeps both cooldowns fresh: no second clap.
    for (int step = 0; step < 40; ++step) {
        a.Update(0.016f);
        b.Update(0.016f);
        // The points are put back after each Update so that the distance stays 122.3 whatever the
        // step did to them. The 40 steps last 0.64 s, more than twice the cooldown, so a second
        // clap would show if the cooldown were not renewed.
        a.clawPoint->pos = Vector(100.0f, 100.0f);
        b.clawPoint->pos = Vector(100.0f, 222.3f);
        EXPECT_FALSE(a.TryClapWith(&b));
    }

    // Apart for 0.3 s, they clap again when they meet.
    b.clawPoint->pos = Vector(100.0f, 222.4f);
    EXPECT_FALSE(a.TryClapWith(&b)) << "122.4 apart is too far";
    // The try just made was out of reach and did not renew the cooldown, so one step of 0.3 s uses
    // up what is left of it.
    a.Update(0.3f);
    b.Update(0.3f);
    a.clawPoint->pos = Vector(100.0f, 100.0f);
    b.clawPoint->pos = Vector(100.0f, 200.0f);
    // The test does not set playerTurned again: the turn made before the first clap still counts.
    EXPECT_TRUE(a.TryClapWith(&b));

    a.clapCooldown = 0.0f;
    b.state = MechanicalHand::StateHolding;
    EXPECT_FALSE(a.TryClapWith(&b)) << "only idle hands clap";
}

// Both taps are accepted in each case, but the second turns the segment only if more than 0.125 s
// has passed. The pauses fall on either side of that limit: 0.1 s runs for 0.112 s and leaves one
// turn of 90, while 0.2 s runs for 0.208 s and gives two, 180.
TEST_F(MechanicalHandTest, TapsOnAButtonTurnASegmentOnceUntilAnEighthOfASecondHasPassed) {
    struct Case {
        float pause;
        float turned;
    };
    for (const Case& c : {Case{0.1f, 90.0f}, Case{0.2f, 180.0f}}) {
        const auto hand = MakeTwoSegmentArm();
        const Vector joint = hand->JointAtIndexPosition(1);
        ASSERT_TRUE(hand->TryRotateAt(joint.x + 10.0f, joint.y));
        EXPECT_EQ(hand->segments[1]->rotateButton->state, Button::StateDown);
        EXPECT_EQ(hand->rotatingSegment, hand->segments[1]);
        EXPECT_TRUE(hand->playerTurned);
        EXPECT_FALSE(hand->TryRotateAt(joint.x, joint.y)) << "the button is still held";
        // A held button refuses further taps, so it has to come up before the second one.
        hand->ReleaseRotateButtons();
        Run(*hand, c.pause);
        ASSERT_TRUE(hand->TryRotateAt(joint.x, joint.y));
        hand->ReleaseRotateButtons();
        // One second lets the turning finish, so that the final angle is read and not one on the
        // way.
        Run(*hand, 1.0f);
        EXPECT_FLOAT_EQ(hand->segments[1]->rotation, 90.0f + c.turned) << c.pause;
        // The sound answers the tap and not the turn, so it is heard twice even when the segment
        // turns once.
        EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "hand_rotate"), 2);
        // Both cases share the fixture's services, so the first one's sounds must not be counted
        // in the second.
        services.sounds.clear();
    }
}

TEST_F(MechanicalHandTest, AButtonTakesTouchesWithinNinetyOfItsJointAndTheLastSegmentComesFirst) {
    const auto hand = MakeTwoSegmentArm(true, true);
    EXPECT_EQ(hand->IndexOfSegment(hand->segments[1]), 1);
    ASSERT_NE(hand->segments[0]->rotateButton, nullptr);
    // The second joint is at (700, 300), so these touches lie 89.9 and 90 away: the edge itself is
    // outside.
    EXPECT_TRUE(hand->segments[1]->rotateButton->IsInTouchZoneXYforTouchDown(700.0f, 389.9f, true));
    EXPECT_FALSE(hand->segments[1]->rotateButton->IsInTouchZoneXYforTouchDown(700.0f, 390.0f, true));
    EXPECT_TRUE(hand->segments[0]->rotateButton->IsInTouchZoneXYforTouchDown(560.0f, 300.0f, true));

    // Where both zones reach, the later segment turns.
    MechanicalHand close;
    close.x = 500.0f;
    close.y = 300.0f;
    // The joints lie at x = 500 and x = 650. A touch at 580 is 80 from the first and 70 from the
    // second, inside both zones, while one at 480 is 20 from the first and 170 from the second.
    close.AddSegmentWithLengthAngleRotatable(150.0f, 0.0f, true);
    close.AddSegmentWithLengthAngleRotatable(100.0f, 0.0f, true);
    close.Update(0.0f);
    ASSERT_TRUE(close.TryRotateAt(580.0f, 300.0f));
    EXPECT_EQ(close.rotatingSegment, close.segments[1]);
    EXPECT_EQ(close.segments[0]->rotateButton->state, Button::StateUp);
    close.ReleaseRotateButtons();
    ASSERT_TRUE(close.TryRotateAt(480.0f, 300.0f));
    EXPECT_EQ(close.rotatingSegment, close.segments[0]);

    const auto fixed = MakeTwoSegmentArm(false, false);
    EXPECT_EQ(fixed->segments[1]->rotateButton, nullptr);
    // The tap lands right on the joint, so it is refused only because a fixed segment has no
    // button.
    EXPECT_FALSE(fixed->TryRotateAt(700.0f, 300.0f));
}

TEST_F(MechanicalHandTest, HoldingHandingOverAndDroppingMoveTheCandysPoint) {
    const auto first = MakeTwoSegmentArm();
    const auto second = MakeTwoSegmentArm();
    ConstrainedPoint candy;
    first->HoldPoint(&candy);
    EXPECT_EQ(first->state, MechanicalHand::StateHolding);
    ASSERT_TRUE(first->clawPoint->HasConstraintTo(&candy));
    // The candy is tied by a greatest distance of 1, so it can move within that reach of the claw
    // but not leave it.
    EXPECT_EQ(first->clawPoint->RestLengthFor(&candy), 1.0f);
    EXPECT_EQ(first->clawPoint->Constraints()[0].type, ConstraintType::MaxDistance);
    EXPECT_FALSE(first->CanBeDetachedByBouncer());
    // A bouncer can knock the candy loose only once it has been held for a while: 0.05 s is too
    // short and 0.1 s is enough.
    first->Update(0.05f);
    EXPECT_FALSE(first->CanBeDetachedByBouncer());
    first->Update(0.05f);
    EXPECT_TRUE(first->CanBeDetachedByBouncer());

    // The second hand takes hold before the first lets go, so the candy is tied to a claw
    // throughout the handover.
    second->HoldPoint(&candy);
    first->HandOverTo(*second, &candy);
    EXPECT_FALSE(first->clawPoint->HasConstraintTo(&candy));
    EXPECT_EQ(first->state, MechanicalHand::StateReleasing);
    EXPECT_EQ(first->takenOverBy, second.get());
    // A handover makes no sound and leaves the flag down, unlike the drop below, which plays the
    // sound at once and raises it.
    EXPECT_FALSE(first->dropSoundPlayed);
    EXPECT_TRUE(services.sounds.empty());

    second->DropHeldPoint(&candy);
    EXPECT_FALSE(second->clawPoint->HasConstraintTo(&candy));
    EXPECT_EQ(second->state, MechanicalHand::StateReleasing);
    EXPECT_TRUE(second->dropSoundPlayed);
    EXPECT_THAT(services.sounds, ElementsAre("hand_drop"));
    EXPECT_EQ(second->TheClaw()->openHand->currentTimelineIndex, MechanicalHandClaw::ReleaseBounceTimeline);
}

TEST_F(MechanicalHandTest, OnlyAHoldingClawTakesATapWithin51) {
    const auto hand = MakeTwoSegmentArm();
    // The touch is on the claw's very centre, so it fails only because the hand holds nothing.
    EXPECT_FALSE(hand->IsClawTouched(685.0f, 435.0f));
    hand->GrabCandy();
    // The claw is at (685, 435), so this touch is exactly 51 away. Here the edge counts as inside,
    // unlike the edge of a button's zone.
    EXPECT_TRUE(hand->IsClawTouched(685.0f, 486.0f));
    EXPECT_FALSE(hand->IsClawTouched(685.0f, 486.1f));
}

TEST_F(MechanicalHandTest, TheArmDrawsItsJointArmsAndClawAndTheFingersOverTheCandy) {
    const auto hand = MakeTwoSegmentArm(false, true);
    RecordingRenderBackend backend;
    hand->Draw();
    std::vector<int> quads = DrawnQuads(backend.draws);
    // Joint, arm tiles, cap; then the second arm, its button up and the open claw.
    ASSERT_GE(quads.size(), 6u);
    EXPECT_EQ(quads.front(), MechanicalHand::JointQuad);
    EXPECT_EQ(quads[1], MechanicalHand::ArmQuad);
    // The fixed first segment wears the cap on its joint, where the second, which can be turned,
    // shows its button.
    EXPECT_EQ(quads[2], MechanicalHand::CapQuad);
    EXPECT_EQ(quads[3], MechanicalHand::ArmQuad);
    EXPECT_EQ(quads[4], MechanicalHand::ButtonUpQuad);
    EXPECT_EQ(quads.back(), MechanicalHand::OpenHandQuad);

    MechanicalHandClaw& claw = *hand->TheClaw();
    backend.ClearRecords();
    claw.DrawActiveHand();
    EXPECT_TRUE(backend.draws.empty()) << "nothing held";
    hand->GrabCandy();
    backend.ClearRecords();
    hand->Draw();
    EXPECT_EQ(DrawnQuads(backend.draws).back(), MechanicalHand::ClosedHandQuad);

    backend.ClearRecords();
    // The fingers are drawn by a call of their own, so that the candy can go between the hand and
    // the fingers.
    claw.DrawFingers();
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_EQ(DrawnQuads(backend.draws)[0], MechanicalHand::FingersQuad);
    // Centred on the second segment's end, which the chain has turned to point down.
    float cx = 0.0f;
    float cy = 0.0f;
    // The mean of the four corners is the quad's centre however it is turned.
    for (const auto& v : backend.draws[0].vertices) {
        cx += v.x / 4.0f;
        cy += v.y / 4.0f;
    }
    // The fingers' picture is centred in its frame (88 + 40 = 128 and 56 + 40 = 96), so it lies on
    // the segment's end at (700, 400) and not on the grip at (685, 435).
    EXPECT_NEAR(cx, 700.0f, 0.05f);
    EXPECT_NEAR(cy, 400.0f, 0.05f);
    backend.ClearRecords();
    claw.DrawActiveHand();
    EXPECT_THAT(DrawnQuads(backend.draws), ElementsAre(MechanicalHand::ClosedHandQuad));
}

TEST_F(MechanicalHandTest, ACatchClosesTheClawAndBouncesEveryPictureOfTheCandy) {
    const auto hand = MakeTwoSegmentArm();
    AnimationsPool pool;
    // The candy's pictures stand at the catch scale.
    BaseElement candy;
    candy.scaleX = 0.9f;
    candy.scaleY = 0.9f;
    BaseElement highlight;
    // The scale passed in is the one the bounce starts from and returns to, so it has to match the
    // scale the pictures stand at.
    hand->AnimateCatchWithCandyPartsandAnimationsPool({&candy, &highlight}, 0.9f, pool);
    EXPECT_EQ(hand->TheClaw()->closedHand->currentTimelineIndex, MechanicalHandClaw::CatchBounceTimeline);
    EXPECT_EQ(hand->TheClaw()->fingers->currentTimelineIndex, MechanicalHandClaw::CatchBounceTimeline);
    ASSERT_NE(candy.currentTimeline, nullptr);
    EXPECT_EQ(candy.currentTimeline->delegate, &pool);
    float largest = 0.0f;
    for (int step = 0; step < 20; ++step) {
        candy.Update(0.01f);
        // Steps of 0.01 s are fine enough to meet the peak, and 20 of them outlast the bounce, so
        // the end scale can be read afterwards.
        largest = std::max(largest, candy.scaleX);
    }
    // Up to 0.9 x 1.1 and back to 0.9.
    EXPECT_NEAR(largest, 0.99f, 1e-3f);
    EXPECT_NEAR(candy.scaleX, 0.9f, 1e-4f);
    EXPECT_EQ(candy.currentTimeline->state, Timeline::StateStopped);
}

} // namespace
