#pragma once

// A render back-end for tests: it keeps the state the facade writes, records every call and every
// draw (vertices transformed by the model-view, textured vertices tinted with the current colour)
// and counts batches the way a batching back-end forms them (a new batch when the texture or the
// blending changes, or after a flush).
//
//   RecordingRenderBackend backend;        // installed in the platform services while it lives
//   element.Draw();
//   ASSERT_EQ(backend.draws.size(), 1u);
//   EXPECT_EQ(backend.draws[0].texture, &texture);

#include "core/framework/core/matrix_stack.hpp"
#include "core/framework/platform/render_backend.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::Testing {

enum class DrawKind {
    ColoredStrip,        // VertexPositionColor strip
    TexturedStrip,       // VertexPositionNormalTexture strip, tinted
    TexturedList,        // VertexPositionNormalTexture list, tinted
    ColoredTexturedList, // VertexPositionColorTexture list
    ColoredList,         // VertexPositionColor list
    LineStrip,
};

struct RecordedVertex {
    float x = 0, y = 0;      // through the model-view
    std::uint32_t color = 0; // the vertex's own colour, or the current colour for tinted kinds
    float u = 0, v = 0;
};

struct RecordedDraw {
    DrawKind kind = DrawKind::ColoredStrip;
    // The bound texture; none for the untextured kinds (which unbind).
    const Framework::Visual::Texture2D* texture = nullptr;
    bool blending = true;
    int blendSource = 0;
    int blendDestination = 0;
    std::uint32_t currentColor = 0;
    Framework::Core::Matrix4x4 modelView;
    std::vector<RecordedVertex> vertices;
    std::vector<std::uint16_t> indices; // empty for strips
};

class RecordingRenderBackend : public Framework::Platform::IRenderBackend {
public:
    // Installs itself in the render back-end slot; the previous back-end comes back on destruction.
    RecordingRenderBackend();
    ~RecordingRenderBackend() override;
    RecordingRenderBackend(const RecordingRenderBackend&) = delete;
    RecordingRenderBackend& operator=(const RecordingRenderBackend&) = delete;

    std::vector<RecordedDraw> draws;
    // Every back-end call by name, with its numbers: "SetBlendFunc(770,1)", "Clear", "EndScissor".
    std::vector<std::string> calls;
    int batches = 0;

    // Forgets the recorded draws, calls and batches; the state stays.
    void ClearRecords();
    const RecordedDraw& LastDraw() const { return draws.back(); }

    bool BlendingEnabled() const override { return blending_; }
    void SetBlendingEnabled(bool enabled) override;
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

    const Framework::Visual::Texture2D* BoundTexture() const { return bound_; }
    int ViewportWidth() const { return viewportWidth_; }
    int ViewportHeight() const { return viewportHeight_; }
    bool HasTarget() const { return viewportWidth_ > 0; }
    bool ScissorActive() const { return scissor_; }

private:
    RecordedDraw Begin(DrawKind kind, const Framework::Visual::Texture2D* texture);
    // Counts a new batch unless the draw can join the open one.
    void JoinBatch(const Framework::Visual::Texture2D* texture);
    void Flush();
    RecordedVertex Transform(float x, float y, float z, std::uint32_t color, float u, float v) const;

    Framework::Platform::IRenderBackend* previous_ = nullptr;
    Framework::Core::MatrixStack matrices_;
    bool blending_ = true;
    bool projectionMode_ = false;
    std::uint32_t currentColor_ = 0xFFFFFFFFu;
    std::uint32_t clearColor_ = 0xFF000000u;
    int blendSource_ = Framework::Platform::BlendingFactor::One;
    int blendDestination_ = Framework::Platform::BlendingFactor::OneMinusSrcAlpha;
    const Framework::Visual::Texture2D* bound_ = nullptr;
    bool batchOpen_ = false;
    const Framework::Visual::Texture2D* batchTexture_ = nullptr;
    int batchBlendKey_ = 0;
    int viewportWidth_ = 0, viewportHeight_ = 0;
    bool scissor_ = false;
};

} // namespace Vinesnap::Testing
