// The seasonal overlays' frames: 80 snow flakes falling over a full screen (update plus draw), and
// the October bat swarm with all 70 bats in the air.
#include "core/game/seasonal/halloween_bat_swarm.hpp"
#include "core/game/seasonal/snowfall_overlay.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/allocation_counter.hpp"
#include "support/atlas_textures.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::AtlasTextures;
using Vinesnap::Benchmarking::CountingRenderBackend;
using namespace Vinesnap::GameMain;

static void BM_SnowfallFrame(benchmark::State& state) {
    // Pins the date, so the result does not depend on the day of the run. It is set before the
    // overlay is made and started.
    SpecialEvents::SetClockForTesting([] { return LocalDateTime{2026, 12, 24, 18, 0, 0}; });
    AtlasTextures textures;
    textures.Add("snowflakes", 6, 48, 48);
    CountingRenderBackend backend;
    SnowfallOverlay overlay;
    overlay.Start();
    // 120 frames of 0.016 s let 1.92 s pass before anything is counted.
    for (int warm = 0; warm < 120; ++warm) {
        overlay.Update(0.016f);
        overlay.Draw();
    }
    // The warm-up has already drawn, so its draws are subtracted at the end.
    const std::uint64_t drawsBefore = backend.draws;
    const AllocationScope allocations;
    for (auto _ : state) {
        overlay.Update(0.016f);
        overlay.Draw();
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    state.counters["flakes"] = static_cast<double>(overlay.Snowflakes().size());
    state.counters["draws_per_frame"] =
        benchmark::Counter(static_cast<double>(backend.draws - drawsBefore), benchmark::Counter::kAvgIterations);
    // Takes the pinned clock away again, since it is global and would reach benchmarks that run
    // later in the same process.
    SpecialEvents::SetClockForTesting({});
}
BENCHMARK(BM_SnowfallFrame)->Unit(benchmark::kMicrosecond);

// The bats' clock barely moves, so all 70 stay in the air for the whole run.
static void BM_HalloweenBatSwarmFrame(benchmark::State& state) {
    AtlasTextures textures;
    textures.Add("fx_halloween", 4, 96, 64);
    CountingRenderBackend backend;
    HalloweenBatSwarm swarm;
    // Advances the swarm by 0.32 s without drawing, to bring the bats into the air.
    for (int warm = 0; warm < 20; ++warm) {
        swarm.Update(0.016f);
    }
    const std::uint64_t drawsBefore = backend.draws;
    for (auto _ : state) {
        // Even a million iterations add only 0.1 s to the swarm's clock, so the number of
        // iterations chosen by the library hardly changes what is drawn.
        swarm.Update(1e-7f);
        swarm.Draw();
    }
    state.counters["draws_per_frame"] =
        benchmark::Counter(static_cast<double>(backend.draws - drawsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HalloweenBatSwarmFrame)->Unit(benchmark::kMicrosecond);
