// The scene's update and drawing: a typical and a crowded level ticked and drawn, a swipe that
// misses a hundred ropes, and the rebuild of a restart.

#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/level_file_reader.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"
#include "support/headless_level.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using Vinesnap::Benchmarking::AllocationCount;
using Vinesnap::Benchmarking::CountingRenderBackend;
using Vinesnap::Benchmarking::HeadlessLevel;
using Vinesnap::GameMain::GameScene;
using Vinesnap::GameMain::LevelFileReader;

namespace {

// Past the first 120 ticks and the level label's fade (2.5 s), whose end removes an element: what
// follows is steady play.
constexpr int WarmUpTicks = 160;
// The typical level's spider takes its candy about 8 s in; the level starts again well before.
constexpr int SteadyTicks = 120;

std::string BenchLevel(const char* file) {
    return HeadlessLevel::ReadFile(std::filesystem::path(VINESNAP_BENCH_DATA_DIR) / file);
}

std::string TypicalLevel() {
    return BenchLevel("typical_level.xml");
}

void Start(HeadlessLevel& level, const std::string& text) {
    std::string error;
    level.root->SetCurrentMap(LevelFileReader::ParseLevelText(text, error));
    level.scene->Hide();
    level.scene->Show();
}

void Tick(GameScene& scene) {
    scene.Update(GameScene::Step);
    scene.Draw();
}

// One tick of a level updated and drawn into a counting back-end, with the allocations of steady
// ticks counted: the typical level (8 ropes, 3 candies, 22 objects of every common kind) and the
// crowded one (30 ropes, 4 candies, 40 objects and water).
void BM_SceneTickDraw(benchmark::State& state, const char* file) {
    const std::string text = BenchLevel(file);
    if (text.empty()) {
        state.SkipWithError("the level file cannot be read");
        return;
    }
    CountingRenderBackend backend;
    HeadlessLevel level;
    GameScene& scene = *level.scene;
    std::uint64_t allocations = 0;
    std::int64_t ticks = 0;
    int steady = SteadyTicks;
    for (auto _ : state) {
        if (steady == SteadyTicks) {
            state.PauseTiming();
            Start(level, text);
            for (int i = 0; i < WarmUpTicks; ++i) {
                Tick(scene);
            }
            steady = 0;
            state.ResumeTiming();
        }
        const std::uint64_t before = AllocationCount();
        Tick(scene);
        allocations += AllocationCount() - before;
        ++steady;
        ++ticks;
    }
    state.SetItemsProcessed(ticks);
    state.counters["allocs_per_tick"] = ticks > 0 ? static_cast<double>(allocations) / static_cast<double>(ticks) : 0.0;
    Vinesnap::GameMain::LevelContext::Reset();
}
BENCHMARK_CAPTURE(BM_SceneTickDraw, typical, "typical_level.xml")
    ->Name("BM_SceneTickDraw/typical")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneTickDraw, stress, "stress_level.xml")
    ->Name("BM_SceneTickDraw/stress")
    ->Unit(benchmark::kMicrosecond);

// A level of 100 hooks in a row, each with a rope of 20 parts down to the candy.
std::string HundredRopes() {
    std::string grabs;
    for (int i = 0; i < 100; ++i) {
        grabs += "<grab x=\"" + std::to_string(20 + i * 8) + "\" y=\"20\" radius=\"-1\" length=\"630\"/>";
    }
    return "<level><layer name=\"settings\"><map width=\"853\" height=\"480\"/><gameDesign ropePhysicsSpeed=\"1\"/>"
           "<candy x=\"420\" y=\"500\"/></layer><layer name=\"objects\">" +
           grabs + "</layer></level>";
}

// One pointer move of a slot with 7 live swipe segments, none of which meets any of 100 ropes of
// 20 parts: every segment is tested against every rope segment.
void BM_CutMiss(benchmark::State& state) {
    CountingRenderBackend backend;
    HeadlessLevel level;
    GameScene& scene = *level.scene;
    Start(level, HundredRopes());
    Tick(scene);
    // Far above the hooks.
    const float y = 2.0f;
    scene.TouchDownXYIndex(10.0f, y, 0);
    for (int i = 1; i <= 6; ++i) {
        scene.TouchMoveXYIndex(10.0f + static_cast<float>(i) * 20.0f, y, 0);
    }
    auto& cuts = scene.TouchSlots[0]->Cuts;
    const auto kept = cuts;
    std::int64_t parts = 0;
    for (const auto& entry : scene.Ropes.Entries) {
        parts += entry.Rope->PointCount();
    }
    for (auto _ : state) {
        scene.TouchMoveXYIndex(150.0f, y, 0);
        cuts.pop_back();
        scene.TouchSlots[0]->Current = Vinesnap::Framework::Core::Vector(130.0f, y);
    }
    benchmark::DoNotOptimize(cuts.size());
    state.SetLabel(std::to_string(scene.Ropes.Entries.size()) + " ropes, " + std::to_string(parts) + " parts, " +
                   std::to_string(kept.size() + 1) + " segments");
    Vinesnap::GameMain::LevelContext::Reset();
}
BENCHMARK(BM_CutMiss)->Name("BM_CutMiss/100x20")->Unit(benchmark::kMicrosecond);

// The rebuild at the dark middle of a restart fade: the level's objects go and come back from its
// document.
void BM_RestartRebuild(benchmark::State& state) {
    CountingRenderBackend backend;
    HeadlessLevel level;
    GameScene& scene = *level.scene;
    Start(level, TypicalLevel());
    for (auto _ : state) {
        scene.Hide();
        scene.Show();
        benchmark::DoNotOptimize(scene.Grabs.size());
    }
    Vinesnap::GameMain::LevelContext::Reset();
}
BENCHMARK(BM_RestartRebuild)->Name("BM_RestartRebuild/typical")->Unit(benchmark::kMicrosecond);

} // namespace
