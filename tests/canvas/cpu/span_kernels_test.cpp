// The SIMD span kernels take shortcuts the plain ones do not: texels picked from registers under
// magnification, a texel and its right neighbour read in one gather, unscaled texels read as they
// lie in the row, runs split at whole vectors of memory, destinations left unread where nothing of
// them shows and untouched where nothing is drawn over them. Each shortcut has to give the bits of
// the plain kernel, whatever the scale, offset, edge, alpha or length of the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/cpu/raster_instruction_set.hpp"
#include "canvas/cpu/span_kernels.hpp"
#include "canvas/cpu/triangle_rasterizer.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

using SpanKernels::KernelSet;
using SpanKernels::Shading;
using SpanKernels::Span;

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }

private:
    std::uint32_t state_;
};

// Texels in runs of 20: transparent black, opaque, and premultiplied colours of any alpha, so
// that whole vectors of a span meet each kind.
enum class Texels { Mixed, Opaque, Zero };

struct Texture {
    std::vector<std::uint8_t> bytes;
    SpanKernels::Texture view;
};

Texture MakeTexture(int width, int height, bool mask, Texels kind, std::uint32_t seed) {
    Random random(seed);
    Texture t;
    const int texel = mask ? 1 : 4;
    // A mask keeps three bytes of padding so that it may be read a word at a time, as Alpha8
    // images are.
    t.bytes.resize(static_cast<std::size_t>(width) * height * texel + 3);
    for (int i = 0; i < width * height; ++i) {
        const int run = (i / 20) % 3;
        const Texels k = kind != Texels::Mixed ? kind : run == 0 ? Texels::Zero : run == 1 ? Texels::Opaque : kind;
        const std::uint8_t a = k == Texels::Zero ? 0 : k == Texels::Opaque ? 255 : random.Byte();
        std::uint8_t* p = &t.bytes[static_cast<std::size_t>(i) * texel];
        if (mask) {
            p[0] = a;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<std::uint8_t>(a == 0 ? 0 : random.Next() % (a + 1u));
        }
        p[3] = a;
    }
    t.view.pixels = t.bytes.data();
    t.view.rowBytes = static_cast<std::size_t>(width) * texel;
    t.view.width = width;
    t.view.height = height;
    t.view.mask = mask;
    t.view.wordReads = mask;
    return t;
}

// Where a run samples the texture: its texel coordinate at x = 0 and per pixel to the right.
struct Mapping {
    const char* name;
    float u, uDx, v, vDx;
};

void PrintTo(const Mapping& m, std::ostream* os) {
    *os << m.name;
}

const Mapping kMappings[] = {
    {"unscaled_on_texel_centres", 3.0f, 1.0f, 5.5f, 0.0f},
    {"unscaled_half_a_texel_past_the_left_edge", -1.0f, 1.0f, 0.5f, 0.0f},
    {"unscaled_between_texel_centres", 2.37f, 1.0f, 4.21f, 0.0f},
    {"magnified_forty_times", 0.3f, 0.025f, 4.7f, 0.0f},
    {"magnified_three_times", 1.1f, 1.0f / 3.0f, 9.13f, 0.0f},
    {"magnified_ten_thousand_times", 7.61f, 0.0001f, 2.2f, 0.0f},
    {"slightly_magnified", 0.6f, 0.93f, 11.5f, 0.0f},
    {"shrunk_to_two_thirds", 0.2f, 1.6f, 3.9f, 0.0f},
    {"shrunk_to_two_fifths", 0.1f, 2.5f, 6.35f, 0.0f},
    {"shrunk_seven_times", 0.5f, 7.0f, 1.0f, 0.0f},
    {"mirrored", 33.3f, -0.4f, 8.8f, 0.0f},
    {"far_beyond_the_edges", -50.0f, 0.5f, -9.0f, 0.0f},
    {"rotated_a_little", 0.9f, 0.97f, 6.0f, 0.12f},
    {"rotated_a_quarter_turn", 20.4f, 0.0f, 2.7f, 1.0f},
    {"rotated_steeply_backwards", 30.0f, 0.1f, 21.0f, -1.3f},
    {"rotated_over_the_edges", -3.0f, 0.9f, -2.0f, 0.4f},
};

// The first pixel of a run lands anywhere within a vector of memory, and runs are as long as a
// few pixels or many vectors.
constexpr int kStarts[] = {0, 1, 3, 5, 8, 15, 16, 29};
constexpr int kCounts[] = {1, 2, 7, 15, 16, 17, 31, 33, 64, 97, 250};
constexpr int kRowPixels = 320;

std::vector<RasterInstructionSet> SimdSets() {
    std::vector<RasterInstructionSet> sets;
    for (const RasterInstructionSet set :
         {RasterInstructionSet::Sse2, RasterInstructionSet::Avx2, RasterInstructionSet::Avx512}) {
        if (SupportedRasterInstructionSet(set) == set) {
            sets.push_back(set);
        }
    }
    return sets;
}

// A destination row holding every byte value, with a pixel or more on either side of the run.
std::vector<std::uint8_t> Destination(std::uint32_t seed) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kRowPixels) * 4 + 64);
    Random random(seed);
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = i < 256 ? static_cast<std::uint8_t>(i) : random.Byte();
    }
    return row;
}

// The run through the kernel of the set, on a fresh destination; the whole row comes back, so
// that a byte written outside the run shows too.
std::vector<std::uint8_t> Shade(const KernelSet& kernels, const Shading& shading, Span span, std::uint32_t seed) {
    std::vector<std::uint8_t> row = Destination(seed);
    // 64 bytes in: the row starts on a whole vector of memory, so the start moves the run across it.
    std::uint8_t* base = row.data() + (64 - reinterpret_cast<std::uintptr_t>(row.data()) % 64) % 64;
    span.out = base + static_cast<std::size_t>(span.x) * 4;
    const int mode = static_cast<int>(shading.mode);
    if (shading.textured) {
        kernels.textured[shading.texture.mask][span.direct][mode](shading, span);
    } else {
        kernels.untextured[mode](shading, span);
    }
    return row;
}

// Every start and length of run, on every instruction set, against the plain kernel.
void ExpectEverySetDrawsThePlainBits(Shading shading, Span span, const std::string& what) {
    const std::vector<RasterInstructionSet> sets = SimdSets();
    std::uint32_t seed = 1;
    for (const int start : kStarts) {
        for (const int count : kCounts) {
            span.x = start;
            span.count = count;
            span.direct = shading.textured && TriangleRasterizer::IsDirect(shading, span);
            const std::vector<std::uint8_t> expected = Shade(SpanKernels::PlainKernels(), shading, span, ++seed);
            for (const RasterInstructionSet set : sets) {
                ASSERT_EQ(Shade(KernelsFor(set), shading, span, seed), expected)
                    << RasterInstructionSetName(set) << ", " << what << ", run of " << count << " from " << start
                    << (span.direct ? " (direct)" : "");
            }
        }
    }
}

const char* ModeName(BlendMode mode) {
    return mode == BlendMode::Src ? "src" : mode == BlendMode::SrcOver ? "src over" : "plus";
}

class TexturedSpanKernelTest : public ::testing::TestWithParam<Mapping> {};

TEST_P(TexturedSpanKernelTest, EveryInstructionSetDrawsThePlainKernelsBits) {
    const Mapping& m = GetParam();
    struct Tint {
        const char* name;
        float color[4];
        float slope[4];
    };
    // Premultiplied 0..1: white leaves the sample as it is, a faded tint scales it, an additive
    // one has colour without alpha, a ramp changes along the run and runs past 0 and 1.
    const Tint tints[] = {
        {"white", {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"faded", {0.5f, 0.25f, 0.625f, 0.627451f}, {0, 0, 0, 0}},
        {"additive", {0.5f, 0.4f, 0.3f, 0}, {0, 0, 0, 0}},
        {"ramp", {0.9f, -0.1f, 0.3f, 0.8f}, {-0.004f, 0.006f, 0.001f, -0.003f}},
    };
    for (const bool mask : {false, true}) {
        for (const Texels kind : {Texels::Mixed, Texels::Opaque, Texels::Zero}) {
            // Narrower than two texel windows (its last columns are read in part), and wide.
            for (const int width : {37, 300}) {
                const Texture texture = MakeTexture(width, 23, mask, kind, static_cast<std::uint32_t>(width));
                for (const Tint& tint : tints) {
                    for (const bool alphaVariant : {false, true}) {
                        for (const BlendMode mode : {BlendMode::Src, BlendMode::SrcOver, BlendMode::Plus}) {
                            Shading shading;
                            shading.mode = mode;
                            shading.textured = true;
                            shading.texture = texture.view;
                            shading.texture.alphaVariant = alphaVariant;
                            shading.uniformColor = tint.slope[0] == 0 && tint.slope[3] == 0;
                            shading.uDx = m.uDx;
                            shading.vDx = m.vDx;
                            Span span;
                            for (int c = 0; c < 4; ++c) {
                                span.color[c] = tint.color[c];
                                shading.colorDx[c] = tint.slope[c];
                            }
                            span.u = m.u;
                            span.v = m.v;
                            ExpectEverySetDrawsThePlainBits(
                                shading, span,
                                std::string(mask ? "mask " : "rgba ") + std::to_string(width) + " wide, " +
                                    (kind == Texels::Mixed    ? "mixed"
                                     : kind == Texels::Opaque ? "opaque"
                                                              : "transparent") +
                                    ", " + tint.name + (alphaVariant ? " alpha variant, " : ", ") + ModeName(mode));
                        }
                    }
                }
            }
        }
    }
}

// An upright image's rows sample the same columns: a row leaves them in a cache and the rows after
// read them, for runs that lie within its run, start anywhere in a vector and end anywhere.
class UprightSpanKernelTest : public ::testing::TestWithParam<Mapping> {};

std::vector<Mapping> UprightMappings() {
    std::vector<Mapping> upright;
    for (const Mapping& m : kMappings) {
        if (m.vDx == 0.0f) {
            upright.push_back(m);
        }
    }
    return upright;
}

TEST_P(UprightSpanKernelTest, ColumnsKeptFromAnEarlierRowGiveThePlainKernelsBits) {
    const Mapping& m = GetParam();
    const Texture texture = MakeTexture(300, 23, false, Texels::Mixed, 5);
    Shading shading;
    shading.textured = true;
    shading.texture = texture.view;
    shading.uniformColor = true;
    shading.uDx = m.uDx;
    Span first;
    first.u = m.u;
    first.v = m.v;
    for (float& c : first.color) {
        c = 0.75f;
    }
    first.x = 3;
    first.count = 260;
    for (const RasterInstructionSet set : SimdSets()) {
        // What a cache held for another image: far-off columns a read of its own would show.
        std::vector<std::uint32_t> columns(first.count + 16, 0x3FFF3FFFu);
        std::vector<float> t(first.count + 16, 1e30f);
        SpanKernels::ColumnCache cache{columns.data(), t.data(), first.count, 0, 0};
        std::uint32_t seed = 100;
        for (const BlendMode mode : {BlendMode::SrcOver, BlendMode::Src}) {
            shading.mode = mode;
            // The first row fills the cache; the others, no longer, read it.
            Span row = first;
            row.columns = &cache;
            const std::vector<std::uint8_t> plain = Shade(SpanKernels::PlainKernels(), shading, first, seed);
            ASSERT_EQ(Shade(KernelsFor(set), shading, row, seed), plain) << RasterInstructionSetName(set);
            for (const int start : {3, 4, 9, 18, 19, 30}) {
                for (const int count : {1, 5, 16, 17, 40, 233, 260 - start + 3}) {
                    Span span = first;
                    span.x = start;
                    span.count = count;
                    span.v = m.v + static_cast<float>(seed % 7);
                    const std::vector<std::uint8_t> expected =
                        Shade(SpanKernels::PlainKernels(), shading, span, ++seed);
                    span.columns = &cache;
                    ASSERT_EQ(Shade(KernelsFor(set), shading, span, seed), expected)
                        << RasterInstructionSetName(set) << ", run of " << count << " from " << start;
                    EXPECT_EQ(cache.x, first.x);
                    EXPECT_EQ(cache.count, first.count);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mappings, TexturedSpanKernelTest, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Mappings, UprightSpanKernelTest, ::testing::ValuesIn(UprightMappings()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UntexturedSpanKernelTest, EveryInstructionSetDrawsThePlainKernelsBits) {
    struct Colour {
        const char* name;
        float color[4];
        float slope[4];
    };
    const Colour colours[] = {
        {"transparent", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"additive", {0.3f, 0.2f, 0.1f, 0}, {0, 0, 0, 0}},
        {"opaque", {0.2f, 0.4f, 1.0f, 1.0f}, {0, 0, 0, 0}},
        {"translucent", {0.1f, 0.3f, 0.2f, 0.5f}, {0, 0, 0, 0}},
        {"ramp_into_transparency", {0.5f, 0.5f, 0.5f, 0.5f}, {-0.005f, -0.005f, -0.005f, -0.005f}},
        {"ramp_past_both_ends", {1.2f, -0.3f, 0.5f, 1.1f}, {-0.01f, 0.01f, 0.002f, -0.008f}},
    };
    for (const Colour& colour : colours) {
        for (const BlendMode mode : {BlendMode::Src, BlendMode::SrcOver, BlendMode::Plus}) {
            Shading shading;
            shading.mode = mode;
            shading.uniformColor = colour.slope[0] == 0 && colour.slope[3] == 0;
            Span span;
            for (int c = 0; c < 4; ++c) {
                span.color[c] = colour.color[c];
                shading.colorDx[c] = colour.slope[c];
            }
            ExpectEverySetDrawsThePlainBits(shading, span, std::string(colour.name) + ", " + ModeName(mode));
        }
    }
}

TEST(CompositeKernelTest, EveryInstructionSetCompositesThePlainKernelsBits) {
    for (const Texels kind : {Texels::Mixed, Texels::Opaque, Texels::Zero}) {
        const Texture layer = MakeTexture(kRowPixels, 1, false, kind, 7);
        for (const float opacity : {0.0f, 0.4f, 1.0f}) {
            for (const int start : kStarts) {
                for (const int count : kCounts) {
                    const auto run = [&](const KernelSet& kernels) {
                        std::vector<std::uint8_t> row = Destination(static_cast<std::uint32_t>(start * 1000 + count));
                        kernels.composite(row.data() + static_cast<std::size_t>(start) * 4,
                                          layer.bytes.data() + static_cast<std::size_t>(start) * 4, count, opacity);
                        return row;
                    };
                    const std::vector<std::uint8_t> expected = run(SpanKernels::PlainKernels());
                    for (const RasterInstructionSet set : SimdSets()) {
                        ASSERT_EQ(run(KernelsFor(set)), expected)
                            << RasterInstructionSetName(set) << " at opacity " << opacity << ", run of " << count
                            << " from " << start;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
