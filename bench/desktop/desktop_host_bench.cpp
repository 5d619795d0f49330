// The windowed host on a display (CI runs these under Xvfb, Vulkan on lavapipe): start-up to the
// first presented frame, each device's typical 1920 x 1080 frame, the allocations of the host loop's
// steady frames, and the time from a lost device to the next frame with the game's textures loaded.
#include "canvas/canvas_font_cache.hpp"
#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_text_renderer.hpp"
#include "canvas/canvas_texture.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "desktop/child_process.hpp"
#include "desktop/sdl_desktop_host.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"
#include "desktop_platform/sdl_support.hpp"
#include "support/allocation_counter.hpp"
#include "support/temporary_folder.hpp"
#include "support/windowed_display.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

using namespace Vinesnap;
using Clock = std::chrono::steady_clock;
using Framework::Core::Preferences;
using Benchmarking::HasDisplay;
using Framework::Core::VertexPositionNormalTexture;

// Notes when the host logs its first presented frame.
class BootWatch final : public Framework::Diagnostics::ILoggerFactory {
public:
    // Writes into a time point owned by the benchmark, which has to outlive the factory and its
    // loggers.
    class Logger final : public Framework::Diagnostics::ILogger {
    public:
        explicit Logger(Clock::time_point& booted) : booted_(booted) {}
        // Accepts all levels, so the awaited entry is not filtered out before Write sees it.
        bool IsEnabled(Framework::Diagnostics::LogLevel) const override { return true; }
        void Write(const Framework::Diagnostics::LogEntry& entry) override {
            // Matched by the entry's name, so renaming that log entry in the host would stop the
            // measurement from working. A later entry of the same name overwrites the time.
            if (entry.Name == "Booted") {
                booted_ = Clock::now();
            }
        }

    private:
        Clock::time_point& booted_;
    };
    explicit BootWatch(Clock::time_point& booted) : booted_(booted) {}
    std::unique_ptr<Framework::Diagnostics::ILogger> CreateLogger(std::string_view) override {
        return std::make_unique<Logger>(booted_);
    }

private:
    Clock::time_point& booted_;
};

// From the host's Run to its first presented frame, in this process (the figure against the
// 400 ms target: SDL, the device and its validation frame, the services, the game's bootstrap).
void BM_StartupToFirstFrame(benchmark::State& state, const char* renderer) {
    if (!HasDisplay(state)) {
        return;
    }
    const Benchmarking::TemporaryFolder saves;
    // Lives outside the loop because the factory installed below keeps a reference to it across
    // all iterations.
    Clock::time_point booted;
    Framework::Diagnostics::Log::set_Factory(std::make_unique<BootWatch>(booted));
    double totalMs = 0;
    for (auto _ : state) {
        // Each iteration starts from fresh preferences, saved in a temporary folder, so neither an
        // earlier run nor the user's own saves affect the start-up.
        Preferences::ResetState();
        Preferences::SetSaveDirectory(saves.Path());
        std::ostringstream out;
        Desktop::SdlDesktopHost host;
        // Taken after the host's constructor, which is therefore not part of the figure.
        const auto start = Clock::now();
        host.Run(std::vector<std::string>{"--sdl-frames", "1", "--renderer", renderer}, out);
        // Ends at the logged time and not at the return of Run, so the shutdown after the single
        // frame is left out.
        const double ms = std::chrono::duration<double, std::milli>(booted - start).count();
        // The library wants seconds: 400 ms is passed as 0.4. With manual time this value alone is
        // the reported time, so the resets and the disposal around Run do not count.
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        host.Dispose();
    }
    // The factory refers to the local time point above, so it must be gone before this function
    // returns.
    Framework::Diagnostics::Log::set_Factory(nullptr);
    Preferences::ResetState();
    state.counters["first_frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, software, "software")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, gl, "gl")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, vulkan, "vulkan")->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole program, started as a player starts it, until it has shown one frame and quit.
void BM_ProgramOneFrame(benchmark::State& state, const char* renderer) {
    if (!HasDisplay(state)) {
        return;
    }
    // The program is expected next to the content folder, in the same parent directory.
    const std::string program = (std::filesystem::path(VINESNAP_CONTENT_DIR).parent_path() / "vinesnap").string();
    for (auto _ : state) {
        // The measured time covers process creation, the run and the exit, unlike the in-process
        // start-up above. The child's own processor time does not show in this process's CPU
        // column, so the real time is the one to read.
        const Desktop::ChildResult result = Desktop::ChildProcess::Run(
            Desktop::ChildCommand{program, {"--sdl-frames", "1", "--renderer", renderer}, std::nullopt},
            Desktop::ChildLimits{});
        // The library does not leave the loop by itself after an error, hence the break.
        if (result.ExitCode != 0) {
            state.SkipWithError("the windowed run failed");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_ProgramOneFrame, software, "software")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramOneFrame, gl, "gl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramOneFrame, vulkan, "vulkan")->Unit(benchmark::kMillisecond);

// On the device's GPU when it has one: its painters draw only their own device's images.
std::unique_ptr<Framework::Visual::Texture2D> MakeTexture(Rendering::Canvas::Device* gpu, int width, int height,
                                                          std::uint8_t tone) {
    // The cast comes first so that the whole product is computed as size_t. A 1280 by 720 image
    // takes 3,686,400 bytes.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = tone;
        // Green rises by one every 16 pixels, as 64 bytes are 16 pixels, and wraps round after
        // 4096 pixels. This gives the image a gradient instead of one flat colour.
        px[i + 1] = static_cast<std::uint8_t>(i / 64);
        px[i + 2] = static_cast<std::uint8_t>(255 - tone);
        px[i + 3] = (i / 4) % 7 == 0 ? 0 : 255; // some transparent texels, as sprites have
    }
    // A null device pointer selects an image in main memory. Both ways pass a row length of width
    // times four bytes, that is, rows without padding.
    std::unique_ptr<Rendering::Canvas::Image> image =
        gpu != nullptr
            ? gpu->MakeImage(width, height, Rendering::Canvas::PixelFormat::Rgba8Premul, px.data(),
                             static_cast<std::size_t>(width) * 4)
            : Rendering::Canvas::RasterImage::Copy(width, height, Rendering::Canvas::PixelFormat::Rgba8Premul,
                                                   px.data(), static_cast<std::size_t>(width) * 4);
    return Framework::Visual::Texture2D::InitWithHandle(
        std::make_unique<Rendering::Canvas::CanvasTexture>(std::move(image), 0), width, height);
}

// Draws one rectangle as a strip of four vertices in the order top left, top right, bottom left,
// bottom right, which gives two triangles sharing the diagonal. Another order would fold the strip
// over itself. The texture must be bound beforehand.
void Quad(Rendering::Canvas::CanvasRenderBackend& backend, float x, float y, float w, float h, float u0, float v0,
          float u1, float v1) {
    const VertexPositionNormalTexture strip[4] = {{x, y, 0, 0, 0, 1, u0, v0},
                                                  {x + w, y, 0, 0, 0, 1, u1, v0},
                                                  {x, y + h, 0, 0, 0, 1, u0, v1},
                                                  {x + w, y + h, 0, 0, 0, 1, u1, v1}};
    backend.DrawTriangleStrip(std::span<const VertexPositionNormalTexture>(strip));
}

// A typical frame on a device at 1920 x 1080, drawn and presented: a full-screen background, 300
// sprites from an atlas and two lines of stroked, shadowed text.
void BM_DeviceFrame1080p(benchmark::State& state, Desktop::GraphicsBackendKind kind) {
    if (!HasDisplay(state)) {
        return;
    }
    // This benchmark makes its device directly instead of through the host's Run, so it starts SDL
    // and records the main thread itself.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Desktop::Platform::SdlThread::RecordMainThread();
    {
        Desktop::Platform::CandidateLifetime lifetime;
        Desktop::Platform::SdlGraphicsDevice& device = Desktop::SdlDesktopHost::CreateDevice(kind, lifetime);
        // The size is requested, the window shown and the events pumped before the first frame is
        // acquired, so that the sizes read afterwards can reflect the change. The window system
        // may still grant another size, which is why the real width and height are reported as
        // counters.
        SDL_SetWindowSize(device.Window(), 1920, 1080);
        SDL_ShowWindow(device.Window());
        SDL_PumpEvents();
        device.AcquireFrame();
        Rendering::Canvas::CanvasRenderBackend backend(device, nullptr);
        // A global pointer to a local object; it is reset in the teardown below, before the
        // back-end is disposed.
        Framework::Platform::PlatformServices::set_RenderBackend(&backend);
        Framework::Visual::ScreenPresentation::SetSurfaceSize(device.Width(), device.Height(), 1.0f);
        // Made from the device's own context, so the painter can draw them.
        const auto background = MakeTexture(device.Context(), 1280, 720, 40);
        const auto atlas = MakeTexture(device.Context(), 512, 512, 200);
        Framework::Visual::FontConfiguration config;
        config.FontFile = "ComicNeue-Bold.otf";
        config.Size = 64;
        config.Effects = Framework::Visual::FontEffectSettings::CreateStrokeAndShadow(3, 3, 4);
        Rendering::Canvas::CanvasFont& font = Rendering::Canvas::CanvasFontCache::Load(config);
        Framework::Visual::TextDrawCall line1;
        line1.lines.push_back({U"Level 12 of the Cardboard Box", 0});
        line1.x = 80;
        line1.y = 60;
        // A copy keeps the x position and the line structure; only the text and the y position
        // change.
        Framework::Visual::TextDrawCall line2 = line1;
        line2.lines[0].text = U"Score 4500   Stars 3/3";
        line2.y = 960;

        // One complete frame, shared by the warm-up and the timed loop so that both do the same
        // work. The order matters: acquire before drawing, background first, then sprites, then
        // text on top, and the copy to the screen before the flush and the present.
        const auto frame = [&] {
            device.AcquireFrame();
            device.Canvas().Clear(0xFF000000u);
            backend.BeginFrame();
            backend.SetViewport(0, 0, device.Width(), device.Height());
            backend.Clear();
            backend.BindTexture(background.get());
            Quad(backend, 0, 0, 1920, 1080, 0, 0, 1, 1);
            backend.BindTexture(atlas.get());
            for (int s = 0; s < 300; ++s) {
                // Walks through an atlas of 8 by 8 cells, each 0.125 wide in texture units. Sprite
                // 10 takes column 2 and row 1, so u = 0.25 and v = 0.125; after 64 sprites the
                // cells repeat.
                const float u = static_cast<float>(s % 8) / 8;
                const float v = static_cast<float>((s / 8) % 8) / 8;
                // The remainders scatter the sprites without random numbers, so all frames are
                // alike. Sprite 20 lands at x = 1940 % 1850 = 90 and y = 1180 % 1010 = 170.
                Quad(backend, static_cast<float>((s * 97) % 1850), static_cast<float>((s * 59) % 1010), 72, 72, u, v,
                     u + 0.125f, v + 0.125f);
            }
            Rendering::Canvas::CanvasTextRenderer::Draw(line1, font);
            Rendering::Canvas::CanvasTextRenderer::Draw(line2, font);
            backend.EndFrame();
            backend.CopyFromRenderTargetToScreen();
            device.Flush();
            device.Present();
        };
        // The first frames may fill glyph and other caches; they run before the allocation count
        // begins.
        for (int warm = 0; warm < 3; ++warm) {
            frame();
        }
        const Benchmarking::AllocationScope allocations;
        for (auto _ : state) {
            frame();
        }
        state.counters["allocs_per_frame"] = allocations.PerIteration();
        state.counters["width"] = device.Width();
        state.counters["height"] = device.Height();
        // The teardown goes from users to owner: the global pointer first, then the font and glyph
        // caches while the device still exists, then the back-end, and the device's lifetime last.
        Framework::Platform::PlatformServices::set_RenderBackend(nullptr);
        Rendering::Canvas::CanvasFontCache::Clear();
        Rendering::Canvas::CanvasTextRenderer::Glyphs().Clear();
        backend.Dispose();
        lifetime.Dispose();
    }
    // The inner block has ended by now, so the textures, the back-end and the lifetime object are
    // destroyed before SDL shuts down.
    SDL_Quit();
}
BENCHMARK_CAPTURE(BM_DeviceFrame1080p, software, Desktop::GraphicsBackendKind::Software)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeviceFrame1080p, gl, Desktop::GraphicsBackendKind::OpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeviceFrame1080p, vulkan, Desktop::GraphicsBackendKind::Vulkan)->Unit(benchmark::kMillisecond);

// The host's own loop on the software device: events, fixed updates, the guarded frame and its
// presentation, counted over the steady frames after a warm-up.
struct LoopProbe {
    // Set by the benchmark before Run, because the screen reads the frame count through it on its
    // first update.
    Desktop::SdlDesktopHost* host = nullptr;
    std::uint64_t startAllocations = 0;
    std::uint64_t endAllocations = 0;
    // Zero means that counting has not begun. That is unambiguous, as a recorded start is at least
    // 60.
    int startFrame = 0;
    int endFrame = 0;
    Clock::time_point startTime;
    Clock::time_point endTime;
};

// Samples the allocation count and the clock from inside the running loop. The first update at or
// after 60 presented frames fixes the start; each later one overwrites the end, so the last update
// before the loop quits closes the span.
class LoopScreen final : public Framework::Core::ViewController {
public:
    LoopScreen(ViewController* parent, LoopProbe& probe) : ViewController(parent), probe_(probe) {}
    void Update(float dt) override {
        ViewController::Update(dt);
        const int frame = probe_.host->PresentedFrames();
        // The second condition makes the start stick. From then on control goes to the other
        // branch, even though the frame count stays above 60.
        if (frame >= 60 && probe_.startFrame == 0) {
            probe_.startFrame = frame;
            probe_.startAllocations = Benchmarking::AllocationCount();
            probe_.startTime = Clock::now();
        } else if (probe_.startFrame != 0) {
            probe_.endFrame = frame;
            probe_.endAllocations = Benchmarking::AllocationCount();
            probe_.endTime = Clock::now();
        }
    }

private:
    LoopProbe& probe_;
};

// Stands in for the game's own root, so that the loop runs with a single, nearly empty screen and
// the figures show the host's cost rather than the game's.
class LoopRoot final : public Framework::Core::RootController {
public:
    explicit LoopRoot(LoopProbe& probe) : probe_(probe) {}
    void LoadStartup() override { AddChildwithID(std::make_unique<LoopScreen>(this, probe_), 0); }
    // The base class is activated first, then the child that LoadStartup added under the same id
    // 0.
    void Activate() override {
        RootController::Activate();
        ActivateChild(0);
    }

private:
    LoopProbe& probe_;
};

void BM_HostLoopSteadyFrames(benchmark::State& state, const char* renderer) {
    if (!HasDisplay(state)) {
        return;
    }
    const Benchmarking::TemporaryFolder saves;
    double allocationsPerFrame = 0;
    double frameMs = 0;
    for (auto _ : state) {
        Preferences::ResetState();
        Preferences::SetSaveDirectory(saves.Path());
        LoopProbe probe;
        // The factory captures the probe of this iteration by reference. It is therefore installed
        // anew on each pass and removed below while the probe still exists.
        Framework::Core::Application::set_RootControllerFactory([&probe] { return std::make_unique<LoopRoot>(probe); });
        Desktop::SdlDesktopHost host;
        probe.host = &host;
        std::ostringstream out;
        // Of the 240 frames the first 60 are warm-up, which leaves about 180 to count.
        host.Run(std::vector<std::string>{"--sdl-frames", "240", "--renderer", renderer}, out);
        host.Dispose();
        Framework::Core::Application::set_RootControllerFactory(nullptr);
        // Zero or negative when the run ended before the span was closed: without a start both
        // values are 0, and with a start but no later update the end is still 0. The check below
        // also keeps the divisions from getting such a value.
        const int frames = probe.endFrame - probe.startFrame;
        if (frames <= 0) {
            state.SkipWithError("no steady frames were counted");
            break;
        }
        // An average over the span: 360 allocations in 180 frames would give 2.
        allocationsPerFrame = static_cast<double>(probe.endAllocations - probe.startAllocations) / frames;
        frameMs = std::chrono::duration<double, std::milli>(probe.endTime - probe.startTime).count() / frames;
    }
    Preferences::ResetState();
    state.counters["allocs_per_frame"] = allocationsPerFrame;
    state.counters["frame_ms"] = frameMs;
}
// One iteration is enough, since a single run already averages over many frames. The counters hold
// the values of the last run as they are, without a further division.
BENCHMARK_CAPTURE(BM_HostLoopSteadyFrames, software, "software")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostLoopSteadyFrames, vulkan, "vulkan")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A screen with every image of the content folder loaded (and a few drawn each frame), noting
// when the first frame after a lost device is drawn.
struct RecoveryProbe {
    int lossFrame = 0;
    int textures = 0;
    // A default time point marks an event that has not happened yet; the view and the final check
    // both compare against it.
    Clock::time_point lost;
    Clock::time_point recovered;
    Clock::time_point nextFrame;
};

// Loads the PNG images below the images folder in its constructor and keeps them alive, so that
// recovery has a realistic set of textures to restore.
class ContentView final : public Framework::Core::View {
public:
    explicit ContentView(RecoveryProbe& probe) : probe_(probe) {
        const std::filesystem::path root = std::filesystem::path(VINESNAP_CONTENT_DIR);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "images")) {
            if (entry.path().extension() != ".png") {
                continue;
            }
            // Turns a file into a path relative to the content folder, without extension and with
            // forward slashes: images/a/b.png becomes images/a/b.
            std::string path = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
            // An image that gives no texture is skipped, so the reported count covers only those
            // that were loaded.
            if (auto texture = Framework::Visual::Texture2D::InitWithPath(path)) {
                textures_.push_back(std::move(texture));
            }
        }
        probe.textures = static_cast<int>(textures_.size());
    }
    void Draw() override {
        // Stamps only the first drawing after the recovery: the first condition waits for the
        // logged recovery, the second keeps later frames from moving the time. It runs before this
        // view draws its textures, so their cost is not included.
        if (probe_.recovered != Clock::time_point{} && probe_.nextFrame == Clock::time_point{}) {
            probe_.nextFrame = Clock::now();
        }
        // Draws every sixteenth texture, so 100 textures would give 7 draws, from index 0 to 96.
        // The frames stay light while all the textures remain loaded.
        for (std::size_t i = 0; i < textures_.size(); i += 16) {
            textures_[i]->DrawAtPoint({static_cast<float>(i), static_cast<float>(i)});
        }
    }

private:
    RecoveryProbe& probe_;
    std::vector<std::unique_ptr<Framework::Visual::Texture2D>> textures_;
};

class RecoveryScreen final : public Framework::Core::ViewController {
public:
    RecoveryScreen(ViewController* parent, RecoveryProbe& probe) : ViewController(parent), probe_(probe) {}
    // Creates the view on the first update instead of in the constructor, so the images are loaded
    // once the loop is already running. ShowView makes the view active, which keeps the branch
    // from running again.
    void Update(float dt) override {
        ViewController::Update(dt);
        if (ActiveView() == nullptr) {
            AddViewwithID(std::make_unique<ContentView>(probe_), 0);
            ShowView(0);
        }
    }

private:
    RecoveryProbe& probe_;
};

// Replaces the game's root for this run: one child under id 0, added at start-up and activated
// after the base class.
class RecoveryRoot final : public Framework::Core::RootController {
public:
    explicit RecoveryRoot(RecoveryProbe& probe) : probe_(probe) {}
    void LoadStartup() override { AddChildwithID(std::make_unique<RecoveryScreen>(this, probe_), 0); }
    void Activate() override {
        RootController::Activate();
        ActivateChild(0);
    }

private:
    RecoveryProbe& probe_;
};

// Notes when the host logs the loss and its recovery.
class RecoveryWatch final : public Framework::Diagnostics::ILoggerFactory {
public:
    class Logger final : public Framework::Diagnostics::ILogger {
    public:
        explicit Logger(RecoveryProbe& probe) : probe_(probe) {}
        bool IsEnabled(Framework::Diagnostics::LogLevel) const override { return true; }
        void Write(const Framework::Diagnostics::LogEntry& entry) override {
            // Both times come from the host's log entries, so this depends on their exact names.
            // The stamps are written into the same probe that the view reads while drawing.
            if (entry.Name == "DeviceLost") {
                probe_.lost = Clock::now();
            } else if (entry.Name == "Recovered") {
                probe_.recovered = Clock::now();
            }
        }

    private:
        RecoveryProbe& probe_;
    };
    explicit RecoveryWatch(RecoveryProbe& probe) : probe_(probe) {}
    std::unique_ptr<Framework::Diagnostics::ILogger> CreateLogger(std::string_view) override {
        return std::make_unique<Logger>(probe_);
    }

private:
    RecoveryProbe& probe_;
};

// From an injected loss to the next frame, with every image of the content folder loaded:
// recovery_ms is the release of the old device, the new one made and validated, the window
// brought back and every texture loaded again from its file; next_frame_ms (the time reported)
// runs on to the start of the next frame's drawing, the loop's wait for its next 60 Hz step
// included.
void BM_RecoveryToNextFrame(benchmark::State& state, const char* renderer) {
    if (!HasDisplay(state)) {
        return;
    }
    const Benchmarking::TemporaryFolder saves;
    double recoveryMs = 0;
    double nextFrameMs = 0;
    int textures = 0;
    for (auto _ : state) {
        Preferences::ResetState();
        Preferences::SetSaveDirectory(saves.Path());
        // A new probe for each iteration starts with empty time points, so a failed recovery
        // cannot pass by using the times of an earlier one.
        RecoveryProbe probe;
        probe.lossFrame = 10;
        // Both factories are installed before the host runs and refer to this iteration's probe;
        // they are removed below, after the host is disposed and before the probe goes out of
        // scope.
        Framework::Diagnostics::Log::set_Factory(std::make_unique<RecoveryWatch>(probe));
        Framework::Core::Application::set_RootControllerFactory(
            [&probe] { return std::make_unique<RecoveryRoot>(probe); });
        Desktop::SdlDesktopHost host;
        std::ostringstream out;
        // The device is lost at frame 10 of 14, which leaves frames on both sides: some with the
        // textures in use before the loss, and some after it in which the next drawing can be
        // noted.
        host.Run(std::vector<std::string>{"--sdl-frames", "14", "--renderer", renderer, "--sdl-lose-device",
                                          std::to_string(probe.lossFrame)},
                 out);
        host.Dispose();
        Framework::Core::Application::set_RootControllerFactory(nullptr);
        Framework::Diagnostics::Log::set_Factory(nullptr);
        // Both stamps are needed. A recovery without a further drawn frame would leave nextFrame
        // empty and make the difference meaningless.
        if (probe.recovered == Clock::time_point{} || probe.nextFrame == Clock::time_point{}) {
            state.SkipWithError("the device was not recovered");
            break;
        }
        const double ms = std::chrono::duration<double, std::milli>(probe.nextFrame - probe.lost).count();
        state.SetIterationTime(ms / 1000.0);
        // This span is the first part of the one above, as both start at the loss. The gap between
        // the two counters is the time from the recovery to the next drawing.
        recoveryMs += std::chrono::duration<double, std::milli>(probe.recovered - probe.lost).count();
        nextFrameMs += ms;
        // Not summed, because it describes the content folder and not the time; the value of the
        // last run is reported.
        textures = probe.textures;
    }
    Preferences::ResetState();
    state.counters["recovery_ms"] = benchmark::Counter(recoveryMs, benchmark::Counter::kAvgIterations);
    state.counters["next_frame_ms"] = benchmark::Counter(nextFrameMs, benchmark::Counter::kAvgIterations);
    state.counters["textures"] = textures;
}
// Three fixed iterations bound the running time, since each one starts a host and loads the whole
// image folder, work that manual timing leaves out of the reported figure.
BENCHMARK_CAPTURE(BM_RecoveryToNextFrame, software, "software")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecoveryToNextFrame, gl, "gl")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecoveryToNextFrame, vulkan, "vulkan")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
