// A 1920 x 1080 canvas frame rewritten into the window's pixel format (XRGB, as Xvfb and most X11
// displays give a window), as the software device does for every presented frame: on one thread
// and on the canvas's tile workers, against SDL's own conversion, which SDL's software renderer
// ran per pixel when the frame's texture was in the canvas's byte order.
#include "canvas/cpu/raster_workers.hpp"
#include "desktop_platform/graphics/window_pixel_rows.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Vinesnap;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kRowBytes = static_cast<std::size_t>(kWidth) * 4;

std::vector<std::uint8_t> Frame() {
    std::vector<std::uint8_t> frame(kRowBytes * kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<std::uint8_t>(i * 37u + (i >> 11));
    }
    return frame;
}

void BM_CanvasRowsToWindowFormat(benchmark::State& state) {
    const std::vector<std::uint8_t> frame = Frame();
    std::vector<std::uint8_t> window(frame.size());
    const Desktop::Platform::CanvasRowConverter convert =
        Desktop::Platform::CanvasRowConverterFor(SDL_PIXELFORMAT_RGB888);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Desktop::Platform::ConvertCanvasRows(frame.data(), kRowBytes, window.data(), kRowBytes, kWidth, kHeight,
                                             convert, Rendering::Canvas::RasterWorkers::Shared(), threads);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_CanvasRowsToWindowFormat)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerSdlConvertPixels(benchmark::State& state) {
    const std::vector<std::uint8_t> frame = Frame();
    std::vector<std::uint8_t> window(frame.size());
    for (auto _ : state) {
        SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_ABGR8888, frame.data(), static_cast<int>(kRowBytes),
                          SDL_PIXELFORMAT_RGB888, window.data(), static_cast<int>(kRowBytes));
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_PeerSdlConvertPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
