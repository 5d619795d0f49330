#include "core/framework/visual/easing.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Visual::Easing;

TEST(EasingTest, CurvesStartAtTheBeginAndEndExactlyAtTheTarget) {
    EXPECT_EQ(Easing::OutExpo(0.7f, 3, 10, 0.7f), 13);
    EXPECT_EQ(Easing::OutExpo(0, 3, 10, 0.7f), 3);
    EXPECT_EQ(Easing::InOutExpo(0, 3, 10, 2), 3);
    EXPECT_EQ(Easing::InOutExpo(2, 3, 10, 2), 13);
    EXPECT_NEAR(Easing::InOutExpo(1, 3, 10, 2), 8, 1e-5f);
    EXPECT_NEAR(Easing::OutBack(2, 3, 10, 2, 1.70158f), 13, 1e-5f);
    EXPECT_NEAR(Easing::InOutBack(2, 3, 10, 2, 1.70158f), 13, 1e-5f);
}

TEST(EasingTest, BackCurvesOvershoot) {
    // In-out back dips below the begin value early in the first half...
    EXPECT_LT(Easing::InOutBack(0.2f, 3, 10, 2, 1.70158f), 3);
    // ...and out back passes the target before settling.
    EXPECT_GT(Easing::OutBack(1.5f, 3, 10, 2, 1.70158f), 13);
}
