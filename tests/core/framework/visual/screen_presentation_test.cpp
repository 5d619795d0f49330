/*
 * Checks the record of the surface size, the layout scale derived from it and the conversion of
 * pointer positions into game coordinates. The state is static and shared by the whole process, so
 * the fixture resets it around each test. SetSurfaceSize returns true only when it has changed
 * something.
 */
#include "core/framework/visual/screen_presentation.hpp"

#include "support/log_capture.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Visual::ScreenPresentation;

namespace {

class ScreenPresentationTest : public ::testing::Test {
protected:
    // Resetting before and after keeps a size set here from reaching other tests in the same
    // process, whatever order they run in.
    void SetUp() override { ScreenPresentation::ResetForTesting(); }
    void TearDown() override { ScreenPresentation::ResetForTesting(); }
};

} // namespace

TEST_F(ScreenPresentationTest, StartsWithTheDesignSurface) {
    EXPECT_EQ(ScreenPresentation::Current().surfaceWidth, 2560);
    EXPECT_EQ(ScreenPresentation::Current().surfaceHeight, 1440);
    EXPECT_EQ(ScreenPresentation::Current().scale, 1.0f);
    EXPECT_EQ(ScreenPresentation::Current().pixelScale, 1.0f);
}

TEST_F(ScreenPresentationTest, OnlyARealChangeOfSizeOrPixelScaleCounts) {
    EXPECT_FALSE(ScreenPresentation::SetSurfaceSize(2560, 1440, 1.0f));
    EXPECT_TRUE(ScreenPresentation::SetSurfaceSize(1920, 1080, 1.0f));
    EXPECT_FALSE(ScreenPresentation::SetSurfaceSize(1920, 1080, 1.0f));
    // The size is the same as before, so the new pixel scale alone makes this a change.
    EXPECT_TRUE(ScreenPresentation::SetSurfaceSize(1920, 1080, 2.0f));
    EXPECT_EQ(ScreenPresentation::Current().pixelScale, 2.0f);
}

TEST_F(ScreenPresentationTest, PointerPositionsDivideByTheScale) {
    ScreenPresentation::SetSurfaceSize(1920, 1080, 1.0f);
    // The scale is 1920 / 2560 = 0.75, and 960 / 0.75 = 1280.
    EXPECT_EQ(ScreenPresentation::TransformViewToGameX(960.0f), 1280.0f);
    EXPECT_EQ(ScreenPresentation::TransformViewToGameY(1080.0f), 1440.0f);
}

TEST_F(ScreenPresentationTest, AnEmptySurfaceKeepsTheLayoutAndIsLogged) {
    Vinesnap::Testing::LogCapture logs;
    ScreenPresentation::SetSurfaceSize(1920, 1080, 1.0f);
    EXPECT_FALSE(ScreenPresentation::SetSurfaceSize(0, 0, 1.0f));
    // One side that is not positive is enough to refuse the size, and this refusal is logged too.
    EXPECT_FALSE(ScreenPresentation::SetSurfaceSize(1920, -5, 1.0f));
    EXPECT_EQ(ScreenPresentation::Current().surfaceWidth, 1920);
    EXPECT_EQ(ScreenPresentation::Current().scale, 0.75f);
    EXPECT_EQ(logs.Count("SurfaceSizeIgnored"), 2u);
}
