/*
 * Forwards drawing calls to the render back-end held by the platform services. Each forwarding
 * call looks the back-end up again, so one installed or removed in between counts from the next
 * call. Draw calls first pass their counts through ClampCount and their indices through
 * CheckedIndices, so that the back-end gets spans within the caller's arrays. The only state kept
 * here is the blend pair and two flags that limit the warnings.
 */
#include "core/framework/core/renderer.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/render_backend.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Core {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using Platform::IRenderBackend;

namespace {

// The two int parameters of each message fill its placeholders in the order they are written.
struct RendererLog {
    static constexpr LogMessage<int, int> CountBeyondArray{
        "CountBeyondArray", 1, LogLevel::Warning,
        "A draw asked for {Count} elements of an array of {Length}; drawing only what the array holds"};
    static constexpr LogMessage<int, int> IndexBeyondVertices{
        "IndexBeyondVertices", 2, LogLevel::Warning,
        "An indexed draw refers to vertex {Index} of {VertexCount}; the draw was dropped"};
};

// Each fault is reported the first time only: a broken caller would otherwise log every frame.
bool countReported = false;
// Separate from countReported so that one kind of fault does not silence the other. Neither flag
// is cleared again.
bool indexReported = false;

// Brings count into the range 0 to length: 10 of an array of 6 gives 6 and a warning, while -3
// gives 0 without one.
int ClampCount(int count, std::size_t length) {
    // Capping the length at the largest int keeps the cast from turning a huge array into a
    // negative number.
    const int available = static_cast<int>(std::min<std::size_t>(length, 0x7FFFFFFF));
    if (count > available) {
        if (!countReported) {
            countReported = true;
            Log::For("Renderer").Write(RendererLog::CountBeyondArray, count, available);
        }
        return available;
    }
    // Callers cast the result to std::size_t, where a negative count would become an enormous one.
    return std::max(count, 0);
}

// The indices to draw, or an empty span when one of them reaches past the vertices.
std::span<const std::uint16_t> CheckedIndices(std::size_t vertexCount, std::span<const std::uint16_t> indices,
                                              int count) {
    // Cutting to count comes first, so a bad index after the part to be drawn does not drop the
    // draw.
    const std::span<const std::uint16_t> used =
        indices.first(static_cast<std::size_t>(ClampCount(count, indices.size())));
    for (const std::uint16_t index : used) {
        // With 4 vertices, indices 0 to 3 pass and 4 drops the whole draw, not just its triangle.
        if (index >= vertexCount) {
            if (!indexReported) {
                indexReported = true;
                Log::For("Renderer")
                    .Write(RendererLog::IndexBeyondVertices, static_cast<int>(index), static_cast<int>(vertexCount));
            }
            // The back-end's draw is still called, with no indices.
            return {};
        }
    }
    return used;
}

} // namespace

// One with one-minus-source-alpha is the usual blend for premultiplied colours. This only sets the
// recorded pair; nothing is sent to the back-end until SetBlendFunc is called.
int Renderer::blendSource_ = Platform::BlendingFactor::One;
int Renderer::blendDestination_ = Platform::BlendingFactor::OneMinusSrcAlpha;

// Null when no back-end is installed; callers have to test for it before use.
IRenderBackend* Renderer::Backend() {
    return Platform::PlatformServices::get_RenderBackend();
}

bool Renderer::IsAvailable() {
    return Backend() != nullptr;
}

// Any state but blending is ignored. Scissoring is set up through SetScissor, not here.
void Renderer::Enable(int state) {
    if (IRenderBackend* backend = Backend(); backend != nullptr && state == StateBlending) {
        backend->SetBlendingEnabled(true);
    }
}

void Renderer::Disable(int state) {
    IRenderBackend* backend = Backend();
    if (backend == nullptr) {
        return;
    }
    if (state == StateBlending) {
        backend->SetBlendingEnabled(false);
    } else if (state == StateScissorTest) {
        // Quads still queued belong to the scissored drawing, so they have to go out before the
        // scissor ends or they would lose their clipping.
        backend->FlushQuads();
        backend->EndScissor();
    }
}

void Renderer::SetMatrixMode(int mode) {
    if (IRenderBackend* backend = Backend()) {
        backend->SetProjectionMode(mode == MatrixModeProjection);
    }
}

void Renderer::LoadIdentity() {
    if (IRenderBackend* backend = Backend()) {
        // Resets the matrix chosen by the last SetMatrixMode, so the mode has to be set first.
        backend->Matrices().LoadIdentity(backend->ProjectionMode());
    }
}

// Unlike LoadIdentity this does not look at the matrix mode; it replaces the projection in either
// mode.
void Renderer::SetProjectionMatrix(const Matrix4x4& projection) {
    if (IRenderBackend* backend = Backend()) {
        backend->Matrices().SetProjection(projection);
    }
}

void Renderer::PushMatrix() {
    if (IRenderBackend* backend = Backend()) {
        backend->Matrices().Push();
    }
}

void Renderer::PopMatrix() {
    if (IRenderBackend* backend = Backend()) {
        backend->Matrices().Pop();
    }
}

void Renderer::Translate(float tx, float ty) {
    if (IRenderBackend* backend = Backend()) {
        backend->Matrices().Translate(tx, ty);
    }
}

void Renderer::Scale(float sx, float sy) {
    if (IRenderBackend* backend = Backend()) {
        backend->Matrices().Scale(sx, sy);
    }
}

void Renderer::RotateDegrees(float angle, float x, float y, float z) {
    if (IRenderBackend* backend = Backend()) {
        backend->Matrices().RotateDegrees(angle, x, y, z);
    }
}

void Renderer::Skew(float ax, float ay) {
    if (IRenderBackend* backend = Backend()) {
        backend->Matrices().Skew(ax, ay);
    }
}

void Renderer::SetColor(std::uint32_t packed) {
    if (IRenderBackend* backend = Backend()) {
        backend->SetCurrentColor(packed);
    }
}

std::uint32_t Renderer::GetCurrentColor() {
    IRenderBackend* backend = Backend();
    return backend != nullptr ? backend->CurrentColor() : OpaqueWhite;
}

void Renderer::SetClearColor(std::uint32_t packed) {
    if (IRenderBackend* backend = Backend()) {
        // Swaps the lowest byte with the third and leaves alpha and green alone: 0xFF336699
        // becomes 0xFF996633.
        const std::uint32_t swapped =
            (packed & 0xFF00FF00u) | ((packed & 0x000000FFu) << 16) | ((packed & 0x00FF0000u) >> 16);
        backend->SetClearColor(swapped);
    }
}

void Renderer::Clear() {
    if (IRenderBackend* backend = Backend()) {
        backend->Clear();
    }
}

// The pair is sent on even when it equals the recorded one, so a newly installed back-end gets it
// with the next call.
void Renderer::SetBlendFunc(int source, int destination) {
    blendSource_ = source;
    blendDestination_ = destination;
    if (IRenderBackend* backend = Backend()) {
        backend->SetBlendFunc(source, destination);
    }
}

void Renderer::SetViewport(int x, int y, int width, int height) {
    if (IRenderBackend* backend = Backend()) {
        backend->SetViewport(x, y, width, height);
    }
}

// The pointer is passed on as it is, null included.
void Renderer::BindTexture(const Visual::Texture2D* texture) {
    if (IRenderBackend* backend = Backend()) {
        backend->BindTexture(texture);
    }
}

void Renderer::SetScissor(float x, float y, float width, float height) {
    if (IRenderBackend* backend = Backend()) {
        backend->SetScissor(x, y, width, height);
    }
}

// count is a number of vertices, not triangles: a strip of 4 vertices gives 2 triangles.
void Renderer::DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count) {
    if (IRenderBackend* backend = Backend()) {
        // The clamp must come before first, whose behaviour is undefined for a count beyond the
        // span.
        backend->DrawTriangleStrip(vertices.first(static_cast<std::size_t>(ClampCount(count, vertices.size()))));
    }
}

// Suits one quad of FillTexturedVertices at a time. Several quads in one strip would also be
// joined by triangles running between them.
void Renderer::DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count) {
    if (IRenderBackend* backend = Backend()) {
        backend->DrawTriangleStrip(vertices.first(static_cast<std::size_t>(ClampCount(count, vertices.size()))));
    }
}

void Renderer::DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                std::span<const std::uint16_t> indices, int count) {
    if (IRenderBackend* backend = Backend()) {
        // Only the indices are cut to count; the vertices go over whole, since an index may refer
        // to any of them.
        backend->DrawTriangleList(vertices, CheckedIndices(vertices.size(), indices, count));
    }
}

// Takes the vertices FillTexturedColoredVertices writes. For the first quad, indices 0, 1, 2 and
// 2, 1, 3 would give its two triangles.
void Renderer::DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                std::span<const std::uint16_t> indices, int count) {
    if (IRenderBackend* backend = Backend()) {
        backend->DrawTriangleList(vertices, CheckedIndices(vertices.size(), indices, count));
    }
}

void Renderer::DrawTriangleList(std::span<const VertexPositionColor> vertices, std::span<const std::uint16_t> indices,
                                int count) {
    if (IRenderBackend* backend = Backend()) {
        backend->DrawTriangleList(vertices, CheckedIndices(vertices.size(), indices, count));
    }
}

// The strip is not closed by itself: an outline needs its first point again at the end, so a
// rectangle takes 5 points.
void Renderer::DrawLineStrip(std::span<const VertexPositionColor> vertices, int count) {
    if (IRenderBackend* backend = Backend()) {
        backend->DrawLineStrip(vertices.first(static_cast<std::size_t>(ClampCount(count, vertices.size()))));
    }
}

void Renderer::FillTexturedVertices(std::span<const Quad3D> quads, std::span<const Quad2D> texQuads,
                                    std::span<VertexPositionNormalTexture> vertices, int count) {
    // The limit is in whole quads: with 3 quads, 3 texture quads and 10 vertices, 10 / 4 gives 2.
    // A count of 3 then writes 2 quads, logs the warning in quads, and leaves the last 2 vertices
    // untouched.
    const std::size_t n =
        static_cast<std::size_t>(ClampCount(count, std::min({quads.size(), texQuads.size(), vertices.size() / 4})));
    for (std::size_t j = 0; j < n; ++j) {
        const Quad3D& q = quads[j];
        const Quad2D& t = texQuads[j];
        VertexPositionNormalTexture* v = &vertices[4 * j];
        // This corner order makes the four vertices a strip whose two triangles share the edge
        // from top-right to bottom-left.
        v[0] = {q.tlX, q.tlY, q.tlZ, 0, 0, 1, t.tlX, t.tlY};
        v[1] = {q.trX, q.trY, q.trZ, 0, 0, 1, t.trX, t.trY};
        v[2] = {q.blX, q.blY, q.blZ, 0, 0, 1, t.blX, t.blY};
        v[3] = {q.brX, q.brY, q.brZ, 0, 0, 1, t.brX, t.brY};
    }
}

void Renderer::FillTexturedColoredVertices(std::span<const Quad3D> quads, std::span<const Quad2D> texQuads,
                                           std::span<const RGBAColor> colours,
                                           std::span<VertexPositionColorTexture> vertices, int count) {
    // Colours limit the count as well, four to a quad: 7 colours are enough for one quad only.
    const std::size_t n = static_cast<std::size_t>(
        ClampCount(count, std::min({quads.size(), texQuads.size(), colours.size() / 4, vertices.size() / 4})));
    for (std::size_t j = 0; j < n; ++j) {
        const Quad3D& q = quads[j];
        const Quad2D& t = texQuads[j];
        const RGBAColor* c = &colours[4 * j];
        VertexPositionColorTexture* v = &vertices[4 * j];
        // Each corner's colour is converted on its own, so the four may differ and give a gradient
        // across the quad.
        v[0] = {q.tlX, q.tlY, q.tlZ, c[0].ToColor(), t.tlX, t.tlY};
        v[1] = {q.trX, q.trY, q.trZ, c[1].ToColor(), t.trX, t.trY};
        v[2] = {q.blX, q.blY, q.blZ, c[2].ToColor(), t.blX, t.blY};
        v[3] = {q.brX, q.brY, q.brZ, c[3].ToColor(), t.brX, t.brY};
    }
}

// The caller becomes the owner of the returned handle, and has to allow for null, which is the
// answer without a back-end.
std::unique_ptr<Platform::ITextureHandle> Renderer::DetachRenderTarget() {
    IRenderBackend* backend = Backend();
    return backend != nullptr ? backend->DetachRenderTarget() : nullptr;
}

void Renderer::ResetRenderTarget() {
    if (IRenderBackend* backend = Backend()) {
        backend->ResetRenderTarget();
    }
}

void Renderer::CopyFromRenderTargetToScreen() {
    if (IRenderBackend* backend = Backend()) {
        backend->CopyFromRenderTargetToScreen();
    }
}

void Renderer::BeginFrame() {
    if (IRenderBackend* backend = Backend()) {
        backend->BeginFrame();
    }
}

void Renderer::EndFrame() {
    if (IRenderBackend* backend = Backend()) {
        backend->EndFrame();
    }
}

// Not needed before Disable with StateScissorTest, which flushes by itself.
void Renderer::FlushQuads() {
    if (IRenderBackend* backend = Backend()) {
        backend->FlushQuads();
    }
}

} // namespace Vinesnap::Framework::Core
