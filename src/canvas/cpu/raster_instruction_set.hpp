#pragma once

#include <cstdint>

#include "canvas/cpu/span_kernels.hpp"

namespace Vinesnap::Rendering::Canvas {

// The instruction sets the CPU canvas has span kernels for. They all draw the same bits; the
// choice only changes the speed.
enum class RasterInstructionSet : std::uint8_t {
    Plain,  // one pixel at a time, any processor
    Sse2,   // four pixels at a time (every x86-64 processor)
    Avx2,   // eight pixels at a time
    Avx512, // sixteen pixels at a time (with the byte, word and dword extensions)
};

// The fastest set this processor runs, asked of the processor once.
RasterInstructionSet BestRasterInstructionSet();
// The wanted set when the processor runs it, else the best below it.
RasterInstructionSet SupportedRasterInstructionSet(RasterInstructionSet wanted);
const SpanKernels::KernelSet& KernelsFor(RasterInstructionSet set);
const char* RasterInstructionSetName(RasterInstructionSet set);

} // namespace Vinesnap::Rendering::Canvas
