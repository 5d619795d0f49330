// A swipe's frame with a 1 kHz mouse (16 pointer moves per 16 ms frame), then the trail's update and
// draw, for the classic ribbon and the lightning bolt. The frame step is chosen so that each
// frame's 16 segments stay alive 1, 3 or 9 frames: about 17, 49 and 145 live control points.
#include "core/framework/core/vector.hpp"
#include "core/game/finger_traces/finger_trace.hpp"
#include "core/game/finger_traces/finger_trace_kinds.hpp"
#include "core/game/finger_traces/lightning_finger_trace.hpp"
#include "support/allocation_counter.hpp"
#include "support/atlas_textures.hpp"
#include "support/counting_render_backend.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Benchmarking::AtlasTextures;
using Vinesnap::Benchmarking::CountingRenderBackend;
using Vinesnap::Framework::Core::Vector;
using namespace Vinesnap::GameMain;

namespace {

constexpr int MovesPerFrame = 16;
constexpr float MoveLength = 10; // a fast swipe: 10 units a millisecond

// A pointer going round a large circle, one move at a time.
class CirclingPointer {
public:
    Vector Next() {
        angle_ += MoveLength / Radius;
        return Vector(1280 + Radius * std::cos(angle_), 720 + Radius * std::sin(angle_));
    }

private:
    static constexpr float Radius = 600;
    float angle_ = 0;
};

template <class Trace> void SwipeFrame(benchmark::State& state, float segmentLife) {
    AtlasTextures textures;
    textures.Add(std::string(FingerTrace::TraceAtlas), 67, 64, 64);
    textures.Add(std::string(FingerTrace::GlowAtlas), 3, 128, 256);
    CountingRenderBackend backend;
    Trace trace;
    CirclingPointer pointer;
    const int framesAlive = static_cast<int>(state.range(0));
    const float dt = segmentLife / (static_cast<float>(framesAlive) + 0.5f);
    auto frame = [&] {
        for (int move = 0; move < MovesPerFrame; ++move) {
            trace.Append(pointer.Next());
        }
        trace.Update(dt);
        trace.Draw();
    };
    for (int warm = 0; warm < 200; ++warm) {
        frame();
    }
    const std::uint64_t verticesBefore = backend.vertices;
    const AllocationScope allocations;
    for (auto _ : state) {
        frame();
    }
    state.counters["allocs_per_frame"] = allocations.PerIteration();
    state.counters["live_points"] = static_cast<double>(trace.Segments().size() + 1);
    state.counters["vertices_per_frame"] =
        benchmark::Counter(static_cast<double>(backend.vertices - verticesBefore), benchmark::Counter::kAvgIterations);
}

} // namespace

// The classic ribbon: one Bezier curve through every live point, sampled twice as densely.
static void BM_ClassicTraceSwipeFrame(benchmark::State& state) {
    SwipeFrame<ClassicFingerTrace>(state, 0.1f);
}
BENCHMARK(BM_ClassicTraceSwipeFrame)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMicrosecond);

// The lightning bolt: 10-unit moves live 0.12 s.
static void BM_LightningTraceSwipeFrame(benchmark::State& state) {
    SwipeFrame<LightningFingerTrace>(state, 0.12f);
}
BENCHMARK(BM_LightningTraceSwipeFrame)->Arg(1)->Arg(3)->Arg(9)->Unit(benchmark::kMicrosecond);
