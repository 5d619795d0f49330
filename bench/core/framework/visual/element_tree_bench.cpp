#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/image.hpp"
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

constexpr int kImages = 2000;
constexpr int kTextures = 20;

// Atlas textures of 16 quads each.
std::vector<std::unique_ptr<Texture2D>> MakeTextures() {
    std::vector<std::unique_ptr<Texture2D>> textures;
    for (int t = 0; t < kTextures; ++t) {
        auto texture = Texture2D::InitWithHandle(nullptr, 1024, 1024);
        texture->SetQuadsCapacity(16);
        for (int q = 0; q < 16; ++q) {
            texture->SetQuadAt(Rectangle(static_cast<float>(q % 4) * 256, static_cast<float>(q / 4) * 256, 256, 256),
                               q);
        }
        textures.push_back(std::move(texture));
    }
    return textures;
}

// A screen of 2,000 images under 20 groups. Grouped: each group's images share one texture, as
// screens are built. Interleaved: neighbours alternate textures, the worst case for batching.
std::unique_ptr<BaseElement> MakeScreen(const std::vector<std::unique_ptr<Texture2D>>& textures, bool grouped) {
    auto root = std::make_unique<BaseElement>();
    for (int g = 0; g < kTextures; ++g) {
        auto group = std::make_unique<BaseElement>();
        group->x = static_cast<float>(g) * 10;
        for (int i = 0; i < kImages / kTextures; ++i) {
            const int index = g * (kImages / kTextures) + i;
            auto image = std::make_unique<Image>();
            image->InitWithTexture(textures[static_cast<std::size_t>(grouped ? g : index % kTextures)].get());
            image->SetDrawQuad(index % 16);
            image->x = static_cast<float>(index % 50) * 40;
            image->y = static_cast<float>(index / 50) * 30;
            if (index % 7 == 0) {
                image->rotation = 15; // some transformed images
            }
            if (index % 11 == 0) {
                image->color = RGBAColor(1, 1, 1, 0.5f);
            }
            group->AddChild(std::move(image));
        }
        root->AddChild(std::move(group));
    }
    return root;
}

} // namespace

// One frame of drawing a screen of 2,000 images over 20 textures: the element walk, transforms,
// tints and the vertices handed to the back-end. Reports batches per frame and allocations.
static void BM_DrawTraversalOf2000Images(benchmark::State& state) {
    CountingRenderBackend backend;
    const auto textures = MakeTextures();
    const auto screen = MakeScreen(textures, state.range(0) != 0);
    screen->Draw(); // first frame: scratch buffers reach their size
    backend.batches = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        Renderer::BeginFrame();
        screen->Draw();
        Renderer::EndFrame();
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    state.counters["batches_per_frame"] =
        benchmark::Counter(static_cast<double>(backend.batches), benchmark::Counter::kAvgIterations);
    state.SetLabel(state.range(0) != 0 ? "grouped by texture" : "textures interleaved");
}
BENCHMARK(BM_DrawTraversalOf2000Images)->Arg(1)->Arg(0);

// One fixed tick of the same screen: the update walk over every element.
static void BM_UpdateTraversalOf2000Images(benchmark::State& state) {
    const auto textures = MakeTextures();
    const auto screen = MakeScreen(textures, true);
    const AllocationScope allocations;
    for (auto _ : state) {
        screen->Update(0.016f);
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
}
BENCHMARK(BM_UpdateTraversalOf2000Images);
