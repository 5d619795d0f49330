// The whole game in its window, scripted as a player plays it: from the start-up screens to the main
// menu, into level 6-6 (the largest shipped level) and back to the level list. Reports the longest
// pass of the host's main loop on each kind of screen (a pass is the events, the fixed updates and
// the frame, plus the loop's 1 ms sleep), and how long the level takes to open from the moment it
// is chosen: until its resources are loaded, and until the game screen takes over from the loading
// screen (which shows for at least 0.5 s and ends with its own animation).
#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/flow/game_controller.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/mascot/mawbit_sound_resolver.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "desktop/sdl_desktop_host.hpp"
#include "support/temporary_folder.hpp"
#include "support/windowed_display.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Vinesnap;
using Clock = std::chrono::steady_clock;
using GameMain::GameRootController;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct FlowProbe {
    // The longest pass while each child of the root was active (start-up, menu, loading, game).
    std::array<double, 4> longestPassMs{};
    int activeChild = -1;
    Clock::time_point lastPass;
    Clock::time_point chosen;
    Clock::time_point ready;
    Clock::time_point gameShown;
    bool finished = false;
};

// The game's root, with the player's moves made by a timer of every tick: 1.5 s in the menu, level
// 6-6; 3 s of play, back to the level list; 1.5 s there, and the run ends.
class ScriptedRoot final : public GameRootController {
public:
    explicit ScriptedRoot(FlowProbe& probe) : probe_(probe) {}

    void Activate() override {
        GameRootController::Activate();
        Helpers::TimerManager::Schedule([this](void*) { Script(); }, nullptr, 0.016666668f);
    }

private:
    void Script() {
        const int active = activeChildID;
        frames_ = active == lastActive_ ? frames_ + 1 : 0;
        lastActive_ = active;
        probe_.activeChild = active;
        if (active == MenuChildId && frames_ == 90) {
            if (!left_) {
                auto* menu = static_cast<GameMain::MenuController*>(GetChild(MenuChildId));
                menu->SelectedPack = 5;
                menu->SelectedLevel = 5;
                probe_.chosen = Clock::now();
                menu->HandOverChosenLevel();
            } else {
                probe_.finished = true;
                Framework::Platform::PlatformServices::get_Host()->Exit();
            }
        } else if (active == LoadingChildId && probe_.chosen != Clock::time_point{} &&
                   probe_.ready == Clock::time_point{} &&
                   !Framework::Core::Application::SharedResourceMgr().IsLoadingTimerRunning()) {
            probe_.ready = Clock::now();
        } else if (active == GameChildId && frames_ == 0 && !left_) {
            probe_.gameShown = Clock::now();
        } else if (active == GameChildId && frames_ == 180) {
            auto* game = static_cast<GameMain::GameController*>(GetChild(GameChildId));
            game->ExitCode = GameMain::GameController::ExitLevelSelect;
            game->Deactivate();
            left_ = true;
        }
    }

    FlowProbe& probe_;
    int lastActive_ = -1;
    int frames_ = 0;
    bool left_ = false;
};

void BM_MenuToLevelAndBack(benchmark::State& state, const char* renderer) {
    if (!Vinesnap::Benchmarking::HasDisplay(state)) {
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Benchmarking::TemporaryFolder saves;
    std::ofstream(std::filesystem::path(saves.Path()) / "vyn_preferences.json")
        << R"({"PREFS_WINDOW_FULLSCREEN": true})";
    std::array<double, 4> longest{};
    double readyMs = 0;
    double shownMs = 0;
    for (auto _ : state) {
        Framework::Core::Preferences::ResetState();
        Framework::Core::Preferences::SetSaveDirectory(saves.Path());
        FlowProbe probe;
        Framework::Core::Application::set_RootControllerFactory([&probe] {
            // What the game flow sets up with its root (GameFlow::Install).
            Framework::Core::Preferences::SetCurrentPackSource([] {
                const GameRootController* current = GameRootController::Current();
                return current != nullptr ? current->CurrentPack : -1;
            });
            Framework::Media::SoundMgr::set_MawbitSoundResolver(&GameMain::MawbitSoundResolver::ResolveSoundResource);
            return std::make_unique<ScriptedRoot>(probe);
        });
        // The host reads its clock once per pass of its loop: the time between two readings is
        // the pass.
        Desktop::SdlDesktopHost host([&probe] {
            const Clock::time_point now = Clock::now();
            if (probe.lastPass != Clock::time_point{} && probe.activeChild >= 0 && probe.activeChild < 4) {
                double& slot = probe.longestPassMs[static_cast<std::size_t>(probe.activeChild)];
                slot = std::max(slot, Milliseconds(now - probe.lastPass));
            }
            probe.lastPass = now;
            return std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
                       now.time_since_epoch())
                .count();
        });
        std::ostringstream out;
        host.Run(std::vector<std::string>{"--sdl-frames", "3000", "--renderer", renderer}, out);
        host.Dispose();
        Framework::Core::Application::set_RootControllerFactory(nullptr);
        if (!probe.finished || probe.ready == Clock::time_point{} || probe.gameShown == Clock::time_point{}) {
            state.SkipWithError("the scripted run did not reach the level and come back");
            break;
        }
        for (std::size_t i = 0; i < longest.size(); ++i) {
            longest[i] = std::max(longest[i], probe.longestPassMs[i]);
        }
        readyMs = std::max(readyMs, Milliseconds(probe.ready - probe.chosen));
        shownMs = std::max(shownMs, Milliseconds(probe.gameShown - probe.chosen));
    }
    Framework::Core::Preferences::ResetState();
    state.counters["longest_pass_startup_ms"] = longest[GameRootController::StartupChildId];
    state.counters["longest_pass_menu_ms"] = longest[GameRootController::MenuChildId];
    state.counters["longest_pass_loading_ms"] = longest[GameRootController::LoadingChildId];
    state.counters["longest_pass_game_ms"] = longest[GameRootController::GameChildId];
    state.counters["level_ready_ms"] = readyMs;
    state.counters["game_shown_ms"] = shownMs;
}
BENCHMARK_CAPTURE(BM_MenuToLevelAndBack, software, "software")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MenuToLevelAndBack, vulkan, "vulkan")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
