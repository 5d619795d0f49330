#pragma once

#include "canvas/cpu/raster_device.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"
#include "desktop_platform/graphics/window_pixel_rows.hpp"

#include <cstdint>
#include <vector>

namespace Vinesnap::Desktop::Platform {

// Needs no GPU driver at all: the canvas draws into a bitmap in memory, and each presented frame
// goes through a streaming texture of SDL's software renderer to the window. Its Context is none,
// so images stay in memory. The last kind of every platform order.
class SdlSoftwareDevice final : public SdlGraphicsDevice {
public:
    SdlSoftwareDevice();
    ~SdlSoftwareDevice() override;

    // Once, after the device is registered in its candidate's lifetime.
    void Initialize();

    bool AcquireFrame() override;
    void Present() override;
    void Resize() override;

private:
    void ReleasePixels();

    Rendering::Canvas::RasterDevice raster_;
    std::vector<std::uint8_t> pixels_; // premultiplied RGBA, the bytes SDL's ABGR8888 names
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // How the bitmap's rows go into a texture in the window's own format; none for a texture in
    // the bitmap's format (ABGR8888), which takes the rows as they are.
    CanvasRowConverter textureRows_ = nullptr;
};

} // namespace Vinesnap::Desktop::Platform
