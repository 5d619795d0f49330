/*
 * Times the rope's physics, its drawing and its swipe test, and counts the allocations of each.
 * Ropes are built with a pinned head and a candy as their tail, and a world step moves the candies
 * first and the ropes after them. The two step benchmarks and the drawing one warm their ropes up
 * before counting; the swipe test uses ropes as they were built. Times are reported per step, per
 * point and pass, or per rope, so that runs of different sizes can be compared.
 */
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/game/objects/candy_collision.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/rope.hpp"
#include "support/allocation_counter.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::CountingRenderBackend;
using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::LevelContext;

namespace {

constexpr float WorldStep = 0.016f;
// Rope length per link. A rope of n points has n - 1 links, so 10 points make a rope of 945 units.
constexpr float Link = 105.0f;

// A candy hanging from a hook on a rope of the given number of points, swinging from the side.
struct HangingCandy {
    // The candy starts 0.8 of the rope's length below the hook and swing units to the side. With
    // 10 points and a swing of 300 that is 756 down, about 813 from the hook, so the rope of 945
    // starts slack. With 2 points the same swing puts the candy about 311 away on a rope of 105,
    // which starts overstretched.
    HangingCandy(float hookX, int points, float swing) {
        const float length = Link * static_cast<float>(points - 1);
        candy.pos = Vector(hookX + swing, 200.0f + length * 0.8f);
        candy.prevPos = candy.pos;
        rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, hookX, 200.0f, &candy, candy.pos.x, candy.pos.y,
                                                 Link * static_cast<float>(points - 1));
        rope.head->pin = rope.head->pos;
    }

    // The candy moves first, so that the rope's passes work on its position in this step and not
    // in the last.
    void Step() {
        candy.Update(WorldStep);
        rope.Update(WorldStep, 1.0f);
    }

    // Declared before the rope, so that the rope is destroyed first, while the point it was given
    // as its tail still exists.
    ConstrainedPoint candy;
    Bungee rope;
};

// An inverted rate divides the elapsed time by the count, which gives time per unit. With 10
// points and 30 passes a step has 300 point passes, so a step of 3 microseconds shows as 10 ns per
// point pass. Call it after the timed loop, when the iteration count is final.
void ReportRates(benchmark::State& state, double pointPassesPerStep) {
    const double steps = static_cast<double>(state.iterations());
    const auto perUnit = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["time_per_step"] = benchmark::Counter(steps, perUnit);
    state.counters["time_per_point_pass"] = benchmark::Counter(steps * pointPassesPerStep, perUnit);
}

} // namespace

// One world step of a candy on a rope of 2, 10 and 22 points: the candy's integration, the rope's
// integration and its 30 relaxation passes.
static void BM_RopeWorldStep(benchmark::State& state) {
    LevelContext::Reset();
    const int points = static_cast<int>(state.range(0));
    HangingCandy hanging(1280.0f, points, 300.0f);
    for (int warm = 0; warm < 60; ++warm) {
        hanging.Step();
    }
    const AllocationScope allocations;
    for (auto _ : state) {
        hanging.Step();
        benchmark::DoNotOptimize(hanging.candy.pos);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
    ReportRates(state, static_cast<double>(points * Bungee::RelaxationPasses));
}
BENCHMARK(BM_RopeWorldStep)->Arg(2)->Arg(10)->Arg(22);

// A busy level's world step: 8 ropes of 18 points holding 3 candies, and the candies' contacts.
static void BM_BusyLevelWorldStep(benchmark::State& state) {
    LevelContext::Reset();
    constexpr int Ropes = 8;
    constexpr int Points = 18;
    std::vector<std::unique_ptr<ConstrainedPoint>> candies;
    for (int c = 0; c < 3; ++c) {
        // Held by pointer, so that a candy's address stays the same when the vector grows; the
        // ropes are given that address below.
        auto candy = std::make_unique<ConstrainedPoint>();
        candy->pos = Vector(800.0f + 450.0f * static_cast<float>(c), 1400.0f);
        candy->prevPos = candy->pos;
        candies.push_back(std::move(candy));
    }
    std::vector<std::unique_ptr<Bungee>> ropes;
    for (int r = 0; r < Ropes; ++r) {
        // Ropes 0, 3 and 6 share the first candy, 1, 4 and 7 the second, 2 and 5 the third. The
        // longest reach is rope 6, from x 1980 to 800 and 1300 down: about 1756 units, still
        // within its length of 1785.
        ConstrainedPoint* candy = candies[static_cast<std::size_t>(r % 3)].get();
        auto rope = std::make_unique<Bungee>();
        const float hookX = 300.0f + 280.0f * static_cast<float>(r);
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, hookX, 100.0f, candy, candy->pos.x, candy->pos.y,
                                                  Link * static_cast<float>(Points - 1));
        rope->head->pin = rope->head->pos;
        ropes.push_back(std::move(rope));
    }
    auto step = [&] {
        // Each candy is integrated once a step here, however many ropes hold it; doing it per rope
        // would move a shared candy two or three times.
        for (auto& candy : candies) {
            candy->Update(WorldStep);
        }
        for (auto& rope : ropes) {
            rope->Update(WorldStep, 1.0f);
        }
        for (std::size_t a = 0; a < candies.size(); ++a) {
            // Starting b after a visits each pair once and never a candy with itself: three pairs
            // for three candies.
            for (std::size_t b = a + 1; b < candies.size(); ++b) {
                Vinesnap::GameMain::CandyCollision::HandleCandyIntersection(*candies[a], *candies[b], 102.4f);
            }
        }
    };
    for (int warm = 0; warm < 60; ++warm) {
        step();
    }
    const AllocationScope allocations;
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(candies[0]->pos);
    }
    state.counters["allocs_per_step"] = allocations.PerIteration();
    ReportRates(state, static_cast<double>(Ropes * Points * Bungee::RelaxationPasses));
}
BENCHMARK(BM_BusyLevelWorldStep);

// One frame of 8 ropes at the longest curve the classic buffer holds (22 points), drawn into a
// counting back-end: vertices per frame and allocations per frame (none once warm).
static void BM_RopeDrawing(benchmark::State& state) {
    LevelContext::Reset();
    // The skin is a shared preference, so it is chosen before the ropes are built and set back to
    // 0 at the end, or later benchmarks would run with it.
    Vinesnap::Framework::Core::Preferences::SetIntForKey(
        static_cast<int>(state.range(0)), Vinesnap::Framework::Core::PreferenceKeys::PREFS_SELECTED_ROPE, false);
    CountingRenderBackend backend;
    std::vector<std::unique_ptr<HangingCandy>> ropes;
    for (int r = 0; r < 8; ++r) {
        ropes.push_back(std::make_unique<HangingCandy>(200.0f + 300.0f * static_cast<float>(r), 22, 150.0f));
    }
    for (auto& hanging : ropes) {
        for (int warm = 0; warm < 30; ++warm) {
            hanging->Step();
        }
        // One draw ahead of the count keeps first-time allocations out of it. The ropes aren't
        // stepped again, so the timed loop draws the same shapes every frame.
        hanging->rope.Draw();
    }
    // The warm-up draws have already added vertices, so only the difference from here on is
    // averaged over the frames.
    const std::uint64_t verticesBefore = backend.vertices;
    const AllocationScope allocations;
    for (auto _ : state) {
        for (auto& hanging : ropes) {
            hanging->rope.Draw();
        }
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    state.counters["vertices_per_frame"] =
        benchmark::Counter(static_cast<double>(backend.vertices - verticesBefore), benchmark::Counter::kAvgIterations);
    Vinesnap::Framework::Core::Preferences::SetIntForKey(
        0, Vinesnap::Framework::Core::PreferenceKeys::PREFS_SELECTED_ROPE, false);
}
// Skin 0 has no shadow; skin 3 draws one under the rope.
BENCHMARK(BM_RopeDrawing)->Arg(0)->Arg(3);

// The swipe test of one swipe segment against 1, 10 and 50 hanging ropes of 10 points, none of
// which it crosses (the whole walk), as the scene runs it for every live segment on every move.
static void BM_SwipeAgainstRopes(benchmark::State& state) {
    LevelContext::Reset();
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<HangingCandy>> ropes;
    for (int r = 0; r < count; ++r) {
        // 50 ropes put their hooks from x 100 to 2452, all within the width of the swipe below.
        ropes.push_back(std::make_unique<HangingCandy>(100.0f + 48.0f * static_cast<float>(r), 10, 0.0f));
    }
    // The segment runs at y 150 to 120, above the hooks at y 200 and the candies at 956, so it
    // passes over every rope.
    const Vector start(0.0f, 150.0f);
    const Vector end(2560.0f, 120.0f);
    const AllocationScope allocations;
    for (auto _ : state) {
        int hits = 0;
        for (auto& hanging : ropes) {
            // A result of -1 means no hit. The sum is handed to DoNotOptimize so that the calls
            // can't be dropped as unused.
            hits += hanging->rope.SwipeHitSegment(start, end, std::nullopt) != -1 ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["allocs_per_test"] = allocations.PerIteration();
    state.counters["time_per_rope"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SwipeAgainstRopes)->Arg(1)->Arg(10)->Arg(50);
