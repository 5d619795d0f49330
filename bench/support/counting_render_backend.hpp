/*
 * State setters store their value, and the draw calls that pass their checks, line strips aside,
 * meet in Append, which decides whether the draw joins the current batch. Calls that a real
 * back-end could not batch across, such as clearing, scissoring or switching the render target,
 * just mark the batch as closed. Changing the texture or the blending does not close it; the next
 * draw compares them with what the batch began with.
 */
#pragma once

// A render back-end for benchmarks: it keeps the state the facade writes and counts draws,
// submitted vertices and batches (a new batch when the texture or the blending changes, or after
// a flush) the way a batching back-end forms them. It allocates nothing, so a benchmark can show
// that the drawing code allocates nothing either. Installed in the render back-end slot while it
// lives.

#include "core/framework/core/matrix_stack.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/render_backend.hpp"

#include <cstdint>

namespace Vinesnap::Benchmarking {

class CountingRenderBackend final : public Framework::Platform::IRenderBackend {
public:
    // Remembers the back-end installed before, which the destructor puts back. Nested instances
    // must therefore end in reverse order, and copying is disabled because the slot holds this
    // object's address.
    CountingRenderBackend() : previous_(Framework::Platform::PlatformServices::get_RenderBackend()) {
        Framework::Platform::PlatformServices::set_RenderBackend(this);
    }
    ~CountingRenderBackend() override { Framework::Platform::PlatformServices::set_RenderBackend(previous_); }
    CountingRenderBackend(const CountingRenderBackend&) = delete;
    CountingRenderBackend& operator=(const CountingRenderBackend&) = delete;

    // The totals run from construction and are not reset here; for a single phase, take the
    // difference between two readings.
    std::uint64_t draws = 0;
    std::uint64_t vertices = 0;
    std::uint64_t batches = 0;

    bool BlendingEnabled() const override { return blending_; }
    void SetBlendingEnabled(bool enabled) override { blending_ = enabled; }
    bool ProjectionMode() const override { return projection_; }
    void SetProjectionMode(bool projection) override { projection_ = projection; }
    std::uint32_t CurrentColor() const override { return color_; }
    void SetCurrentColor(std::uint32_t packed) override { color_ = packed; }
    std::uint32_t ClearColor() const override { return clear_; }
    void SetClearColor(std::uint32_t argb) override { clear_ = argb; }
    Framework::Core::MatrixStack& Matrices() override { return matrices_; }

    void SetViewport(int, int, int width, int height) override {
        // An empty or negative size is ignored and leaves the batch open.
        if (width > 0 && height > 0) {
            open_ = false;
        }
    }
    void Clear() override { open_ = false; }
    void SetBlendFunc(int source, int destination) override {
        source_ = source;
        destination_ = destination;
    }
    void BindTexture(const Framework::Visual::Texture2D* texture) override { bound_ = texture; }
    void SetScissor(float, float, float, float) override { open_ = false; }
    void EndScissor() override { open_ = false; }
    void DrawTriangleStrip(std::span<const Framework::Core::VertexPositionColor> v) override {
        // Fewer than three vertices form no triangle: nothing is counted and the bound texture
        // stays.
        if (v.size() >= 3) {
            // These vertices carry no texture coordinates, so the draw counts as untextured. The
            // binding stays cleared, and a textured draw afterwards needs BindTexture again to be
            // counted under its texture.
            bound_ = nullptr;
            Append(v.size());
        }
    }
    void DrawTriangleStrip(std::span<const Framework::Core::VertexPositionNormalTexture> v) override {
        // A current colour whose top byte is zero draws nothing: 0x00FFFFFF is skipped, 0x01FFFFFF
        // is counted.
        if ((color_ >> 24) != 0 && v.size() >= 3) {
            Append(v.size());
        }
    }
    void DrawTriangleList(std::span<const Framework::Core::VertexPositionNormalTexture>,
                          std::span<const std::uint16_t> indices) override {
        if ((color_ >> 24) != 0 && !indices.empty()) {
            // Indices are counted here, not distinct vertices: a quad of 4 vertices and 6 indices
            // adds 6.
            Append(indices.size());
        }
    }
    void DrawTriangleList(std::span<const Framework::Core::VertexPositionColorTexture>,
                          std::span<const std::uint16_t> indices) override {
        // The current colour is not checked, since these vertices bring their own.
        if (!indices.empty()) {
            Append(indices.size());
        }
    }
    void DrawTriangleList(std::span<const Framework::Core::VertexPositionColor>,
                          std::span<const std::uint16_t> indices) override {
        if (indices.size() >= 3) {
            bound_ = nullptr;
            Append(indices.size());
        }
    }
    void DrawLineStrip(std::span<const Framework::Core::VertexPositionColor> v) override {
        // Lines bypass Append: they add a draw and their vertices but no batch, and the next
        // triangle draw has to open a new one.
        open_ = false;
        ++draws;
        vertices += v.size();
    }
    void FlushQuads() override { open_ = false; }
    std::unique_ptr<Framework::Platform::ITextureHandle> DetachRenderTarget() override { return nullptr; }
    void ResetRenderTarget() override { open_ = false; }
    void CopyFromRenderTargetToScreen() override { open_ = false; }
    void BeginFrame() override { open_ = false; }
    void EndFrame() override { open_ = false; }

private:
    void Append(std::size_t count) {
        ++draws;
        vertices += count;
        // Folds both factors into one number, 1 and 771 giving 10771. With blending off the key is
        // -1 whatever the factors are, so changing them then does not split a batch.
        const int blendKey = blending_ ? source_ * 10000 + destination_ : -1;
        // Only the state at the time of a draw matters: binding another texture and then the first
        // one again, with no draw in between, keeps the batch.
        if (!open_ || batchTexture_ != bound_ || batchBlend_ != blendKey) {
            open_ = true;
            batchTexture_ = bound_;
            batchBlend_ = blendKey;
            ++batches;
        }
    }

    // Not owned, and null if no back-end was installed.
    Framework::Platform::IRenderBackend* previous_;
    Framework::Core::MatrixStack matrices_;
    bool blending_ = true;
    bool projection_ = false;
    std::uint32_t color_ = 0xFFFFFFFFu;
    std::uint32_t clear_ = 0xFF000000u;
    int source_ = 1;
    int destination_ = 771;
    // Textures are compared by address only and never read through these pointers.
    const Framework::Visual::Texture2D* bound_ = nullptr;
    const Framework::Visual::Texture2D* batchTexture_ = nullptr;
    int batchBlend_ = 0;
    // False at first, so the first draw starts a batch even when its texture is null like the
    // initial batchTexture_.
    bool open_ = false;
};

} // namespace Vinesnap::Benchmarking
