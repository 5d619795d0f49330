#include "canvas/codec/zero_pages.hpp"

#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Vinesnap::Rendering::Canvas {

namespace {

#if defined(__linux__) && defined(MADV_DONTNEED)
bool IsZeroPage(const std::uint8_t* page, std::size_t size) {
    // A page of a picture that draws something usually shows it in a word here or there: one word
    // in every eighth cache line rules most of them out before the page is read whole.
    constexpr std::size_t kSampleStride = 512;
    for (std::size_t offset = 0; offset < size; offset += kSampleStride) {
        std::uint64_t word = 0;
        std::memcpy(&word, page + offset, sizeof(word));
        if (word != 0) {
            return false;
        }
    }
    constexpr std::size_t kBlock = 4 * sizeof(std::uint64_t);
    for (std::size_t offset = 0; offset < size; offset += kBlock) {
        std::uint64_t words[4];
        std::memcpy(words, page + offset, sizeof(words));
        if ((words[0] | words[1] | words[2] | words[3]) != 0) {
            return false;
        }
    }
    return true;
}
#endif

} // namespace

std::size_t ReleaseZeroPages(std::span<std::uint8_t> buffer) {
#if defined(__linux__) && defined(MADV_DONTNEED)
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0 || buffer.size() < 2 * static_cast<std::size_t>(pageSize)) {
        return 0;
    }
    const auto page = static_cast<std::uintptr_t>(pageSize);
    // Only the pages wholly inside the buffer: the ones at its ends may hold someone else's bytes.
    const auto begin = (reinterpret_cast<std::uintptr_t>(buffer.data()) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer.data()) + buffer.size()) & ~(page - 1);
    std::size_t released = 0;
    std::uintptr_t run = 0; // the first page of the current run of zero pages, 0 for none
    // Each call costs every thread of the game a flush of its address cache; a lone zero page
    // between drawn ones is not worth it (in the shipped sheets such pages hold a tenth of the
    // zeros and three quarters of the runs).
    const std::uintptr_t shortest = 2 * page;
    const auto giveBack = [&released, &run, shortest](std::uintptr_t until) {
        if (run != 0 && until - run >= shortest &&
            madvise(reinterpret_cast<void*>(run), until - run, MADV_DONTNEED) == 0) {
            released += until - run;
        }
        run = 0;
    };
    for (std::uintptr_t at = begin; at < end; at += page) {
        if (IsZeroPage(reinterpret_cast<const std::uint8_t*>(at), page)) {
            if (run == 0) {
                run = at;
            }
        } else {
            giveBack(at);
        }
    }
    giveBack(end);
    return released;
#else
    (void)buffer;
    return 0;
#endif
}

} // namespace Vinesnap::Rendering::Canvas
