#pragma once

#include <cstdint>
#include <string>

namespace Vinesnap::Framework::Diagnostics {

// A short memory summary for log messages (e.g. when a level is ready).
class MemoryReport {
public:
    // The process's resident memory in whole MiB; 0 when it cannot be read.
    static std::int64_t get_WorkingSetMegabytes();
    // "managed <heap> MB, working set <W> MB", or only "managed <heap> MB" without a working set.
    static std::string Describe();
    // The same text for given figures: heap in bytes, working set in MiB.
    static std::string Describe(std::int64_t heapBytes, std::int64_t workingSetMegabytes);
};

} // namespace Vinesnap::Framework::Diagnostics
