#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/blend_mode.hpp"
#include "canvas/canvas_surface.hpp"
#include "canvas/canvas_texture.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas/surface.hpp"
#include "canvas/triangle_batch.hpp"
#include "core/framework/core/matrix_stack.hpp"
#include "core/framework/platform/render_backend.hpp"

namespace Vinesnap::Rendering::Canvas {

class CanvasResourceRegistry;

// The engine's render back-end on our canvas. Vertices are transformed on the CPU by the current
// model-view matrix and collected into one batch while texture, effective blend mode and alpha
// variant stay the same; each batch is one DrawVertices call. The game draws into an offscreen
// target in design units (the target's matrix carries the view scale), which the host copies
// into the window each frame. Main thread only.
class CanvasRenderBackend final : public Framework::Platform::IRenderBackend, private ITextureRetireListener {
public:
    // The registry may be none: then no texture is ever stale.
    CanvasRenderBackend(ICanvasSurface& surface, CanvasResourceRegistry* registry);
    ~CanvasRenderBackend() override;
    CanvasRenderBackend(const CanvasRenderBackend&) = delete;
    CanvasRenderBackend& operator=(const CanvasRenderBackend&) = delete;

    bool BlendingEnabled() const override { return blending_; }
    void SetBlendingEnabled(bool enabled) override { blending_ = enabled; }
    bool ProjectionMode() const override { return projectionMode_; }
    void SetProjectionMode(bool projection) override { projectionMode_ = projection; }
    std::uint32_t CurrentColor() const override { return currentColor_; }
    void SetCurrentColor(std::uint32_t packed) override { currentColor_ = packed; }
    std::uint32_t ClearColor() const override { return clearColor_; }
    void SetClearColor(std::uint32_t argb) override { clearColor_ = argb; }
    Framework::Core::MatrixStack& Matrices() override { return matrices_; }

    void SetViewport(int x, int y, int width, int height) override;
    void Clear() override;
    void SetBlendFunc(int source, int destination) override;
    void BindTexture(const Framework::Visual::Texture2D* texture) override;
    void SetScissor(float x, float y, float width, float height) override;
    void EndScissor() override;
    void DrawTriangleStrip(std::span<const Framework::Core::VertexPositionColor> vertices) override;
    void DrawTriangleStrip(std::span<const Framework::Core::VertexPositionNormalTexture> vertices) override;
    void DrawTriangleList(std::span<const Framework::Core::VertexPositionNormalTexture> vertices,
                          std::span<const std::uint16_t> indices) override;
    void DrawTriangleList(std::span<const Framework::Core::VertexPositionColorTexture> vertices,
                          std::span<const std::uint16_t> indices) override;
    void DrawTriangleList(std::span<const Framework::Core::VertexPositionColor> vertices,
                          std::span<const std::uint16_t> indices) override;
    void DrawLineStrip(std::span<const Framework::Core::VertexPositionColor> vertices) override;
    void FlushQuads() override;
    std::unique_ptr<Framework::Platform::ITextureHandle> DetachRenderTarget() override;
    void ResetRenderTarget() override;
    void CopyFromRenderTargetToScreen() override;
    void BeginFrame() override;
    void EndFrame() override;

    // The painter being drawn on: the offscreen target's while there is one, else the window's.
    Painter& Target();

    // Device loss: forgets everything that belonged to the old device, draws nothing.
    void DiscardDeviceResources();
    // Discards, then draws on the replacement from the next call on. Throws std::invalid_argument
    // naming "replacement" for none.
    void Rebind(ICanvasSurface* replacement);
    void Dispose();

    // What the next draw would use (for tests and diagnostics).
    BlendMode EffectiveBlendMode() const;
    bool EffectiveAlphaVariant() const;
    int EffectiveSourceFactor() const;
    // The offscreen target's size; 0 by 0 without one.
    int TargetWidth() const { return target_ ? target_->Width() : 0; }
    int TargetHeight() const { return target_ ? target_->Height() : 0; }
    bool ScissorActive() const { return scissor_; }
    bool BoundTextureIsStale() const { return boundStale_; }
    // Batches drawn since construction.
    std::uint64_t BatchesDrawn() const { return batchesDrawn_; }

private:
    void TextureRetired(const CanvasTexture& texture) override;
    void Flush();
    void Bind(CanvasTexture* texture, bool stale);
    bool Compatible();
    Point Transform(float x, float y, float z) const;
    // (u, v) in texels of the batch texture; unchanged without one.
    Point TexelCoordinate(float u, float v) const;
    // An explicit vertex colour in canvas order: taken as premultiplied, and so un-premultiplied,
    // under exactly (One, OneMinusSrcAlpha).
    CanvasColor ExplicitColor(std::uint32_t engineColor) const;
    void AppendUntextured(const Framework::Core::VertexPositionColor& vertex);
    void AppendTinted(const Framework::Core::VertexPositionColorTexture& baked, CanvasColor tint);

    ICanvasSurface* surface_;
    CanvasResourceRegistry* registry_;
    RasterDevice rasterDevice_; // offscreen targets of a surface without a GPU device
    Framework::Core::MatrixStack matrices_;
    bool blending_ = true;
    bool projectionMode_ = false;
    std::uint32_t currentColor_ = 0xFFFFFFFFu;
    std::uint32_t clearColor_ = 0xFF000000u;
    int sourceFactor_ = Framework::Platform::BlendingFactor::One;
    int destinationFactor_ = Framework::Platform::BlendingFactor::OneMinusSrcAlpha;
    BlendMode requestedBlend_ = BlendMode::SrcOver;

    TriangleBatch batch_;
    CanvasTexture* batchTexture_ = nullptr;
    CanvasTexture* boundTexture_ = nullptr;
    bool boundStale_ = false;
    std::vector<Framework::Core::VertexPositionColorTexture> scratch_ =
        std::vector<Framework::Core::VertexPositionColorTexture>(4);

    std::unique_ptr<Surface> target_;
    bool scissor_ = false;
    std::uint64_t batchesDrawn_ = 0;
};

} // namespace Vinesnap::Rendering::Canvas
