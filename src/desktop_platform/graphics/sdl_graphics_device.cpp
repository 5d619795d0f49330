/*
 * Keeps the window, the current canvas surface and the list of releases that the concrete graphics
 * devices build on. A device makes its window first and installs a surface when a frame needs one;
 * drawing then goes through Canvas, and Flush pushes it to the target before the pixels are read
 * or shown. Dispose and the destructor share one flag, so the releases run once, whichever comes
 * first. In both, the surface goes before the releases, because it lies over objects they destroy.
 */
#include "desktop_platform/graphics/sdl_graphics_device.hpp"

#include "canvas/canvas_errors.hpp"
#include "canvas/painter.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <vector>

namespace Vinesnap::Desktop::Platform {

using Framework::Core::InvalidOperationError;

SdlGraphicsDevice::SdlGraphicsDevice() : owner_(std::this_thread::get_id()) {}

SdlGraphicsDevice::~SdlGraphicsDevice() {
    ReleaseOnDestruction();
}

// Whoever owns a device disposes it on the main thread; this only catches what was missed.
void SdlGraphicsDevice::ReleaseOnDestruction() noexcept {
    // A derived destructor has usually been here already, and then the call from the base
    // destructor ends at once.
    if (disposed_) {
        return;
    }
    disposed_ = true;
    surface_.reset();
    // The function is noexcept, so an exception leaving it would end the program.
    try {
        lifetime_.Dispose();
    } catch (...) {
    }
}

void SdlGraphicsDevice::CheckThread() const {
    if (disposed_) {
        throw Rendering::Canvas::ObjectDisposedError("SdlGraphicsDevice");
    }
    if (std::this_thread::get_id() != owner_ || !SdlThread::IsMainThread()) {
        throw InvalidOperationError("SDL graphics must run on the main thread.");
    }
}

void SdlGraphicsDevice::CreateWindow(std::uint32_t flags) {
    CheckThread();
    SDL_Window* window =
        SDL_CreateWindow("Desktop canvas probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600,
                         flags | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        throw SdlFailure();
    }
    window_ = window;
    // Registered as soon as the window exists, so a failure later in set-up still finds a release
    // for it.
    lifetime_.OwnRelease([this, window] {
        SDL_DestroyWindow(window);
        window_ = nullptr;
    });
}

bool SdlGraphicsDevice::GetDrawableSize(int& width, int& height) {
    CheckThread();
    // Zeroed first, so a size left over in the caller's variables cannot pass for the window's.
    width = 0;
    height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return width > 0 && height > 0 && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0;
}

Rendering::Canvas::Painter& SdlGraphicsDevice::Canvas() {
    if (!surface_) {
        throw InvalidOperationError("No acquired frame.");
    }
    return surface_->GetPainter();
}

void SdlGraphicsDevice::SetSurface(std::unique_ptr<Rendering::Canvas::Surface> surface) {
    // The old surface goes even when the new one turns out to be null: Canvas then throws instead
    // of drawing on a target that may be gone.
    ClearSurface();
    if (!surface) {
        throw InvalidOperationError("The canvas could not wrap the native render target.");
    }
    surface_ = std::move(surface);
}

void SdlGraphicsDevice::SetRasterSurface(std::unique_ptr<Rendering::Canvas::Surface> surface) {
    ClearSurface();
    if (!surface) {
        throw InvalidOperationError("The canvas could not create a raster surface.");
    }
    surface_ = std::move(surface);
}

void SdlGraphicsDevice::ClearSurface() {
    surface_.reset();
}

void SdlGraphicsDevice::Flush() {
    CheckThread();
    // The painter hands over its drawing first, so the submission below includes it. Without a
    // context there is nothing to submit.
    if (surface_) {
        surface_->GetPainter().Flush();
    }
    if (context_ != nullptr) {
        SubmitAndWait();
    }
}

std::unique_ptr<Rendering::Canvas::RasterImage> SdlGraphicsDevice::ReadPixels() {
    CheckThread();
    if (!surface_ || width_ <= 0 || height_ <= 0) {
        throw InvalidOperationError("GPU readback failed.");
    }
    // Four bytes a pixel without padding: 800 x 600 gives rows of 3200 bytes and 1,920,000 bytes
    // in all. The casts make the products std::size_t, not int.
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height_));
    if (!surface_->ReadPixels(pixels.data(), rowBytes)) {
        throw InvalidOperationError("GPU readback failed.");
    }
    auto image = Rendering::Canvas::RasterImage::Adopt(width_, height_, Rendering::Canvas::PixelFormat::Rgba8Premul,
                                                       std::move(pixels));
    if (!image) {
        throw InvalidOperationError("GPU readback failed.");
    }
    return image;
}

void SdlGraphicsDevice::Dispose() {
    if (disposed_) {
        return;
    }
    // Must come before the flag is set, since CheckThread throws on a disposed device. A call from
    // the wrong thread changes nothing, so the owner can still dispose.
    CheckThread();
    disposed_ = true;
    try {
        ClearSurface();
    } catch (...) {
        lifetime_.Dispose();
        throw;
    }
    lifetime_.Dispose();
}

} // namespace Vinesnap::Desktop::Platform
