/*
 * Checks the numbers that ActivePhysicsConstants answers under its two static flags, mobile and
 * rocket. Together the flags select three models: classic, mobile, and mobile with rocket physics.
 * UseModel puts the flags in a known state, and the tests then query the getters and compare the
 * floats exactly. The flags outlive a test, so the fixture clears them before and after each one.
 */
#include "core/framework/active_physics_constants.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::ActivePhysicsConstants;

namespace {

class ActivePhysicsConstantsTest : public ::testing::Test {
protected:
    void SetUp() override { ActivePhysicsConstants::ClearFlags(); }
    void TearDown() override { ActivePhysicsConstants::ClearFlags(); }

    // Sets both flags on every call, so a loop over cases inherits nothing from the case before.
    static void UseModel(bool mobile, bool rocket) {
        ActivePhysicsConstants::ClearFlags();
        ActivePhysicsConstants::SetMobilePhysics(mobile);
        ActivePhysicsConstants::SetRocketPhysics(rocket);
    }
};

} // namespace

TEST_F(ActivePhysicsConstantsTest, RocketPhysicsNeedsMobilePhysics) {
    UseModel(false, true);
    EXPECT_FALSE(ActivePhysicsConstants::UseRocketPhysicsModel());
    // The rocket flag alone changes nothing: the scale stays at 0.7 and not the 0.71 of the rocket
    // model.
    EXPECT_EQ(ActivePhysicsConstants::RocketBodyScale(), 0.7f);
    UseModel(true, true);
    EXPECT_TRUE(ActivePhysicsConstants::UseRocketPhysicsModel());
    // The rocket flag is still set here. The answer has to follow the present state of both flags,
    // not the state when the rocket flag was set.
    ActivePhysicsConstants::SetMobilePhysics(false);
    EXPECT_FALSE(ActivePhysicsConstants::UseRocketPhysicsModel());
}

TEST_F(ActivePhysicsConstantsTest, EachModelAnswersItsOwnColumn) {
    struct Column {
        bool mobile, rocket;
        float bubbleImpulseY, moverSpeedScale, catchWidth, catchHeight, catchOffsetX, bodyScale;
        bool relaxDuringFlight;
        int drawPoints;
    };
    // One row per model; rocket without mobile has no row because it behaves as classic. EXPECT_EQ
    // allows no tolerance, so a literal such as 8.700001f must keep all its digits.
    const Column columns[] = {
        {false, false, -40.0f, 3.3f, 214.8f, 8.95f, -21.5f, 0.7f, true, 176},
        {true, false, -54.0f, 3.0f, 208.79999f, 8.700001f, -25.5f, 0.7f, true, 200},
        // With rocket physics the catch box height and offset go back to the classic values.
        {true, true, -54.0f, 3.0f, 232.7f, 8.95f, -21.5f, 0.71f, false, 200},
    };
    for (const Column& c : columns) {
        UseModel(c.mobile, c.rocket);
        SCOPED_TRACE(testing::Message() << "mobile " << c.mobile << " rocket " << c.rocket);
        EXPECT_EQ(ActivePhysicsConstants::UseMobilePhysicsModel(), c.mobile);
        EXPECT_EQ(ActivePhysicsConstants::BubbleImpulseY(), c.bubbleImpulseY);
        EXPECT_EQ(ActivePhysicsConstants::MoverSpeedScale(), c.moverSpeedScale);
        EXPECT_EQ(ActivePhysicsConstants::RocketCatchBoxWidth(), c.catchWidth);
        EXPECT_EQ(ActivePhysicsConstants::RocketCatchBoxHeight(), c.catchHeight);
        EXPECT_EQ(ActivePhysicsConstants::RocketCatchBoxCenterOffsetX(), c.catchOffsetX);
        EXPECT_EQ(ActivePhysicsConstants::RocketBodyScale(), c.bodyScale);
        EXPECT_EQ(ActivePhysicsConstants::RocketRelaxDuringFlight(), c.relaxDuringFlight);
        EXPECT_EQ(ActivePhysicsConstants::DrawPtsBufferSize(), c.drawPoints);
    }
}

TEST_F(ActivePhysicsConstantsTest, ClassicValuesReturnAfterAMobileLevel) {
    UseModel(true, true);
    EXPECT_EQ(ActivePhysicsConstants::MouthOpenDistance(), 300.0f);
    ActivePhysicsConstants::ClearFlags(); // the next level load
    EXPECT_EQ(ActivePhysicsConstants::MouthOpenDistance(), 200.0f);
    EXPECT_EQ(ActivePhysicsConstants::RocketCatchBoxWidth(), 214.8f);
}

TEST_F(ActivePhysicsConstantsTest, SpikeWidthsClampTheSizeAndScaleMobileTables) {
    struct Case {
        bool mobile, toggled;
        int size;
        float width;
    };
    // Sizes are clamped to 1..4: 0 and the smallest int answer like size 1 (212), and 9 answers
    // like size 4 (566). The extreme ints also catch index arithmetic done before the clamp, since
    // subtracting 1 from the smallest int overflows. It is spelled as a subtraction because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {false, false, 1, 212},        {false, false, 4, 566},
        {false, false, 0, 212},        {false, false, -2147483647 - 1, 212},
        {false, false, 9, 566},        {false, true, 2, 319},
        {true, false, 1, 204},         {true, false, 4, 543},
        {true, true, 2, 354},          {true, true, 3, 426},
        {true, true, 2147483647, 534},
    };
    for (const Case& c : cases) {
        UseModel(c.mobile, false);
        EXPECT_EQ(ActivePhysicsConstants::SpikesCollisionLineWidth(c.toggled, c.size), c.width)
            << c.mobile << " " << c.toggled << " " << c.size;
    }
}

TEST_F(ActivePhysicsConstantsTest, BouncerWidthDependsOnKindAndModel) {
    // No UseModel call comes first: these two lines rely on the flags cleared by SetUp and so read
    // the classic widths.
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(true), 302.0f);
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(false), 194.0f);
    UseModel(true, true);
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(true), 240.0f);
    EXPECT_EQ(ActivePhysicsConstants::BouncerCollisionWidth(false), 140.0f);
}
