#include "core/game/objects/sock_band_palette.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

using Vinesnap::GameMain::SockBandPalette;

// The whole search for one installation's band colours, as the first banded sock of a run makes
// it.
static void BM_SockBandPalette(benchmark::State& state) {
    std::uint64_t seed = 0x5CA1AB1E5EEDULL;
    for (auto _ : state) {
        SockBandPalette::Palette palette = SockBandPalette::Generate(seed++);
        benchmark::DoNotOptimize(palette);
    }
}
BENCHMARK(BM_SockBandPalette)->Unit(benchmark::kMillisecond);
