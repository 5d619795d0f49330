/*
 * Builds textures from image files, handed-over handles or the render target, and draws them
 * whole, by quad or by pixel rectangle. The factories register the texture, attach a handle, set
 * the size and then call CalculateForQuickDrawing, whose reciprocals SetQuadAt and DrawRectAtPoint
 * multiply by. handle_ is the image in use, while ownedHandle_ is filled only when the texture
 * itself must destroy that image; release depends on this difference. The registry is a doubly
 * linked list threaded through the textures, with its two ends in static members.
 */
#include "core/framework/visual/texture_2d.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/visual/quad_vertex_cache.hpp"

#include <utility>

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct TextureLog {
    static constexpr LogMessage<std::string_view> NoAssetPlatform{
        "NoAssetPlatform", 1, LogLevel::Warning, "No asset platform is installed; image '{Path}' is unknown"};
    static constexpr LogMessage<int, int> EmptyImageSize{
        "EmptyImageSize", 2, LogLevel::Warning, "An image of {Width} x {Height} pixels has no area; it draws nothing"};
    static constexpr LogMessage<int, int> QuadIndexOutOfRange{
        "QuadIndexOutOfRange", 3, LogLevel::Warning,
        "Quad {Index} does not exist in a texture of {QuadsCount} quads; nothing was changed or drawn"};
};

Diagnostics::Logger TextureLogger() {
    return Log::For("Visual.Texture");
}

// 1 / value, or 0 when the value is 0 (an empty image draws nothing instead of producing infinities).
float Reciprocal(float value) {
    return value != 0 ? 1 / value : 0;
}

} // namespace

Texture2D::Texture2D() = default;

// Leaving the registry comes first, so the list never points at a dead texture. After an earlier
// Dispose the handle is already null and ReleaseHandle does nothing.
Texture2D::~Texture2D() {
    Unreg();
    ReleaseHandle();
}

std::unique_ptr<Texture2D> Texture2D::InitWithPath(std::string_view contentPath) {
    Platform::IAssetPlatform* platform = Platform::IAssetPlatform::Installed();
    if (platform == nullptr) {
        TextureLogger().Write(TextureLog::NoAssetPlatform, contentPath);
        return nullptr;
    }
    // The size is asked for before the texture exists, so an unknown image never enters the
    // registry.
    const Platform::ImageDimensionsResult size = platform->ImageDimensions(contentPath);
    if (!size.found) {
        return nullptr;
    }
    auto texture = std::make_unique<Texture2D>();
    texture->path = std::string(contentPath);
    texture->Reg();
    // ownedHandle_ stays empty here, which together with the path tells ReleaseHandle to give the
    // image back through FreeImage.
    texture->handle_ = platform->Load(contentPath);
    texture->ImageLoaded(size.width, size.height);
    texture->quadsCount = 0;
    texture->CalculateForQuickDrawing();
    return texture;
}

std::unique_ptr<Texture2D> Texture2D::InitWithHandle(std::unique_ptr<Platform::ITextureHandle> handle, int w, int h) {
    auto texture = std::make_unique<Texture2D>();
    texture->Reg();
    texture->SetOwnedHandle(std::move(handle));
    texture->ImageLoaded(w, h);
    texture->quadsCount = 0;
    texture->CalculateForQuickDrawing();
    return texture;
}

std::unique_ptr<Texture2D> Texture2D::InitFromPixels(int w, int h) {
    auto texture = std::make_unique<Texture2D>();
    texture->Reg();
    // The frame has to be drawn before the render target is detached, because the detached target
    // becomes this texture's image.
    if (captureFrameDrawer_) {
        captureFrameDrawer_();
    }
    std::unique_ptr<Platform::ITextureHandle> frame = Renderer::DetachRenderTarget();
    Renderer::ResetRenderTarget();
    texture->SetOwnedHandle(std::move(frame));
    // The size is taken from the caller as it is, not through ImageLoaded, so an empty size is not
    // logged here.
    texture->width = w;
    texture->height = h;
    texture->maxS = 1;
    texture->maxT = 1;
    texture->quadsCount = 0;
    texture->CalculateForQuickDrawing();
    return texture;
}

void Texture2D::SetCaptureFrameDrawer(std::function<void()> drawer) {
    captureFrameDrawer_ = std::move(drawer);
}

void Texture2D::ImageLoaded(int w, int h) {
    width = w;
    height = h;
    if (w <= 0 || h <= 0) {
        TextureLogger().Write(TextureLog::EmptyImageSize, w, h);
    }
    // width / width in integers: 1 for any positive size.
    maxS = 1;
    maxT = 1;
}

// Needs the size and maxS and maxT, and must run again after a change to the scale. An image 200
// pixels wide with scaleX 2 gets realWidth 100 and invWidth 0.01. Quads already stored keep the
// coordinates they were computed with.
void Texture2D::CalculateForQuickDrawing() {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    if (scaled) {
        realWidth = Core::SaturatingToInt(w * maxS / scaleX);
        realHeight = Core::SaturatingToInt(h * maxT / scaleY);
        invWidth = Reciprocal(w / scaleX);
        invHeight = Reciprocal(h / scaleY);
    } else {
        realWidth = Core::SaturatingToInt(w * maxS);
        realHeight = Core::SaturatingToInt(h * maxT);
        invWidth = Reciprocal(w);
        invHeight = Reciprocal(h);
    }
}

// Resizes the three lists together and resets their entries, so earlier quads are lost. A negative
// count becomes 0.
void Texture2D::SetQuadsCapacity(int n) {
    quadsCount = n > 0 ? n : 0;
    const auto count = static_cast<std::size_t>(quadsCount);
    quads.assign(count, Core::Quad2D{});
    quadRects.assign(count, Core::Rectangle{});
    quadOffsets.assign(count, Core::Vector{});
}

bool Texture2D::SetQuadAt(const Core::Rectangle& rect, int index) {
    if (!HasQuad(index)) {
        TextureLogger().Write(TextureLog::QuadIndexOutOfRange, index, quadsCount);
        return false;
    }
    const auto i = static_cast<std::size_t>(index);
    // Pixels become fractions of the image: with invWidth 1/256, a rectangle at x 64 and 128 wide
    // starts at 0.25 and spans 0.5.
    quads[i] = Core::Quad2D(invWidth * rect.x, invHeight * rect.y, invWidth * rect.width, invHeight * rect.height);
    quadRects[i] = rect;
    // A trimmed quad's offset must be set after this call, which puts it back to zero.
    quadOffsets[i] = Core::Vector(0, 0);
    return true;
}

void Texture2D::DrawTexturedQuad(float x, float y, float w, float h, float s0, float t0, float s1, float t1) const {
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(this);
    Renderer::DrawTriangleStrip(QuadVertexCache::GetTexturedQuad(x, y, w, h, s0, t0, s1, t1), 4);
}

void Texture2D::DrawAtPoint(Core::Vector point) const {
    DrawTexturedQuad(point.x, point.y, static_cast<float>(realWidth), static_cast<float>(realHeight), 0, 0, maxS, maxT);
}

void Texture2D::DrawQuadAtPoint(int index, Core::Vector point) const {
    if (!HasQuad(index)) {
        // Drawing may repeat every frame, so a bad index is logged once per texture; the flag is
        // mutable because drawing is const.
        if (!reportedBadQuad_) {
            reportedBadQuad_ = true;
            TextureLogger().Write(TextureLog::QuadIndexOutOfRange, index, quadsCount);
        }
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    const Core::Quad2D& q = quads[i];
    const Core::Rectangle& r = quadRects[i];
    DrawTexturedQuad(point.x, point.y, r.width, r.height, q.tlX, q.tlY, q.brX, q.brY);
}

// Works without the quad list. The rectangle is not clamped to the image.
void Texture2D::DrawRectAtPoint(const Core::Rectangle& rect, Core::Vector point) const {
    DrawTexturedQuad(point.x, point.y, rect.width, rect.height, invWidth * rect.x, invHeight * rect.y,
                     invWidth * (rect.x + rect.width), invHeight * (rect.y + rect.height));
}

void Texture2D::SetOwnedHandle(std::unique_ptr<Platform::ITextureHandle> handle) {
    ownedHandle_ = std::move(handle);
    handle_ = ownedHandle_.get();
}

void Texture2D::SetPlatformHandle(Platform::ITextureHandle* handle) {
    // The old owned image is destroyed before the new pointer is stored, so the argument must not
    // be the handle this texture owns.
    ownedHandle_.reset();
    handle_ = handle;
}

void Texture2D::DropHandle() {
    ownedHandle_.reset();
    handle_ = nullptr;
}

void Texture2D::ReleaseHandle() {
    if (handle_ == nullptr) {
        return;
    }
    // Only an image loaded by path and still owned by the platform is returned to it; an owned one
    // is destroyed in DropHandle.
    if (!path.empty() && ownedHandle_ == nullptr) {
        if (Platform::IAssetPlatform* platform = Platform::IAssetPlatform::Installed()) {
            platform->FreeImage(path);
        }
    }
    DropHandle();
}

void Texture2D::Dispose(bool disposing) {
    if (disposing) {
        // ReleaseHandle leaves the registry alone, so a walk over it can meet a disposed texture
        // whose handle is null.
        ReleaseHandle();
    }
    FrameworkTypes::Dispose(disposing);
}

void Texture2D::Reg() {
    if (registered_) {
        return;
    }
    previous_ = tail_;
    next_ = nullptr;
    if (tail_ != nullptr) {
        tail_->next_ = this;
    } else {
        head_ = this;
    }
    tail_ = this;
    registered_ = true;
}

void Texture2D::Unreg() {
    if (!registered_) {
        return;
    }
    // Each neighbour is linked past this texture, with head_ or tail_ updated where there is no
    // neighbour. Removing B from A, B, C joins A to C.
    if (previous_ != nullptr) {
        previous_->next_ = next_;
    } else {
        head_ = next_;
    }
    if (next_ != nullptr) {
        next_->previous_ = previous_;
    } else {
        tail_ = previous_;
    }
    next_ = nullptr;
    previous_ = nullptr;
    registered_ = false;
}

// Returns a snapshot, so textures may join or leave the registry while a caller loops over it; the
// pointers do not keep the textures alive.
std::vector<Texture2D*> Texture2D::Registered() {
    std::vector<Texture2D*> all;
    for (Texture2D* t = head_; t != nullptr; t = t->next_) {
        all.push_back(t);
    }
    return all;
}

// Hooks for pausing and resuming the game: textures keep their images meanwhile.
void Texture2D::SuspendAll() {}

void Texture2D::ResumeAll() {}

} // namespace Vinesnap::Framework::Visual
