/*
 * Checks the conventions of MatrixStack by applying transformations and looking at the resulting
 * matrix or at where a point lands. Points are treated as row vectors, with the translation in the
 * fourth row of the matrix. Model view and projection are kept apart, and the push and pop tests
 * cover the model view.
 */
#include "core/framework/core/matrix_stack.hpp"

#include <gtest/gtest.h>

#include <cmath>

using Vinesnap::Framework::Core::Matrix4x4;
using Vinesnap::Framework::Core::MatrixStack;

namespace {

void ExpectNear(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-6f) << "row " << i << " column " << j;
        }
    }
}

struct Point {
    float x, y;
};

Point Apply(const MatrixStack& s, float x, float y) {
    Point p{};
    float z = 0;
    s.ModelView().TransformPoint(x, y, 0, p.x, p.y, z);
    return p;
}

} // namespace

TEST(MatrixStackTest, RotationAboutNegativeZEqualsTheOppositeTurnAboutZ) {
    MatrixStack a;
    MatrixStack b;
    MatrixStack c;
    a.RotateDegrees(90, 0, 0, 1);
    b.RotateDegrees(-90, 0, 0, -1);
    // An axis of zero length is accepted and treated as a turn about z.
    c.RotateDegrees(90, 0, 0, 0);
    ExpectNear(a.ModelView(), b.ModelView());
    ExpectNear(a.ModelView(), c.ModelView());
}

// The point (1, 0) moves to (0, 1), which is downwards on such a screen.
TEST(MatrixStackTest, PositiveAnglesTurnClockwiseOnAScreenWhoseYPointsDown) {
    MatrixStack s;
    s.RotateDegrees(90, 0, 0, 1);
    const Point p = Apply(s, 1, 0);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);
}

TEST(MatrixStackTest, AxisAngleRotationAboutZMatchesTheZRotation) {
    MatrixStack axis;
    MatrixStack z;
    // A tiny x component takes the axis-angle branch; the axis is still (almost) z.
    axis.RotateDegrees(30, 1e-9f, 0, 1);
    z.RotateDegrees(30, 0, 0, 1);
    ExpectNear(axis.ModelView(), z.ModelView());
}

// The point (1, 1) is scaled to (2, 3) and then moved to (102, 3); the reverse order would give x
// = 202.
TEST(MatrixStackTest, LastTransformationAppliedIsTheFirstAVertexMeets) {
    MatrixStack s;
    s.Translate(100, 0);
    s.Scale(2, 3);
    // The scale acts first, then the translation.
    const Point p = Apply(s, 1, 1);
    EXPECT_FLOAT_EQ(p.x, 102);
    EXPECT_FLOAT_EQ(p.y, 3);
}

TEST(MatrixStackTest, SkewTurnsEachAxisByTheOtherAngle) {
    MatrixStack s;
    s.Skew(0, 90); // ay turns the x axis onto y
    const Point p = Apply(s, 1, 0);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);
}

TEST(MatrixStackTest, PopRestoresThePushedMatrixAndIgnoresAnEmptyStack) {
    MatrixStack s;
    s.Translate(5, 6);
    // Nothing has been pushed yet, so this Pop must leave the translation of 5 in place.
    s.Pop();
    EXPECT_FLOAT_EQ(s.ModelView().m[3][0], 5);
    s.Push();
    s.Translate(1, 1);
    s.Pop();
    EXPECT_FLOAT_EQ(s.ModelView().m[3][0], 5);
    EXPECT_EQ(s.Depth(), 0u);
}

TEST(MatrixStackTest, LoadIdentityResetsOnlyTheChosenMatrix) {
    MatrixStack s;
    Matrix4x4 projection;
    projection.m[0][0] = 2;
    s.SetProjection(projection);
    s.Translate(3, 4);
    // The flag selects the matrix: false resets the model view, true the projection.
    s.LoadIdentity(false);
    EXPECT_EQ(s.ModelView(), Matrix4x4::Identity());
    EXPECT_EQ(s.Projection(), projection);
    s.LoadIdentity(true);
    EXPECT_EQ(s.Projection(), Matrix4x4::Identity());
}
