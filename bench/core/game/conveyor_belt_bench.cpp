#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/sock.hpp"
#include "support/allocation_counter.hpp"
#include "support/atlas_textures.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::AtlasTextures;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using namespace Vinesnap::GameMain;

namespace {

constexpr float WorldStep = 0.016f;

// An automatic belt 1200 long carrying ten items of four kinds, two of them on top of each other
// so that the spacing works, and a manual belt apart from it that the player flicks every ten
// steps so that it coasts.
struct BeltLevel {
    BeltLevel() {
        textures.Add("obj_conveyor", 7, 32, 32);
        auto automatic = std::make_unique<ConveyorBelt>();
        automatic->InitializeBelt(0, 100.0f, 400.0f, 1200.0f, 80.0f, 0.0f, false, 300.0f);
        auto manual = std::make_unique<ConveyorBelt>();
        manual->InitializeBelt(1, 100.0f, 900.0f, 800.0f, 80.0f, 0.0f, true, 0.0f);
        carrier = &belts.Push(std::move(automatic));
        flicked = &belts.Push(std::move(manual));

        const float places[] = {40.0f, 150.0f, 150.0f, 380.0f, 500.0f, 620.0f, 760.0f, 880.0f, 1000.0f, 1150.0f};
        for (int i = 0; i < 10; ++i) {
            const Vector at(100.0f + places[i], 400.0f);
            ITransporterItem* item = nullptr;
            switch (i % 4) {
            case 0:
                hooks.push_back(std::make_unique<Grab>());
                hooks.back()->SetBindPoint(at);
                item = hooks.back().get();
                break;
            case 1:
                points.push_back(std::make_unique<ConstrainedPoint>());
                points.back()->pos = at;
                axes.push_back(std::make_unique<Axe>(points.back().get(), "1"));
                item = axes.back().get();
                break;
            case 2:
                points.push_back(std::make_unique<ConstrainedPoint>());
                points.back()->pos = at;
                bombs.push_back(std::make_unique<Bomb>(points.back().get(), "1"));
                item = bombs.back().get();
                break;
            default:
                socks.push_back(std::make_unique<Sock>());
                socks.back()->SetBindPoint(at);
                item = socks.back().get();
                break;
            }
            items.push_back(item);
        }
        belts.SortBelts();
        belts.ProcessItems(items);
    }

    void Step(int step) {
        if (step % 10 == 0) {
            belts.OnPointerDown(500.0f, 900.0f, 0);
            belts.OnPointerMove(460.0f, 900.0f, 0);
            belts.OnPointerUp(420.0f, 900.0f, 0);
        }
        belts.Update(WorldStep, false);
    }

    AtlasTextures textures;
    std::vector<std::unique_ptr<ConstrainedPoint>> points;
    std::vector<std::unique_ptr<Grab>> hooks;
    std::vector<std::unique_ptr<Axe>> axes;
    std::vector<std::unique_ptr<Bomb>> bombs;
    std::vector<std::unique_ptr<Sock>> socks;
    std::vector<ITransporterItem*> items;
    ConveyorBeltObject belts;
    ConveyorBelt* carrier = nullptr;
    ConveyorBelt* flicked = nullptr;
};

} // namespace

// One world step of a level's belts: the automatic belt moves, spaces and scales its items and
// wraps one now and then, the manual belt coasts, the set looks for transfers and sorts the belts.
static void BM_ConveyorBeltStep(benchmark::State& state) {
    LevelContext::Reset();
    BeltLevel level;
    int step = 0;
    for (; step < 300; ++step) {
        level.Step(step);
    }
    const AllocationScope allocations;
    for (auto _ : state) {
        level.Step(step++);
        benchmark::DoNotOptimize(level.items.front()->PositionOnTransporter());
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
}
BENCHMARK(BM_ConveyorBeltStep);
