// The span kernels eight pixels at a time on AVX2. Only this file is compiled for AVX2, and only
// when the processor has it (RasterInstructionSets) are its kernels called.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "canvas/cpu/span_kernels.hpp"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
// The texel window's tables are loaded before they are read, which GCC cannot follow.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define SIMD_LANES 8
#define SIMD_ISA 2
#include "canvas/cpu/span_kernels_simd.inl"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

namespace Vinesnap::Rendering::Canvas::SpanKernels {

const KernelSet& Avx2Kernels() {
    return kSimdKernels;
}

} // namespace Vinesnap::Rendering::Canvas::SpanKernels

#endif
