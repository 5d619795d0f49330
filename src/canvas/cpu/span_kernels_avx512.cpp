// The span kernels sixteen pixels at a time on AVX-512 (with its byte and dword extensions). Only
// this file is compiled for AVX-512, and only when the processor has it (RasterInstructionSet)
// are its kernels called.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "canvas/cpu/span_kernels.hpp"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl")
// GCC 12's own AVX-512 headers start some results from a deliberately undefined register, and the
// texel window's tables are loaded before they are read, which GCC cannot follow.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define SIMD_LANES 16
#define SIMD_ISA 3
#include "canvas/cpu/span_kernels_simd.inl"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

namespace Vinesnap::Rendering::Canvas::SpanKernels {

const KernelSet& Avx512Kernels() {
    return kSimdKernels;
}

} // namespace Vinesnap::Rendering::Canvas::SpanKernels

#endif
