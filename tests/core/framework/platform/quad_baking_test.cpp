/*
 * Checks that baking moves a vertex's position by the given matrix, while its texture coordinates
 * pass through and the supplied colour is stored.
 */
#include "core/framework/platform/quad_baking.hpp"

#include "core/framework/core/matrix_stack.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Core;
using Vinesnap::Framework::Platform::QuadBaking;

TEST(QuadBakingTest, BakingTransformsThePositionKeepsTheTextureAndTakesTheColour) {
    MatrixStack s;
    s.Translate(100, 50);
    // The later call acts on the point first: 3 x 2 + 100 = 106 and 4 x 2 + 50 = 58.
    s.Scale(2, 2);
    const VertexPositionNormalTexture v{3, 4, 0, 0, 0, 1, 0.25f, 0.75f};
    const VertexPositionColorTexture baked = QuadBaking::Bake(v, s.ModelView(), 0x80FF00FFu);
    EXPECT_FLOAT_EQ(baked.x, 106);
    EXPECT_FLOAT_EQ(baked.y, 58);
    EXPECT_FLOAT_EQ(baked.z, 0);
    EXPECT_EQ(baked.color, 0x80FF00FFu);
    EXPECT_FLOAT_EQ(baked.u, 0.25f);
    EXPECT_FLOAT_EQ(baked.v, 0.75f);
}
