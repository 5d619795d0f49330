/*
 * Layouts are computed from a surface size and a pixel scale, then checked against a table of
 * screen shapes and against each other. The scale comes from the shorter side, and the visible
 * area is the surface divided by that scale.
 */
#include "core/framework/visual/viewport_layout.hpp"

#include <gtest/gtest.h>

#include <limits>

using Vinesnap::Framework::Visual::LayoutOrientation;
using Vinesnap::Framework::Visual::ViewportLayout;
using Vinesnap::Framework::Visual::ViewportLayoutSnapshot;

TEST(ViewportLayoutTest, TheShorterSideAlwaysShows1440DesignUnits) {
    struct Case {
        int width, height;
        float scale, visibleWidth, visibleHeight;
        LayoutOrientation orientation;
    };
    // For 1920 x 1080 the scale is 1080 / 1440 = 0.75, and 1920 / 0.75 = 2560 units are visible
    // across. A wider surface shows more units at the same scale, as 3840 x 1080 does with 5120.
    // Equal sides count as landscape.
    const Case cases[] = {
        {2560, 1440, 1.0f, 2560.0f, 1440.0f, LayoutOrientation::Landscape},
        {1920, 1080, 0.75f, 2560.0f, 1440.0f, LayoutOrientation::Landscape},
        {1280, 1024, 1024.0f / 1440.0f, 1800.0f, 1440.0f, LayoutOrientation::Landscape},
        {1080, 1920, 0.75f, 1440.0f, 2560.0f, LayoutOrientation::Portrait},
        {1000, 1000, 1000.0f / 1440.0f, 1440.0f, 1440.0f, LayoutOrientation::Landscape},
        {3840, 1080, 0.75f, 5120.0f, 1440.0f, LayoutOrientation::Landscape},
    };
    for (const Case& c : cases) {
        const ViewportLayoutSnapshot layout = ViewportLayout::Compute(c.width, c.height, 2.0f);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(layout.surfaceWidth, c.width);
        EXPECT_EQ(layout.surfaceHeight, c.height);
        // Exact equality works here because the expected values are the same float quotients.
        EXPECT_EQ(layout.scale, c.scale);
        EXPECT_FLOAT_EQ(layout.visibleBounds.width, c.visibleWidth);
        EXPECT_FLOAT_EQ(layout.visibleBounds.height, c.visibleHeight);
        EXPECT_EQ(layout.visibleBounds.x, 0.0f);
        EXPECT_EQ(layout.viewport.width, static_cast<float>(c.width));
        EXPECT_EQ(layout.viewport.height, static_cast<float>(c.height));
        // The third argument is carried through unchanged and has no part in the scale.
        EXPECT_EQ(layout.pixelScale, 2.0f);
        EXPECT_EQ(layout.orientation, c.orientation);
    }
    EXPECT_NEAR(ViewportLayout::Compute(1280, 1024, 1.0f).scale, 0.7111f, 1e-4f);
}

TEST(ViewportLayoutTest, SnapshotsCompareFieldByFieldWithNaNEqualToItself) {
    const ViewportLayoutSnapshot a = ViewportLayout::Compute(1920, 1080, 1.0f);
    EXPECT_TRUE(a.Equals(ViewportLayout::Compute(1920, 1080, 1.0f)));
    EXPECT_FALSE(a.Equals(ViewportLayout::Compute(1920, 1080, 1.5f)));
    EXPECT_FALSE(a.Equals(ViewportLayout::Compute(1920, 1081, 1.0f)));
    // NaN is unequal to itself under ==, so a plain field comparison would report two identical
    // layouts as different.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(ViewportLayout::Compute(800, 600, nan).Equals(ViewportLayout::Compute(800, 600, nan)));
    EXPECT_FLOAT_EQ(a.Aspect(), 2560.0f / 1440.0f);
}
