/*
 * Builds a one-line memory summary from two separate sources: the allocator's own statistics for
 * the heap and the Linux proc file system for resident memory. Both are read afresh on each call.
 */
#include "core/framework/diagnostics/memory_report.hpp"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace Vinesnap::Framework::Diagnostics {

namespace {

constexpr std::int64_t Mebibyte = 1048576;

std::int64_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    // Blocks the allocator obtained through mmap are counted apart from its arenas, so both
    // figures are added.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

} // namespace

std::int64_t MemoryReport::get_WorkingSetMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long totalPages = 0;
    long long residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) {
        return 0;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || residentPages <= 0) {
        return 0;
    }
    // The kernel counts in pages: 25600 pages of 4096 bytes give 100, and any remainder is
    // dropped.
    return residentPages * pageSize / Mebibyte;
}

std::string MemoryReport::Describe() {
    return Describe(HeapBytes(), get_WorkingSetMegabytes());
}

std::string MemoryReport::Describe(std::int64_t heapBytes, std::int64_t workingSetMegabytes) {
    std::string text = "managed " + std::to_string(heapBytes / Mebibyte) + " MB";
    if (workingSetMegabytes > 0) {
        text += ", working set " + std::to_string(workingSetMegabytes) + " MB";
    }
    return text;
}

} // namespace Vinesnap::Framework::Diagnostics
