// Speed of the drawing layer: batching through the render back-end on each device, the CPU
// rasteriser's fill rate, PNG decoding and the glyph cache under a scale animation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_render_backend.hpp"
#include "canvas/codec/png_codec.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "canvas/gl/egl_offscreen_context.hpp"
#include "canvas/gl/open_gl_device.hpp"
#include "canvas/text/font_face.hpp"
#include "canvas/text/glyph_cache.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/allocation_counter.hpp"

namespace {

using namespace Vinesnap::Rendering::Canvas;
using Vinesnap::Framework::Core::VertexPositionNormalTexture;
using Vinesnap::Framework::Visual::Texture2D;

// Measures drawing cost with Google Benchmark, each case building its device and input before the
// timed loop and reporting its own counters after it. The quad cases share one path: a device goes
// into RunQuadBenchmark, which wraps it in a small window surface, puts a CanvasRenderBackend on
// top and replays the same frame once as a warm-up and then once per iteration. The fill rate,
// layer and glyph cases skip the back-end and use a raster surface's painter directly, flushing
// inside the loop so that queued drawing counts. PNG decoding needs no device at all.
class Window final : public ICanvasSurface {
public:
    Window(Device& device, bool gpu) : device_(device), gpu_(gpu), surface_(device.MakeSurface(64, 64)) {}
    Painter& Canvas() override { return surface_->GetPainter(); }
    // This is the only place the gpu flag acts: the back-end is offered the device on the OpenGL
    // run and null on the CPU run.
    Device* Context() override { return gpu_ ? &device_ : nullptr; }
    void Flush() override { surface_->GetPainter().Flush(); }

private:
    // Borrowed, so the device must outlive the window.
    Device& device_;
    bool gpu_;
    std::unique_ptr<Surface> surface_;
};

// Each texture gets its own red level, so count must stay at 22 or below for t * 12 to fit a byte;
// the 20 used here reach 19 * 12 = 228. Alpha is 255, which makes the plain colours valid
// premultiplied ones.
std::vector<std::unique_ptr<Texture2D>> MakeTextures(Device& device, int count) {
    std::vector<std::unique_ptr<Texture2D>> textures;
    for (int t = 0; t < count; ++t) {
        std::vector<std::uint8_t> px(32 * 32 * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<std::uint8_t>(t * 12);
            // i is a byte offset, so green rises by one every four pixels: the last pixel has i =
            // 4092 and gets 255.
            px[i + 1] = static_cast<std::uint8_t>(i / 16);
            px[i + 2] = 90;
            px[i + 3] = 255;
        }
        auto image = device.MakeImage(32, 32, PixelFormat::Rgba8Premul, px.data(), 32 * 4);
        textures.push_back(Texture2D::InitWithHandle(std::make_unique<CanvasTexture>(std::move(image), 0), 32, 32));
    }
    return textures;
}

// 10,000 quads of 12 x 12 pixels over 20 textures, drawn texture by texture as the game groups
// them: ideally 20 batches a frame.
void DrawFrame(CanvasRenderBackend& backend, const std::vector<std::unique_ptr<Texture2D>>& textures) {
    constexpr int kQuads = 10000;
    // Whole-number division: 20 textures give 500 quads each, while a count that does not divide
    // 10,000 would draw fewer quads than the ns_per_quad counter assumes. The list must not be
    // empty.
    const int perTexture = kQuads / static_cast<int>(textures.size());
    backend.BeginFrame();
    backend.SetViewport(0, 0, 1280, 720);
    backend.Clear();
    VertexPositionNormalTexture strip[4];
    for (std::size_t t = 0; t < textures.size(); ++t) {
        backend.BindTexture(textures[t].get());
        for (int q = 0; q < perTexture; ++q) {
            // The remainders scatter the quads but keep them inside the viewport: x is at most
            // 1259 and y at most 699, so the far edges reach 1271 of 1280 and 711 of 720.
            const float x = static_cast<float>((q * 37 + static_cast<int>(t) * 101) % 1260);
            const float y = static_cast<float>((q * 53 + static_cast<int>(t) * 17) % 700);
            // Strip order is top-left, top-right, bottom-left, bottom-right, and the last two
            // numbers are the texture coordinates. The same array is overwritten for the next
            // quad.
            strip[0] = {x, y, 0, 0, 0, 1, 0, 0};
            strip[1] = {x + 12, y, 0, 0, 0, 1, 1, 0};
            strip[2] = {x, y + 12, 0, 0, 0, 1, 0, 1};
            strip[3] = {x + 12, y + 12, 0, 0, 0, 1, 1, 1};
            backend.DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(strip));
        }
    }
    backend.CopyFromRenderTargetToScreen();
    backend.EndFrame();
}

void RunQuadBenchmark(benchmark::State& state, Device& device, bool gpu) {
    Vinesnap::Framework::Visual::ScreenPresentation::ResetForTesting();
    // Declaration order matters: the textures are destroyed first, then the back-end, then the
    // window it was built on.
    Window window(device, gpu);
    CanvasRenderBackend backend(window, nullptr);
    auto textures = MakeTextures(device, 20);
    DrawFrame(backend, textures); // warm: target made, lists grown
    // Taken after the warm-up frame, so that its batches are subtracted from the average below.
    const std::uint64_t batchesBefore = backend.BatchesDrawn();
    std::uint64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    const Vinesnap::Benchmarking::AllocationScope allocations;
    for (auto _ : state) {
        DrawFrame(backend, textures);
        // Sends the frame's pending OpenGL work within the iteration that recorded it. For the
        // raster device the cast yields null and nothing happens.
        if (auto* gl = dynamic_cast<OpenGlDevice*>(&device)) {
            gl->FlushPending();
        }
        ++frames;
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    // The 10000.0 repeats kQuads from DrawFrame and must change with it. A frame of 10 ms comes
    // out as 1,000 ns per quad; with no frames run the counter is 0 instead of a division by zero.
    state.counters["ns_per_quad"] = frames ? elapsed / (static_cast<double>(frames) * 10000.0) : 0.0;
    state.counters["batches_per_frame"] =
        frames ? static_cast<double>(backend.BatchesDrawn() - batchesBefore) / static_cast<double>(frames) : 0.0;
}

void BM_QuadsCpu(benchmark::State& state) {
    RasterDevice device;
    RunQuadBenchmark(state, device, false);
}
BENCHMARK(BM_QuadsCpu)->Unit(benchmark::kMillisecond);

void BM_QuadsOpenGl(benchmark::State& state) {
    std::string error;
    // The device is shared and not owned here; null means none could be made, and the benchmark is
    // then skipped with the reason.
    OpenGlDevice* gl = SharedOffscreenOpenGlDevice(error);
    if (gl == nullptr) {
        state.SkipWithError(("no OpenGL device: " + error).c_str());
        return;
    }
    RunQuadBenchmark(state, *gl, true);
}
BENCHMARK(BM_QuadsOpenGl)->Unit(benchmark::kMillisecond);

// A full 2560 x 1440 frame of one translucent textured quad: the rasteriser's fill rate.
void BM_CpuFillRate(benchmark::State& state) {
    RasterDevice device;
    auto surface = device.MakeSurface(2560, 1440);
    // All four channels are 160, a valid premultiplied colour since none exceeds alpha. With the
    // 0.8 opacity the effective alpha is about 128, so the quad has to be blended with what lies
    // beneath.
    std::vector<std::uint8_t> px(64 * 64 * 4, 160);
    auto image = device.MakeImage(64, 64, PixelFormat::Rgba8Premul, px.data(), 64 * 4);
    Painter& painter = surface->GetPainter();
    for (auto _ : state) {
        painter.DrawImageRect(*image, Rect{0, 0, 2560, 1440}, BlendMode::SrcOver, 0.8f);
        painter.Flush();
    }
    const double pixels = 2560.0 * 1440.0 * static_cast<double>(state.iterations());
    // kIsRate divides the total by the measured time: a frame is 3.6864 megapixels, so 10 ms a
    // frame reads as about 369.
    state.counters["megapixels_per_second"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CpuFillRate)->Unit(benchmark::kMillisecond);

// One faded line of outlined text on a full 2560 x 1440 frame: a transparent layer around a small
// drawing, as the text renderer opens for every fading block with a stroke or a shadow.
void BM_CpuFadedLayer(benchmark::State& state) {
    RasterDevice device;
    auto surface = device.MakeSurface(2560, 1440);
    Painter& painter = surface->GetPainter();
    // Two triangles forming a 300 x 60 rectangle, about 0.5% of the frame, so a layer cost that
    // follows the whole frame rather than the drawing stands out.
    const Point positions[6] = {{1200, 700}, {1500, 700}, {1200, 760}, {1500, 700}, {1500, 760}, {1200, 760}};
    const CanvasColor colors[6] = {kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite, kOpaqueWhite};
    for (auto _ : state) {
        painter.SaveLayer(0.5f);
        painter.DrawVertices(positions, nullptr, colors, 6, Paint{});
        // Closes the layer opened above; without it layers would nest deeper with each iteration.
        painter.Restore();
        painter.Flush();
    }
}
BENCHMARK(BM_CpuFadedLayer)->Unit(benchmark::kMillisecond);

// A 1024 x 1024 image with smooth and noisy parts, as art atlases have.
std::vector<std::uint8_t> SamplePng() {
    std::vector<std::uint8_t> px(1024 * 1024 * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            // Unsigned arithmetic wraps, so the fixed start value gives the same image on every
            // run. It advances on smooth pixels too.
            noise = noise * 1664525u + 1013904223u;
            std::uint8_t* p = &px[(y * 1024 + x) * 4];
            // Splits the image into 8 x 8 blocks of 128 pixels and makes diagonals of them noisy,
            // 21 of the 64. Only red carries the noise.
            const bool noisy = ((x / 128) + (y / 128)) % 3 == 0;
            // Alpha comes first because the three colours are premultiplied by it. The left half
            // is opaque; the right half fades in from 0 in the top four rows to 255 in the bottom
            // four.
            p[3] = static_cast<std::uint8_t>(x < 512 ? 255 : (y / 4) & 0xFF);
            p[0] = PremultiplyChannel(noisy ? (noise >> 24) : x / 4, p[3]);
            p[1] = PremultiplyChannel(y / 4, p[3]);
            p[2] = PremultiplyChannel(128, p[3]);
        }
    }
    std::vector<std::uint8_t> png;
    std::string error;
    PngCodec::Encode(1024, 1024, px.data(), 1024 * 4, png, error);
    return png;
}

void BM_PngDecode(benchmark::State& state) {
    const std::vector<std::uint8_t> png = SamplePng();
    DecodedImage image;
    std::string error;
    for (auto _ : state) {
        if (!PngCodec::Decode(png, image, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(image.pixels.data());
    }
    // Counts compressed input bytes, whereas the counter below counts the decoded pixels, so the
    // two rates differ by the compression ratio.
    state.SetBytesProcessed(static_cast<std::int64_t>(png.size()) * state.iterations());
    state.counters["decoded_MB_per_second"] =
        benchmark::Counter(static_cast<double>(image.pixels.size()) * static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

// A line of text growing to twice its size over two seconds at 60 frames a second.
void BM_GlyphCacheScaleAnimation(benchmark::State& state) {
    std::ifstream file("/usr/share/fonts/truetype/andika/Andika-Regular.ttf", std::ios::binary);
    // A file that cannot be opened leaves this empty, and the face check below decides whether to
    // skip. The extra parentheses keep the line from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    auto face = FontFace::FromBytes(std::move(bytes), error);
    if (!face) {
        state.SkipWithError(("no font: " + error).c_str());
        return;
    }
    RasterDevice device;
    auto surface = device.MakeSurface(800, 200);
    Painter& painter = surface->GetPainter();
    GlyphCache cache;
    auto animate = [&] {
        for (int frame = 0; frame < 120; ++frame) {
            // Dividing by 119 rather than 120 makes the last frame land exactly on 2.0; frame 0 is
            // 1.0.
            const float scale = 1.0f + static_cast<float>(frame) / 119.0f;
            painter.SetMatrix(Matrix::Scale(scale, scale));
            cache.DrawRun(painter, *face, U"Snap the vine, feed Mawbit!", {4, 60}, GlyphRunStyle{28, 0, kOpaqueWhite});
            painter.Flush();
        }
    };
    // The first animation renders every size step once: its hit rate is the one a player sees.
    animate();
    const auto& stats = cache.GetStats();
    const double total = static_cast<double>(stats.hits + stats.misses);
    // Worked out before the timed loop, whose repeated animations would otherwise mix their
    // lookups into the first run's figure.
    const double firstRunHitRate = total > 0 ? static_cast<double>(stats.hits) / total : 0.0;
    const int atlases = cache.AtlasCount();
    const Vinesnap::Benchmarking::AllocationScope allocations;
    for (auto _ : state) {
        animate();
    }
    state.counters["allocs_per_animation"] = allocations.PerIteration();
    state.counters["first_run_hit_rate"] = firstRunHitRate;
    state.counters["atlases"] = atlases;
}
BENCHMARK(BM_GlyphCacheScaleAnimation)->Unit(benchmark::kMillisecond);

} // namespace
