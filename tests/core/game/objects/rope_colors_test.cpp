/*
 * Pins down how rope colours are chosen: a skin number gives a pair of base colours, and the draw
 * colours derive from that pair, the opacity, the highlight flag and the stretch measured against
 * a rest length plus an allowance. Expected values are written as products, so each factor stays
 * visible.
 */
#include "core/game/objects/rope_colors.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::GameMain::RopeColorHelper;

namespace {

void ExpectColor(const RGBAColor& actual, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(actual.r, r);
    EXPECT_FLOAT_EQ(actual.g, g);
    EXPECT_FLOAT_EQ(actual.b, b);
    EXPECT_FLOAT_EQ(actual.a, a);
}

TEST(RopeColorHelperTest, SkinsOutsideOneToEightAreTheBrownRope) {
    for (const int skin : {-1, 0, 9, 100}) {
        const auto colors = RopeColorHelper::GetRopeColors(skin);
        ExpectColor(colors.c1, 0.475f, 0.305f, 0.185f, 1.0f);
        ExpectColor(colors.c2, 0.6755556f, 0.44f, 0.2755556f, 1.0f);
    }
    ExpectColor(RopeColorHelper::GetRopeColors(5).c1, 0.176f, 0.318f, 0.659f, 1.0f);
    ExpectColor(RopeColorHelper::GetRopeColors(8).c2, 0.251f, 0.239f, 0.278f, 1.0f);
}

TEST(RopeColorHelperTest, BrownRopeDarkensTowardsItsStart) {
    const auto colors = RopeColorHelper::GetDrawColors(0, 1.0f, false, 105.0f, 105.0f, 7.0f);
    ExpectColor(colors.endA, 0.475f, 0.305f, 0.185f, 1.0f);
    // The two stripe colours darken by different factors: red starts at 0.475 * 0.4 = 0.19 in the
    // first and at about 0.304 in the second.
    ExpectColor(colors.startA, 0.475f * 0.4f, 0.305f * 0.4f, 0.185f * 0.4f, 1.0f);
    ExpectColor(colors.startB, 0.6755556f * 0.45f, 0.44f * 0.45f, 0.2755556f * 0.45f, 1.0f);
}

TEST(RopeColorHelperTest, StretchAtTheAllowanceIsNotOverstretched) {
    // The limit is inclusive: 105 + 7 = 112 still counts as normal, so skin 5 keeps equal start
    // and end colours.
    const auto atLimit = RopeColorHelper::GetDrawColors(5, 1.0f, false, 112.0f, 105.0f, 7.0f);
    ExpectColor(atLimit.endA, 0.176f, 0.318f, 0.659f, 1.0f);
    ExpectColor(atLimit.startA, 0.176f, 0.318f, 0.659f, 1.0f);
}

TEST(RopeColorHelperTest, OverstretchedRopeTurnsBrownWithARedStart) {
    const float stretch = 113.0f;
    const auto colors = RopeColorHelper::GetDrawColors(5, 0.5f, false, stretch, 105.0f, 7.0f);
    ExpectColor(colors.endA, 0.475f * 0.5f, 0.305f * 0.5f, 0.185f * 0.5f, 0.5f);
    // Only the red channel gets this factor, 113 / 105 * 2 or about 2.15.
    const float red = (stretch / 105.0f) * 2.0f;
    ExpectColor(colors.startA, 0.176f * 0.4f * 0.5f * red, 0.318f * 0.4f * 0.5f, 0.659f * 0.4f * 0.5f, 0.5f);
    ExpectColor(colors.startB, 1.0f * 0.45f * 0.5f * red, 0.45f * 0.5f, 0.45f * 0.5f, 0.5f);
}

TEST(RopeColorHelperTest, HighlightedRopeIsThreeTimesBrighterAndNeverRed) {
    const auto colors = RopeColorHelper::GetDrawColors(2, 1.0f, true, 200.0f, 105.0f, 7.0f);
    // Brightened channels are not clamped: 0.475 * 3 = 1.425 is returned as it is.
    ExpectColor(colors.endA, 0.475f * 3.0f, 0.305f * 3.0f, 0.185f * 3.0f, 1.0f);
    ExpectColor(colors.startA, 0.404f * 0.4f * 3.0f, 0.612f * 0.4f * 3.0f, 0.635f * 0.4f * 3.0f, 1.0f);
}

} // namespace
