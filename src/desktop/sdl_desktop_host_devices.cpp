// The graphics devices the host can make, their validation frame and the OpenGL probe child.
#include "desktop/sdl_desktop_host.hpp"

#include "canvas/painter.hpp"
#include "core/common/content_paths.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop/draw_check.hpp"
#include "desktop_platform/graphics/gl_context_profile.hpp"
#include "desktop_platform/graphics/metal_device.hpp"
#include "desktop_platform/graphics/sdl_gl_device.hpp"
#include "desktop_platform/graphics/sdl_software_device.hpp"
#include "desktop_platform/graphics/vulkan_device.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace Vinesnap::Desktop {

namespace {

using Framework::Core::InvalidOperationError;
using Platform::SdlGraphicsDevice;

// The host has no use for the devices' stage reports.
void IgnoreStage(std::string_view) {}

// The mask keeps the lowest byte, so callers can pass a shifted color without trimming it: 0x1a2
// gives "a2". Three characters hold two digits and the terminator.
std::string Hex2(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", value & 0xFFu);
    return text;
}

} // namespace

// Ownership passes to the lifetime before Initialize runs, so a device that fails half-way is
// still there for the caller to dispose of. The returned reference is valid only as long as that
// lifetime.
SdlGraphicsDevice& SdlDesktopHost::CreateDevice(GraphicsBackendKind kind, Platform::CandidateLifetime& lifetime) {
    switch (kind) {
    case GraphicsBackendKind::Vulkan: {
        auto& device = lifetime.Own(std::make_unique<Platform::VulkanDevice>(IgnoreStage));
        device.Initialize();
        return device;
    }
    case GraphicsBackendKind::Metal: {
        auto& device = lifetime.Own(std::make_unique<Platform::MetalDevice>(IgnoreStage));
        device.Initialize();
        return device;
    }
    case GraphicsBackendKind::OpenGL: {
        auto& device =
            lifetime.Own(std::make_unique<Platform::SdlGlDevice>(IgnoreStage, Platform::GlContextProfile::Desktop()));
        device.Initialize();
        return device;
    }
    case GraphicsBackendKind::Angle:
        return CreateAngleDevice(lifetime);
    case GraphicsBackendKind::Software: {
        auto& device = lifetime.Own(std::make_unique<Platform::SdlSoftwareDevice>());
        device.Initialize();
        return device;
    }
    default:
        throw Platform::PlatformNotSupportedError(std::to_string(static_cast<int>(kind)) +
                                                  " device is not implemented.");
    }
}

// Tries the profile for the located libraries and, if that fails to initialize, the one
// alternative the profile offers. A failure of the second device goes straight to the caller.
SdlGraphicsDevice& SdlDesktopHost::CreateAngleDevice(Platform::CandidateLifetime& lifetime) {
    const std::optional<Platform::AngleRuntime::Libraries> libraries =
        Platform::AngleRuntime::TryLocate(Helpers::ContentPaths::GetExecutableFolder().string());
    if (!libraries) {
        throw Platform::PlatformNotSupportedError("The ANGLE libraries are not installed beside the game.");
    }
    const Platform::GlContextProfile profile = Platform::GlContextProfile::Angle(libraries->Egl, libraries->Gles);
    auto& first = lifetime.Own(std::make_unique<Platform::SdlGlDevice>(IgnoreStage, profile));
    try {
        first.Initialize();
        return first;
    } catch (const InvalidOperationError&) {
        const std::optional<Platform::GlContextProfile> retry = profile.Retry();
        if (!retry) {
            throw;
        }
        // Released before the second device is made, so that the two are not up together.
        first.Dispose();
    }
    auto& second = lifetime.Own(std::make_unique<Platform::SdlGlDevice>(IgnoreStage, *profile.Retry()));
    second.Initialize();
    return second;
}

// Draws a test pattern, reads the center pixel and compares it with the clear color, which catches
// a renderer that accepts draw calls without producing anything.
void SdlDesktopHost::ValidateDevice(SdlGraphicsDevice& device) {
    if (!device.AcquireFrame()) {
        throw InvalidOperationError("No startup drawable.");
    }
    DrawCheck::Draw(device.Canvas(), device.Width(), device.Height());
    // The drawing must be submitted before the read-back, or the pixel could be read before it was
    // painted.
    device.Flush();
    const int x = device.Width() / 2;
    const int y = device.Height() / 2;
    std::uint32_t argb = 0;
    {
        const std::unique_ptr<Rendering::Canvas::RasterImage> frame = device.ReadPixels();
        // Pixels take four bytes, and rows are RowBytes apart. At 800 by 600 with 3200-byte rows,
        // the center (400, 300) lies at 300 * 3200 + 400 * 4 = 961600.
        const std::uint8_t* px =
            frame->Pixels() + static_cast<std::size_t>(y) * frame->RowBytes() + static_cast<std::size_t>(x) * 4;
        // The bytes are stored red, green, blue, alpha and are repacked with alpha on top: 12 34
        // 56 ff becomes 0xff123456.
        argb = (std::uint32_t{px[3]} << 24) | (std::uint32_t{px[0]} << 16) | (std::uint32_t{px[1]} << 8) | px[2];
    }
    if (!DrawCheck::Drew(argb)) {
        throw InvalidOperationError("The renderer accepted a shaded draw but its target read back #" +
                                    Hex2(argb >> 24) + Hex2(argb >> 16) + Hex2(argb >> 8) + Hex2(argb) + " at " +
                                    std::to_string(x) + "," + std::to_string(y) +
                                    ", which is the color it was cleared to.");
    }
    // The player never sees the gradient: the first image shown is black.
    device.Canvas().Clear(DrawCheck::ClearColor);
    device.Flush();
    device.Present();
}

// Makes and validates an OpenGL device by the same route the game uses, then takes everything down
// again. An exception becomes a line of text and exit code 1, which is all a parent process can
// see.
int SdlDesktopHost::ProbeOpenGl(std::ostream& err) {
    int result = 0;
    try {
        Platform::RequireDisplayVideoDriver();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            throw Platform::SdlFailure();
        }
        Platform::SdlThread::RecordMainThread();
        // Declared inside the outer try, so that it is gone before SDL_Quit runs.
        Platform::CandidateLifetime lifetime;
        try {
            ValidateDevice(CreateDevice(GraphicsBackendKind::OpenGL, lifetime));
        } catch (...) {
            // A second failure during cleanup is swallowed, so that the rethrow below reports why
            // the device failed and not why its release did.
            try {
                lifetime.Dispose();
            } catch (...) {
            }
            throw;
        }
        // On the good path a failing release is not swallowed: it reaches the handler below and
        // the probe returns 1.
        lifetime.Dispose();
    } catch (const std::exception& error) {
        err << error.what() << std::endl;
        result = 1;
    }
    // Runs after success and failure alike; SDL allows it even when SDL_Init did not succeed.
    SDL_Quit();
    return result;
}

} // namespace Vinesnap::Desktop
