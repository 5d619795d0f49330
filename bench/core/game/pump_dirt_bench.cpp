/*
 * Measures the time and allocations of one 0.016 s update of a pump's puff of dirt. The setup
 * registers an atlas under the name the image is loaded by, builds the effect from it and runs it
 * until it is warm. The timed loop then keeps updating that same effect, restarting it whenever
 * its last particle is gone, so that it doesn't settle into timing an empty system.
 */
#include "core/framework/core/math_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/pump_dirt.hpp"
#include "support/allocation_counter.hpp"
#include "support/named_atlases.hpp"

#include <benchmark/benchmark.h>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::NamedAtlases;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Visual::Image;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::GameMain::PumpDirt;

// One update of a pump's puff: five specks of dirt, emission and every speck advanced twice. A
// burst that has blown out is puffed again.
static void BM_PumpDirtUpdate(benchmark::State& state) {
    LevelContext::Reset();
    // A fixed seed starts each run from the same random sequence.
    MathHelper::SeedSharedRandom(1);
    NamedAtlases atlases;
    atlases.Add("obj_pump",
                {{0, 0, 775, 775},
                 {0, 0, 775, 775},
                 {0, 0, 775, 775},
                 {0, 0, 775, 775},
                 {0, 0, 1, 1},
                 {0, 0, 1, 1},
                 {800, 0, 24, 24},
                 {830, 0, 20, 20},
                 {860, 0, 28, 28}},
                1024, 1024);
    PumpDirt dirt;
    dirt.InitWithTotalParticlesAngleandImageGrid(5, 0.0f, Image::FromResource("obj_pump"));
    dirt.ConfigureForFlowLength(544.0f);
    dirt.x = 400.0f;
    dirt.y = 700.0f;
    const auto puff = [&dirt] {
        dirt.elapsed = 0.0f;
        dirt.StartSystem(5);
    };
    puff();
    // 60 steps of 0.016 s run 0.96 s of effect time before anything is counted.
    for (int step = 0; step < 60; ++step) {
        dirt.Update(0.016f);
        if (dirt.particleCount == 0) {
            puff();
        }
    }
    // Opened after the warm-up, so that allocations made by the setup stay out of the count.
    const AllocationScope allocations;
    for (auto _ : state) {
        dirt.Update(0.016f);
        if (dirt.particleCount == 0) {
            puff();
        }
        benchmark::DoNotOptimize(dirt.particleCount);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
}
BENCHMARK(BM_PumpDirtUpdate);
