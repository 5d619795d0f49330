/*
 * Picks the span kernels for the processor at run time: a wanted set is lowered to the best one
 * detected, and the result selects the kernel table.
 */
#include "canvas/cpu/raster_instruction_set.hpp"

namespace Vinesnap::Rendering::Canvas {

RasterInstructionSet BestRasterInstructionSet() {
#if defined(__x86_64__) || defined(__i386__)
    // The static runs the detection on the first call only, and concurrent first calls wait for
    // it.
    static const RasterInstructionSet best = [] {
        __builtin_cpu_init();
        // The checks include the operating system's saving of the wide registers.
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl")) {
            // The Avx512 kernels are compiled for all four extensions, so lacking one rules the
            // set out.
            return RasterInstructionSet::Avx512;
        }
        return __builtin_cpu_supports("avx2") ? RasterInstructionSet::Avx2 : RasterInstructionSet::Sse2;
    }();
    return best;
#else
    return RasterInstructionSet::Plain;
#endif
}

RasterInstructionSet SupportedRasterInstructionSet(RasterInstructionSet wanted) {
    const RasterInstructionSet best = BestRasterInstructionSet();
    // Relies on the enumerators rising in order of capability: Avx512 (3) where the best is Avx2
    // (2) gives Avx2, while Sse2 (1) stays.
    return static_cast<std::uint8_t>(wanted) <= static_cast<std::uint8_t>(best) ? wanted : best;
}

const SpanKernels::KernelSet& KernelsFor(RasterInstructionSet set) {
    switch (SupportedRasterInstructionSet(set)) {
#if defined(__x86_64__) || defined(__i386__)
    case RasterInstructionSet::Avx512:
        return SpanKernels::Avx512Kernels();
    case RasterInstructionSet::Avx2:
        return SpanKernels::Avx2Kernels();
    case RasterInstructionSet::Sse2:
        return SpanKernels::Sse2Kernels();
#endif
    // Plain lands here, the only outcome off x86.
    default:
        return SpanKernels::PlainKernels();
    }
}

const char* RasterInstructionSetName(RasterInstructionSet set) {
    switch (set) {
    case RasterInstructionSet::Avx512:
        return "avx512";
    case RasterInstructionSet::Avx2:
        return "avx2";
    case RasterInstructionSet::Sse2:
        return "sse2";
    case RasterInstructionSet::Plain:
        break;
    }
    return "plain";
}

} // namespace Vinesnap::Rendering::Canvas
