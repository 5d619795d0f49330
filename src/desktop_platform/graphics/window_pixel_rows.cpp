#include "desktop_platform/graphics/window_pixel_rows.hpp"

#include "canvas/cpu/raster_workers.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Vinesnap::Desktop::Platform {

namespace {

// Where R, G, B and A sit in a canvas pixel read as one native word.
constexpr bool kLittle = std::endian::native == std::endian::little;
constexpr int kFrom[4] = {kLittle ? 0 : 24, kLittle ? 8 : 16, kLittle ? 16 : 8, kLittle ? 24 : 0};

// One channel moved from the canvas word to its place in the window's word. -1 drops it and leaves
// its bits zero: SDL's conversion leaves them as it finds them, which on a fresh surface is zero,
// and the display ignores them.
template <int From, int To> constexpr std::uint32_t Moved(std::uint32_t p) {
    if constexpr (To < 0) {
        return 0;
    } else if constexpr (To >= From) {
        return (p & (0xFFu << From)) << (To - From);
    } else {
        return (p & (0xFFu << From)) >> (From - To);
    }
}

// The shifts are known when compiling, so the loop runs in vector registers. SDL's packed formats
// are native words, as the places here are.
template <int R, int G, int B, int A> void ConvertRow(const std::uint8_t* in, std::uint8_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        std::uint32_t p;
        std::memcpy(&p, in + static_cast<std::size_t>(x) * 4, 4);
        const std::uint32_t q =
            Moved<kFrom[0], R>(p) | Moved<kFrom[1], G>(p) | Moved<kFrom[2], B>(p) | Moved<kFrom[3], A>(p);
        std::memcpy(out + static_cast<std::size_t>(x) * 4, &q, 4);
    }
}

// Rows of one piece of work shared out to the tile workers.
constexpr int kBandRows = 32;

} // namespace

CanvasRowConverter CanvasRowConverterFor(Uint32 format) {
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
        return ConvertRow<16, 8, 0, 24>;
    case SDL_PIXELFORMAT_RGB888:
        return ConvertRow<16, 8, 0, -1>;
    case SDL_PIXELFORMAT_ABGR8888:
        return ConvertRow<0, 8, 16, 24>;
    case SDL_PIXELFORMAT_BGR888:
        return ConvertRow<0, 8, 16, -1>;
    case SDL_PIXELFORMAT_RGBA8888:
        return ConvertRow<24, 16, 8, 0>;
    case SDL_PIXELFORMAT_RGBX8888:
        return ConvertRow<24, 16, 8, -1>;
    case SDL_PIXELFORMAT_BGRA8888:
        return ConvertRow<8, 16, 24, 0>;
    case SDL_PIXELFORMAT_BGRX8888:
        return ConvertRow<8, 16, 24, -1>;
    default:
        return nullptr;
    }
}

void ConvertCanvasRows(const std::uint8_t* source, std::size_t sourceRowBytes, std::uint8_t* destination,
                       std::size_t destinationRowBytes, int width, int height, CanvasRowConverter convert,
                       Rendering::Canvas::RasterWorkers& workers, int threads) {
    struct Frame {
        const std::uint8_t* source;
        std::size_t sourceRowBytes;
        std::uint8_t* destination;
        std::size_t destinationRowBytes;
        int width;
        int height;
        CanvasRowConverter convert;
    } frame{source, sourceRowBytes, destination, destinationRowBytes, width, height, convert};
    const int pieces = (height + kBandRows - 1) / kBandRows;
    workers.Run(
        pieces, threads,
        [](void* context, int piece) {
            const auto& f = *static_cast<const Frame*>(context);
            const int end = std::min(f.height, (piece + 1) * kBandRows);
            for (int y = piece * kBandRows; y < end; ++y) {
                f.convert(f.source + f.sourceRowBytes * static_cast<std::size_t>(y),
                          f.destination + f.destinationRowBytes * static_cast<std::size_t>(y), f.width);
            }
        },
        &frame);
}

} // namespace Vinesnap::Desktop::Platform
