#pragma once

#include "core/framework/core/matrix4x4.hpp"
#include "core/framework/core/quads.hpp"
#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/platform/texture_handle.hpp"

#include <cstdint>
#include <memory>
#include <span>

namespace Vinesnap::Framework::Platform {
class IRenderBackend;
}
namespace Vinesnap::Framework::Visual {
class Texture2D;
}

namespace Vinesnap::Framework::Core {

// The one way anything is drawn: an immediate-mode facade in the style of a fixed-function
// graphics library over the render back-end installed in the platform services. Without a
// back-end every call returns at once (queries give their stated default), so the whole game runs
// and draws into nothing when headless.
//
// Counts larger than their arrays are cut to the array, and an indexed draw whose indices reach
// past its vertices is dropped; both are logged once.
class Renderer {
public:
    // Render states for Enable and Disable.
    static constexpr int StateTexturing = 0; // accepted, no effect
    static constexpr int StateBlending = 1;
    static constexpr int StateScissorTest = 4; // only Disable acts
    // Matrix modes: 15 selects the projection, any other value (14 by convention) the model-view.
    static constexpr int MatrixModeModelView = 14;
    static constexpr int MatrixModeProjection = 15;
    static constexpr std::uint32_t OpaqueWhite = 0xFFFFFFFFu;

    static bool IsAvailable();
    static Platform::IRenderBackend* Backend();

    static void Enable(int state);
    static void Disable(int state);

    static void SetMatrixMode(int mode);
    static void LoadIdentity();
    // Replaces the projection matrix (the default projection sets its rows this way).
    static void SetProjectionMatrix(const Matrix4x4& projection);
    static void PushMatrix();
    // Nothing when the stack is empty.
    static void PopMatrix();
    // Compose onto the model-view (M = T x M).
    static void Translate(float tx, float ty);
    static void Scale(float sx, float sy);
    static void RotateDegrees(float angle, float x, float y, float z);
    static void Skew(float ax, float ay);

    static void SetColor(std::uint32_t packed);
    // Opaque white without a back-end.
    static std::uint32_t GetCurrentColor();
    // Engine packing (red low); the back-end receives blue in the low byte.
    static void SetClearColor(std::uint32_t packed);
    static void Clear();

    // Records the pair even without a back-end, so that drawing code can restore it.
    static void SetBlendFunc(int source, int destination);
    // The pair last set (starts at one, one-minus-source-alpha).
    static int BlendSource() { return blendSource_; }
    static int BlendDestination() { return blendDestination_; }

    static void SetViewport(int x, int y, int width, int height);
    static void BindTexture(const Visual::Texture2D* texture);
    static void SetScissor(float x, float y, float width, float height);

    static void DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count);
    static void DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count);
    // count indices of the index array.
    static void DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                 std::span<const std::uint16_t> indices, int count);
    static void DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                 std::span<const std::uint16_t> indices, int count);
    static void DrawTriangleList(std::span<const VertexPositionColor> vertices, std::span<const std::uint16_t> indices,
                                 int count);
    // count - 1 lines between consecutive points.
    static void DrawLineStrip(std::span<const VertexPositionColor> vertices, int count);

    // Pure: for quad j and corner k (top-left, top-right, bottom-left, bottom-right), vertex 4j + k
    // takes the corner of quads[j], the normal (0, 0, 1) and the corner of texQuads[j]. Each group
    // of four is a two-triangle strip. Writes at most as many quads as every array holds.
    static void FillTexturedVertices(std::span<const Quad3D> quads, std::span<const Quad2D> texQuads,
                                     std::span<VertexPositionNormalTexture> vertices, int count);
    // The same with one colour per corner (colours[4j + k]).
    static void FillTexturedColoredVertices(std::span<const Quad3D> quads, std::span<const Quad2D> texQuads,
                                            std::span<const RGBAColor> colours,
                                            std::span<VertexPositionColorTexture> vertices, int count);
    // The renderer keeps no built vertices: always empty.
    static std::span<const VertexPositionNormalTexture> GetLastVertices_PositionNormalTexture() { return {}; }

    static std::unique_ptr<Platform::ITextureHandle> DetachRenderTarget();
    static void ResetRenderTarget();
    static void CopyFromRenderTargetToScreen();
    static void BeginFrame();
    static void EndFrame();
    static void FlushQuads();

private:
    static int blendSource_;
    static int blendDestination_;
};

} // namespace Vinesnap::Framework::Core
