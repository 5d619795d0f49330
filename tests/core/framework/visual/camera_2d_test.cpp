/*
 * Checks a 2D camera that either jumps to a target or glides there over successive updates. A move
 * request sets the target and derives the velocity from the speed mode; Update then advances the
 * position and stops exactly on the target. Position and offset are separate: a glide changes the
 * position alone, while the offset, together with the zoom, drives both the screen-to-world
 * conversion and the drawing transformation.
 */
#include "core/framework/visual/camera_2d.hpp"

#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::Camera2D;
using Vinesnap::Framework::Visual::CameraFit;

TEST(Camera2DTest, AnImmediateMovePlacesPositionAndOffset) {
    Camera2D camera(14.0f, Camera2D::SpeedModeProportional);
    // True places the camera at once; false, as used further down, only sets the target and the
    // velocity.
    camera.MoveToXYImmediate(300.0f, -40.0f, true);
    EXPECT_EQ(camera.position.x, 300.0f);
    EXPECT_EQ(camera.offset.y, -40.0f);
    EXPECT_EQ(camera.target.x, 300.0f);
    camera.Update(0.016f); // at its target: stays still
    EXPECT_EQ(camera.position.x, 300.0f);
}

TEST(Camera2DTest, ProportionalModeArrivesAfterOneOverSpeedAndSnaps) {
    Camera2D camera(14.0f, Camera2D::SpeedModeProportional);
    camera.MoveToXYImmediate(0.0f, 0.0f, true);
    camera.MoveToXYImmediate(10.0f, 0.0f, false);
    // The velocity is distance times speed, 10 x 14 = 140, so a longer way is covered faster and
    // takes the same time.
    EXPECT_EQ(camera.velocity.x, 140.0f);
    for (int i = 0; i < 4; ++i) { // 0.064 s: 8.96 units
        camera.Update(0.016f);
    }
    EXPECT_FLOAT_EQ(camera.position.x, 8.96f);
    // A step is 140 x 0.016 = 2.24, and 8.96 + 2.24 = 11.2 would pass 10, so the position is set
    // to the target itself.
    camera.Update(0.016f); // 0.080 s > 1 / 14 s: would pass the target
    EXPECT_EQ(camera.position.x, 10.0f);
    EXPECT_EQ(camera.position.y, 0.0f);
    EXPECT_EQ(camera.offset.x, 0.0f); // the offset is the scene's to set
}

TEST(Camera2DTest, ConstantModeMovesAtItsSpeedAlongTheDiagonal) {
    Camera2D camera(100.0f, Camera2D::SpeedModeConstant);
    camera.MoveToXYImmediate(0.0f, 0.0f, true);
    camera.MoveToXYImmediate(30.0f, 40.0f, false);
    // The distance is 50, so the direction is (0.6, 0.8), and times the speed of 100 this gives
    // (60, 80).
    EXPECT_FLOAT_EQ(camera.velocity.x, 60.0f);
    EXPECT_FLOAT_EQ(camera.velocity.y, 80.0f);
    camera.Update(0.25f);
    EXPECT_FLOAT_EQ(camera.position.x, 15.0f);
    EXPECT_FLOAT_EQ(camera.position.y, 20.0f);
    // A full second would lead to (75, 100), far past the target, so the step ends on it.
    camera.Update(1.0f);
    EXPECT_EQ(camera.position.x, 30.0f);
    EXPECT_EQ(camera.position.y, 40.0f);
}

TEST(Camera2DTest, AMoveOntoItsOwnPositionGivesNoVelocity) {
    Camera2D camera(100.0f, Camera2D::SpeedModeConstant);
    camera.MoveToXYImmediate(5.0f, 5.0f, true);
    // The distance is zero, so there is no direction to normalise; a plain division by the length
    // would give NaN.
    camera.MoveToXYImmediate(5.0f, 5.0f, false);
    EXPECT_EQ(camera.velocity.x, 0.0f);
    EXPECT_EQ(camera.velocity.y, 0.0f);
}

TEST(Camera2DTest, AnUnknownSpeedModeKeepsTheVelocity) {
    // 7 is neither of the two modes, so the move has no rule for deriving a velocity.
    Camera2D camera(14.0f, 7);
    camera.velocity = Vector(1.0f, 2.0f);
    camera.MoveToXYImmediate(50.0f, 50.0f, false);
    EXPECT_EQ(camera.velocity.x, 1.0f);
    EXPECT_EQ(camera.velocity.y, 2.0f);
}

TEST(Camera2DTest, ScreenToWorldDividesByZoomAndAddsTheOffset) {
    Camera2D camera;
    // The first three values are the zoom and the offset.
    camera.ApplyFit(CameraFit{0.5f, 100.0f, -20.0f, 5120.0f, 2880.0f});
    EXPECT_EQ(camera.zoom, 0.5f);
    const Vector origin = camera.ScreenToWorld(0.0f, 0.0f);
    EXPECT_EQ(origin.x, 100.0f);
    EXPECT_EQ(origin.y, -20.0f);
    // 50 / 0.5 + 100 = 200, and below it 50 / 0.5 - 20 = 80.
    EXPECT_EQ(camera.ScreenToWorldX(50.0f), 200.0f);
    EXPECT_EQ(camera.ScreenToWorldY(50.0f), 80.0f);
}

TEST(Camera2DTest, TheCameraTransformationDrawsWorldPointsRelativeToTheOffsetAndCancelsOut) {
    Vinesnap::Testing::RecordingRenderBackend backend;
    Camera2D camera;
    camera.zoom = 0.5f;
    camera.offset = Vector(100.0f, 40.0f);
    // A copy taken before the transformation, so that the comparison at the end is with the
    // original matrix.
    const Vinesnap::Framework::Core::Matrix4x4 before = backend.Matrices().ModelView();

    camera.ApplyCameraTransformation();
    float x = 0, y = 0, z = 0;
    backend.Matrices().ModelView().TransformPoint(300.0f, 240.0f, 0.0f, x, y, z);
    EXPECT_EQ(x, 100.0f); // (300 - 100) x 0.5
    EXPECT_EQ(y, 100.0f); // (240 - 40) x 0.5

    camera.CancelCameraTransformation();
    EXPECT_EQ(backend.Matrices().ModelView(), before);
}

TEST(Camera2DTest, TheCameraTransformationIsHarmlessWithoutABackend) {
    Camera2D camera;
    // No backend is created here, so both calls have to cope with having no matrix stack to work
    // on.
    camera.ApplyCameraTransformation();
    camera.CancelCameraTransformation();
}
