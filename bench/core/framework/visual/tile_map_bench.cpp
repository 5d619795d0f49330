/*
 * Fills a tile map of 12 rows and 20 columns, runs one untimed update and draw, then times frames
 * in which the camera moves before each draw. Tiles are registered before cells refer to them, and
 * the repeat and parallax settings are made before UpdateVars. The map gets raw pointers to both
 * textures, which are declared first and so outlive it.
 */
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tile_map.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::CountingRenderBackend;
using namespace Vinesnap::Framework::Core;
using namespace Vinesnap::Framework::Visual;

// One frame of a repeating background of 256 x 256 tiles from two textures, with a moving camera
// and a parallax layer, for a 2560 x 1440 view: UpdateWithCameraPos, then Draw.
static void BM_TileMapUpdateAndDrawFor2560x1440(benchmark::State& state) {
    CountingRenderBackend backend;
    auto ground = Texture2D::InitWithHandle(nullptr, 1024, 1024);
    ground->SetQuadsCapacity(16);
    for (int q = 0; q < 16; ++q) {
        // Four quads to a row: quad 6 is at x = 512, y = 256.
        ground->SetQuadAt(Rectangle(static_cast<float>(q % 4) * 256, static_cast<float>(q / 4) * 256, 256, 256), q);
    }
    auto sky = Texture2D::InitWithHandle(nullptr, 256, 256);
    TileMap map;
    map.InitWithRowsColumns(12, 20);
    for (int q = 0; q < 16; ++q) {
        map.AddTileQuadwithID(ground.get(), q, q);
    }
    // Id 16 follows the ground's 0 to 15; the sky has no quads set, hence the -1.
    map.AddTileQuadwithID(sky.get(), -1, 16);
    for (int c = 0; c < 20; ++c) {
        for (int r = 0; r < 12; ++r) {
            // The top three rows are sky. Below, the ids run on across the rows: row 3, column 5
            // gives 65 % 16 = 1.
            map.FillStartAtRowColumnRowsColumnswithTile(r, c, 1, 1, r < 3 ? 16 : (r * 20 + c) % 16);
        }
    }
    map.repeatHorizontally = TileMap::RepeatMap;
    map.repeatVertically = TileMap::RepeatEdge;
    map.parallaxRatio = 1.5f;
    map.UpdateVars();
    float t = 0;
    map.UpdateWithCameraPos(Vector(0, 0));
    map.Draw();
    // Drops the warm-up's batches from the average.
    backend.batches = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        t += 0.016f;
        // The camera moves 11.2 units to the right each frame and swings up to 200 up and down.
        map.UpdateWithCameraPos(Vector(t * 700, 200 * std::sin(t)));
        Renderer::BeginFrame();
        map.Draw();
        Renderer::EndFrame();
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    state.counters["batches_per_frame"] =
        benchmark::Counter(static_cast<double>(backend.batches), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TileMapUpdateAndDrawFor2560x1440)->Unit(benchmark::kMicrosecond);
