// The rope's world step side by side with Box2D's b2Rope, the best-known open rope solver, on the
// same work in the same run: 22 points (a pinned head, links of weight 0.02, a candy of weight 1),
// distance constraints only, gravity 784, steps of 0.016 s, 30 relaxation passes. Steps of the two
// alternate in small runs, so that the ratio holds on a busy machine.
#include "core/framework/core/vector.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/rope.hpp"

#include <benchmark/benchmark.h>
#include <box2d/b2_rope.h>

#include <chrono>
#include <cmath>
#include <vector>

using Vinesnap::Framework::Core::Vector;
using Vinesnap::Framework::Physics::ConstrainedPoint;
using Vinesnap::GameMain::Bungee;
using Vinesnap::GameMain::LevelContext;

namespace {

constexpr float kStep = 0.016f;
constexpr int kPoints = 22;
constexpr float kLink = 105.0f;
constexpr int kRun = 32; // steps of one side before the other takes its turn

// Ours: a candy hanging from a hook on a rope of 22 points, starting out to the side.
struct OurRope {
    OurRope() {
        const Vector hook(1280.0f, 200.0f);
        const float length = kLink * static_cast<float>(kPoints - 1);
        candy.pos = Vector(hook.x + 300.0f, hook.y + length * 0.8f);
        candy.prevPos = candy.pos;
        rope.InitWithHeadAtXYTailAtTXTYandLength(nullptr, hook.x, hook.y, &candy, candy.pos.x, candy.pos.y,
                                                 kLink * static_cast<float>(kPoints - 1));
        rope.head->pin = rope.head->pos;
    }
    void Step() {
        candy.Update(kStep);
        rope.Update(kStep, 1.0f);
    }
    ConstrainedPoint candy;
    Bungee rope;
};

// Theirs: the same points and masses (a mass of 0 pins the head), each link at its rest length
// along the line from the hook to where our candy starts, so that both ropes swing down from the
// side. Bending is the spring model at stiffness 0: applied once a step as forces that come out 0,
// and never inside the passes, which are distance constraints only.
struct TheirRope {
    explicit TheirRope(const OurRope& ours) {
        const Vector head = ours.rope.head->pos;
        const Vector toward(ours.candy.pos.x - head.x, ours.candy.pos.y - head.y);
        const float reach = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        std::vector<b2Vec2> vertices;
        std::vector<float> masses;
        float along = 0.0f;
        for (int i = 0; i < kPoints; ++i) {
            vertices.emplace_back(head.x + toward.x / reach * along, head.y + toward.y / reach * along);
            masses.push_back(i == 0 ? 0.0f : i == kPoints - 1 ? 1.0f : Bungee::LinkWeight);
            if (i + 1 < kPoints) {
                along += ours.rope.parts[static_cast<std::size_t>(i) + 1]->RestLengthFor(
                    ours.rope.parts[static_cast<std::size_t>(i)]);
            }
        }
        b2RopeDef def;
        def.vertices = vertices.data();
        def.count = kPoints;
        def.masses = masses.data();
        def.gravity = b2Vec2(0.0f, 784.0f);
        def.tuning.stretchingModel = b2_pbdStretchingModel;
        def.tuning.stretchStiffness = 1.0f;
        def.tuning.bendingModel = b2_springAngleBendingModel;
        def.tuning.bendStiffness = 0.0f;
        def.tuning.bendDamping = 0.0f;
        def.tuning.damping = 0.0f;
        rope.Create(def);
    }
    void Step() { rope.Step(kStep, Bungee::RelaxationPasses, b2Vec2(0.0f, 0.0f)); }
    b2Rope rope;
};

template <class Rope> double TimeRun(Rope& rope) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRun; ++i) {
        rope.Step();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Reports each side's time per world step and ours / b2Rope (target: at most 0.5).
static void BM_RopeStepVersusB2Rope(benchmark::State& state) {
    LevelContext::Reset();
    OurRope ours;
    TheirRope theirs(ours);
    for (int warm = 0; warm < 60; ++warm) {
        ours.Step();
        theirs.Step();
    }
    double ourTime = 0, theirTime = 0;
    for (auto _ : state) {
        ourTime += TimeRun(ours);
        theirTime += TimeRun(theirs);
        benchmark::DoNotOptimize(ours.candy.pos);
    }
    const double steps = static_cast<double>(state.iterations()) * kRun;
    state.counters["ours_ns_per_step"] = ourTime / steps;
    state.counters["b2rope_ns_per_step"] = theirTime / steps;
    state.counters["ratio_ours_to_b2rope"] = ourTime / theirTime;
}
BENCHMARK(BM_RopeStepVersusB2Rope);
