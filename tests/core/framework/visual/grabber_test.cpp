/*
 * Sets up a surface, grabs a capture of it and draws that capture back, checking that its size
 * follows the visible bounds and not the surface's own pixels.
 */
#include "core/framework/visual/grabber.hpp"

#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Visual;
using Vinesnap::Testing::RecordingRenderBackend;

TEST(GrabberTest, ACaptureHasTheVisibleBoundsAndDrawsAtItsSize) {
    RecordingRenderBackend backend;
    ScreenPresentation::SetSurfaceSize(1280, 1024, 1); // visible 1800 x 1440
    Texture2D::SetCaptureFrameDrawer([&] { backend.SetViewport(0, 0, 1280, 1024); });
    std::unique_ptr<Texture2D> capture = Grabber::Grab();
    // Both static settings are undone before the first check, because a failing ASSERT leaves the
    // test early and would carry them into later tests.
    Texture2D::SetCaptureFrameDrawer(nullptr);
    ScreenPresentation::ResetForTesting();
    EXPECT_EQ(capture->width, 1800);
    EXPECT_EQ(capture->height, 1440);
    ASSERT_NE(capture->Handle(), nullptr);
    backend.ClearRecords();
    Grabber::DrawGrabbedImage(capture.get(), 5, 6);
    // A null capture adds no record, so the count below stays at one.
    Grabber::DrawGrabbedImage(nullptr, 5, 6);
    ASSERT_EQ(backend.draws.size(), 1u);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[3].x, 1805);
    EXPECT_FLOAT_EQ(backend.draws[0].vertices[3].y, 1446);
}
