/*
 * Checks how GLCanvas turns the static surface layout of ScreenPresentation into a viewport, a
 * projection and a backing size. The surface size is set first, then the canvas is called, and the
 * results are read from the recording back-end's call list and matrices.
 */
#include "core/framework/core/gl_canvas.hpp"

#include "core/framework/visual/screen_presentation.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Core;
using Vinesnap::Framework::Visual::ScreenPresentation;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class GLCanvasTest : public ::testing::Test {
protected:
    // The layout is static, so a size set here would otherwise still apply in the next test.
    void TearDown() override { ScreenPresentation::ResetForTesting(); }
};

void Project(const Matrix4x4& m, float x, float y, float& outX, float& outY) {
    float z = 0;
    m.TransformPoint(x, y, 0, outX, outY, z);
}

} // namespace

TEST_F(GLCanvasTest, DefaultProjectionMapsTheVisibleBoundsOntoTheUnitSquareWithYDown) {
    RecordingRenderBackend backend;
    ScreenPresentation::SetSurfaceSize(1920, 1080, 1); // visible 2560 x 1440
    // Makes the model view differ from identity beforehand, so that the identity check below
    // proves SetDefaultProjection reset it.
    backend.Matrices().Translate(7, 7);
    GLCanvas::SetDefaultProjection();
    EXPECT_EQ(backend.calls.front(), "SetViewport(0,0,1920,1080)");
    float x = 0, y = 0;
    Project(backend.Matrices().Projection(), 0, 0, x, y);
    EXPECT_FLOAT_EQ(x, -1);
    EXPECT_FLOAT_EQ(y, 1);
    Project(backend.Matrices().Projection(), 2560, 1440, x, y);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, -1);
    EXPECT_EQ(backend.Matrices().ModelView(), Matrix4x4::Identity());
    EXPECT_FALSE(backend.ProjectionMode());
}

TEST_F(GLCanvasTest, BackingSizeIsTheViewportOfTheCurrentLayout) {
    ScreenPresentation::SetSurfaceSize(1280, 1024, 1);
    EXPECT_EQ(GLCanvas::XOffset(), 0);
    EXPECT_EQ(GLCanvas::YOffset(), 0);
    EXPECT_EQ(GLCanvas::BackingWidth(), 1280);
    EXPECT_EQ(GLCanvas::BackingHeight(), 1024);
    GLCanvas::SetDefaultProjection(); // without a back-end: nothing happens
}
