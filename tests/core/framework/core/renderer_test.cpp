/*
 * Exercises the static Renderer with and without a render back end. Most tests build a
 * RecordingRenderBackend on the stack, call Renderer, then read back what the recorder received;
 * the first two run with none. Since Renderer state is static, it outlives a test, which is why
 * the fixture resets the blend function. The fill tests use neither fixture nor back end, as they
 * only turn quads into vertex arrays.
 */
#include "core/framework/core/renderer.hpp"

#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace Vinesnap::Framework::Core;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class RendererTest : public ::testing::Test {
protected:
    // The blend function is kept even with no back end, so a value set by one test would otherwise
    // be seen by the next.
    void TearDown() override { Renderer::SetBlendFunc(1, 771); }
};

std::array<VertexPositionColor, 3> Triangle() {
    return {{{0, 0, 0, 0xFF0000FFu}, {10, 0, 0, 0xFF0000FFu}, {0, 10, 0, 0xFF0000FFu}}};
}

} // namespace

TEST_F(RendererTest, WithoutABackEndEveryCallIsHarmlessAndQueriesGiveDefaults) {
    // Precondition for the rest: a back end left attached by another test would make the defaults
    // below meaningless.
    ASSERT_FALSE(Renderer::IsAvailable());
    const auto triangle = Triangle();
    const std::array<std::uint16_t, 3> indices{0, 1, 2};
    Renderer::Enable(Renderer::StateBlending);
    Renderer::Disable(Renderer::StateScissorTest);
    Renderer::PushMatrix();
    Renderer::Translate(1, 2);
    Renderer::PopMatrix();
    // The second pop has no matching push; an unbalanced pop has to be tolerated too.
    Renderer::PopMatrix();
    Renderer::SetColor(0x11223344u);
    Renderer::DrawTriangleStrip(triangle, 3);
    Renderer::DrawTriangleList(std::span<const VertexPositionColor>(triangle), indices, 3);
    Renderer::BeginFrame();
    Renderer::Clear();
    Renderer::EndFrame();
    // The colour set above was not kept: the query answers opaque white, unlike the blend
    // function, which is remembered.
    EXPECT_EQ(Renderer::GetCurrentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(Renderer::DetachRenderTarget(), nullptr);
}

TEST_F(RendererTest, BlendFunctionIsRecordedEvenWithoutABackEnd) {
    Renderer::SetBlendFunc(770, 1);
    EXPECT_EQ(Renderer::BlendSource(), 770);
    EXPECT_EQ(Renderer::BlendDestination(), 1);
}

TEST_F(RendererTest, ClearColourReachesTheBackEndWithRedAndBlueSwapped) {
    RecordingRenderBackend backend;
    Renderer::SetClearColor(0xFF0000FFu); // opaque red, red in the low byte
    EXPECT_EQ(backend.ClearColor(), 0xFFFF0000u);
    // Four different bytes show the whole mapping: 0x11 and 0x33 trade places, while alpha 0x80
    // and green 0x22 stay.
    Renderer::SetClearColor(0x80112233u);
    EXPECT_EQ(backend.ClearColor(), 0x80332211u);
}

TEST_F(RendererTest, StatesAndMatrixModesReachTheBackEnd) {
    RecordingRenderBackend backend;
    Renderer::Disable(Renderer::StateBlending);
    EXPECT_FALSE(backend.BlendingEnabled());
    Renderer::Enable(Renderer::StateTexturing);
    EXPECT_FALSE(backend.BlendingEnabled());
    Renderer::Enable(Renderer::StateBlending);
    EXPECT_TRUE(backend.BlendingEnabled());

    Renderer::SetMatrixMode(Renderer::MatrixModeProjection);
    // A projection other than identity, so that LoadIdentity has something to reset.
    backend.Matrices().SetProjection(Matrix4x4{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    Renderer::Translate(5, 5); // always the model-view
    // Resets only the matrix of the selected mode, so the model-view keeps its translation of 5.
    Renderer::LoadIdentity();
    EXPECT_EQ(backend.Matrices().Projection(), Matrix4x4::Identity());
    EXPECT_FLOAT_EQ(backend.Matrices().ModelView().m[3][0], 5);
    Renderer::SetMatrixMode(Renderer::MatrixModeModelView);
    Renderer::LoadIdentity();
    EXPECT_EQ(backend.Matrices().ModelView(), Matrix4x4::Identity());
}

TEST_F(RendererTest, DisablingTheScissorFlushesAndEndsTheClip) {
    RecordingRenderBackend backend;
    Renderer::SetScissor(0, 0, 10, 10);
    // Drops what SetScissor recorded, leaving only the calls made by Disable.
    backend.calls.clear();
    Renderer::Disable(Renderer::StateScissorTest);
    // The order matters: quads still batched must be drawn while the clip applies.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"FlushQuads", "EndScissor"}));
    EXPECT_FALSE(backend.ScissorActive());
}

TEST_F(RendererTest, ACountBeyondTheArrayDrawsOnlyWhatTheArrayHolds) {
    RecordingRenderBackend backend;
    const auto triangle = Triangle();
    Renderer::DrawTriangleStrip(triangle, 100);
    Renderer::DrawLineStrip(triangle, 2);
    ASSERT_EQ(backend.draws.size(), 2u);
    EXPECT_EQ(backend.draws[0].vertices.size(), 3u);
    EXPECT_EQ(backend.draws[1].vertices.size(), 2u);
}

TEST_F(RendererTest, AnIndexedDrawReachingPastItsVerticesIsDropped) {
    RecordingRenderBackend backend;
    const auto triangle = Triangle();
    // Index 3 is one past the last vertex, since three vertices allow 0 to 2.
    const std::array<std::uint16_t, 6> indices{0, 1, 2, 2, 1, 3};
    Renderer::DrawTriangleList(std::span<const VertexPositionColor>(triangle), indices, 6);
    ASSERT_EQ(backend.draws.size(), 1u);
    // One bad index empties the whole list; the valid first triangle is not drawn by itself.
    EXPECT_TRUE(backend.draws[0].indices.empty());
    // The first three indices alone are fine.
    Renderer::DrawTriangleList(std::span<const VertexPositionColor>(triangle), indices, 3);
    EXPECT_EQ(backend.draws[1].indices, (std::vector<std::uint16_t>{0, 1, 2}));
}

TEST(RendererFillTest, TexturedVerticesFollowTheCornerOrderWithAForwardNormal) {
    // Position (10, 20) and size 30 x 40 give x from 10 to 40 and y from 20 to 60.
    const std::array<Quad3D, 1> quads{Quad3D::MakeQuad3D(10, 20, 0, 30, 40)};
    const std::array<Quad2D, 1> tex{Quad2D(0.25f, 0.5f, 0.25f, 0.5f)};
    std::array<VertexPositionNormalTexture, 4> out{};
    Renderer::FillTexturedVertices(quads, tex, out, 1);
    EXPECT_FLOAT_EQ(out[0].x, 10);
    EXPECT_FLOAT_EQ(out[1].x, 40);
    EXPECT_FLOAT_EQ(out[2].y, 60);
    EXPECT_FLOAT_EQ(out[3].u, 0.5f);
    // The last corner is origin plus size: u = 0.25 + 0.25 and v = 0.5 + 0.5.
    EXPECT_FLOAT_EQ(out[3].v, 1.0f);
    for (const auto& v : out) {
        EXPECT_EQ(v.nz, 1);
    }
}

TEST(RendererFillTest, ColouredVerticesTakeOneColourPerCornerAndStopAtTheShortestArray) {
    const std::array<Quad3D, 2> quads{Quad3D::MakeQuad3D(0, 0, 0, 1, 1), Quad3D::MakeQuad3D(5, 5, 0, 1, 1)};
    const std::array<Quad2D, 2> tex{};
    const std::array<RGBAColor, 8> colours{RGBAColor(1, 0, 0, 1), RGBAColor(0, 1, 0, 1), RGBAColor(0, 0, 1, 1),
                                           RGBAColor(1, 1, 1, 1)};
    std::array<VertexPositionColorTexture, 4> out{}; // room for one quad only
    // Two quads are asked for, but four output vertices hold one, so the second must not be
    // written.
    Renderer::FillTexturedColoredVertices(quads, tex, colours, out, 2);
    EXPECT_EQ(out[0].color, 0xFF0000FFu);
    EXPECT_EQ(out[1].color, 0xFF00FF00u);
    EXPECT_EQ(out[2].color, 0xFFFF0000u);
    EXPECT_EQ(out[3].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(out[3].x, 1);
}
