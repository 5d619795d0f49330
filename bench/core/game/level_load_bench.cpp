/*
 * Measures how long a level takes to go from XML text to a populated scene, and splits that time
 * into four stages. A static initialiser reads up to two level files and registers one benchmark
 * for each that yields text, so file access stays outside the timing. Each benchmark loads the
 * same text into one reused headless level on every iteration. The stages must keep their order,
 * because later ones use the map node and settings that earlier ones produce.
 */
#include "core/game/objects/level_context.hpp"
#include "core/game/scene/level_file_reader.hpp"
#include "core/game/scene/level_resource_scanner.hpp"
#include "support/headless_level.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

using Vinesnap::Benchmarking::HeadlessLevel;
using Vinesnap::GameMain::GameScene;
using Vinesnap::GameMain::LevelFileReader;
using Vinesnap::GameMain::LevelResourceScanner;
using Vinesnap::GameMain::LevelScanSnapshot;

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// The level file of the shipped content with the most bytes; empty when there is none.
std::filesystem::path LargestShippedLevel() {
    std::filesystem::path largest;
    std::uintmax_t bytes = 0;
    std::error_code error;
    // With the error code passed in, a missing maps folder gives an empty range instead of an
    // exception, and the returned path stays empty.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VINESNAP_CONTENT_DIR) / "maps", error)) {
        // The strict comparison from zero skips empty files and keeps the first of equals: sizes
        // 300, 900 and 900 select the second file.
        if (entry.path().extension() == ".xml" && entry.file_size() > bytes) {
            bytes = entry.file_size();
            largest = entry.path();
        }
    }
    return largest;
}

// XML text in memory to a loaded scene: the reader, the resource scan, the settings pass and the
// object passes, each also reported on its own (microseconds per load).
void LevelLoad(benchmark::State& state, const std::string& text) {
    HeadlessLevel level;
    GameScene& scene = *level.scene;
    const LevelScanSnapshot snapshot;
    double parse = 0.0, scan = 0.0, metadata = 0.0, objects = 0.0;
    for (auto _ : state) {
        // Each stamp closes one stage and opens the next, so stamps at 0, 400, 450, 600 and 1000
        // microseconds add 400, 50, 150 and 400 with no gap.
        const Clock::time_point start = Clock::now();
        std::string error;
        level.root->SetCurrentMap(LevelFileReader::ParseLevelText(text, error));
        const pugi::xml_node root = level.root->CurrentMap();
        const Clock::time_point parsed = Clock::now();
        benchmark::DoNotOptimize(LevelResourceScanner::GetRequiredResources(root, snapshot));
        const Clock::time_point scanned = Clock::now();
        // The scene is reused, so its state is set up again before each load; this cost counts
        // towards metadata_us.
        scene.InitializeGameState();
        scene.InitializeCandyObjects();
        const auto settings = scene.LoadAllLevelMetadata(root, GameScene::LevelScale, 0.0f);
        const Clock::time_point read = Clock::now();
        scene.LoadObjectsFromMap(root, GameScene::LevelScale, settings.centringOffset, 0.0f, settings.mapOffsetX,
                                 settings.mapOffsetY);
        const Clock::time_point loaded = Clock::now();
        parse += Microseconds(start, parsed);
        scan += Microseconds(parsed, scanned);
        metadata += Microseconds(scanned, read);
        objects += Microseconds(read, loaded);
        benchmark::DoNotOptimize(scene.Grabs.size());
    }
    // The sums run over the whole loop, and this flag divides them by the iteration count: 4000
    // over 10 loads reports 400.
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["parse_us"] = benchmark::Counter(parse, average);
    state.counters["scan_us"] = benchmark::Counter(scan, average);
    state.counters["metadata_us"] = benchmark::Counter(metadata, average);
    state.counters["objects_us"] = benchmark::Counter(objects, average);
    state.SetLabel(std::to_string(text.size()) + " bytes");
    Vinesnap::GameMain::LevelContext::Reset();
}

// The benchmarks exist only for the levels that can be read.
const bool registered = [] {
    const std::string typical =
        HeadlessLevel::ReadFile(std::filesystem::path(VINESNAP_BENCH_DATA_DIR) / "typical_level.xml");
    if (!typical.empty()) {
        // The text is captured by value because this local is gone by the time the benchmark runs.
        benchmark::RegisterBenchmark("BM_LevelLoad/typical", [typical](benchmark::State& state) {
            LevelLoad(state, typical);
        })->Unit(benchmark::kMillisecond);
    }
    const std::filesystem::path largest = LargestShippedLevel();
    const std::string shipped = largest.empty() ? std::string() : HeadlessLevel::ReadFile(largest);
    if (!shipped.empty()) {
        benchmark::RegisterBenchmark(("BM_LevelLoad/" + largest.stem().string()).c_str(), [shipped](
                                                                                              benchmark::State& state) {
            LevelLoad(state, shipped);
        })->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
