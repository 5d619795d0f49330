// The game flow around the scene: the game screen's frame against the bare scene's, the screens
// built behind the loading screen, the start-up screen's last loading tick and splash, and the
// prefetch of a pack's other levels through an asset platform that decodes PNG files.

#include "canvas/canvas_asset_platform.hpp"
#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/content_store.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/game/flow/game_controller.hpp"
#include "core/game/flow/game_flow.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/loading_controller.hpp"
#include "core/game/flow/startup_controller.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Vinesnap;
using Benchmarking::AllocationCount;
using Benchmarking::CountingRenderBackend;
using Framework::Core::GameLifecycle;
using GameMain::GameRootController;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The generated content with a few files of the benchmark laid over it.
class OverlayContentStore final : public Framework::Platform::IContentStore {
public:
    OverlayContentStore(std::filesystem::path overlay, std::filesystem::path content)
        : overlay_(std::move(overlay)), content_(std::move(content)) {}
    std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const override {
        std::string path(relativePath);
        std::replace(path.begin(), path.end(), '\\', '/');
        if (path.find("..") != std::string::npos || (!path.empty() && path[0] == '/')) {
            return std::nullopt;
        }
        std::error_code error;
        if (std::filesystem::exists(overlay_ / path, error)) {
            return overlay_ / path;
        }
        return content_ / path;
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((overlay_ / relative).parent_path());
        std::ofstream(overlay_ / relative, std::ios::binary) << text;
    }

private:
    std::filesystem::path overlay_;
    std::filesystem::path content_;
};

// One runtime of the game flow on the content folder beside the program, as the program starts
// it, with a save folder of its own. With `decoding`, images are PNG files decoded in memory.
class FlowRun {
public:
    // `firstLevel`: the text of level 1-1 (empty: a small level with one rope).
    // `month`: of the day the run plays on; May has no snow, bats or sticker, so that the figures do
    // not change with the date.
    explicit FlowRun(bool decoding = false, const std::string& firstLevel = {}, int month = 5)
        : store_(std::filesystem::path(overlay_.Path()), std::filesystem::path(VINESNAP_CONTENT_DIR)) {
        GameMain::SpecialEvents::SetClockForTesting(
            [month] { return GameMain::LocalDateTime{2024, month, 15, 12, 0, 0}; });
        Framework::Core::Preferences::ResetState();
        Framework::Core::Preferences::SetSaveDirectory(save_.Path());
        Framework::Platform::PlatformServices::set_ContentStore(&store_);
        // A pack of four levels, each with art of its own, for the prefetch of the others.
        store_.Write("vynoriginal_packs.json",
                     R"({"packs": [{"levelCount": 4, "boxBackground": ["bgr_01_p1", "bgr_01_p2"],)"
                     R"( "boxCover": ["bgr_01_cover"], "musicPack": "vyn_original"}]})");
        const char* objects[] = {R"(<grab x="426" y="40" radius="-1" length="110"/>)",
                                 R"(<pump x="100" y="100"/><bubble x="200" y="200"/>)",
                                 R"(<bouncer1 x="100" y="100"/><spike1 x="300" y="300"/>)",
                                 R"(<sock x="100" y="100" group="0"/><rocket x="300" y="300"/>)"};
        for (int level = 0; level < 4; ++level) {
            store_.Write("maps/1_" + std::to_string(level + 1) + ".xml",
                         std::string(R"(<level><layer name="settings"><map width="853" height="480"/>)") +
                             R"(<gameDesign ropePhysicsSpeed="1"/><candy x="426" y="150"/></layer>)" +
                             R"(<layer name="objects">)" + objects[level] +
                             R"(<target x="426" y="415"/></layer></level>)");
        }
        if (!firstLevel.empty()) {
            store_.Write("maps/1_1.xml", firstLevel);
        }
        GameMain::PackConfig::ResetForTesting();
        Framework::Core::Preferences::SetPackCatalogue(&GameMain::PackConfig::Catalogue());
        if (decoding) {
            assets_ = std::make_unique<Rendering::Canvas::CanvasAssetPlatform>(store_, nullptr, nullptr);
        } else {
            assets_ = std::make_unique<Framework::Platform::HeadlessAssetPlatform>(VINESNAP_CONTENT_DIR);
        }
        GameMain::GameFlow::Install();
        Framework::Core::GameBootstrap::Initialize(assets_.get(), nullptr, 2560, 1440, Framework::Language::LANGEN,
                                                   1.0f);
    }
    ~FlowRun() {
        GameLifecycle::DisposeRuntime();
        Framework::Core::Application::set_RootControllerFactory(nullptr);
        Framework::Platform::IAssetPlatform::Install(nullptr);
        assets_.reset();
        Framework::Platform::PlatformServices::set_ContentStore(nullptr);
        GameMain::PackConfig::ResetForTesting();
        Helpers::TimerManager::ResetForTesting();
        Framework::Core::Preferences::ResetState();
        GameMain::LevelContext::Reset();
        GameMain::SpecialEvents::SetClockForTesting(nullptr);
    }
    FlowRun(const FlowRun&) = delete;
    FlowRun& operator=(const FlowRun&) = delete;

    static GameRootController& Root() { return *GameRootController::Current(); }
    static int Active() { return Root().activeChildID; }
    static void Tick() {
        GameLifecycle::Tick(16);
        GameLifecycle::OnDrawFrame();
    }
    static bool TickUntil(int child, int limit = 3000) {
        for (int i = 0; i < limit && Active() != child; ++i) {
            Tick();
        }
        return Active() == child;
    }
    static GameMain::LoadingController& Loading() {
        return *static_cast<GameMain::LoadingController*>(Root().GetChild(GameRootController::LoadingChildId));
    }
    static GameMain::GameController& Game() {
        return *static_cast<GameMain::GameController*>(Root().GetChild(GameRootController::GameChildId));
    }
    // From the menu, level `level` of the pack is handed over; the loading screen shows.
    static void ChooseLevel(int level) {
        auto& menu = *static_cast<GameMain::MenuController*>(Root().GetChild(GameRootController::MenuChildId));
        menu.SelectedPack = 0;
        menu.SelectedLevel = level;
        menu.HandOverChosenLevel();
        TickUntil(GameRootController::LoadingChildId);
    }
    // Ticks the loading screen until the frame that will leave it; that frame is not run.
    static void TickToTheLastLoadingFrame() {
        while (
            Active() == GameRootController::LoadingChildId &&
            !(Loading().ResourcesLoaded && Loading().Elapsed + 0.016f >= GameMain::LoadingController::MinimumSeconds)) {
            Tick();
        }
    }

private:
    Benchmarking::TemporaryFolder save_;
    Benchmarking::TemporaryFolder overlay_;
    OverlayContentStore store_;
    std::unique_ptr<Framework::Platform::IAssetPlatform> assets_;
};

// Past the box's opening, the first 120 ticks and the level label's fade: steady play.
constexpr int WarmUpFrames = 160;
// The typical level's spider takes its candy about 8 s in; the level starts again well before.
constexpr int SteadyFrames = 120;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string TypicalLevel() {
    return ReadText(std::filesystem::path(VINESNAP_BENCH_DATA_DIR) / "typical_level.xml");
}

// The game screen's whole frame (timers, root, controller, view, HUD, results, scene; then the
// view drawn) against the bare scene's update and draw, in turns in the same run, with the
// allocations of the game screen's steady frames. Args: 0 play or 1 pause; 0 a one-rope level or
// 1 the typical level of the level-load benchmark (8 ropes, 3 candies, 20 objects); the month.
void BM_GameScreenFrame(benchmark::State& state) {
    CountingRenderBackend backend;
    FlowRun run(false, state.range(1) == 1 ? TypicalLevel() : std::string(), static_cast<int>(state.range(2)));
    FlowRun::TickUntil(GameRootController::MenuChildId);
    FlowRun::ChooseLevel(0);
    FlowRun::TickUntil(GameRootController::GameChildId);
    GameMain::GameController& game = FlowRun::Game();
    GameMain::GameScene& scene = *game.Scene();
    const bool play = state.range(0) == 0;
    double screenMs = 0;
    double sceneMs = 0;
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    int steady = SteadyFrames;
    const auto bareScene = [&scene, play] {
        if (play) {
            scene.Update(GameMain::GameScene::Step);
        }
        scene.Draw();
    };
    for (auto _ : state) {
        if (steady == SteadyFrames) {
            state.PauseTiming();
            game.EnterOverlayMode(GameMain::GameController::OverlayPlay);
            scene.AnimatedRestart = false;
            scene.Reload();
            for (int i = 0; i < WarmUpFrames; ++i) {
                FlowRun::Tick();
            }
            if (!play) {
                game.OpenPauseMenu();
                for (int i = 0; i < 30; ++i) {
                    FlowRun::Tick();
                }
            }
            steady = 0;
            state.ResumeTiming();
        }
        // In turns, which goes first: neither gets the other's warm caches every time.
        const bool sceneFirst = (frames & 1) != 0;
        Clock::time_point start = Clock::now();
        if (sceneFirst) {
            bareScene();
            const Clock::time_point end = Clock::now();
            sceneMs += Milliseconds(start, end);
            start = end;
        }
        const std::uint64_t before = AllocationCount();
        FlowRun::Tick();
        allocations += AllocationCount() - before;
        const Clock::time_point middle = Clock::now();
        screenMs += Milliseconds(start, middle);
        if (!sceneFirst) {
            bareScene();
            sceneMs += Milliseconds(middle, Clock::now());
        }
        ++frames;
        ++steady;
    }
    state.SetItemsProcessed(frames);
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["screen_us"] = frames > 0 ? 1000 * screenMs / static_cast<double>(frames) : 0;
    state.counters["bare_scene_us"] = frames > 0 ? 1000 * sceneMs / static_cast<double>(frames) : 0;
    state.counters["ratio"] = sceneMs > 0 ? screenMs / sceneMs : 0;
}
BENCHMARK(BM_GameScreenFrame)->Name("BM_GameScreenFrame/play/one_rope")->Args({0, 0, 5})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameScreenFrame)->Name("BM_GameScreenFrame/play/typical")->Args({0, 1, 5})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameScreenFrame)->Name("BM_GameScreenFrame/pause/typical")->Args({1, 1, 5})->Unit(benchmark::kMicrosecond);
// In December the snow falls over the game screen too.
BENCHMARK(BM_GameScreenFrame)
    ->Name("BM_GameScreenFrame/play/typical_december")
    ->Args({0, 1, 12})
    ->Unit(benchmark::kMicrosecond);

// Frames a millisecond apart, so that the decode threads have the time a window's frames give them;
// at most 30 s.
bool PacedTickUntil(int child) {
    const Clock::time_point start = Clock::now();
    while (FlowRun::Active() != child && Clock::now() - start < std::chrono::seconds(30)) {
        FlowRun::Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return FlowRun::Active() == child;
}

// The frame in which the root builds the game screen behind the loading screen (controller, view,
// scene and level), and the time from the loading screen's start until level 1-1's resources
// were loaded, a fresh runtime each time. Arg: 0 a one-rope level, 1 the shipped level 1-1.
void BM_ControllerBuiltGame(benchmark::State& state) {
    const std::string firstLevel =
        state.range(0) == 1 ? ReadText(std::filesystem::path(VINESNAP_CONTENT_DIR) / "maps/1_1.xml") : std::string();
    if (state.range(0) == 1 && firstLevel.empty()) {
        state.SkipWithError("the shipped level 1-1 cannot be read");
        return;
    }
    double readyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<FlowRun>(false, firstLevel);
        if (!PacedTickUntil(GameRootController::MenuChildId)) {
            state.SkipWithError("the menu was not reached");
            break;
        }
        FlowRun::ChooseLevel(0);
        if (FlowRun::Active() != GameRootController::LoadingChildId) {
            state.SkipWithError("the loading screen was not reached");
            break;
        }
        const Clock::time_point loadingStart = Clock::now();
        while (!FlowRun::Loading().ResourcesLoaded) {
            FlowRun::Tick();
        }
        readyMs += Milliseconds(loadingStart, Clock::now());
        FlowRun::TickToTheLastLoadingFrame();
        state.ResumeTiming();
        FlowRun::Tick();
        state.PauseTiming();
        if (FlowRun::Active() != GameRootController::GameChildId) {
            state.SkipWithError("the game screen was not built");
        }
        run.reset();
        state.ResumeTiming();
    }
    state.counters["level_ready_1_1_ms"] = readyMs / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_ControllerBuiltGame)
    ->Name("BM_ControllerBuilt/game/one_rope")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_ControllerBuiltGame)
    ->Name("BM_ControllerBuilt/game/shipped_1_1")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// With PNG files decoded as in the game, the time from the choice of the shipped level 1-1 until its
// resources were loaded (the loading screen's frames run unpaced meanwhile), a fresh runtime each
// time.
void BM_LevelReadyDecoded(benchmark::State& state) {
    const std::string firstLevel = ReadText(std::filesystem::path(VINESNAP_CONTENT_DIR) / "maps/1_1.xml");
    if (firstLevel.empty()) {
        state.SkipWithError("the shipped level 1-1 cannot be read");
        return;
    }
    for (auto _ : state) {
        auto run = std::make_unique<FlowRun>(true, firstLevel);
        if (!PacedTickUntil(GameRootController::MenuChildId)) {
            state.SkipWithError("the menu was not reached");
            break;
        }
        const Clock::time_point start = Clock::now();
        FlowRun::ChooseLevel(0);
        while (FlowRun::Active() == GameRootController::LoadingChildId && !FlowRun::Loading().ResourcesLoaded &&
               Clock::now() - start < std::chrono::seconds(30)) {
            FlowRun::Tick();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const bool ready =
            FlowRun::Active() != GameRootController::LoadingChildId || FlowRun::Loading().ResourcesLoaded;
        run.reset();
        if (!ready) {
            state.SkipWithError("level 1-1 was not loaded in 30 s");
            break;
        }
    }
}
BENCHMARK(BM_LevelReadyDecoded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The frame in which the root builds a new menu behind the loading screen after a level.
void BM_ControllerBuiltMenu(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<FlowRun>();
        FlowRun::TickUntil(GameRootController::MenuChildId);
        FlowRun::ChooseLevel(0);
        FlowRun::TickUntil(GameRootController::GameChildId);
        FlowRun::Game().ExitCode = GameMain::GameController::ExitLevelSelect;
        FlowRun::Game().Deactivate();
        FlowRun::TickUntil(GameRootController::LoadingChildId);
        FlowRun::TickToTheLastLoadingFrame();
        state.ResumeTiming();
        FlowRun::Tick();
        state.PauseTiming();
        if (FlowRun::Active() != GameRootController::MenuChildId) {
            state.SkipWithError("the menu was not built");
        }
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ControllerBuiltMenu)->Name("BM_ControllerBuilt/menu")->Unit(benchmark::kMillisecond)->Iterations(10);

// What completing the start-up batch adds to its tick: the loading screen and the menu built
// ahead, with the start-up resources loaded.
void BM_StartupCompletionPrebuild(benchmark::State& state) {
    FlowRun run;
    GameRootController& root = FlowRun::Root();
    auto* startup = static_cast<GameMain::StartupController*>(root.GetChild(GameRootController::StartupChildId));
    while (!startup->ResourcesLoaded) {
        FlowRun::Tick();
    }
    for (auto _ : state) {
        state.PauseTiming();
        root.PrebuiltMenuController.reset();
        root.PrebuiltLoadingController.reset();
        Helpers::TimerManager::Update(0); // lets the retired screens go
        state.ResumeTiming();
        root.PrebuildMenuControllers();
    }
}
BENCHMARK(BM_StartupCompletionPrebuild)->Name("BM_StartupCompletion/prebuild")->Unit(benchmark::kMillisecond);

// The maker's splash file read into its definition.
void BM_SplashParse(benchmark::State& state) {
    std::ifstream in(std::filesystem::path(VINESNAP_CONTENT_DIR) / "images/animations/korv_splash.xml",
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Framework::Visual::FlashXmlImporter::ParseText(text));
    }
}
BENCHMARK(BM_SplashParse)->Unit(benchmark::kMicrosecond);

// With real PNG files, the longest single prefetch of the pack's other levels during the first 5 s
// of a level (one per 1/60 s); the images decode on the thread pool, so a step only uploads one.
void BM_PrefetchLongestStep(benchmark::State& state) {
    double longestMs = 0;
    int prefetched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<FlowRun>(true);
        if (!PacedTickUntil(GameRootController::MenuChildId)) {
            state.SkipWithError("the menu was not reached");
            break;
        }
        FlowRun::ChooseLevel(0);
        if (!PacedTickUntil(GameRootController::GameChildId)) {
            state.SkipWithError("the game screen was not reached");
            break;
        }
        GameRootController& root = FlowRun::Root();
        if (root.BoxScanTask) {
            root.BoxScanTask->Wait();
        }
        // The prefetch is driven here, one call per frame, so that each call is timed alone.
        Helpers::TimerManager::StopTimer(root.ScanPollTimer);
        root.ScanPollTimer = -1;
        root.QueueOrPollBoxPrefetch();
        Helpers::TimerManager::StopTimer(root.PrefetchTimer);
        root.PrefetchTimer = -1;
        Framework::Core::ResourceMgr& resources = Framework::Core::Application::SharedResourceMgr();
        for (int frame = 0; frame < 312; ++frame) {
            FlowRun::Tick();
            std::string name;
            state.ResumeTiming();
            const Clock::time_point start = Clock::now();
            const bool loaded = resources.PrefetchNextResource(name);
            const double ms = Milliseconds(start, Clock::now());
            state.PauseTiming();
            if (loaded) {
                longestMs = std::max(longestMs, ms);
                ++prefetched;
            }
        }
        run.reset();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longestMs;
    state.counters["prefetched"] =
        static_cast<double>(prefetched) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PrefetchLongestStep)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
