/*
 * Replays recorded solutions through SceneReplay and reports the tick rate and how many runs came
 * back as met. The scripts are read and parsed before the timed loop, whereas each level is loaded
 * inside it, so level loading is part of the measured time. Having no solutions, or a level that
 * fails to load, ends the benchmark with an error instead of figures.
 */
#include "core/game/scene/scene_replay.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Vinesnap::GameMain::ReplayScript;
using Vinesnap::GameMain::SceneReplay;

struct Solution {
    fs::path Level;
    ReplayScript Script;
};

// Every recorded solution whose level the content has, as the level proof plays them.
std::vector<Solution> Solutions() {
    std::vector<Solution> solutions;
    const fs::path folder = fs::path(VINESNAP_BENCH_DATA_DIR).parent_path().parent_path() / "tests" / "data" / "levels";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // Script and level are paired by file stem: 1_5.replay needs maps/1_5.xml.
        const fs::path level = fs::path(VINESNAP_CONTENT_DIR) / "maps" / (entry.path().stem().string() + ".xml");
        if (entry.path().extension() != ".replay" || !fs::exists(level)) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string reason;
        // A script that does not parse is left out, so the levels counter covers parsed scripts
        // only.
        if (auto script = ReplayScript::Parse(text, reason)) {
            solutions.push_back({level, std::move(*script)});
        }
    }
    // Directory order is unspecified; sorting by level path gives the replays a fixed sequence
    // from run to run.
    std::sort(solutions.begin(), solutions.end(),
              [](const Solution& a, const Solution& b) { return a.Level < b.Level; });
    return solutions;
}

// The whole level proof in one process: every solution replayed headless on a fresh scene, ticked
// and drawn each frame; items are ticks.
void BM_LevelProof(benchmark::State& state) {
    const std::vector<Solution> solutions = Solutions();
    if (solutions.empty()) {
        state.SkipWithError("no solutions with levels in the content");
        return;
    }
    Vinesnap::Benchmarking::CountingRenderBackend backend;
    std::int64_t ticks = 0;
    int won = 0;
    for (auto _ : state) {
        for (const Solution& solution : solutions) {
            SceneReplay replay;
            std::string error;
            if (!replay.LoadLevelFile(solution.Level.string(), error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const auto result = replay.Run(solution.Script);
            ticks += result.Ticks;
            won += result.Met ? 1 : 0;
        }
    }
    state.SetItemsProcessed(ticks);
    state.counters["levels"] = static_cast<double>(solutions.size());
    // The wins add up over all iterations, so they are averaged to compare with levels: 20
    // solutions all met in 3 iterations give 60, reported as 20.
    state.counters["met"] = benchmark::Counter(static_cast<double>(won), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelProof)->Unit(benchmark::kMillisecond);

} // namespace
