#include "core/framework/visual/content_fit.hpp"

#include "core/framework/visual/screen_presentation.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Vinesnap::Framework::Core::Rectangle;
using Vinesnap::Framework::Visual::ContentFit;
using Vinesnap::Framework::Visual::FittedContentFit;
using Vinesnap::Framework::Visual::ScreenPresentation;

namespace {

class ContentFitTest : public ::testing::Test {
protected:
    void TearDown() override { ScreenPresentation::ResetForTesting(); }
};

const Rectangle DesignBox(0, 0, 2560, 1440);

} // namespace

TEST_F(ContentFitTest, ScaleGrowsAwayFromSixteenByNine) {
    struct Case {
        float aspect, scale;
    };
    const float square = 1.0f + std::pow((1.7777778f - 1.0f) / 1.3777778f, 3.0f) * 0.54999995f;
    const Case cases[] = {
        {1.7777778f, 1.0f}, {2.5f, 1.15f}, {3.0f, 1.15f}, {0.4f, 1.55f}, {0.2f, 1.55f}, {1.0f, square},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ContentFit::ScaleForAspect(c.aspect), c.scale) << c.aspect;
    }
    EXPECT_NEAR(square, 1.0989f, 1e-4f);
}

TEST_F(ContentFitTest, ScaleReadsTheCurrentLayout) {
    ScreenPresentation::SetSurfaceSize(1000, 1000, 1.0f);
    EXPECT_FLOAT_EQ(ContentFit::Scale(), ContentFit::ScaleForAspect(1.0f));
    ScreenPresentation::SetSurfaceSize(3000, 1000, 1.0f);
    EXPECT_FLOAT_EQ(ContentFit::Scale(), 1.15f);
}

TEST_F(ContentFitTest, FittedScaleStopsWhereContentReachesTheMargin) {
    const Rectangle wide(0, 0, 3413.3333f, 1440); // a 21:9 window's visible bounds
    // Content touching the design box's edges on a 16:9 window cannot grow at all.
    EXPECT_EQ(FittedContentFit::ScaleFor(Rectangle(0, 0, 2560, 1440), DesignBox, DesignBox, 1.3f, 48.0f), 1.0f);
    // A small centred panel may take the whole requested scale.
    EXPECT_EQ(FittedContentFit::ScaleFor(wide, DesignBox, Rectangle(1080, 520, 400, 400), 1.15f, 48.0f), 1.15f);
    // A panel reaching 600 units above and below the centre grows until it is 48 units from the edge.
    const float limited = FittedContentFit::ScaleFor(wide, DesignBox, Rectangle(980, 120, 600, 1200), 1.5f, 48.0f);
    EXPECT_FLOAT_EQ(limited, (720.0f - 48.0f) / 600.0f);
}

TEST_F(ContentFitTest, FittedScaleLeavesEmptyContentAlone) {
    EXPECT_EQ(FittedContentFit::ScaleFor(DesignBox, DesignBox, Rectangle(10, 10, 0, 50), 1.4f, 48.0f), 1.4f);
    EXPECT_EQ(FittedContentFit::ScaleFor(DesignBox, DesignBox, Rectangle(10, 10, 50, -1), 0.8f, 48.0f), 0.8f);
    // Content that is a single point at the centre has no limit.
    EXPECT_EQ(FittedContentFit::ScaleFor(DesignBox, DesignBox, Rectangle(1280, 720, 0.001f, 0.001f), 1.4f, 48.0f),
              1.4f);
}
