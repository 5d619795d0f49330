/*
 * Shows canvas frames without a GPU: the canvas draws into a bitmap in memory, and Present copies
 * that bitmap into a streaming texture which SDL's software renderer draws over the window.
 * Bitmap, surface, texture and row converter belong to one window size, so Resize replaces them
 * together. AcquireFrame calls Resize when the window's size has changed or no surface is
 * installed, and must succeed before drawing and Present.
 */
#include "desktop_platform/graphics/sdl_software_device.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "desktop_platform/graphics/gl_hint_scope.hpp"
#include "desktop_platform/graphics/graphics_device_log.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <cstring>

namespace Vinesnap::Desktop::Platform {

namespace {

// SDL2 makes a renderer by driver index; the software one is found by its name.
int SoftwareRendererIndex() {
    const int count = SDL_GetNumRenderDrivers();
    for (int index = 0; index < count; ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name != nullptr &&
            std::strcmp(info.name, "software") == 0) {
            return index;
        }
    }
    // As a driver index, -1 lets SDL pick the first driver that fits the flags given to
    // SDL_CreateRenderer, so a failed search is no error by itself.
    return -1;
}

} // namespace

SdlSoftwareDevice::SdlSoftwareDevice() = default;

SdlSoftwareDevice::~SdlSoftwareDevice() {
    ReleaseOnDestruction();
}

void SdlSoftwareDevice::Initialize() {
    // Registered first, released last: the hint is back once the window is gone.
    GlHintScope& hints = OwnLifetime().Own(std::make_unique<GlHintScope>());
    hints.Set(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    CreateWindow(0);
    SDL_Renderer* renderer = SDL_CreateRenderer(Window(), SoftwareRendererIndex(), SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        throw SdlFailure();
    }
    renderer_ = renderer;
    // Releases run last-first: the pixels and texture, then the renderer, then the window. SDL
    // frees a renderer's textures with it, so destroying the texture afterwards would touch freed
    // memory.
    OwnLifetime().OwnRelease([this, renderer] {
        SDL_DestroyRenderer(renderer);
        renderer_ = nullptr;
    });
    OwnLifetime().OwnRelease([this] { ReleasePixels(); });
    Resize();
    Framework::Diagnostics::Log::For("Sdl.Graphics")
        .Write(GraphicsDeviceLog::Adapter, "software", "Canvas raster / SDL software", "CPU");
}

void SdlSoftwareDevice::Resize() {
    int width = 0;
    int height = 0;
    // A minimised window keeps its old bitmap and size.
    if (!GetDrawableSize(width, height)) {
        return;
    }
    // The surface points into pixels_, so it must be gone before the vector is emptied and filled
    // again at another address.
    ClearSurface();
    ReleasePixels();
    width_ = width;
    height_ = height;
    // Tightly packed rows: a width of 800 gives 3200 bytes, and 600 such rows take 1,920,000.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    pixels_.assign(rowBytes * static_cast<std::size_t>(height), 0);
    SetRasterSurface(raster_.WrapPixels(pixels_.data(), width, height, rowBytes));
    // A texture in the window's own format turns SDL's copy to the window into a copy of rows.
    // In the bitmap's format SDL would convert every pixel of every frame, one at a time.
    Uint32 format = SDL_PIXELFORMAT_ABGR8888;
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(Window());
    // A null converter, either because the formats match or because none is returned for the
    // window's format, keeps the texture in ABGR8888, and Present then uploads the bitmap
    // unchanged.
    textureRows_ = windowFormat != format ? CanvasRowConverterFor(windowFormat) : nullptr;
    if (textureRows_ != nullptr) {
        format = windowFormat;
    }
    texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
        throw SdlFailure();
    }
    // The frame replaces what the renderer held; with blending on, its alpha would mix it with the
    // previous contents.
    if (SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE) != 0) {
        throw SdlFailure();
    }
}

bool SdlSoftwareDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    if (!HasSurface() || width != width_ || height != height_) {
        Resize();
    }
    return HasSurface();
}

void SdlSoftwareDevice::Present() {
    CheckThread();
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    if (textureRows_ != nullptr) {
        void* texturePixels = nullptr;
        int pitch = 0;
        // SDL chooses the pitch of the locked memory, and it may be wider than rowBytes, so the
        // conversion gets both strides.
        if (SDL_LockTexture(texture_, nullptr, &texturePixels, &pitch) != 0) {
            throw SdlFailure();
        }
        ConvertCanvasRows(pixels_.data(), rowBytes, static_cast<std::uint8_t*>(texturePixels),
                          static_cast<std::size_t>(pitch), width_, height_, textureRows_, *raster_.Settings().workers,
                          raster_.TileWorkers());
        // The unlock is what hands the written rows to the renderer, so it precedes the copy.
        SDL_UnlockTexture(texture_);
    } else if (SDL_UpdateTexture(texture_, nullptr, pixels_.data(), static_cast<int>(rowBytes)) != 0) {
        throw SdlFailure();
    }
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) {
        throw SdlFailure();
    }
    SDL_RenderPresent(renderer_);
}

void SdlSoftwareDevice::ReleasePixels() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    textureRows_ = nullptr;
    // The surface over the bitmap goes first.
    ClearSurface();
    // Clearing a vector keeps its capacity; the next call asks for the memory back, so a resize
    // need not hold the old bitmap beside the new one.
    pixels_.clear();
    pixels_.shrink_to_fit();
}

} // namespace Vinesnap::Desktop::Platform
