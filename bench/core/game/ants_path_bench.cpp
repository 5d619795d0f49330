#include "core/framework/core/math_helper.hpp"
#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/level_context.hpp"
#include "support/allocation_counter.hpp"
#include "support/atlas_textures.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::AtlasTextures;
using Vinesnap::Benchmarking::CountingRenderBackend;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::GameMain::AntsPath;
using Vinesnap::GameMain::LevelContext;

namespace {

constexpr float WorldStep = 0.016f;

// A regular polygon of 20 sides of about 105 from the element's position, closed when its last
// point is its first: 60 ants at 35 apart. Open, it stops one side short.
std::string Polygon(bool closed) {
    constexpr int Sides = 20;
    constexpr double Radius = 336.0;
    std::string path;
    const int last = closed ? Sides : Sides - 1;
    for (int i = 1; i <= last; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / Sides;
        const double x = i == Sides ? 0.0 : Radius * std::sin(a);
        const double y = i == Sides ? 0.0 : Radius - Radius * std::cos(a);
        if (!path.empty()) {
            path += ',';
        }
        path += std::to_string(x);
        path += ',';
        path += std::to_string(y);
    }
    return path;
}

} // namespace

// One world step and one frame of an ant trail: marching, fading, heading at the corners, and the
// draw of every ant. Argument 1 closes the loop (no ant comes or goes), 0 leaves it open (a new
// ant comes out every 35 units, and its sprite is made then).
static void BM_AntsPathStep(benchmark::State& state) {
    LevelContext::Reset();
    MathHelper::SeedSharedRandom(1);
    AtlasTextures textures;
    textures.Add("obj_ant", 7, 32, 32);
    CountingRenderBackend backend;
    const bool closed = state.range(0) == 1;
    AntsPath trail(Vector(600.0f, 200.0f), Polygon(closed), 120.0f, 0.0f, 0.0f, 1.0f);
    for (int warm = 0; warm < 120; ++warm) {
        trail.Update(WorldStep);
        trail.Draw();
    }
    const AllocationScope allocations;
    for (auto _ : state) {
        trail.Update(WorldStep);
        trail.Draw();
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
    state.counters["ants"] = static_cast<double>(trail.ants.size());
    state.counters["segments"] = static_cast<double>(trail.segments.size());
}
BENCHMARK(BM_AntsPathStep)->Arg(1)->Arg(0);
