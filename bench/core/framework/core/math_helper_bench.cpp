/*
 * Times the maths helpers on inputs prepared before the loop: the table sine against std::sin on
 * the same angles, then the segment and box tests. The inputs change from one iteration to the
 * next, so a result cannot be computed once and reused. Two of the geometry benchmarks also report
 * heap allocations per test through AllocationScope.
 */
#include "core/framework/core/math_helper.hpp"
#include "support/allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

using Vinesnap::Benchmarking::AllocationScope;
using Vinesnap::Framework::Core::MathHelper;
using Vinesnap::Framework::Core::Vector;

namespace {

// Angles spread over several turns, both signs, so neither lookup sees one repeated value.
std::array<float, 256> Angles() {
    std::array<float, 256> angles{};
    for (std::size_t i = 0; i < angles.size(); ++i) {
        // Runs from -11.99 to 11.90 radians, nearly two turns each way.
        angles[i] = (static_cast<float>(i) - 128.0f) * 0.0937f;
    }
    return angles;
}

struct Segment {
    float x1, y1, x2, y2;
};

std::array<Segment, 64> Segments() {
    std::array<Segment, 64> segments{};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const float f = static_cast<float>(i);
        // The ends move at different rates, so slopes and positions vary: the first segment is (0,
        // 900) to (1800, 0), the last (2331, 207) to (351, 1197).
        segments[i] = Segment{f * 37.0f, 900.0f - f * 11.0f, 1800.0f - f * 23.0f, f * 19.0f};
    }
    return segments;
}

} // namespace

static void BM_TableSine(benchmark::State& state) {
    const auto angles = Angles();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division; it works because the array size, 256, is a
        // power of two.
        benchmark::DoNotOptimize(MathHelper::FmSin(angles[i++ & 255]));
    }
}
BENCHMARK(BM_TableSine);

static void BM_StdSine(benchmark::State& state) {
    const auto angles = Angles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::sin(angles[i++ & 255]));
    }
}
BENCHMARK(BM_StdSine);

// The swipe test: a cut segment against a rope segment.
static void BM_SegmentIntersection(benchmark::State& state) {
    const auto segments = Segments();
    std::size_t i = 0;
    const AllocationScope allocations;
    for (auto _ : state) {
        const Segment& a = segments[i & 63];
        // Never the same segment as a: the two indices would be equal only if 6i + 3 were a
        // multiple of 64, and it is odd.
        const Segment& b = segments[(i * 7 + 3) & 63];
        ++i;
        benchmark::DoNotOptimize(MathHelper::LineInLine(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2));
    }
    state.counters["allocs_per_test"] = allocations.PerIteration();
}
BENCHMARK(BM_SegmentIntersection);

// A segment against an axis-aligned box, by outcode clipping.
static void BM_SegmentInBox(benchmark::State& state) {
    const auto segments = Segments();
    std::size_t i = 0;
    for (auto _ : state) {
        const Segment& s = segments[i++ & 63];
        benchmark::DoNotOptimize(MathHelper::LineInRect(s.x1, s.y1, s.x2, s.y2, 700.0f, 400.0f, 300.0f, 200.0f));
    }
}
BENCHMARK(BM_SegmentInBox);

// Two oriented boxes, as the scene tests a rotated object against a candy.
static void BM_OrientedBoxOverlap(benchmark::State& state) {
    // A square tilted by about 27 degrees, its corners listed in order around it.
    const Vector a[] = {{100, 80}, {180, 120}, {140, 200}, {60, 160}};
    std::array<Vector, 4> b{Vector(150, 150), Vector(250, 150), Vector(250, 250), Vector(150, 250)};
    float shift = 0.0f;
    const AllocationScope allocations;
    for (auto _ : state) {
        // Slides the second box left from 0 to 101 units and starts again. The boxes overlap at
        // every shift, so the timing is of the overlapping case, not of an early rejection.
        shift = shift > 100.0f ? 0.0f : shift + 1.0f;
        benchmark::DoNotOptimize(MathHelper::ObbInOBB(a[0], a[1], a[2], a[3], Vector(b[0].x - shift, b[0].y),
                                                      Vector(b[1].x - shift, b[1].y), Vector(b[2].x - shift, b[2].y),
                                                      Vector(b[3].x - shift, b[3].y)));
    }
    state.counters["allocs_per_test"] = allocations.PerIteration();
}
BENCHMARK(BM_OrientedBoxOverlap);
