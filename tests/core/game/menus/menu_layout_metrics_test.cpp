#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/viewport_layout.hpp"
#include "core/game/menus/hud_metrics.hpp"
#include "core/game/menus/language_grid_layout.hpp"
#include "core/game/menus/level_grid_fit.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Rectangle;
using Framework::Visual::ViewportLayout;

TEST(HudMetricsTest, ChromeSizeGrowsWithTheLongSideAndTheDensityAndNeverGoesBelowSeventyPixels) {
    struct Case {
        int width, height;
        float pixelScale;
        float pixels; // the chrome size before the conversion to design units
    };
    for (const Case& c : {
             Case{1920, 1080, 1.0f, 1920 * 0.05f * 0.9f}, Case{1280, 720, 1.5f, 1280 * 0.07f * 0.9f}, // 80.64
             Case{1600, 900, 1.25f, 1600 * 0.06f * 0.9f}, // the middle density band
             Case{800, 600, 1.0f, 70.0f},                 // 36 raised to the floor
             Case{1080, 1920, 1.0f, 1920 * 0.05f},        // portrait: no landscape reduction
         }) {
        const auto layout = ViewportLayout::Compute(c.width, c.height, c.pixelScale);
        EXPECT_FLOAT_EQ(HudMetrics::ChromeSize(layout), c.pixels / layout.scale) << c.width << " x " << c.height;
    }
    EXPECT_FLOAT_EQ(HudMetrics::ChromeSize(ViewportLayout::Compute(1920, 1080, 1.0f)), 115.2f);
}

TEST(HudMetricsTest, RoomIsTheScaledElementWithItsScaledMargin) {
    const auto layout = ViewportLayout::Compute(1920, 1080, 1.0f);
    const float fit = Framework::Visual::ContentFit::ScaleForAspect(layout.Aspect());
    const auto empty = HudMetrics::RoomFor(layout, 0, 0);
    EXPECT_FLOAT_EQ(empty.x, 20 * fit);
    EXPECT_FLOAT_EQ(empty.y, 20 * fit);

    // A 50 x 40 element is enlarged until its larger side equals the chrome size.
    const float s = 115.2f / 50;
    const auto small = HudMetrics::RoomFor(layout, 50, 40);
    EXPECT_FLOAT_EQ(small.x, s * 50 + s * 20);
    EXPECT_FLOAT_EQ(small.y, s * 40 + s * 20);

    // A large element stays at the content scale.
    const auto large = HudMetrics::RoomFor(layout, 400, 100);
    EXPECT_FLOAT_EQ(large.x, fit * 420);
    EXPECT_FLOAT_EQ(large.y, fit * 120);
}

TEST(LevelGridFitTest, ClearingIsTheDistanceFromTheCentreToTheNearSideOfARectangle) {
    const Rectangle area(0, 0, 2000, 1000);
    // Left of the centre, its right edge 200 from it: a 400-wide grid clears it up to scale 1.
    EXPECT_FLOAT_EQ(LevelGridFit::Clearing(area, 400, 1000, Rectangle(0, 0, 800, 1000)), 1.0f);
    // Below the centre, its top 100 under it: the vertical distance decides.
    EXPECT_FLOAT_EQ(LevelGridFit::Clearing(area, 4000, 400, Rectangle(0, 600, 2000, 400)), 0.5f);
    // Over the centre: negative.
    EXPECT_LT(LevelGridFit::Clearing(area, 400, 400, Rectangle(900, 400, 200, 200)), 0.0f);
}

TEST(LevelGridFitTest, ScaleForTakesTheSmallestClearingAndNeverGoesBelowZero) {
    const Rectangle area(0, 0, 2000, 1000);
    const std::vector<Rectangle> chrome{Rectangle(0, 0, 800, 1000), Rectangle(0, 0, 0, 500),
                                        Rectangle(1700, 0, -5, 100)};
    EXPECT_FLOAT_EQ(LevelGridFit::ScaleFor(area, 1.5f, 400, 1000, &chrome), 1.0f) << "empty rectangles are skipped";
    EXPECT_FLOAT_EQ(LevelGridFit::ScaleFor(area, 0.7f, 400, 1000, &chrome), 0.7f);
    EXPECT_FLOAT_EQ(LevelGridFit::ScaleFor(area, 1.5f, 0, 1000, &chrome), 1.5f);
    EXPECT_FLOAT_EQ(LevelGridFit::ScaleFor(area, 1.5f, 400, 1000, nullptr), 1.5f);
    const std::vector<Rectangle> covering{Rectangle(900, 400, 200, 200)};
    EXPECT_FLOAT_EQ(LevelGridFit::ScaleFor(area, 1.5f, 400, 400, &covering), 0.0f);
}

TEST(LanguageGridLayoutTest, ColumnsFitTheVisibleWidthBetweenOneAndThree) {
    struct Case {
        float visibleWidth, contentScale, buttonWidth;
        int columns;
    };
    for (const Case& c : {
             Case{1000, 1, 400, 2}, // trunc((960 - 400) / 390) + 1
             Case{2560, 1, 400, 3},
             Case{300, 1, 400, 1},
             Case{1000, 0, 400, 3},
             Case{1000, 1, 10, 3},
             Case{1000, 2, 400, 1},
         }) {
        EXPECT_EQ(LanguageGridLayout::ColumnsFor(Rectangle(0, 0, c.visibleWidth, 1440), c.contentScale, c.buttonWidth),
                  c.columns)
            << c.visibleWidth << " / " << c.contentScale << " / " << c.buttonWidth;
    }
}

} // namespace
} // namespace Vinesnap::GameMain
