// The CPU canvas side by side with cairo (pixman) on the same work, in the same run: (a) a small
// image stretched over a whole frame, (b) rotated and scaled quads from an atlas, (c) a typical
// game frame. Every iteration draws the scene with the canvas on one thread, with the canvas's
// tile workers, and with cairo on one thread, so that the ratios hold even on a busy machine.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "canvas/cpu/raster_device.hpp"
#include "canvas/text/font_face.hpp"
#include "canvas/text/glyph_cache.hpp"
#include "peer_scenes.hpp"
#include "support/allocation_counter.hpp"

namespace {

using namespace Vinesnap::Rendering::Canvas;
namespace Scenes = Vinesnap::Benchmarking::PeerScenes;
using Scenes::Sprite;

constexpr const char* kFontPath = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
constexpr int kTileWorkers = 8;

// Seconds of wall time, and of this thread's processor time: a side drawn on one thread is timed
// by its processor time, so that other programs of a busy machine taking the processor away do
// not count against it; threads drawing together are timed by the wall clock.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
// Processor time of every thread of the process together.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Cairo's image surfaces are premultiplied ARGB in native order (B, G, R, A in memory here).
cairo_surface_t* CairoImage(int width, int height, const std::vector<std::uint8_t>& rgba) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* s = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            unsigned char* d = data + static_cast<std::size_t>(y) * stride + x * 4;
            d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// One canvas scene as the game would hand it over: batches of textured triangles.
struct CanvasSide {
    CanvasSide(int width, int height, int threads) : surface(device.MakeSurface(width, height)) {
        device.SetTileWorkers(threads);
    }
    Painter& painter() { return surface->GetPainter(); }

    RasterDevice device;
    std::unique_ptr<Surface> surface;
    std::vector<Point> positions, texCoords;
    std::vector<CanvasColor> colors;

    // Appends the sprites' two triangles each, tinted white at their alpha.
    void AddSprites(const std::vector<Sprite>& sprites, std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count && i < sprites.size(); ++i) {
            const Sprite& s = sprites[i];
            float x[4], y[4];
            s.Corners(x, y);
            const Point p[4] = {{x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}, {x[3], y[3]}};
            const Point t[4] = {{s.srcX, s.srcY},
                                {s.srcX + s.srcW, s.srcY},
                                {s.srcX, s.srcY + s.srcH},
                                {s.srcX + s.srcW, s.srcY + s.srcH}};
            for (int k : {0, 1, 2, 1, 3, 2}) {
                positions.push_back(p[k]);
                texCoords.push_back(t[k]);
                colors.push_back(ColorArgb(s.alpha, 255, 255, 255));
            }
        }
    }
    void DrawBatch(const Image& image, BlendMode blend = BlendMode::SrcOver) {
        painter().DrawVertices(positions.data(), texCoords.data(), colors.data(), static_cast<int>(positions.size()),
                               Paint{&image, false, blend});
        positions.clear(), texCoords.clear(), colors.clear();
    }
};

struct CairoSide {
    CairoSide(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr(cairo_create(surface)) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE); // the canvas's triangles have hard edges too
    }
    ~CairoSide() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    CairoSide(const CairoSide&) = delete;
    CairoSide& operator=(const CairoSide&) = delete;

    void DrawSprite(cairo_surface_t* image, const Sprite& s) {
        cairo_save(cr);
        cairo_translate(cr, s.cx, s.cy);
        cairo_rotate(cr, s.angle);
        cairo_scale(cr, s.dstW / s.srcW, s.dstH / s.srcH);
        cairo_translate(cr, -s.srcX - s.srcW / 2, -s.srcY - s.srcH / 2);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, s.srcX, s.srcY, s.srcW, s.srcH);
        if (s.alpha == 255) {
            cairo_fill(cr);
        } else {
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, s.alpha / 255.0);
        }
        cairo_restore(cr);
    }
    void Finish() { cairo_surface_flush(surface); }

    cairo_surface_t* surface;
    cairo_t* cr;
};

// Times each side's draw of one frame and keeps the totals.
class PeerTimer {
public:
    template <class F> void Time(double& total, F&& draw) {
        const bool oneThread = &total != &tiled;
        const double start = oneThread ? ThreadSeconds() : WallSeconds();
        draw();
        total += (oneThread ? ThreadSeconds() : WallSeconds()) - start;
    }
    // The same for a canvas side, also counting what it allocates (cairo allocates as it goes).
    template <class F> void TimeOurs(double& total, F&& draw) {
        const std::uint64_t before = Vinesnap::Benchmarking::AllocationCount();
        Time(total, draw);
        oursAllocations += Vinesnap::Benchmarking::AllocationCount() - before;
    }

    // Pixels per frame, each side's megapixels per second and the ratios to pixman.
    void Report(benchmark::State& state, double pixelsPerFrame) const {
        const double frames = static_cast<double>(state.iterations());
        const double mpx = pixelsPerFrame * frames / 1e6;
        const double ours = mpx / single, oursTiled = mpx / tiled, pixman = mpx / cairo;
        state.counters["ours_1t_Mpx_s"] = ours;
        state.counters["ours_8t_Mpx_s"] = oursTiled;
        state.counters["pixman_Mpx_s"] = pixman;
        state.counters["ratio_1t"] = ours / pixman;
        state.counters["ratio_8t"] = oursTiled / pixman;
        state.counters["ours_8t_ms"] = tiled * 1e3 / frames;
        state.counters["ours_allocs_per_frame"] = static_cast<double>(oursAllocations) / frames;
    }

    double single = 0, tiled = 0, cairo = 0;
    std::uint64_t oursAllocations = 0;
};

// (a) A 64 x 64 image stretched over a 2560 x 1440 frame, bilinear, SrcOver at alpha 0.8.
void BM_PeerStretchedImage(benchmark::State& state) {
    const std::vector<std::uint8_t> art = Scenes::ArtPixels(64, 1);
    CanvasSide ours(2560, 1440, 1);
    CanvasSide oursTiled(2560, 1440, kTileWorkers);
    auto image = ours.device.MakeImage(64, 64, PixelFormat::Rgba8Premul, art.data(), 64 * 4);
    auto imageTiled = oursTiled.device.MakeImage(64, 64, PixelFormat::Rgba8Premul, art.data(), 64 * 4);
    CairoSide theirs(2560, 1440);
    cairo_surface_t* cairoImage = CairoImage(64, 64, art);

    auto drawOurs = [&](CanvasSide& side, const Image& image) {
        side.painter().DrawImageRect(image, {0, 0, 2560, 1440}, BlendMode::SrcOver, 0.8f);
        side.painter().Flush();
    };
    auto drawCairo = [&] {
        cairo_save(theirs.cr);
        cairo_scale(theirs.cr, 2560.0 / 64.0, 1440.0 / 64.0);
        cairo_set_source_surface(theirs.cr, cairoImage, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(theirs.cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(theirs.cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(theirs.cr, 0.8);
        cairo_restore(theirs.cr);
        theirs.Finish();
    };
    // Warm: lists grown, workers started, every target page touched once.
    drawOurs(ours, *image);
    drawOurs(oursTiled, *imageTiled);
    drawCairo();
    PeerTimer timer;
    for (auto _ : state) {
        timer.TimeOurs(timer.single, [&] { drawOurs(ours, *image); });
        timer.TimeOurs(timer.tiled, [&] { drawOurs(oursTiled, *imageTiled); });
        timer.Time(timer.cairo, drawCairo);
    }
    timer.Report(state, 2560.0 * 1440.0);
    cairo_surface_destroy(cairoImage);
}
BENCHMARK(BM_PeerStretchedImage)->Unit(benchmark::kMillisecond);

// (b) 2,000 quads of 64 to 256 pixels from a 2048 x 2048 atlas, rotated and scaled, SrcOver.
void BM_PeerAtlasQuads(benchmark::State& state) {
    const std::vector<std::uint8_t> art = Scenes::ArtPixels(2048, 2);
    const std::vector<Sprite> sprites = Scenes::AtlasQuads();
    CanvasSide ours(2560, 1440, 1);
    CanvasSide oursTiled(2560, 1440, kTileWorkers);
    auto atlas = ours.device.MakeImage(2048, 2048, PixelFormat::Rgba8Premul, art.data(), 2048 * 4);
    auto atlasTiled = oursTiled.device.MakeImage(2048, 2048, PixelFormat::Rgba8Premul, art.data(), 2048 * 4);
    CairoSide theirs(2560, 1440);
    cairo_surface_t* cairoAtlas = CairoImage(2048, 2048, art);
    double area = 0;
    for (const Sprite& s : sprites) {
        area += s.Area();
    }
    ours.AddSprites(sprites, 0, sprites.size());
    oursTiled.AddSprites(sprites, 0, sprites.size());
    const std::vector<Point> positions = ours.positions, texCoords = ours.texCoords;
    const std::vector<CanvasColor> colors = ours.colors;
    const int count = static_cast<int>(positions.size());
    auto drawOurs = [&](CanvasSide& side, const Image& image) {
        side.painter().DrawVertices(positions.data(), texCoords.data(), colors.data(), count, Paint{&image});
        side.painter().Flush();
    };
    auto drawCairo = [&] {
        for (const Sprite& s : sprites) {
            theirs.DrawSprite(cairoAtlas, s);
        }
        theirs.Finish();
    };
    // Warm: lists grown, workers started, every target page touched once.
    drawOurs(ours, *atlas);
    drawOurs(oursTiled, *atlasTiled);
    drawCairo();

    PeerTimer timer;
    for (auto _ : state) {
        timer.TimeOurs(timer.single, [&] { drawOurs(ours, *atlas); });
        timer.TimeOurs(timer.tiled, [&] { drawOurs(oursTiled, *atlasTiled); });
        timer.Time(timer.cairo, drawCairo);
    }
    timer.Report(state, area);
    cairo_surface_destroy(cairoAtlas);
}
BENCHMARK(BM_PeerAtlasQuads)->Unit(benchmark::kMillisecond);

std::unique_ptr<FontFace> LoadFont() {
    std::ifstream file(kFontPath, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    return FontFace::FromBytes(std::move(bytes), error);
}

constexpr const char32_t* kLine1 = U"Level 3-12: feed Mawbit the candy!";
constexpr const char* kLine1Utf8 = "Level 3-12: feed Mawbit the candy!";
constexpr const char32_t* kLine2 = U"Stars 2 / 3    Time 00:42";
constexpr const char* kLine2Utf8 = "Stars 2 / 3    Time 00:42";

// One rope segment as the rope draws it: a strip across the line from a transparent edge through
// a brightened inner edge to the centre colour and back.
void AddRopeSegment(CanvasSide& side, Point a, Point b, CanvasColor centre, CanvasColor inner) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) {
        return;
    }
    const float nx = -dy / length * 5.0f, ny = dx / length * 5.0f;
    const float offsets[5] = {-1.0f, -0.8f, 0.0f, 0.8f, 1.0f};
    const CanvasColor colours[5] = {centre & 0x00FFFFFFu, inner, centre, inner, centre & 0x00FFFFFFu};
    for (int k = 0; k < 4; ++k) {
        const Point a0{a.x + nx * offsets[k], a.y + ny * offsets[k]},
            a1{a.x + nx * offsets[k + 1], a.y + ny * offsets[k + 1]};
        const Point b0{b.x + nx * offsets[k], b.y + ny * offsets[k]},
            b1{b.x + nx * offsets[k + 1], b.y + ny * offsets[k + 1]};
        for (const auto& [p, c] : {std::pair{a0, colours[k]},
                                   {b0, colours[k]},
                                   {a1, colours[k + 1]},
                                   {b0, colours[k]},
                                   {b1, colours[k + 1]},
                                   {a1, colours[k + 1]}}) {
            side.positions.push_back(p);
            side.texCoords.push_back({});
            side.colors.push_back(c);
        }
    }
}

// (c) Desktop host's typical frame at 1920 x 1080: a full background, ~300 sprites in batches of
// 20 (a texture change between objects), two lines of text (the first outlined) and six ropes.
// Cairo draws the ropes as plain 10-pixel strokes, the same pixels without the colour ramp.
void BM_PeerTypicalFrame(benchmark::State& state) {
    const std::vector<std::uint8_t> backgroundArt = [] {
        std::vector<std::uint8_t> px = Scenes::ArtPixels(640, 3);
        for (std::size_t i = 3; i < px.size(); i += 4) {
            px[i - 3] = static_cast<std::uint8_t>(px[i - 3] / 2 + 60);
            px[i - 2] = static_cast<std::uint8_t>(px[i - 2] / 2 + 90);
            px[i - 1] = static_cast<std::uint8_t>(px[i - 1] / 2 + 40);
            px[i] = 255; // the background is opaque
        }
        return px;
    }();
    const std::vector<std::uint8_t> spriteArt = Scenes::ArtPixels(1024, 4);
    const std::vector<Sprite> sprites = Scenes::FrameSprites();
    const std::vector<Scenes::RopeLine> ropes = Scenes::FrameRopes();
    auto face = LoadFont();
    if (!face) {
        state.SkipWithError("no font");
        return;
    }

    struct Side {
        explicit Side(int threads) : canvas(1920, 1080, threads) {}
        CanvasSide canvas;
        std::unique_ptr<Image> background, atlas;
        GlyphCache glyphs;
        // The frame's final flush, which draws what the frame queued: wall time, and processor
        // time of all threads. The rest of a frame is recording, on the calling thread alone.
        double flushWall = 0, flushProcessor = 0;
    };
    Side single(1), tiled(kTileWorkers);
    for (Side* side : {&single, &tiled}) {
        // 640 x 640 art, of which the top 640 x 360 is the background.
        side->background =
            side->canvas.device.MakeImage(640, 360, PixelFormat::Rgba8Premul, backgroundArt.data(), 640 * 4);
        side->atlas = side->canvas.device.MakeImage(1024, 1024, PixelFormat::Rgba8Premul, spriteArt.data(), 1024 * 4);
    }
    auto drawOurs = [&](Side& side) {
        CanvasSide& c = side.canvas;
        c.painter().DrawImageRect(*side.background, {0, 0, 1920, 1080}, BlendMode::SrcOver);
        for (std::size_t first = 0; first < sprites.size(); first += 20) {
            c.AddSprites(sprites, first, 20);
            c.DrawBatch(*side.atlas);
        }
        for (const Scenes::RopeLine& rope : ropes) {
            for (std::size_t i = 0; i + 1 < rope.x.size(); ++i) {
                AddRopeSegment(c, {rope.x[i], rope.y[i]}, {rope.x[i + 1], rope.y[i + 1]}, 0xFF7A4E2Fu, 0xFFA07A55u);
            }
        }
        c.painter().DrawVertices(c.positions.data(), nullptr, c.colors.data(), static_cast<int>(c.positions.size()),
                                 Paint{});
        c.positions.clear(), c.texCoords.clear(), c.colors.clear();
        side.glyphs.DrawRun(c.painter(), *face, kLine1, {80, 120}, GlyphRunStyle{56, 3.0f, kOpaqueBlack});
        side.glyphs.DrawRun(c.painter(), *face, kLine1, {80, 120}, GlyphRunStyle{56, 0, kOpaqueWhite});
        side.glyphs.DrawRun(c.painter(), *face, kLine2, {1300, 1020}, GlyphRunStyle{40, 0, 0xFFFFE070u});
        // An offscreen target draws its queue when the frame is read or shown.
        const double wall = WallSeconds(), processor = ProcessSeconds();
        c.painter().Flush();
        side.flushWall += WallSeconds() - wall;
        side.flushProcessor += ProcessSeconds() - processor;
    };

    CairoSide theirs(1920, 1080);
    cairo_surface_t* cairoBackground = CairoImage(640, 360, backgroundArt);
    cairo_surface_t* cairoAtlas = CairoImage(1024, 1024, spriteArt);
    auto drawCairo = [&] {
        cairo_t* cr = theirs.cr;
        cairo_save(cr);
        cairo_scale(cr, 3.0, 3.0);
        cairo_set_source_surface(cr, cairoBackground, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);
        for (const Sprite& s : sprites) {
            theirs.DrawSprite(cairoAtlas, s);
        }
        cairo_set_source_rgb(cr, 0.48, 0.31, 0.18);
        cairo_set_line_width(cr, 10);
        for (const Scenes::RopeLine& rope : ropes) {
            cairo_move_to(cr, rope.x[0], rope.y[0]);
            for (std::size_t i = 1; i < rope.x.size(); ++i) {
                cairo_line_to(cr, rope.x[i], rope.y[i]);
            }
            cairo_stroke(cr);
        }
        cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 56);
        cairo_move_to(cr, 80, 120);
        cairo_text_path(cr, kLine1Utf8);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_set_font_size(cr, 40);
        cairo_move_to(cr, 1300, 1020);
        cairo_set_source_rgb(cr, 1, 0.88, 0.44);
        cairo_show_text(cr, kLine2Utf8);
        theirs.Finish();
    };

    // Warm: glyphs rendered, lists grown, workers started, every target page touched once. The
    // first frame renders glyphs between draws, which draws the queue in parts; the second is
    // the steady one.
    for (int warm = 0; warm < 2; ++warm) {
        drawOurs(single);
        drawOurs(tiled);
    }
    drawCairo();
    for (Side* side : {&single, &tiled}) {
        side->flushWall = side->flushProcessor = 0;
    }
    PeerTimer timer;
    for (auto _ : state) {
        timer.TimeOurs(timer.single, [&] { drawOurs(single); });
        timer.TimeOurs(timer.tiled, [&] { drawOurs(tiled); });
        timer.Time(timer.cairo, drawCairo);
    }
    timer.Report(state, 1920.0 * 1080.0);
    // How the tiled frame splits: its flush's wall time, and the processor time its threads spent
    // in it beside the one thread's (what threading adds, whatever else the machine runs).
    const double frames = static_cast<double>(state.iterations());
    state.counters["ours_8t_flush_ms"] = tiled.flushWall * 1e3 / frames;
    state.counters["ours_8t_flush_cpu_ms"] = tiled.flushProcessor * 1e3 / frames;
    state.counters["ours_1t_flush_cpu_ms"] = single.flushProcessor * 1e3 / frames;
    cairo_surface_destroy(cairoBackground);
    cairo_surface_destroy(cairoAtlas);
}
BENCHMARK(BM_PeerTypicalFrame)->Unit(benchmark::kMillisecond);

} // namespace
