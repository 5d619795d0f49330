#include "canvas/cpu/raster_workers.hpp"
#include "desktop_platform/graphics/window_pixel_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace Vinesnap::Desktop::Platform {
namespace {

// Canvas rows of seeded noise (every byte value, alpha included, in any mix), with a gap after
// each row as a padded bitmap has.
std::vector<std::uint8_t> NoiseRows(int height, std::size_t rowBytes) {
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    std::mt19937 random(20261220u);
    for (std::uint8_t& byte : rows) {
        byte = static_cast<std::uint8_t>(random() & 0xFFu);
    }
    return rows;
}

// A fresh texture or window surface: pixels zero, and a marker in each row's padding, which no
// conversion may touch. SDL leaves the unused byte of some formats as it finds it, so both start
// from the zero a fresh surface has.
std::vector<std::uint8_t> FreshRows(int width, int height, std::size_t rowBytes) {
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y) {
        std::fill_n(rows.begin() + static_cast<std::ptrdiff_t>(rowBytes * y), width * 4, std::uint8_t{0});
    }
    return rows;
}

struct FormatCase {
    Uint32 format;
    const char* name;
};

class CanvasRowConversionTest : public ::testing::TestWithParam<FormatCase> {};

// What SDL's software renderer made of the bitmap when it blitted an ABGR8888 texture to the
// window is SDL's own conversion; the converted rows must be those bytes exactly, padding bits
// included, on a frame whose width is no multiple of a vector and whose rows are padded.
TEST_P(CanvasRowConversionTest, GivesSdlsOwnConversionByteForByte) {
    const Uint32 format = GetParam().format;
    const CanvasRowConverter convert = CanvasRowConverterFor(format);
    ASSERT_NE(convert, nullptr);
    constexpr int width = 37;
    constexpr int height = 71; // two bands of 32 rows and a short one
    const std::size_t sourceRowBytes = width * 4 + 8;
    const std::size_t destinationRowBytes = width * 4 + 12;
    const std::vector<std::uint8_t> source = NoiseRows(height, sourceRowBytes);
    std::vector<std::uint8_t> expected = FreshRows(width, height, destinationRowBytes);
    ASSERT_EQ(SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ABGR8888, source.data(),
                                static_cast<int>(sourceRowBytes), format, expected.data(),
                                static_cast<int>(destinationRowBytes)),
              0)
        << SDL_GetError();

    for (int threads : {1, 3}) {
        Rendering::Canvas::RasterWorkers workers(2);
        std::vector<std::uint8_t> converted = FreshRows(width, height, destinationRowBytes);
        ConvertCanvasRows(source.data(), sourceRowBytes, converted.data(), destinationRowBytes, width, height, convert,
                          workers, threads);
        for (int y = 0; y < height; ++y) {
            for (std::size_t i = 0; i < destinationRowBytes; ++i) {
                const std::size_t at = destinationRowBytes * y + i;
                ASSERT_EQ(converted[at], expected[at])
                    << GetParam().name << ", " << threads << " threads, row " << y << ", byte " << i
                    << (i >= width * 4 ? " (the row's padding stays untouched)" : "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowFormats, CanvasRowConversionTest,
                         ::testing::Values(FormatCase{SDL_PIXELFORMAT_ARGB8888, "ARGB8888"},
                                           FormatCase{SDL_PIXELFORMAT_RGB888, "RGB888"},
                                           FormatCase{SDL_PIXELFORMAT_ABGR8888, "ABGR8888"},
                                           FormatCase{SDL_PIXELFORMAT_BGR888, "BGR888"},
                                           FormatCase{SDL_PIXELFORMAT_RGBA8888, "RGBA8888"},
                                           FormatCase{SDL_PIXELFORMAT_RGBX8888, "RGBX8888"},
                                           FormatCase{SDL_PIXELFORMAT_BGRA8888, "BGRA8888"},
                                           FormatCase{SDL_PIXELFORMAT_BGRX8888, "BGRX8888"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasRowConverterForTest, HasNoneForFormatsWithoutAByteAChannel) {
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_ARGB2101010,
                                SDL_PIXELFORMAT_YV12, SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_UNKNOWN}) {
        EXPECT_EQ(CanvasRowConverterFor(format), nullptr) << SDL_GetPixelFormatName(format);
    }
}

} // namespace
} // namespace Vinesnap::Desktop::Platform
