// The menu in both styles on the content folder beside the program (with eight packs): an idle main
// menu and pack screen (tick and draw, with their allocations), a pack-screen rebuild (also of a
// catalogue at the reader's limits) and a drag resize of the window, a whole language change, and
// the skin window's mascot warm-up (per tick, and completed at once when the mascot tab opens early).

#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/tree_walk.hpp"
#include "core/game/flow/game_flow.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/candy_selection_view.hpp"
#include "core/game/menus/menu_button_id.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/level_context.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace Vinesnap;
using Benchmarking::ThreadAllocationCount;
using Framework::Core::GameLifecycle;
using GameMain::GameRootController;
using GameMain::MenuController;
using GameMain::MenuStyle;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The content folder with a catalogue of playable packs laid over it (the shipped one has one pack
// and the coming-soon boxes), so that the strip has boxes to scroll through: eight packs of 25
// levels unless a benchmark asks for more.
class PackStore final : public Framework::Platform::IContentStore {
public:
    explicit PackStore(int packCount = 8, int levels = 25) {
        std::string packs;
        for (int pack = 0; pack < packCount; ++pack) {
            packs += std::string(pack == 0 ? "" : ",") + R"({"levelCount": )" + std::to_string(levels) +
                     R"(, "unlockStars": )" + std::to_string(pack * 10) +
                     R"(, "boxBackground": ["bgr_01_p1", "bgr_01_p2"], "boxCover": ["bgr_01_cover"],)"
                     R"( "musicPack": "vyn_original", "packName": "BOX1_LABEL"})";
        }
        std::ofstream(std::filesystem::path(overlay_.Path()) / "vynoriginal_packs.json", std::ios::binary)
            << R"({"packs": [)" << packs << "]}";
    }
    std::optional<std::filesystem::path> Resolve(std::string_view relativePath) const override {
        if (relativePath == "vynoriginal_packs.json") {
            return std::filesystem::path(overlay_.Path()) / relativePath;
        }
        return content_.Resolve(relativePath);
    }

private:
    Benchmarking::TemporaryFolder overlay_;
    Framework::Platform::FileContentStore content_{VINESNAP_CONTENT_DIR};
};

// The program's runtime in a menu style, started as the program starts it, until the menu shows.
class MenuRun {
public:
    explicit MenuRun(MenuStyle style, int packs = 8, int levels = 25)
        : store_(packs, levels), assets_(VINESNAP_CONTENT_DIR) {
        Framework::Core::Preferences::ResetState();
        Framework::Core::Preferences::SetSaveDirectory(save_.Path());
        Framework::Platform::PlatformServices::set_ContentStore(&store_);
        GameMain::PackConfig::ResetForTesting();
        GameMain::MenuTheme::set_Active(style);
        Framework::Core::Preferences::SetPackCatalogue(&GameMain::PackConfig::Catalogue());
        GameMain::GameFlow::Install();
        Framework::Core::GameBootstrap::Initialize(&assets_, nullptr, 2560, 1440, Framework::Language::LANGEN, 1.0f);
        for (int i = 0; i < 3000 && Root().activeChildID != GameRootController::MenuChildId; ++i) {
            Tick();
        }
        for (int i = 0; i < 200 && Root().IsTransitionRunning(); ++i) {
            Tick();
        }
    }
    ~MenuRun() {
        GameLifecycle::DisposeRuntime();
        Framework::Core::Application::set_RootControllerFactory(nullptr);
        Framework::Platform::IAssetPlatform::Install(nullptr);
        Framework::Platform::PlatformServices::set_ContentStore(nullptr);
        GameMain::PackConfig::ResetForTesting();
        Helpers::TimerManager::ResetForTesting();
        Framework::Core::Preferences::ResetState();
        GameMain::LevelContext::Reset();
    }
    MenuRun(const MenuRun&) = delete;
    MenuRun& operator=(const MenuRun&) = delete;

    bool Ready() const { return Root().activeChildID == GameRootController::MenuChildId; }
    static GameRootController& Root() { return *GameRootController::Current(); }
    static MenuController& Menu() {
        return *static_cast<MenuController*>(Root().GetChild(GameRootController::MenuChildId));
    }
    static void Tick() {
        GameLifecycle::Tick(16);
        GameLifecycle::OnDrawFrame();
    }

private:
    Benchmarking::TemporaryFolder save_;
    PackStore store_;
    Framework::Platform::HeadlessAssetPlatform assets_;
};

MenuStyle StyleOf(const benchmark::State& state) {
    return state.range(0) == 0 ? MenuStyle::Classic : MenuStyle::Fizzwork;
}

// One idle frame (tick and draw) of a screen standing still, and its allocations. Args: style
// (0 classic, 1 fizzwork); screen (the main menu or the pack screen).
void BM_MenuIdleFrame(benchmark::State& state) {
    Benchmarking::CountingRenderBackend backend;
    MenuRun run(StyleOf(state));
    if (!run.Ready()) {
        state.SkipWithError("the menu did not show");
        return;
    }
    MenuController::ButterflyIntroPending = false; // a landed butterfly: the strip stands still
    MenuRun::Menu().ShowView(static_cast<int>(state.range(1)));
    for (int i = 0; i < 300; ++i) {
        MenuRun::Tick(); // past the strip's placement, the bounce and the first fades
    }
    // The skin window's background parse allocates on its worker; the frames are counted on the
    // game thread.
    GameMain::CandySelectionView::WaitForWarmups();
    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = ThreadAllocationCount();
        MenuRun::Tick();
        allocations += ThreadAllocationCount() - before;
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["allocs_per_frame"] =
        frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_MenuIdleFrame)
    ->Name("BM_MenuIdleFrame/classic/main")
    ->Args({0, MenuController::MainMenuViewId})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuIdleFrame)
    ->Name("BM_MenuIdleFrame/classic/packs")
    ->Args({0, MenuController::PackSelectViewId})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuIdleFrame)
    ->Name("BM_MenuIdleFrame/fizzwork/main")
    ->Args({1, MenuController::MainMenuViewId})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuIdleFrame)
    ->Name("BM_MenuIdleFrame/fizzwork/packs")
    ->Args({1, MenuController::PackSelectViewId})
    ->Unit(benchmark::kMicrosecond);

// The pack screen built anew, as a relayout that changes its bounds does. Args: style; packs and
// levels per pack of the catalogue. At the reader's own limits (256 packs of 1,000 levels) every
// box after the first is locked and asks whether its slot has the stars to open it.
void BM_PackScreenRebuild(benchmark::State& state) {
    MenuRun run(StyleOf(state), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    if (!run.Ready()) {
        state.SkipWithError("the menu did not show");
        return;
    }
    MenuRun::Menu().ShowView(MenuController::PackSelectViewId);
    for (auto _ : state) {
        Framework::Visual::TreeWalk::Guard walk;
        MenuRun::Menu().CreatePackSelect();
    }
}
BENCHMARK(BM_PackScreenRebuild)->Name("BM_PackScreenRebuild/classic")->Args({0, 8, 25})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackScreenRebuild)->Name("BM_PackScreenRebuild/fizzwork")->Args({1, 8, 25})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackScreenRebuild)
    ->Name("BM_PackScreenRebuild/classic_at_the_catalogue_limits")
    ->Args({0, 256, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackScreenRebuild)
    ->Name("BM_PackScreenRebuild/fizzwork_at_the_catalogue_limits")
    ->Args({1, 256, 1000})
    ->Unit(benchmark::kMillisecond);

// A window dragged from 16:9 to 4:3 and on to 21:9 in 60 surface changes, a frame after each, on
// the pack screen; the screens rebuilt on the way are counted. Arg: style.
void BM_PackScreenDragResize(benchmark::State& state) {
    MenuRun run(StyleOf(state));
    if (!run.Ready()) {
        state.SkipWithError("the menu did not show");
        return;
    }
    MenuRun::Menu().ShowView(MenuController::PackSelectViewId);
    double totalMs = 0;
    std::int64_t rebuilds = 0;
    for (auto _ : state) {
        const Framework::Core::View* before = MenuRun::Menu().GetView(MenuController::PackSelectViewId);
        const Clock::time_point start = Clock::now();
        for (int event = 0; event < 60; ++event) {
            const int width = event < 30 ? 2560 - event * 20 : 1980 + (event - 30) * 48;
            GameLifecycle::OnSurfaceChanged(width, 1440, 1.0f);
            MenuRun::Tick();
            const Framework::Core::View* now = MenuRun::Menu().GetView(MenuController::PackSelectViewId);
            if (now != before) {
                ++rebuilds;
                before = now;
            }
        }
        totalMs += Milliseconds(start, Clock::now());
        GameLifecycle::OnSurfaceChanged(2560, 1440, 1.0f);
        MenuRun::Tick();
    }
    state.counters["drag_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["rebuilds"] = benchmark::Counter(static_cast<double>(rebuilds), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PackScreenDragResize)
    ->Name("BM_PackScreenDragResize/classic")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PackScreenDragResize)
    ->Name("BM_PackScreenDragResize/fizzwork")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A language chosen on the language screen: the atlas with text reloaded and six screens, the
// loading screen and (a moment later) options built anew; English and German in turns.
void BM_LanguageChange(benchmark::State& state) {
    MenuRun run(MenuStyle::Classic);
    if (!run.Ready()) {
        state.SkipWithError("the menu did not show");
        return;
    }
    MenuRun::Menu().ShowView(MenuController::LanguageViewId);
    int language = 2; // German first
    for (auto _ : state) {
        MenuRun::Menu().OnButtonPressed(GameMain::MenuButtonId::ForLanguage(language));
        MenuRun::Tick();
        state.PauseTiming();
        MenuRun::Menu().ShowView(MenuController::LanguageViewId);
        language = language == 2 ? 0 : 2;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LanguageChange)->Unit(benchmark::kMillisecond)->Iterations(6);

// The skin window's mascot cards added one a tick once the background parse ended: the longest and
// the mean tick while cards are added (target under 4 ms a tick), and the time to complete the
// grid at once when the mascot tab opens before the warm-up ended. The chosen card's mascot is
// the one animated preview: the classic mascot on a fresh install, or a skin.
void RunSkinWarmupTicks(benchmark::State& state, int chosenMascot) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<MenuRun>(MenuStyle::Classic);
        if (!run->Ready()) {
            state.SkipWithError("the menu did not show");
            return;
        }
        if (chosenMascot != 0) {
            // As on a start after the player chose: the window (built with the menu) is built anew.
            GameMain::CandySelectionView::WaitForWarmups();
            Framework::Core::Preferences::SetIntForKey(chosenMascot,
                                                       Framework::Core::PreferenceKeys::PREFS_SELECTED_MAWBIT, false);
            MenuRun::Menu().CreateSkinSelection();
        }
        // The warm-up runs while the window is shown, one card a tick once the parse ended.
        MenuRun::Menu().OnButtonPressed(GameMain::MenuCommand::CandyTab);
        GameMain::CandySelectionView::WaitForWarmups();
        if (const auto* warmup = GameMain::CandySelectionView::WarmupState();
            warmup == nullptr || warmup->Selected != chosenMascot) {
            state.SkipWithError("the warm-up did not start with the chosen mascot");
            return;
        }
        double longest = 0;
        double total = 0;
        int ticks = 0;
        for (int i = 0; i < 2000; ++i) {
            const GameMain::CandySelectionView::MawbitWarmupState* warmup = GameMain::CandySelectionView::WarmupState();
            if (warmup == nullptr || warmup->Built >= warmup->Total) {
                break;
            }
            const Clock::time_point start = Clock::now();
            MenuRun::Tick();
            const double ms = Milliseconds(start, Clock::now());
            longest = std::max(longest, ms);
            total += ms;
            ++ticks;
        }
        if (GameMain::CandySelectionView::WarmupState() != nullptr) {
            state.SkipWithError("the mascot grid was not completed");
        }
        state.counters["cards_ticks"] = ticks;
        state.counters["longest_tick_ms"] = longest;
        state.counters["mean_tick_ms"] = ticks > 0 ? total / ticks : 0;
        run.reset();
        state.ResumeTiming();
    }
}

void BM_SkinWarmupTick(benchmark::State& state) {
    RunSkinWarmupTicks(state, 0);
}
BENCHMARK(BM_SkinWarmupTick)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the fourth skin chosen, whose card builds the skin's whole animated mascot.
void BM_SkinWarmupTickSkinChosen(benchmark::State& state) {
    RunSkinWarmupTicks(state, 4);
}
BENCHMARK(BM_SkinWarmupTickSkinChosen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SkinMascotTabAtOnce(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<MenuRun>(MenuStyle::Classic);
        if (!run->Ready()) {
            state.SkipWithError("the menu did not show");
            return;
        }
        MenuRun::Menu().OnButtonPressed(GameMain::MenuCommand::CandyTab);
        state.ResumeTiming();
        MenuRun::Menu().OnButtonPressed(GameMain::MenuCommand::MawbitTab);
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SkinMascotTabAtOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
