#include "canvas/cpu/large_pages.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Vinesnap::Rendering::Canvas {

namespace {

// A large page spans 2 MB; a buffer needs two of them to hold at least one whole.
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

} // namespace

void PreferLargePages(std::vector<std::uint8_t>& zeroed) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (zeroed.size() < 2 * kLargePage) {
        return;
    }
    // Only the whole pages inside the buffer: the pages at its ends may hold the allocator's
    // bookkeeping or someone else's bytes.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(zeroed.data()) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(zeroed.data()) + zeroed.size()) & ~(page - 1);
    if (end <= begin) {
        return;
    }
    void* start = reinterpret_cast<void*>(begin);
    if (madvise(start, end - begin, MADV_HUGEPAGE) != 0) {
        return;
    }
    // The pages the zeros were written into are given back, so that the next writes come in large
    // pages; anonymous memory given back reads as zeros, which it held.
    madvise(start, end - begin, MADV_DONTNEED);
#else
    (void)zeroed;
#endif
}

} // namespace Vinesnap::Rendering::Canvas
