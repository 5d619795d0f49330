#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "canvas/codec/zero_pages.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

// Pages of anonymous memory laid out by a pattern: '0' a page of zeros, 'x' a page with one byte
// set (at the offset the case gives).
class Pages {
public:
    explicit Pages(const std::string& pattern)
        : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))), size_(page_ * pattern.size()) {
        memory_ = static_cast<std::uint8_t*>(
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // Every page resident to begin with, as a decoder's writes leave them.
        std::memset(memory_, 0, size_);
    }
    ~Pages() { munmap(memory_, size_); }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    std::size_t PageSize() const { return page_; }
    std::span<std::uint8_t> All() const { return {memory_, size_}; }
    std::uint8_t* Page(std::size_t index) const { return memory_ + index * page_; }
    bool Resident(std::size_t index) const {
        unsigned char state = 0;
        return mincore(Page(index), page_, &state) == 0 && (state & 1) != 0;
    }

private:
    std::size_t page_;
    std::size_t size_;
    std::uint8_t* memory_;
};

struct ZeroPageCase {
    const char* name;
    std::string pattern;
    std::size_t setAt;    // where the set byte of an 'x' page lies
    std::size_t trimHead; // bytes of the buffer left out at its start (a buffer not on a page)
    std::size_t trimTail; // and at its end
    std::string kept;     // per page: 'r' still resident, '-' given back
};

class ZeroPagesTest : public ::testing::TestWithParam<ZeroPageCase> {};

TEST_P(ZeroPagesTest, GivesBackWholeZeroPagesAndTheBufferReadsAsBefore) {
    const ZeroPageCase& c = GetParam();
    Pages pages(c.pattern);
    const std::size_t page = pages.PageSize();
    for (std::size_t i = 0; i < c.pattern.size(); ++i) {
        if (c.pattern[i] == 'x') {
            pages.Page(i)[c.setAt % page] = static_cast<std::uint8_t>(i + 1);
        }
    }
    const std::span<std::uint8_t> buffer =
        pages.All().subspan(c.trimHead, pages.All().size() - c.trimHead - c.trimTail);
    const std::vector<std::uint8_t> before(pages.All().begin(), pages.All().end());

    const std::size_t released = ReleaseZeroPages(buffer);

    std::size_t givenBack = 0;
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
        EXPECT_EQ(pages.Resident(i), c.kept[i] == 'r') << "page " << i;
        givenBack += c.kept[i] == '-' ? page : 0;
    }
    EXPECT_EQ(released, givenBack);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), pages.All().begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, ZeroPagesTest,
    ::testing::Values(ZeroPageCase{"AllZero", "0000", 0, 0, 0, "----"},
                      ZeroPageCase{"NoneZero", "xxxx", 7, 0, 0, "rrrr"},
                      ZeroPageCase{"RunsBetweenSetPages", "x00x000x", 100, 0, 0, "r--r---r"},
                      ZeroPageCase{"ByteSetAtTheLastByteOfAPage", "00x00", 4095, 0, 0, "--r--"},
                      ZeroPageCase{"ByteSetAtTheFirstByteOfAPage", "00x00", 0, 0, 0, "--r--"},
                      // A lone zero page between drawn ones is kept: not worth a call.
                      ZeroPageCase{"ALoneZeroPageStays", "x0x00", 9, 0, 0, "rrr--"},
                      // The pages a buffer only partly covers may hold another's bytes: left alone.
                      ZeroPageCase{"PartPagesAtTheEndsAreLeftAlone", "0000", 0, 16, 16, "r--r"},
                      ZeroPageCase{"TooSmallToHoldTwoPages", "00", 0, 16, 0, "rr"}),
    [](const ::testing::TestParamInfo<ZeroPageCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vinesnap::Rendering::Canvas
