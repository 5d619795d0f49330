/*
 * Checks the conversion from RGBA to CIE Lab, the CIEDE2000 colour difference and the small hue
 * and gamma helpers beneath them. The helpers are tested directly because their branches at
 * thresholds and around zero degrees are hard to reach through whole colours.
 */
#include "core/framework/core/perceptual_color.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Core::LabColor;
using Vinesnap::Framework::Core::PerceptualColor;
using Vinesnap::Framework::Core::RGBAColor;

TEST(PerceptualColorTest, DeltaE2000MatchesPublishedReferencePairs) {
    struct Case {
        LabColor first;
        LabColor second;
        double expected;
    };
    // Reference pairs for CIEDE2000, including the hue wrap-around cases near a' = 0.
    const Case cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, -1.0, 2.0}, {50.0, 0.0, 0.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{50.0, -0.001, 2.49}, {50.0, 0.0009, -2.49}, 4.8045},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PerceptualColor::DeltaE2000(c.first, c.second), c.expected, 1e-4)
            << c.first.L << "," << c.first.a << "," << c.first.b;
    }
    EXPECT_EQ(PerceptualColor::DeltaE2000(LabColor(40, 10, -5), LabColor(40, 10, -5)), 0.0);
}

TEST(PerceptualColorTest, WhiteAndBlackMapToTheEndsOfLightness) {
    // Alpha is 0 here and white still reaches lightness 100, so alpha has no part in the
    // conversion.
    const LabColor white = PerceptualColor::ToCieLab(RGBAColor(1, 1, 1, 0));
    EXPECT_NEAR(white.L, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 0.02);
    EXPECT_NEAR(white.b, 0.0, 0.02);
    const LabColor black = PerceptualColor::ToCieLab(RGBAColor(0, 0, 0, 1));
    EXPECT_NEAR(black.L, 0.0, 1e-9);
    const LabColor red = PerceptualColor::ToCieLab(RGBAColor(1, 0, 0, 1));
    // With the four-digit sRGB matrix the conversion uses.
    EXPECT_NEAR(red.L, 53.23288, 1e-5);
    EXPECT_NEAR(red.a, 80.10931, 1e-5);
    EXPECT_NEAR(red.b, 67.22007, 1e-5);
}

TEST(PerceptualColorTest, LinearizeClampsAndSwitchesToThePowerCurve) {
    EXPECT_EQ(PerceptualColor::Linearize(-1.0), 0.0);
    EXPECT_EQ(PerceptualColor::Linearize(2.0), 1.0);
    // The threshold itself still belongs to the linear part; above it the power curve applies.
    EXPECT_DOUBLE_EQ(PerceptualColor::Linearize(0.04045), 0.04045 / 12.92);
    EXPECT_NEAR(PerceptualColor::Linearize(0.5), 0.21404, 1e-5);
}

// The difference 10 - 350 = -340 gains 360 and becomes 20. For the mean, 300 and 100 lie more than
// 180 apart with a sum of at least 360, giving (400 - 360) / 2 = 20, while 10 and 200 give (210 +
// 360) / 2 = 285. A zero first argument stands for a colour without hue: the difference is then 0
// and the mean is the plain sum.
TEST(PerceptualColorTest, HueHelpersFoldAcrossZeroDegrees) {
    EXPECT_EQ(PerceptualColor::HueAngle(0.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::HueAngle(-1.0, 0.0), 270.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::HueDifference(1.0, 350.0, 10.0), 20.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::HueDifference(1.0, 10.0, 350.0), -20.0);
    EXPECT_EQ(PerceptualColor::HueDifference(0.0, 10.0, 350.0), 0.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::MeanHueAngle(1.0, 350.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::MeanHueAngle(1.0, 300.0, 100.0), 20.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::MeanHueAngle(1.0, 10.0, 200.0), 285.0);
    EXPECT_DOUBLE_EQ(PerceptualColor::MeanHueAngle(0.0, 10.0, 20.0), 30.0);
}
