#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace Vinesnap::Rendering::Canvas {
class RasterWorkers;
}

namespace Vinesnap::Desktop::Platform {

// Rewrites `width` canvas pixels (premultiplied R, G, B, A bytes) into one window pixel format,
// byte for byte what SDL's own conversion from ABGR8888 gives into a fresh surface (a byte the
// format leaves unused is written zero), without blending.
using CanvasRowConverter = void (*)(const std::uint8_t* in, std::uint8_t* out, int width);

// The converter for the 32-bit formats with a byte per channel that X11 and Wayland give windows;
// none for any other format.
CanvasRowConverter CanvasRowConverterFor(Uint32 format);

// Every row of a frame, in bands of rows shared by up to `threads` of the canvas's tile workers
// (the caller one of them): a frame is memory bound, and one thread does not reach the bandwidth
// that several do.
void ConvertCanvasRows(const std::uint8_t* source, std::size_t sourceRowBytes, std::uint8_t* destination,
                       std::size_t destinationRowBytes, int width, int height, CanvasRowConverter convert,
                       Rendering::Canvas::RasterWorkers& workers, int threads);

} // namespace Vinesnap::Desktop::Platform
