#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/physics/constraint_system.hpp"
#include "support/allocation_counter.hpp"

#include <benchmark/benchmark.h>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::Framework::Physics::ConstraintSystem;
using Vinesnap::Framework::Physics::ConstraintType;

namespace {

constexpr float WorldStep = 0.016f;
constexpr int ChainPoints = 20;
constexpr int RelaxationPasses = 30;
constexpr float LinkLength = 105.0f;

// A rope-like chain: a pinned head, light links, a candy of weight 1 at the end.
void BuildChain(ConstraintSystem& chain) {
    chain.relaxationTimes = RelaxationPasses;
    ConstrainedPoint* previous = nullptr;
    for (int i = 0; i < ChainPoints; ++i) {
        ConstrainedPoint* point = chain.CreatePoint();
        point->SetWeight(i + 1 == ChainPoints ? 1.0f : 0.02f);
        point->pos = Vector(1280.0f + LinkLength * 0.7f * static_cast<float>(i), 200.0f);
        if (previous != nullptr) {
            point->AddConstraintwithRestLengthofType(previous, LinkLength, ConstraintType::Distance);
        }
        chain.parts.push_back(point);
        previous = point;
    }
    chain.parts.front()->pin = chain.parts.front()->pos;
}

// One world step the way the rope takes it: every point but the tail steps, the tail as a candy,
// then the relaxation passes over the whole chain.
void StepChain(ConstraintSystem& chain) {
    const std::size_t count = chain.parts.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        chain.parts[i]->Qcpupdate(WorldStep, 1.0f);
    }
    chain.parts.back()->Update(WorldStep);
    for (int pass = 0; pass < chain.relaxationTimes; ++pass) {
        for (ConstrainedPoint* point : chain.parts) {
            point->SatisfyConstraints();
        }
    }
}

} // namespace

// One Verlet step of a free point under gravity.
static void BM_VerletStepOfAPoint(benchmark::State& state) {
    ConstrainedPoint point;
    point.pos = Vector(1280.0f, 0.0f);
    const AllocationScope allocations;
    for (auto _ : state) {
        point.Update(WorldStep);
        benchmark::DoNotOptimize(point.pos);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
}
BENCHMARK(BM_VerletStepOfAPoint);

// One world step of a 20-point chain swinging from its pin, with 30 relaxation passes.
static void BM_ChainWorldStep(benchmark::State& state) {
    ConstraintSystem chain;
    BuildChain(chain);
    for (int warm = 0; warm < 60; ++warm) {
        StepChain(chain);
    }
    const AllocationScope allocations;
    for (auto _ : state) {
        StepChain(chain);
        benchmark::DoNotOptimize(chain.parts.back()->pos);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
    // Rates inverted: seconds per step and per point-pass, printed with their unit ("1.2us", "2ns").
    const double steps = static_cast<double>(state.iterations());
    const auto perUnit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["time_per_step"] = benchmark::Counter(steps, perUnit);
    state.counters["time_per_point_pass"] = benchmark::Counter(steps * ChainPoints * RelaxationPasses, perUnit);
}
BENCHMARK(BM_ChainWorldStep);
