/*
 * Times a fixed load of bar-against-body tests: every step moves each body down and tests it
 * against all the bars. The bars are built once as pairs of lines and stay still, while each body
 * carries its last two positions into the test. Only the hits of one step are added up, and they
 * are kept just so that the tests are not optimized away.
 */
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/barrier_collision.hpp"
#include "core/game/objects/level_context.hpp"
#include "support/allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::BarrierCollision;
using Vinesnap::GameMain::BarrierLines;
using Vinesnap::GameMain::LevelContext;

namespace {

// Together they make 20 x 5 = 100 tests a step.
constexpr int Bars = 20;
constexpr int Bodies = 5;

} // namespace

// The scene's hazard pass of a busy level: 20 bars at assorted angles against 5 falling candy
// bodies, with the path test, per world step.
static void BM_BarrierCollision(benchmark::State& state) {
    LevelContext::Reset();
    std::array<BarrierLines, Bars> bars{};
    for (int i = 0; i < Bars; ++i) {
        // Centres run from x = 200 to 2290, with heights cycling from 300 to 540. Bar 9 is at
        // (1190, 380) with angle 2.7.
        const Vector centre(200.0f + 110.0f * static_cast<float>(i), 300.0f + 40.0f * static_cast<float>(i % 7));
        bars[static_cast<std::size_t>(i)] = BarrierLines::ForBar(centre, 333.0f, 5.0f, static_cast<float>(i) * 0.3f);
    }
    std::array<ConstrainedPoint, Bodies> bodies{};
    for (int b = 0; b < Bodies; ++b) {
        bodies[static_cast<std::size_t>(b)].pos = Vector(300.0f + 400.0f * static_cast<float>(b), 0.0f);
        bodies[static_cast<std::size_t>(b)].prevPos = bodies[static_cast<std::size_t>(b)].pos;
    }
    int step = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        int hits = 0;
        for (ConstrainedPoint& body : bodies) {
            // Falling through the level and starting over, so hits and misses mix.
            body.prevPos = body.pos;
            // Wraps at 1200: a body at 1190 goes on to 7. Starting from 0, the first wrap comes on
            // step 71, and x never changes.
            body.pos.y = std::fmod(body.pos.y + 17.0f, 1200.0f);
            for (const BarrierLines& bar : bars) {
                hits += BarrierCollision::Hits(bar.line1Start, bar.line1End, bar.line2Start, bar.line2End, body.pos,
                                               body.prevPos, 15.0f, true)
                            ? 1
                            : 0;
            }
        }
        ++step;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
    benchmark::DoNotOptimize(step);
}
BENCHMARK(BM_BarrierCollision);
