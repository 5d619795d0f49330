#include "core/framework/core/rgba_color.hpp"

#include <benchmark/benchmark.h>

using Vinesnap::Framework::Core::RGBAColor;

// Packing runs once per vertex colour; it must stay a handful of instructions.
static void BM_RGBAColorToColor(benchmark::State& state) {
    RGBAColor color(0.25f, 0.5f, 0.75f, 1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(color);
        benchmark::DoNotOptimize(color.ToColor());
    }
}
BENCHMARK(BM_RGBAColorToColor);
