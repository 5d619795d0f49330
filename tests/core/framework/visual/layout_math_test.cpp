/*
 * Checks the layout arithmetic against rectangles worked out by hand: a scaled box centred in an
 * area, the scale at which a picture covers an area, and the camera zoom and offset that show a
 * whole level. Every call is made on the class itself with the numbers of its own test.
 */
#include "core/framework/visual/layout_math.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Visual::CameraFit;
using Vinesnap::Framework::Visual::CoverFit;
using Vinesnap::Framework::Visual::LayoutMath;

TEST(LayoutMathTest, PlaceBoxCentresTheScaledBox) {
    // The scaled box is 200 x 100, which leaves (400 - 200) / 2 = 100 and (300 - 100) / 2 = 100
    // before it, added to the area's origin.
    const Rectangle r = LayoutMath::PlaceBox(100, 50, Rectangle(10, 20, 400, 300), 2.0f);
    EXPECT_EQ(r.x, 110.0f);
    EXPECT_EQ(r.y, 120.0f);
    EXPECT_EQ(r.width, 200.0f);
    EXPECT_EQ(r.height, 100.0f);
}

TEST(LayoutMathTest, CoverPicksTheSideThatNeedsTheLargerScale) {
    const CoverFit wide = LayoutMath::Cover(2560, 1440, Rectangle(0, 0, 3413, 1440));
    EXPECT_FLOAT_EQ(wide.scale, 3413.0f / 2560.0f);
    EXPECT_EQ(wide.axis, 0);
    const CoverFit tall = LayoutMath::Cover(2560, 1440, Rectangle(0, 0, 1440, 2560));
    EXPECT_FLOAT_EQ(tall.scale, 2560.0f / 1440.0f);
    EXPECT_EQ(tall.axis, 1);
    const Rectangle covered = LayoutMath::CoverInside(2560, 1440, Rectangle(0, 0, 1440, 2560));
    EXPECT_FLOAT_EQ(covered.height, 2560.0f);
    EXPECT_FLOAT_EQ(covered.x + covered.width / 2.0f, 720.0f);
}

TEST(LayoutMathTest, FitCameraFitsTheWholeLevelAndAnchorsTheSlack) {
    // A 2560 x 1440 level in a 3413 x 1440 view: the height decides, the level is centred across.
    const CameraFit fit =
        LayoutMath::FitCamera(Rectangle(100, 50, 2560, 1440), Rectangle(0, 0, 3413, 1440), 0.5f, 0.5f);
    EXPECT_EQ(fit.zoom, 1.0f);
    EXPECT_EQ(fit.viewWidth, 3413.0f);
    EXPECT_EQ(fit.viewHeight, 1440.0f);
    EXPECT_EQ(fit.offsetX, 100.0f - 0.5f * (3413.0f - 2560.0f));
    EXPECT_EQ(fit.offsetY, 50.0f);

    // A level twice the view's height zooms out by half; anchored at the left edge.
    const CameraFit tall = LayoutMath::FitCamera(Rectangle(0, 0, 2560, 2880), Rectangle(0, 0, 2560, 1440), 0.0f, 1.0f);
    EXPECT_EQ(tall.zoom, 0.5f);
    EXPECT_EQ(tall.viewWidth, 5120.0f);
    EXPECT_EQ(tall.offsetX, 0.0f);
    // The view is 1440 / 0.5 = 2880 high, as high as the level, so the anchor of 1 has no slack to
    // shift.
    EXPECT_EQ(tall.offsetY, 0.0f);
}

TEST(LayoutMathTest, FitCameraOfALevelWithoutASizeKeepsZoomOne) {
    const CameraFit fit = LayoutMath::FitCamera(Rectangle(30, 40, 0, 0), Rectangle(0, 0, 2560, 1440), 0.5f, 0.5f);
    EXPECT_EQ(fit.zoom, 1.0f);
    EXPECT_EQ(fit.viewWidth, 2560.0f);
    // Without a level size the whole view width is slack, and half of it goes to the left: 30 -
    // 1280 = -1250.
    EXPECT_EQ(fit.offsetX, 30.0f - 0.5f * 2560.0f);
}
