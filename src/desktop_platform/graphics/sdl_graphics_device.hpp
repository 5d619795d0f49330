#pragma once

#include "canvas/canvas_surface.hpp"
#include "canvas/cpu/raster_image.hpp"
#include "canvas/surface.hpp"
#include "desktop_platform/graphics/candidate_lifetime.hpp"
#include "desktop_platform/graphics/disposable.hpp"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

namespace Vinesnap::Desktop::Platform {

// Every graphics back-end of the desktop host: an SDL window plus a canvas surface that is made
// ready once per frame (AcquireFrame), drawn on by the render back-end through Canvas, flushed and
// presented. Every native object the device makes is registered in its own lifetime and released
// last-first when the device is disposed. Main thread only: the thread that made the device and
// started SDL.
class SdlGraphicsDevice : public Rendering::Canvas::ICanvasSurface, public IDisposable {
public:
    // Called with "after-device", "before-surface" and "after-surface".
    using StageCallback = std::function<void(std::string_view)>;

    ~SdlGraphicsDevice() override;
    SdlGraphicsDevice(const SdlGraphicsDevice&) = delete;
    SdlGraphicsDevice& operator=(const SdlGraphicsDevice&) = delete;

    // Readies a surface for this frame; false when there is nothing to draw on (a minimised or
    // zero-sized window), and then nothing is drawn or presented.
    virtual bool AcquireFrame() = 0;
    virtual void Present() = 0;
    // Follows the window's pixel size.
    virtual void Resize() = 0;

    // The painter of the current surface; throws Framework::Core::InvalidOperationError "No
    // acquired frame." without one.
    Rendering::Canvas::Painter& Canvas() override;
    Rendering::Canvas::Device* Context() override { return context_; }
    // Sends the frame's drawing to the target and waits for it.
    void Flush() override;
    // The current surface as premultiplied RGBA rows, top row first; throws
    // Framework::Core::InvalidOperationError "GPU readback failed." when it cannot be read.
    std::unique_ptr<Rendering::Canvas::RasterImage> ReadPixels();
    void Dispose() override;

    SDL_Window* Window() const { return window_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasSurface() const { return surface_ != nullptr; }
    bool IsDisposed() const { return disposed_; }

protected:
    SdlGraphicsDevice();

    // The game window: hidden, resizable, at full pixel density, 800 x 600 points until the host
    // sizes it.
    void CreateWindow(std::uint32_t flags);
    // Throws ObjectDisposedError after disposal and Framework::Core::InvalidOperationError "SDL
    // graphics must run on the main thread." on any other thread.
    void CheckThread() const;
    // The window's size in pixels; false while it is not positive or the window is minimised.
    bool GetDrawableSize(int& width, int& height);
    // Installs a surface over a native target; none throws "The canvas could not wrap the native
    // render target.".
    void SetSurface(std::unique_ptr<Rendering::Canvas::Surface> surface);
    // Installs a CPU surface; none throws "The canvas could not create a raster surface.".
    void SetRasterSurface(std::unique_ptr<Rendering::Canvas::Surface> surface);
    void ClearSurface();
    void SetContext(Rendering::Canvas::Device* context) { context_ = context; }
    // A GPU device sends what its context has queued and waits until the GPU is done.
    virtual void SubmitAndWait() {}

    // For a device destroyed without Dispose: releases what it holds, quietly. Each concrete device
    // calls it from its own destructor, while the members its releases use still exist.
    void ReleaseOnDestruction() noexcept;

    CandidateLifetime& OwnLifetime() { return lifetime_; }
    Rendering::Canvas::Surface* CurrentSurface() const { return surface_.get(); }

    int width_ = 0;
    int height_ = 0;

private:
    CandidateLifetime lifetime_;
    std::unique_ptr<Rendering::Canvas::Surface> surface_;
    Rendering::Canvas::Device* context_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::thread::id owner_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Desktop::Platform
