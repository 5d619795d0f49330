/*
 * Turns a hook's wheel with simulated touches and checks how much rope each move lets out or winds
 * in. The fixture builds one hook with a wheel; a test then gives it a rope, starts a touch with
 * TryBeginOperating and moves it with HandleRotate. The starting touch comes first because it sets
 * the angle from which the next move's turn is measured. A growing angle lets rope out and a
 * falling one winds it in, and the effect is read from the rest length of the rope's last segment
 * and from its point count.
 */
#include "core/game/objects/wheel_control.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/game/hook_fixture.hpp"

#include <vector>

using Vinesnap::Framework::ActivePhysicsConstants;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::GameMain::WheelControl;

namespace {

class WheelControlTest : public Vinesnap::Testing::HookTest {
protected:
    void SetUp() override {
        HookTest::SetUp();
        GrabAxisRequest request;
        request.hasWheel = true;
        hook = MakeHook(request);
        hook->CreateAxisVisuals();
        wheel = hook->Wheel();
        ASSERT_NE(wheel, nullptr);
    }

    // The touch at the given angle (degrees) on a circle of 100 around the hook.
    Vector TouchAt(float degrees) const {
        // Angle 0 gives (x + 100, y) and 90 gives (x, y + 100).
        const float radians = degrees * 3.14159265f / 180.0f;
        return Vector(hook->x + 100.0f * std::cos(radians), hook->y + 100.0f * std::sin(radians));
    }

    // Needs a rope of at least two parts: with fewer, size() - 2 would index outside the list.
    float TailRest() const {
        const auto& parts = hook->Rope()->parts;
        return parts.back()->RestLengthFor(parts[parts.size() - 2]);
    }

    std::unique_ptr<Vinesnap::GameMain::Grab> hook;
    // Not owned here; SetUp takes it from the new hook of each test.
    WheelControl* wheel = nullptr;
};

TEST_F(WheelControlTest, TouchSquareIsHalfOpen) {
    // The accepted square runs from 390 up to but not including 610 in x, and from 90 up to 310 in
    // y. No touch is released between these calls.
    EXPECT_TRUE(wheel->TryBeginOperating(*hook, 390.0f, 90.0f, 3));
    EXPECT_EQ(wheel->operatingTouch, 3);
    EXPECT_FALSE(wheel->TryBeginOperating(*hook, 610.0f, 200.0f, 4));
    EXPECT_FALSE(wheel->TryBeginOperating(*hook, 500.0f, 310.0f, 4));
    EXPECT_TRUE(wheel->TryBeginOperating(*hook, 609.9f, 309.9f, 4));
}

struct ReelCase {
    bool mobile;
    float turn;       // degrees of one touch move
    float tailChange; // change of the tail segment's rest length
};

class WheelReelTest : public WheelControlTest, public ::testing::WithParamInterface<ReelCase> {};

TEST_P(WheelReelTest, EachTouchMoveReelsAClampedStep) {
    ActivePhysicsConstants::SetMobilePhysics(GetParam().mobile);
    // Must come before GiveRope, whose length is built from it: 3 x 105 + 50 = 365 under classic
    // physics, 3 x 90 + 50 = 320 under mobile, and both leave a last segment of 50.
    LevelContext::SetRopeRestLength(GetParam().mobile ? 90.0f : 105.0f);
    // Tail segment of 50, so a step of a few units changes it without adding a link.
    GiveRope(*hook, 3.0f * LevelContext::RopeRestLength() + 50.0f);
    ASSERT_EQ(TailRest(), 50.0f);
    const int points = hook->Rope()->PointCount();
    wheel->TryBeginOperating(*hook, TouchAt(0.0f).x, TouchAt(0.0f).y, 1);
    wheel->HandleRotate(*hook, TouchAt(GetParam().turn));
    EXPECT_EQ(TailRest(), 50.0f + GetParam().tailChange);
    EXPECT_EQ(hook->Rope()->PointCount(), points);
    // The angle goes through cosine and sine and back, so it is compared with a tolerance, while
    // the rest lengths move in whole units and can be compared exactly.
    EXPECT_NEAR(wheel->arm->rotation, GetParam().turn, 0.05f);
}

// The bounds depend on the model and the direction. With classic physics 20 degrees lets out 4 but
// winds in 5; with mobile physics it is 6 both ways, and the least step is 3 instead of 1.
INSTANTIATE_TEST_SUITE_P(Steps, WheelReelTest,
                         ::testing::Values(
                             // A tiny turn still moves the lowest step; a big one the highest, truncated.
                             ReelCase{false, 0.2f, 1.0f}, ReelCase{false, 3.0f, 3.0f}, ReelCase{false, 20.0f, 4.0f},
                             ReelCase{false, -0.2f, -1.0f}, ReelCase{false, -20.0f, -5.0f}, ReelCase{true, 0.2f, 3.0f},
                             ReelCase{true, 20.0f, 6.0f}, ReelCase{true, -20.0f, -6.0f}));

TEST_F(WheelControlTest, SameTouchAgainDoesNothingAndPlaysNoSound) {
    GiveRope(*hook, 260.0f);
    wheel->TryBeginOperating(*hook, TouchAt(0.0f).x, TouchAt(0.0f).y, 1);
    wheel->HandleRotate(*hook, TouchAt(0.0f));
    EXPECT_TRUE(services.sounds.empty());
    wheel->HandleRotate(*hook, TouchAt(5.0f));
    EXPECT_EQ(services.sounds, std::vector<std::string>{"wheel"});
    // Only the sound is switched off: the count below stays at the one recorded for the turn to 5
    // degrees.
    services.SetSoundOn(false);
    wheel->HandleRotate(*hook, TouchAt(10.0f));
    EXPECT_EQ(services.sounds.size(), 1u);
}

TEST_F(WheelControlTest, LongRopeLetsNoMoreOutButStillWindsIn) {
    // 1650: the longest rope a wheel lets out (stretched a little when made).
    candy.pos = Vector(hook->x, hook->y + 1700.0f);
    GiveRope(*hook, 1650.0f);
    // Precondition of the test: a shorter rope would still be let out by the first turn.
    ASSERT_GE(hook->Rope()->GetLength(), 1650);
    const float tail = TailRest();
    const int points = hook->Rope()->PointCount();
    wheel->TryBeginOperating(*hook, TouchAt(0.0f).x, TouchAt(0.0f).y, 1);
    wheel->HandleRotate(*hook, TouchAt(10.0f));
    EXPECT_EQ(TailRest(), tail);
    EXPECT_EQ(hook->Rope()->PointCount(), points);
    // Going back from 10 degrees to 0 is a turn of -10, so this move winds in.
    wheel->HandleRotate(*hook, TouchAt(0.0f));
    EXPECT_LT(TailRest(), tail);
}

TEST_F(WheelControlTest, LeavesARopeOfTwoPointsAsItIs) {
    GiveRope(*hook, 105.0f);
    wheel->TryBeginOperating(*hook, TouchAt(0.0f).x, TouchAt(0.0f).y, 1);
    for (int i = 1; i <= 200; ++i) {
        // Angles add up to -1000 degrees, so the touch passes the full circle more than once in
        // steps of -5.
        wheel->HandleRotate(*hook, TouchAt(-5.0f * static_cast<float>(i)));
    }
    EXPECT_EQ(hook->Rope()->PointCount(), 2);
    EXPECT_EQ(TailRest(), 105.0f);
}

TEST_F(WheelControlTest, WindsALongerRopeInUntilFourPointsAndStops) {
    GiveRope(*hook, 400.0f);
    wheel->TryBeginOperating(*hook, TouchAt(0.0f).x, TouchAt(0.0f).y, 1);
    // Far more moves than 400 units of rope need, so the count is seen to stay at four and not
    // just to pass it.
    for (int i = 1; i <= 1000; ++i) {
        wheel->HandleRotate(*hook, TouchAt(-5.0f * static_cast<float>(i)));
    }
    EXPECT_EQ(hook->Rope()->PointCount(), 4);
}

TEST_F(WheelControlTest, ArmShrinksAsTheRopeGrowsAndVanishesWithoutIt) {
    hook->Update(0.016f);
    EXPECT_EQ(wheel->arm->scaleX, 0.0f);
    candy.pos = Vector(hook->x, hook->y + 500.0f);
    GiveRope(*hook, 395.0f);
    hook->Update(0.016f);
    // Read after Update, which may change the rope's length. A length of 500 would give 350, and
    // so a scale of 1 - 350 / 700 = 0.5.
    const float length = 0.7f * static_cast<float>(hook->Rope()->GetLength());
    EXPECT_FLOAT_EQ(wheel->arm->scaleX, 1.0f - length / 700.0f);
    EXPECT_FLOAT_EQ(wheel->arm->scaleY, wheel->arm->scaleX);
}

} // namespace
