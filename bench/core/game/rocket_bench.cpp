/*
 * Measures the time and allocations of one step of a rocket in flight together with the layer that
 * carries its exhaust. The rocket is put straight into its flying state and ignited into the
 * layer, then moved by hand along a level line. Each step tops up both emitters before updating
 * the rocket and the layer, so that every measured step starts from the same full load.
 */
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/rocket.hpp"
#include "support/allocation_counter.hpp"
#include "support/named_atlases.hpp"

#include <benchmark/benchmark.h>

#include <memory>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::NamedAtlases;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Visual::AnimationsPool;
using Vinesnap::Framework::Visual::Particles;
using Vinesnap::GameMain::LevelContext;
using Vinesnap::GameMain::Rocket;

namespace {

// Tops the emitter up to its capacity. AddParticle returning false also ends the loop, which would
// otherwise spin forever on an emitter that refuses a particle below its limit.
void Fill(Particles& emitter) {
    while (emitter.particleCount < emitter.totalParticles && emitter.AddParticle()) {
    }
}

} // namespace

// A flying rocket's step with both of its emitters full (40 sparks and 20 clouds): the rocket
// follows its point across the level and the particle layer moves the exhaust.
static void BM_RocketFlightStep(benchmark::State& state) {
    LevelContext::Reset();
    MathHelper::SeedSharedRandom(1);
    NamedAtlases atlases;
    atlases.Add("obj_rocket",
                {{0, 0, 120, 120},
                 {120, 0, 60, 120},
                 {180, 0, 60, 120},
                 {240, 0, 60, 120},
                 {300, 0, 60, 120},
                 {360, 0, 64, 64},
                 {424, 0, 16, 16},
                 {440, 0, 16, 16},
                 {456, 0, 16, 16},
                 {472, 0, 16, 16},
                 {0, 128, 300, 100}},
                512, 256);
    AnimationsPool particleLayer;
    const std::unique_ptr<Rocket> rocket = Rocket::Create(2000.0f, 700.0f, 180.0f, 50.0f, 0.0f, -1.0f, false);
    if (rocket == nullptr) {
        state.SkipWithError("no rocket");
        return;
    }
    rocket->state = Rocket::StateFlying;
    rocket->Ignite(particleLayer);
    const auto fly = [&] {
        Vector& at = rocket->point->pos;
        // The old position is saved before the move, so that the two differ by exactly this step's
        // motion: 6 units to the left, or 375 units a second.
        rocket->point->prevPos = at;
        // From 2000 the point takes 267 steps to reach 398, the first value below 400, and the
        // next step puts it back at 2000. That one step is a jump of 1602 units to the right.
        at.x = at.x < 400.0f ? 2000.0f : at.x - 6.0f;
        Fill(*rocket->Sparks());
        Fill(*rocket->Clouds());
        rocket->Update(0.016f);
        particleLayer.Update(0.016f);
    };
    for (int step = 0; step < 120; ++step) {
        fly();
    }
    const AllocationScope allocations;
    for (auto _ : state) {
        fly();
        benchmark::DoNotOptimize(rocket->Sparks()->particleCount);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
}
BENCHMARK(BM_RocketFlightStep);
