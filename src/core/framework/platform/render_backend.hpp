#pragma once

#include "core/framework/core/matrix_stack.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/platform/texture_handle.hpp"

#include <cstdint>
#include <memory>
#include <span>

namespace Vinesnap::Framework::Visual {
class Texture2D;
}

namespace Vinesnap::Framework::Platform {

// Blend factors: the integers of the classic graphics-library constants. The pairs in use are
// (One, OneMinusSrcAlpha) premultiplied alpha (the default), (SrcAlpha, OneMinusSrcAlpha) straight
// alpha, and (SrcAlpha, One) or (One, One) additive.
struct BlendingFactor {
    static constexpr int One = 1;
    static constexpr int SrcAlpha = 770;
    static constexpr int OneMinusSrcAlpha = 771;
};

// The render back-end behind the Renderer facade. It collects triangles into one batch and draws
// the batch whenever the texture, the blending or the clip changes, before a clear, a line strip,
// a viewport or target change, and at the end of a frame.
//
// Arrays come as spans: a draw uses every vertex of a strip span and every index of an index span,
// and each index lies below the size of its vertex span (Renderer guarantees both). Index arrays
// hold unsigned 16-bit values, so one indexed draw addresses at most 65,536 vertices.
//
// Colours are packed with red in the low byte, except the clear colour, which the facade hands
// over with blue in the low byte (0xAARRGGBB).
class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    // State that the facade reads and writes.
    virtual bool BlendingEnabled() const = 0;
    virtual void SetBlendingEnabled(bool enabled) = 0;
    virtual bool ProjectionMode() const = 0;
    virtual void SetProjectionMode(bool projection) = 0;
    virtual std::uint32_t CurrentColor() const = 0;
    virtual void SetCurrentColor(std::uint32_t packed) = 0;
    virtual std::uint32_t ClearColor() const = 0;
    virtual void SetClearColor(std::uint32_t argb) = 0;
    virtual Core::MatrixStack& Matrices() = 0;

    // Ignored when width or height is 0 or less; otherwise draws what is batched, makes (or keeps,
    // at the same size) an offscreen target of width x height pixels and maps design units to its
    // pixels by the current layout scale.
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Draws what is batched, then fills the whole target with the clear colour.
    virtual void Clear() = 0;
    // Additive drawing when dst is One and src is One or SrcAlpha; source-over otherwise.
    virtual void SetBlendFunc(int source, int destination) = 0;
    // The texture whose platform image the following textured triangles use; none unbinds. A
    // texture whose platform image is gone draws as untextured.
    virtual void BindTexture(const Visual::Texture2D* texture) = 0;
    // Draws what is batched, ends any previous clip, then clips to the rectangle (design units).
    virtual void SetScissor(float x, float y, float width, float height) = 0;
    virtual void EndScissor() = 0;

    // Untextured strip in the vertex colours: nothing below 3 vertices; unbinds the texture.
    virtual void DrawTriangleStrip(std::span<const Core::VertexPositionColor> vertices) = 0;
    // Textured strip tinted by the current colour, baked with the current model-view; nothing when
    // the current colour's alpha is 0.
    virtual void DrawTriangleStrip(std::span<const Core::VertexPositionNormalTexture> vertices) = 0;
    // Textured, indexed, tinted by the current colour; nothing when the current alpha is 0.
    virtual void DrawTriangleList(std::span<const Core::VertexPositionNormalTexture> vertices,
                                  std::span<const std::uint16_t> indices) = 0;
    // Textured, indexed, with per-vertex colours.
    virtual void DrawTriangleList(std::span<const Core::VertexPositionColorTexture> vertices,
                                  std::span<const std::uint16_t> indices) = 0;
    // Untextured, indexed: nothing below 3 indices; unbinds the texture.
    virtual void DrawTriangleList(std::span<const Core::VertexPositionColor> vertices,
                                  std::span<const std::uint16_t> indices) = 0;
    // Draws what is batched first; antialiased lines of width 1 between consecutive vertices.
    virtual void DrawLineStrip(std::span<const Core::VertexPositionColor> vertices) = 0;

    virtual void FlushQuads() = 0;
    // None when no target exists; otherwise draws what is batched, ends any clip, hands over the
    // target's image as a new platform texture and drops the target.
    virtual std::unique_ptr<ITextureHandle> DetachRenderTarget() = 0;
    // Draws what is batched, ends any clip, drops the target.
    virtual void ResetRenderTarget() = 0;
    // Draws what is batched; with a target, clears the window to opaque black and draws the
    // target's image into the viewport rectangle.
    virtual void CopyFromRenderTargetToScreen() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
};

} // namespace Vinesnap::Framework::Platform
