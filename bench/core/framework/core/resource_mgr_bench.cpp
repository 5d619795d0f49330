// What loading a screen's resources costs on the game thread: a batch of 100 atlases of the
// generated content, read headless (sizes from the size manifest, no pixels), once at a stretch
// and once in time slices, with the longest slice against its 8 ms budget.
#include "core/common/resources.hpp"
#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/resource_mgr_delegate.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Vinesnap::Framework::Core::Application;
using Vinesnap::Framework::Core::GameLifecycle;
using Vinesnap::Framework::Core::IResourceMgrDelegate;
using Vinesnap::Framework::Core::ResourceMgr;
using Vinesnap::Framework::Platform::HeadlessAssetPlatform;
using Vinesnap::Framework::Platform::IAssetPlatform;

constexpr std::size_t BatchSize = 100;

// The first 100 atlas resources of the catalogue that the generated content holds.
std::vector<std::string> AtlasNames() {
    const std::filesystem::path images = std::filesystem::path(VINESNAP_CONTENT_DIR) / "images";
    std::vector<std::string> names;
// The catalogue macro applies this one to each of its entries, which turns it into a run of
// emplace_back calls in catalogue order.
#define VINESNAP_BENCH_NAME(identifier, name) names.emplace_back(name);
    VINESNAP_RESOURCE_IMAGES(VINESNAP_BENCH_NAME)
#undef VINESNAP_BENCH_NAME
    std::erase_if(names, [&](const std::string& name) {
        // Backgrounds are left out, and so are names with no JSON file in the content folder.
        return Vinesnap::GameMain::Resources::IsBackgroundImg(name) ||
               !std::filesystem::exists(images / (name + ".json"));
    });
    // With fewer than 100 left the batch is simply smaller; the "atlases" counter reports the real
    // number.
    if (names.size() > BatchSize) {
        names.resize(BatchSize);
    }
    return names;
}

// Turns the manager's completion callback into a flag that the time-sliced loop can poll.
class BatchDone : public IResourceMgrDelegate {
public:
    void AllResourcesLoaded() override { done = true; }
    bool done = false;
};

// The resource manager of a headless runtime over the generated content.
class HeadlessResources {
public:
    // Installs a pointer to its own member, so this object must outlive all use of the manager.
    HeadlessResources() : assets_(VINESNAP_CONTENT_DIR) { IAssetPlatform::Install(&assets_); }
    ~HeadlessResources() {
        // The runtime goes first, while the asset platform is still installed; the pointer is
        // cleared last, just before assets_ is destroyed.
        GameLifecycle::DisposeRuntime();
        Vinesnap::Helpers::TimerManager::ResetForTesting();
        IAssetPlatform::Install(nullptr);
    }
    ResourceMgr& Mgr() { return Application::SharedResourceMgr(); }

private:
    HeadlessAssetPlatform assets_;
};

void BM_HeadlessAtlasBatchImmediate(benchmark::State& state) {
    HeadlessResources runtime;
    const std::vector<std::string> names = AtlasNames();
    for (auto _ : state) {
        runtime.Mgr().InitLoading();
        runtime.Mgr().LoadPack(names);
        runtime.Mgr().LoadImmediately();
        state.PauseTiming();
        // Freed with the clock stopped, so that the next iteration has to load the atlases again
        // and the freeing is not counted.
        runtime.Mgr().FreePackResources(names);
        state.ResumeTiming();
    }
    state.counters["atlases"] = static_cast<double>(names.size());
}
BENCHMARK(BM_HeadlessAtlasBatchImmediate)->Unit(benchmark::kMillisecond);

void BM_HeadlessAtlasBatchTimeSliced(benchmark::State& state) {
    HeadlessResources runtime;
    const std::vector<std::string> names = AtlasNames();
    double longestSliceMs = 0;
    double slices = 0;
    for (auto _ : state) {
        BatchDone batch;
        // Set before loading starts, so that the completion call cannot be missed.
        runtime.Mgr().ResourceDelegate = &batch;
        runtime.Mgr().InitLoading();
        runtime.Mgr().LoadPack(names);
        runtime.Mgr().StartLoading();
        while (!batch.done) {
            // No game loop runs here, so the loop moves the timers on by one loading interval at a
            // time. It does not wait in between: the measured time is the work, without the pauses
            // a running game would have.
            Vinesnap::Helpers::TimerManager::Update(ResourceMgr::LoadingTimerInterval);
            ++slices;
        }
        // The worst slice over all iterations is kept, since an average would hide a single one
        // over the budget.
        longestSliceMs = std::max(longestSliceMs, runtime.Mgr().get_LongestStepMs());
        state.PauseTiming();
        // batch ends with this iteration, so the manager must not keep its address.
        runtime.Mgr().ResourceDelegate = nullptr;
        runtime.Mgr().FreePackResources(names);
        state.ResumeTiming();
    }
    state.counters["atlases"] = static_cast<double>(names.size());
    // kAvgIterations divides the total by the iterations: 300 updates over 10 batches show as 30.
    state.counters["slices_per_batch"] = benchmark::Counter(slices, benchmark::Counter::kAvgIterations);
    state.counters["longest_slice_ms"] = longestSliceMs;
    state.counters["slice_budget_ms"] = ResourceMgr::SliceBudgetMs;
}
BENCHMARK(BM_HeadlessAtlasBatchTimeSliced)->Unit(benchmark::kMillisecond);

} // namespace
