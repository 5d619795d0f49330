/*
 * Times whole frames of many full particle systems that share one four-quad image, once for each
 * of two system types. MakeSystems configures and starts the systems; RunParticles runs one
 * untimed frame, then updates and draws them in turn inside the timed loop while adding up their
 * live particles. The backend, texture and image are declared before the systems, so they are
 * destroyed after them.
 */
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/multi_particles.hpp"
#include "core/framework/visual/rotateable_multi_particles.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::CountingRenderBackend;
using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;

namespace {

constexpr int kSystems = 50;
constexpr int kParticlesPerSystem = 200;

// A steady stream: every system emits as fast as its particles die, so it stays full.
template <class System> std::vector<std::unique_ptr<System>> MakeSystems(Image& image) {
    std::vector<std::unique_ptr<System>> systems;
    for (int s = 0; s < kSystems; ++s) {
        auto system = std::make_unique<System>();
        // The systems get a pointer to the caller's image, which has to outlive them.
        system->InitWithTotalParticlesandImageGrid(kParticlesPerSystem, &image);
        // Ten systems to a row, 250 apart: system 23 stands at x = 850, y = 600.
        system->x = static_cast<float>(s % 10) * 250 + 100;
        system->y = static_cast<float>(s / 10) * 250 + 100;
        system->duration = -1;
        system->angle = 270;
        system->angleVar = 60;
        system->speed = 200;
        system->speedVar = 50;
        system->gravity = Vector(0, 300);
        system->radialAccel = 10;
        system->tangentialAccel = 5;
        system->life = 1;
        system->lifeVar = 0.3f;
        system->size = 1;
        system->sizeVar = 0.5f;
        system->startColor = RGBAColor(1, 0.8f, 0.2f, 1);
        system->endColor = RGBAColor(1, 0.2f, 0, 0);
        // At 400 a second and a mean life of 1 s the stream would hold about 400 particles, twice
        // the cap of 200, so the cap decides the count.
        system->emissionRate = 400;
        // Even and odd systems differ in blending, so the mode changes from each system to the
        // next in drawing order.
        system->blendAdditive = s % 2 == 0;
        // Started last, once all the settings above are in place.
        system->StartSystem(kParticlesPerSystem);
        systems.push_back(std::move(system));
    }
    return systems;
}

template <class System> void RunParticles(benchmark::State& state) {
    CountingRenderBackend backend;
    auto texture = Texture2D::InitWithHandle(nullptr, 256, 256);
    texture->SetQuadsCapacity(4);
    for (int q = 0; q < 4; ++q) {
        texture->SetQuadAt(Rectangle(static_cast<float>(q) * 64, 0, 64, 64), q);
    }
    Image image;
    image.InitWithTexture(texture.get());
    auto systems = MakeSystems<System>(image);
    // One frame ahead of the allocation scope keeps the cost of first use out of the count.
    for (auto& system : systems) {
        system->Update(0.016f);
        system->Draw();
    }
    std::uint64_t particles = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        for (auto& system : systems) {
            system->Update(0.016f);
            system->Draw();
            particles += static_cast<std::uint64_t>(system->particleCount);
        }
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    // The rate is particles per second and the inversion makes it seconds per particle: 10,000
    // particles in 0.2 ms give 20 ns.
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Divided by the iterations; full systems give 50 x 200 = 10,000.
    state.counters["particles_per_frame"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kAvgIterations);
}

} // namespace

// One frame (update and draw) of 50 systems of 200 particles; ns_per_particle is the cost of one
// particle's step and drawing.
static void BM_Particles50SystemsOf200(benchmark::State& state) {
    RunParticles<MultiParticles>(state);
}
BENCHMARK(BM_Particles50SystemsOf200)->Unit(benchmark::kMicrosecond);

// The same with spinning particles, which step twice per update.
static void BM_RotatingParticles50SystemsOf200(benchmark::State& state) {
    RunParticles<RotateableMultiParticles>(state);
}
BENCHMARK(BM_RotatingParticles50SystemsOf200)->Unit(benchmark::kMicrosecond);
