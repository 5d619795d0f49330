#pragma once

// The shading of one row of a triangle: everything the rasteriser hands a span kernel. The kernels
// exist once per instruction set (plain C++, SSE2, AVX2, AVX-512). Every kernel computes each pixel with
// exactly the floating-point operations of the plain one, in the same order, a lane per pixel, so
// that the instruction set never changes a single bit of what is drawn.
//
// This header is included by the kernels' own translation units, which are compiled for other
// instruction sets: it holds plain data and declarations only, nothing that the linker could merge
// with code compiled for another machine.

#include <cstddef>
#include <cstdint>

#include "canvas/blend_mode.hpp"

namespace Vinesnap::Rendering::Canvas::SpanKernels {

// The image a textured span samples.
struct Texture {
    const std::uint8_t* pixels = nullptr;
    std::size_t rowBytes = 0;
    int width = 0, height = 0;
    bool mask = false;         // Alpha8: one byte a texel, sampled as premultiplied white
    bool alphaVariant = false; // the sample's colour is multiplied by its alpha once more
    bool wordReads = false;    // four bytes may be read from any texel on (masks carry a padding)
};

// What stays the same for every row of a triangle.
struct Shading {
    BlendMode mode = BlendMode::SrcOver;
    bool textured = false;
    bool uniformColor = false; // the colour has no slope: every pixel gets the row's colour
    float colorDx[4] = {};     // r, g, b, a (premultiplied, 0..1) per pixel to the right
    float uDx = 0, vDx = 0;    // texel coordinates per pixel to the right
    Texture texture;
};

// Where the pixels of a run fall between texel columns, kept from one row to the next: an upright
// image samples the same columns on every row. Whoever shades the rows owns the storage and hands
// the same cache only to runs of one triangle's planes whose u does not change from row to row.
//
// Two words a pixel, so that the cache of a whole 2560-pixel row stays in the first-level cache
// beside the row it shades: the two texel columns in one (the first in the low 16 bits; images are
// at most 16384 texels wide), and the weight of the second.
struct ColumnCache {
    // One entry per pixel from column x on, with room for 16 more than capacity.
    std::uint32_t* columns = nullptr;
    float* t = nullptr;
    int capacity = 0;
    int x = 0, count = 0; // the pixels it holds; none while count is 0
};

// One row's run of pixels. The attributes are the row's values at x = 0 (pixel centre x + 0.5
// gives the value at pixel x).
struct Span {
    std::uint8_t* out = nullptr; // the first pixel of the run
    int x = 0;                   // its column
    int count = 0;               // pixels in the run, at least 1
    float color[4] = {};
    float u = 0, v = 0;
    // Every pixel centre of the run lands exactly on a texel centre of the image (no scaling, a
    // whole-texel offset): the sample is that texel, which the bilinear weights give exactly too.
    bool direct = false;
    ColumnCache* columns = nullptr; // none, or the cache the kernels may keep the run's columns in
};

using SpanFunction = void (*)(const Shading&, const Span&);

// The kernels of one instruction set, by kind.
struct KernelSet {
    SpanFunction untextured[3];     // by blend mode
    SpanFunction textured[2][2][3]; // [mask][direct][blend mode]
    // Composites count premultiplied pixels of src onto dst with SrcOver at opacity (0..1).
    void (*composite)(std::uint8_t* dst, const std::uint8_t* src, int count, float opacity);
};

const KernelSet& PlainKernels();
#if defined(__x86_64__) || defined(__i386__)
const KernelSet& Sse2Kernels();
const KernelSet& Avx2Kernels();
const KernelSet& Avx512Kernels();
#endif

} // namespace Vinesnap::Rendering::Canvas::SpanKernels
