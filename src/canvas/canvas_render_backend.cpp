/*
 * Turns the engine's draw calls into triangles on a canvas. A draw call transforms its vertices on
 * the CPU and appends them to one shared batch, which is flushed to the painter when the texture,
 * blend mode or alpha variant changes, or when something drawn directly must come after it.
 * Compatible has to run before vertices are appended, since it adopts the texture whose size
 * scales their coordinates. Output lands on the offscreen target once SetViewport has made one,
 * and CopyFromRenderTargetToScreen puts that into the window. Textures are held as raw pointers,
 * so retirement and device loss must clear them.
 */
#include "canvas/canvas_render_backend.hpp"

#include <stdexcept>

#include "canvas/canvas_resource_registry.hpp"
#include "canvas/color.hpp"
#include "canvas/device.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/platform/quad_baking.hpp"
#include "core/framework/platform/vertex_color_encoding.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"

namespace Vinesnap::Rendering::Canvas {

using Framework::Core::VertexPositionColor;
using Framework::Core::VertexPositionColorTexture;
using Framework::Core::VertexPositionNormalTexture;
using Framework::Platform::BlendingFactor;
using Framework::Platform::QuadBaking;
using Framework::Platform::VertexColorEncoding;

namespace {
// Alpha sits in the top byte: 0x80FFFFFF gives 128.
constexpr unsigned Alpha(std::uint32_t engineColor) {
    return engineColor >> 24;
}
} // namespace

// Keeps a pointer to the surface, which must stay alive until Rebind replaces it. Registering as a
// listener lets TextureRetired clear texture pointers before they dangle.
CanvasRenderBackend::CanvasRenderBackend(ICanvasSurface& surface, CanvasResourceRegistry* registry)
    : surface_(&surface), registry_(registry) {
    CanvasTexture::AddRetireListener(this);
}

// Leaves the listener list first, so no retirement can reach an object being torn down.
CanvasRenderBackend::~CanvasRenderBackend() {
    CanvasTexture::RemoveRetireListener(this);
    Dispose();
}

CanvasColor CanvasRenderBackend::ExplicitColor(std::uint32_t engineColor) const {
    return SwapRedBlue(VertexColorEncoding::ForExplicitVertex(engineColor, sourceFactor_, destinationFactor_));
}

void CanvasRenderBackend::AppendUntextured(const VertexPositionColor& vertex) {
    batch_.Add(Transform(vertex.x, vertex.y, vertex.z), {}, ExplicitColor(vertex.color));
}

Painter& CanvasRenderBackend::Target() {
    return target_ ? target_->GetPainter() : surface_->Canvas();
}

BlendMode CanvasRenderBackend::EffectiveBlendMode() const {
    return blending_ ? requestedBlend_ : BlendMode::Src;
}

// With blending off the factor counts as One whatever was set, so a stored SrcAlpha then neither
// selects the alpha variant nor affects renderer tints.
int CanvasRenderBackend::EffectiveSourceFactor() const {
    return blending_ ? sourceFactor_ : BlendingFactor::One;
}

bool CanvasRenderBackend::EffectiveAlphaVariant() const {
    return EffectiveSourceFactor() == BlendingFactor::SrcAlpha;
}

// Scales by the batch's image, not the bound texture's, so Compatible must already have adopted
// the texture. On an image 256 wide, u = 0.5 becomes 128.
Point CanvasRenderBackend::TexelCoordinate(float u, float v) const {
    const Image* image = batch_.GetImage();
    return image != nullptr ? Point{u * static_cast<float>(image->Width()), v * static_cast<float>(image->Height())}
                            : Point{u, v};
}

// Row-vector product: the translation is in row 3. Only x and y are produced; depth and w are
// dropped.
Point CanvasRenderBackend::Transform(float x, float y, float z) const {
    const auto& m = matrices_.ModelView().m;
    return {x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0], x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]};
}

void CanvasRenderBackend::Flush() {
    if (batch_.Empty()) {
        return; // without asking for a canvas: there may be no frame to draw on
    }
    // Only batches that DrawInto reports as drawn are counted.
    if (batch_.DrawInto(Target())) {
        ++batchesDrawn_;
    }
}

void CanvasRenderBackend::FlushQuads() {
    Flush();
}

// Only stores the state; the next Compatible call notices a changed mode and flushes then. (One,
// One) and (SrcAlpha, One) add, while any other pair, such as (One, OneMinusSrcAlpha), draws as
// SrcOver.
void CanvasRenderBackend::SetBlendFunc(int source, int destination) {
    sourceFactor_ = source;
    destinationFactor_ = destination;
    const bool additive =
        (source == BlendingFactor::One || source == BlendingFactor::SrcAlpha) && destination == BlendingFactor::One;
    requestedBlend_ = additive ? BlendMode::Plus : BlendMode::SrcOver;
}

void CanvasRenderBackend::BindTexture(const Framework::Visual::Texture2D* texture) {
    auto* handle = texture != nullptr ? dynamic_cast<CanvasTexture*>(texture->Handle()) : nullptr;
    if (handle != nullptr && handle->GetImage() == nullptr) {
        handle = nullptr; // disposed: nothing to draw from
    }
    // A null handle alone means untextured drawing; null with the stale flag means draw nothing. A
    // texture of generation 1 is stale once the registry has moved on to 2.
    bool stale = false;
    if (handle != nullptr && registry_ != nullptr && registry_->IsStale(handle->Generation())) {
        handle = nullptr;
        stale = true;
    }
    Bind(handle, stale);
}

// Rebinding the same texture keeps the batch growing. A real change flushes first, while the batch
// still has its old texture.
void CanvasRenderBackend::Bind(CanvasTexture* texture, bool stale) {
    if (texture == boundTexture_ && stale == boundStale_) {
        return;
    }
    Flush();
    boundTexture_ = texture;
    boundStale_ = stale;
}

// Readies the batch for the next vertices and returns false when the draw must be skipped because
// the bound texture is stale. The flush has to precede Adopt, or waiting triangles would be drawn
// with the new paint.
bool CanvasRenderBackend::Compatible() {
    const BlendMode mode = EffectiveBlendMode();
    const bool alpha = EffectiveAlphaVariant();
    if (!(batchTexture_ == boundTexture_ && batch_.Blend() == mode && batch_.AlphaVariant() == alpha)) {
        Flush();
        batchTexture_ = boundTexture_;
        // The texture's shader for the alpha flag; an untextured batch keeps the flag all the same,
        // since the test above compares it.
        Paint paint = batchTexture_ != nullptr ? batchTexture_->Shader(alpha) : Paint{nullptr, alpha};
        paint.blend = mode;
        batch_.Adopt(paint);
    }
    return !boundStale_;
}

void CanvasRenderBackend::DrawTriangleStrip(std::span<const VertexPositionColor> vertices) {
    if (vertices.size() < 3) {
        return;
    }
    // Untextured vertices must not pick up the last texture. This also clears the stale flag, and
    // callers have to bind again before the next textured draw.
    Bind(nullptr, false);
    if (!Compatible()) {
        return;
    }
    // Expands the strip into separate triangles: four vertices give 0-1-2 and 1-2-3, six corners
    // in all. Writing i + 2 < size avoids the unsigned wrap that size - 2 would have on short
    // input.
    for (std::size_t i = 0; i + 2 < vertices.size(); ++i) {
        for (std::size_t k = i; k < i + 3; ++k) {
            AppendUntextured(vertices[k]);
        }
    }
}

// Takes positions as they are, because Bake has already been given the model-view matrix; going
// through Transform would apply it twice.
void CanvasRenderBackend::AppendTinted(const VertexPositionColorTexture& baked, CanvasColor tint) {
    batch_.Add({baked.x, baked.y}, TexelCoordinate(baked.u, baked.v), tint);
}

// A fully transparent current colour returns before any state or batch is touched.
void CanvasRenderBackend::DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices) {
    if (Alpha(currentColor_) == 0) {
        return;
    }
    const std::size_t count = vertices.size();
    // The scratch buffer only grows, so repeated strips reuse it; entries past count are left over
    // from earlier calls and must not be read.
    if (scratch_.size() < count) {
        scratch_.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        scratch_[i] = QuadBaking::Bake(vertices[i], matrices_.ModelView(), currentColor_);
    }
    if (count <= 2 || !Compatible()) {
        return;
    }
    for (std::size_t i = 0; i + 2 < count; ++i) {
        for (std::size_t k = i; k < i + 3; ++k) {
            AppendTinted(scratch_[k],
                         SwapRedBlue(VertexColorEncoding::ForRendererTint(scratch_[k].color, EffectiveSourceFactor())));
        }
    }
}

void CanvasRenderBackend::DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                           std::span<const std::uint16_t> indices) {
    if (Alpha(currentColor_) == 0 || !Compatible()) {
        return;
    }
    // Every vertex shares the current colour, so the tint is worked out once instead of per index.
    const CanvasColor tint = SwapRedBlue(VertexColorEncoding::ForRendererTint(currentColor_, EffectiveSourceFactor()));
    for (std::uint16_t index : indices) {
        if (index >= vertices.size()) {
            continue; // callers never pass one; skipped rather than read out of bounds
        }
        AppendTinted(QuadBaking::Bake(vertices[index], matrices_.ModelView(), currentColor_), tint);
    }
}

void CanvasRenderBackend::DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                           std::span<const std::uint16_t> indices) {
    if (!Compatible()) {
        return;
    }
    for (std::uint16_t index : indices) {
        if (index >= vertices.size()) {
            continue;
        }
        // These vertices bring their own colours, so the current colour plays no part, not even
        // its alpha.
        const VertexPositionColorTexture& v = vertices[index];
        batch_.Add(Transform(v.x, v.y, v.z), TexelCoordinate(v.u, v.v), ExplicitColor(v.color));
    }
}

void CanvasRenderBackend::DrawTriangleList(std::span<const VertexPositionColor> vertices,
                                           std::span<const std::uint16_t> indices) {
    if (indices.size() < 3) {
        return;
    }
    Bind(nullptr, false);
    if (!Compatible()) {
        return;
    }
    for (std::uint16_t index : indices) {
        if (index < vertices.size()) {
            AppendUntextured(vertices[index]);
        }
    }
}

void CanvasRenderBackend::DrawLineStrip(std::span<const VertexPositionColor> vertices) {
    // Lines bypass the batch, so triangles submitted earlier must be drawn first to stay
    // underneath.
    Flush();
    const BlendMode mode = EffectiveBlendMode();
    Painter& target = Target();
    // Joins neighbours, so n points give n - 1 segments, each in the colour of its starting
    // vertex. Fewer than two points draw nothing.
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
        const VertexPositionColor& a = vertices[i];
        const VertexPositionColor& b = vertices[i + 1];
        target.DrawLine(Transform(a.x, a.y, a.z), Transform(b.x, b.y, b.z), ExplicitColor(a.color), mode);
    }
}

void CanvasRenderBackend::Clear() {
    // Without this, triangles submitted before the clear would appear on top of it.
    Flush();
    Target().Clear(clearColor_);
}

// Replaces the clip instead of nesting it: the previous one is restored before the new Save, so at
// most one Save is outstanding.
void CanvasRenderBackend::SetScissor(float x, float y, float width, float height) {
    Flush();
    EndScissor();
    Painter& target = Target();
    target.Save();
    target.ClipRect(Rect{x, y, x + width, y + height});
    scissor_ = true;
}

// The flag pairs one Restore with one Save; a call without an active scissor does nothing.
void CanvasRenderBackend::EndScissor() {
    if (!scissor_) {
        return;
    }
    Target().Restore();
    scissor_ = false;
}

// Ignores empty sizes and the origin. The target is kept, contents included, while its size stays
// the same.
void CanvasRenderBackend::SetViewport(int /*x*/, int /*y*/, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    Flush();
    if (width != TargetWidth() || height != TargetHeight()) {
        scissor_ = false; // the clip went with the old target
        target_.reset();
        Device* gpu = surface_->Context();
        std::unique_ptr<Surface> made =
            gpu != nullptr ? gpu->MakeSurface(width, height) : rasterDevice_.MakeSurface(width, height);
        // The old target is already gone here, so after this throw drawing falls back to the
        // window.
        if (!made) {
            throw Framework::Core::InvalidOperationError("Could not create the canvas render target.");
        }
        target_ = std::move(made);
    }
    const float scale = Framework::Visual::ScreenPresentation::Current().scale;
    // Set even on a kept target, since the view scale may differ from the last call.
    Target().SetMatrix(Matrix::Scale(scale, scale));
}

// Hands the target's picture to the caller as a texture and leaves no target behind. Returns none
// without a target or when the snapshot fails.
std::unique_ptr<Framework::Platform::ITextureHandle> CanvasRenderBackend::DetachRenderTarget() {
    if (!target_) {
        return nullptr;
    }
    Flush();
    scissor_ = false;
    std::unique_ptr<Image> image = target_->Snapshot();
    target_.reset();
    if (!image) {
        return nullptr;
    }
    // Without a registry the texture gets generation 0, which never counts as stale.
    const std::int32_t generation = registry_ != nullptr ? registry_->TrackTransient() : 0;
    return std::make_unique<CanvasTexture>(std::move(image), generation);
}

void CanvasRenderBackend::ResetRenderTarget() {
    Flush();
    scissor_ = false;
    target_.reset();
}

void CanvasRenderBackend::CopyFromRenderTargetToScreen() {
    Flush();
    if (!target_) {
        return;
    }
    const Image* content = target_->Content();
    const auto& viewport = Framework::Visual::ScreenPresentation::Current().viewport;
    Painter& window = surface_->Canvas();
    // Blackens the whole window first, so the area outside the viewport shows as black bars.
    window.Clear(kOpaqueBlack);
    if (content != nullptr) {
        window.DrawImageRect(*content, Rect::FromXYWH(viewport.x, viewport.y, viewport.width, viewport.height));
    }
}

// Triangles left from an unfinished frame are dropped, not drawn. The identity matrix lets the
// screen copy place its viewport in plain window coordinates.
void CanvasRenderBackend::BeginFrame() {
    batch_.Drop();
    surface_->Canvas().SetMatrix(Matrix::Identity());
}

// Waiting triangles must reach the painter before the surface sends the frame off.
void CanvasRenderBackend::EndFrame() {
    Flush();
    EndScissor();
    surface_->Flush();
}

// Must not flush or restore a clip, as both would draw on the lost device's painter.
void CanvasRenderBackend::DiscardDeviceResources() {
    batch_.Drop();
    scissor_ = false;
    batchTexture_ = nullptr;
    boundTexture_ = nullptr;
    boundStale_ = false;
    // Replaces the paint that refers to the old texture's shader, keeping blend mode and alpha
    // variant.
    batch_.Adopt(Paint{nullptr, batch_.AlphaVariant(), batch_.Blend()});
    target_.reset();
}

void CanvasRenderBackend::Rebind(ICanvasSurface* replacement) {
    if (replacement == nullptr) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'replacement')");
    }
    // Runs after the null check, so a rejected call leaves everything as it was.
    DiscardDeviceResources();
    surface_ = replacement;
}

void CanvasRenderBackend::Dispose() {
    batch_.Drop();
    target_.reset();
}

// The batch texture and the bound one can differ, because binding takes effect on the batch only
// at the next draw; each is checked on its own. A pointer left behind could also match a new
// texture at the same address and keep the old shader.
void CanvasRenderBackend::TextureRetired(const CanvasTexture& texture) {
    if (batchTexture_ == &texture) {
        Flush(); // drawn while its image still exists
        batchTexture_ = nullptr;
        batch_.Adopt(Paint{nullptr, batch_.AlphaVariant(), batch_.Blend()});
    }
    if (boundTexture_ == &texture) {
        boundTexture_ = nullptr;
    }
}

} // namespace Vinesnap::Rendering::Canvas
