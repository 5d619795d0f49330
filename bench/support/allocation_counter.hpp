#pragma once

// Counts every allocation of the benchmark program (global operator new in all its forms), so
// that a benchmark can show that its steady state allocates nothing:
//
//   const Vinesnap::Benchmarking::AllocationScope allocations;
//   for (auto _ : state) { ... }
//   state.counters["allocs_per_iter"] = allocations.PerIteration();
//
// Read it right after the loop: adding other counters first allocates too.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace Vinesnap::Benchmarking {

// Allocations made by the whole process so far.
std::uint64_t AllocationCount();
// Allocations made by the calling thread so far (the main thread's share while workers run).
std::uint64_t ThreadAllocationCount();

class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) {}

    std::uint64_t Count() const { return AllocationCount() - start_; }
    // The allocations since construction, averaged over the benchmark's iterations.
    benchmark::Counter PerIteration() const {
        return benchmark::Counter(static_cast<double>(Count()), benchmark::Counter::kAvgIterations);
    }

private:
    std::uint64_t start_;
};

} // namespace Vinesnap::Benchmarking
