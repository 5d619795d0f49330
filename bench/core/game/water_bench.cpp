#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/water_element.hpp"
#include "core/game/objects/water_particles.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"
#include "support/named_atlases.hpp"

#include <benchmark/benchmark.h>

#include <memory>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::CountingRenderBackend;
using Vinesnap::Benchmarking::NamedAtlases;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Renderer;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::GameMain::WaterElement;

namespace {

// One world step of the water: its update and both of its layers.
void Step(WaterElement& water) {
    water.Update(0.016f);
    Renderer::BeginFrame();
    water.DrawBack();
    water.DrawFront();
    Renderer::EndFrame();
}

// Taps keep the bubble stream full.
void FillBubbles(WaterElement& water) {
    while (water.bubbles->particleCount < water.bubbles->totalParticles) {
        water.AddParticlesAtXY(1280.0f, 1200.0f);
    }
}

} // namespace

// A screen-wide water of a level after 10 s: its eleven shafts fading and restarting through its
// dispatcher, the spot moving, 40 bubbles rising and both waves scrolling, updated and drawn once
// per world step.
static void BM_WaterStep(benchmark::State& state) {
    LevelContext::Reset();
    MathHelper::SeedSharedRandom(1);
    CountingRenderBackend backend;
    NamedAtlases atlases;
    atlases.Add("water_tile",
                {{0, 0, 256, 40},
                 {0, 40, 256, 30},
                 {0, 70, 300, 50},
                 {0, 120, 280, 60},
                 {300, 0, 20, 20},
                 {320, 0, 24, 24},
                 {300, 40, 200, 400},
                 {500, 0, 60, 500},
                 {560, 0, 10, 10},
                 {570, 0, 12, 12},
                 {582, 0, 8, 8}},
                1024, 1024);
    const std::unique_ptr<WaterElement> water = WaterElement::CreateWithWidthHeight(2560.0f, 500.0f);
    if (water == nullptr) {
        state.SkipWithError("no water");
        return;
    }
    water->y = 940.0f;
    for (int step = 0; step < 625; ++step) {
        Step(*water);
        FillBubbles(*water);
    }
    backend.draws = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        Step(*water);
        FillBubbles(*water);
        benchmark::DoNotOptimize(water->frontScroll);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
    state.counters["draws_per_step"] =
        benchmark::Counter(static_cast<double>(backend.draws), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WaterStep);
