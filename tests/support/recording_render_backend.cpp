/*
 * Records render calls in place of drawing them, and counts the batches that the draws would form.
 * State setters change the current texture, blending and scissor; a draw takes a snapshot of the
 * state it needs, transforms its vertices by the current model-view matrix and then joins or opens
 * a batch. Flush only closes the open batch, so the next draw that counts opens a new one. The
 * records pile up until ClearRecords.
 */
#include "support/recording_render_backend.hpp"

#include "core/framework/platform/platform_services.hpp"

namespace Vinesnap::Testing {

using namespace Framework::Core;
using Framework::Platform::PlatformServices;
using Framework::Visual::Texture2D;

namespace {

// Carries no pixels: a detached frame only has to be a handle that is not null.
class CapturedFrame final : public Framework::Platform::ITextureHandle {};

// Formats a call for the log, with whole numbers printed without decimals: SetViewport with 0, 0,
// 320, 480 gives "SetViewport(0,0,320,480)", while 0.5 prints as "0.500000".
std::string Call(const char* name, std::initializer_list<double> values) {
    std::string text = name;
    text += '(';
    bool first = true;
    for (const double v : values) {
        if (!first) {
            text += ',';
        }
        first = false;
        const auto whole = static_cast<long long>(v);
        text += static_cast<double>(whole) == v ? std::to_string(whole) : std::to_string(v);
    }
    text += ')';
    return text;
}

} // namespace

RecordingRenderBackend::RecordingRenderBackend() : previous_(PlatformServices::get_RenderBackend()) {
    PlatformServices::set_RenderBackend(this);
}

RecordingRenderBackend::~RecordingRenderBackend() {
    PlatformServices::set_RenderBackend(previous_);
}

// Only the records go. Texture, blending and the open batch stay, so a draw that continues a batch
// opened earlier leaves the new count at 0.
void RecordingRenderBackend::ClearRecords() {
    draws.clear();
    calls.clear();
    batches = 0;
}

void RecordingRenderBackend::SetBlendingEnabled(bool enabled) {
    blending_ = enabled;
    calls.push_back(enabled ? "EnableBlending" : "DisableBlending");
}

void RecordingRenderBackend::Flush() {
    batchOpen_ = false;
}

void RecordingRenderBackend::JoinBatch(const Texture2D* texture) {
    // Packs both factors into one number: source 770 and destination 771 give 7700771. The key is
    // unique while destinations stay within 0 to 9999. With blending off it is -1, so changing the
    // factors then does not split a batch.
    const int blendKey = blending_ ? blendSource_ * 10000 + blendDestination_ : -1;
    // Draws with textures A, A, B, A and the same blending make three batches, because only the
    // batch still open can be joined.
    if (batchOpen_ && batchTexture_ == texture && batchBlendKey_ == blendKey) {
        return;
    }
    batchOpen_ = true;
    batchTexture_ = texture;
    batchBlendKey_ = blendKey;
    ++batches;
}

RecordedVertex RecordingRenderBackend::Transform(float x, float y, float z, std::uint32_t color, float u,
                                                 float v) const {
    RecordedVertex out;
    float tz = 0;
    // Positions are stored after the transform, so later matrix changes do not affect them. The
    // transformed z is dropped.
    matrices_.ModelView().TransformPoint(x, y, z, out.x, out.y, tz);
    out.color = color;
    out.u = u;
    out.v = v;
    return out;
}

// Copies the state as it is now, so callers must update bound_ and the like before they call this.
RecordedDraw RecordingRenderBackend::Begin(DrawKind kind, const Texture2D* texture) {
    RecordedDraw draw;
    draw.kind = kind;
    draw.texture = texture;
    draw.blending = blending_;
    draw.blendSource = blendSource_;
    draw.blendDestination = blendDestination_;
    draw.currentColor = currentColor_;
    draw.modelView = matrices_.ModelView();
    return draw;
}

void RecordingRenderBackend::SetViewport(int x, int y, int width, int height) {
    calls.push_back(Call("SetViewport", {double(x), double(y), double(width), double(height)}));
    // An empty viewport is logged but otherwise ignored: the old size stays and the open batch
    // goes on.
    if (width <= 0 || height <= 0) {
        return;
    }
    Flush();
    viewportWidth_ = width;
    viewportHeight_ = height;
}

void RecordingRenderBackend::Clear() {
    calls.push_back("Clear");
    Flush();
}

void RecordingRenderBackend::SetBlendFunc(int source, int destination) {
    calls.push_back(Call("SetBlendFunc", {double(source), double(destination)}));
    // No flush here: JoinBatch compares the blend state at the next draw, so factors changed and
    // set back between two draws do not cost a batch.
    blendSource_ = source;
    blendDestination_ = destination;
}

void RecordingRenderBackend::BindTexture(const Texture2D* texture) {
    calls.push_back(texture != nullptr ? "BindTexture" : "UnbindTexture");
    // Binding alone does not end a batch either; only a draw with another texture does.
    bound_ = texture;
}

void RecordingRenderBackend::SetScissor(float x, float y, float width, float height) {
    calls.push_back(Call("SetScissor", {x, y, width, height}));
    Flush();
    scissor_ = true;
}

void RecordingRenderBackend::EndScissor() {
    calls.push_back("EndScissor");
    Flush();
    scissor_ = false;
}

void RecordingRenderBackend::DrawTriangleStrip(std::span<const VertexPositionColor> vertices) {
    calls.push_back(Call("DrawTriangleStrip", {double(vertices.size())}));
    // A strip needs three vertices to make a triangle. A shorter one is still recorded, but it
    // neither unbinds the texture nor counts towards a batch.
    const bool drawn = vertices.size() >= 3;
    if (drawn) {
        // An untextured draw drops the bound texture, so a textured draw after it records a null
        // texture unless BindTexture is called again.
        bound_ = nullptr;
    }
    RecordedDraw draw = Begin(DrawKind::ColoredStrip, nullptr);
    for (const VertexPositionColor& v : vertices) {
        draw.vertices.push_back(Transform(v.x, v.y, v.z, v.color, 0, 0));
    }
    draws.push_back(std::move(draw));
    if (drawn) {
        JoinBatch(nullptr);
    }
}

void RecordingRenderBackend::DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices) {
    calls.push_back(Call("DrawTriangleStrip", {double(vertices.size())}));
    RecordedDraw draw = Begin(DrawKind::TexturedStrip, bound_);
    for (const VertexPositionNormalTexture& v : vertices) {
        // These vertices have no colour of their own, so each takes the current colour.
        draw.vertices.push_back(Transform(v.x, v.y, v.z, currentColor_, v.u, v.v));
    }
    draws.push_back(std::move(draw));
    // A current colour whose top byte is 0, such as 0x00FFFFFF, leaves the draw in the records but
    // out of the batches.
    if ((currentColor_ >> 24) != 0 && vertices.size() >= 3) {
        JoinBatch(bound_);
    }
}

void RecordingRenderBackend::DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                                              std::span<const std::uint16_t> indices) {
    calls.push_back(Call("DrawTriangleList", {double(indices.size())}));
    RecordedDraw draw = Begin(DrawKind::TexturedList, bound_);
    for (const VertexPositionNormalTexture& v : vertices) {
        draw.vertices.push_back(Transform(v.x, v.y, v.z, currentColor_, v.u, v.v));
    }
    draw.indices.assign(indices.begin(), indices.end());
    draws.push_back(std::move(draw));
    if ((currentColor_ >> 24) != 0 && !indices.empty()) {
        JoinBatch(bound_);
    }
}

void RecordingRenderBackend::DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                                              std::span<const std::uint16_t> indices) {
    calls.push_back(Call("DrawTriangleList", {double(indices.size())}));
    RecordedDraw draw = Begin(DrawKind::ColoredTexturedList, bound_);
    for (const VertexPositionColorTexture& v : vertices) {
        draw.vertices.push_back(Transform(v.x, v.y, v.z, v.color, v.u, v.v));
    }
    draw.indices.assign(indices.begin(), indices.end());
    draws.push_back(std::move(draw));
    // The colours come with the vertices here, so the current colour has no say in whether the
    // draw counts.
    if (!indices.empty()) {
        JoinBatch(bound_);
    }
}

void RecordingRenderBackend::DrawTriangleList(std::span<const VertexPositionColor> vertices,
                                              std::span<const std::uint16_t> indices) {
    calls.push_back(Call("DrawTriangleList", {double(indices.size())}));
    // Counts indices, not vertices: four vertices with no indices are recorded but change neither
    // the bound texture nor the batches.
    const bool drawn = indices.size() >= 3;
    if (drawn) {
        bound_ = nullptr;
    }
    RecordedDraw draw = Begin(DrawKind::ColoredList, nullptr);
    for (const VertexPositionColor& v : vertices) {
        draw.vertices.push_back(Transform(v.x, v.y, v.z, v.color, 0, 0));
    }
    draw.indices.assign(indices.begin(), indices.end());
    draws.push_back(std::move(draw));
    if (drawn) {
        JoinBatch(nullptr);
    }
}

void RecordingRenderBackend::DrawLineStrip(std::span<const VertexPositionColor> vertices) {
    calls.push_back(Call("DrawLineStrip", {double(vertices.size())}));
    // A line strip closes the open batch and joins none, so triangles before and after it fall
    // into separate batches even with equal state.
    Flush();
    RecordedDraw draw = Begin(DrawKind::LineStrip, nullptr);
    for (const VertexPositionColor& v : vertices) {
        draw.vertices.push_back(Transform(v.x, v.y, v.z, v.color, 0, 0));
    }
    draws.push_back(std::move(draw));
}

void RecordingRenderBackend::FlushQuads() {
    calls.push_back("FlushQuads");
    Flush();
}

std::unique_ptr<Framework::Platform::ITextureHandle> RecordingRenderBackend::DetachRenderTarget() {
    calls.push_back("DetachRenderTarget");
    // Without a target the call is logged and nothing else changes.
    if (!HasTarget()) {
        return nullptr;
    }
    Flush();
    scissor_ = false;
    // The viewport size goes back to zero with the target, until the next SetViewport with a
    // positive size.
    viewportWidth_ = viewportHeight_ = 0;
    return std::make_unique<CapturedFrame>();
}

void RecordingRenderBackend::ResetRenderTarget() {
    calls.push_back("ResetRenderTarget");
    // Unlike DetachRenderTarget, this resets the state whether or not there is a target, and hands
    // out no frame.
    Flush();
    scissor_ = false;
    viewportWidth_ = viewportHeight_ = 0;
}

void RecordingRenderBackend::CopyFromRenderTargetToScreen() {
    calls.push_back("CopyFromRenderTargetToScreen");
    Flush();
}

void RecordingRenderBackend::BeginFrame() {
    calls.push_back("BeginFrame");
    batchOpen_ = false;
}

void RecordingRenderBackend::EndFrame() {
    calls.push_back("EndFrame");
    Flush();
    // The scissor ends with the frame, while the viewport, texture and blending carry over to the
    // next one.
    scissor_ = false;
}

} // namespace Vinesnap::Testing
