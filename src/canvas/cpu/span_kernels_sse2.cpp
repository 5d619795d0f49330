// The span kernels four pixels at a time on SSE2, which every x86-64 processor has.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "canvas/cpu/span_kernels.hpp"

#define SIMD_LANES 4
#define SIMD_ISA 1
#include "canvas/cpu/span_kernels_simd.inl"

namespace Vinesnap::Rendering::Canvas::SpanKernels {

const KernelSet& Sse2Kernels() {
    return kSimdKernels;
}

} // namespace Vinesnap::Rendering::Canvas::SpanKernels

#endif
