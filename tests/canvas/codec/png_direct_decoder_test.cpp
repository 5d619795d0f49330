/*
 * Holds the direct PNG decoder to libpng's results, pixel for pixel. Write builds a file from a
 * PngSpec: it makes the rows, filters them, compresses them and wraps them in chunks. One group of
 * cases must be decoded by the direct decoder exactly as ThroughLibpng decodes them. The other
 * group must be declined without touching the output, after which PngCodec::Decode has to agree
 * with libpng on success and pixels.
 */
#include <gtest/gtest.h>

#include <libdeflate.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "canvas/codec/png_codec.hpp"
#include "canvas/codec/png_direct_decoder.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

// A PNG written by hand, so that every filter type and chunk layout can be chosen.
struct PngSpec {
    int width = 13; // odd sizes: rows that do not fill whole vectors
    int height = 7;
    int colourType = 6; // 2 RGB, 6 RGBA
    // Used when filterCycle is empty.
    int filter = 0;     // of every row; -1 cycles through 0..4
    // When given: the rows' filters in turn.
    std::vector<int> filterCycle;
    // An upper bound on the IDAT chunks, and at least 1, because Write divides by it.
    int dataChunks = 1;
    std::vector<std::string> extraChunks; // four-letter types, written empty before the data
    bool damageDataCrc = false;
};

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// The length counts the data alone, while the checksum covers type and data; start is therefore
// taken after the length is written.
void PutChunk(std::vector<std::uint8_t>& out, const std::string& type, const std::vector<std::uint8_t>& data,
              bool damageCrc = false) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const std::uint32_t crc = libdeflate_crc32(0, out.data() + start, out.size() - start);
    // Inverting every bit gives a value that cannot equal the right checksum.
    PutBig32(out, damageCrc ? ~crc : crc);
}

// Picks the neighbour closest to a + b - c, and on a tie prefers a, then b, as PNG demands. For a
// = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and the result is 20.
std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The spec is not validated: any colour type but 6 is laid out with three bytes a pixel, and an
// unknown filter number is written with no prediction.
std::vector<std::uint8_t> Write(const PngSpec& spec) {
    const int bpp = spec.colourType == 6 ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(spec.width) * bpp;
    std::vector<std::uint8_t> raw;
    // PNG treats the row above the first as zeros, which prev supplies.
    std::vector<std::uint8_t> prev(stride, 0), row(stride);
    for (int y = 0; y < spec.height; ++y) {
        for (std::size_t i = 0; i < stride; ++i) {
            // Smooth ramps with edges and every alpha from clear to opaque.
            row[i] = static_cast<std::uint8_t>((i * 37 + static_cast<std::size_t>(y) * 91 + (i % bpp) * 60) % 256);
        }
        // filterCycle wins when given; otherwise -1 steps through the five filters by row, and any
        // other value holds for every row.
        const int filter = !spec.filterCycle.empty()
                               ? spec.filterCycle[static_cast<std::size_t>(y) % spec.filterCycle.size()]
                           : spec.filter < 0 ? y % 5
                                             : spec.filter;
        // Each row in the stream begins with the number of its filter, so a row takes stride + 1
        // bytes.
        raw.push_back(static_cast<std::uint8_t>(filter));
        for (std::size_t i = 0; i < stride; ++i) {
            // The same channel of the pixel to the left, or zero in the first pixel. It is read
            // from the unfiltered row, as the decoder will already have restored that byte when it
            // needs it.
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int b = prev[i];
            const int c = i >= static_cast<std::size_t>(bpp) ? prev[i - bpp] : 0;
            // The average is taken in int, so 200 and 100 give 150 with no overflow at 8 bits.
            const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
            // The difference wraps modulo 256: 10 minus a prediction of 20 is stored as 246, and
            // adding 20 back gives 10 again.
            raw.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
        prev = row;
    }
    libdeflate_compressor* deflater = libdeflate_alloc_compressor(6);
    std::vector<std::uint8_t> compressed(libdeflate_zlib_compress_bound(deflater, raw.size()));
    // The buffer is made for the worst case, so the compressor has room, and is then cut to the
    // length it returns.
    compressed.resize(libdeflate_zlib_compress(deflater, raw.data(), raw.size(), compressed.data(), compressed.size()));
    libdeflate_free_compressor(deflater);

    std::vector<std::uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(spec.width));
    PutBig32(header, static_cast<std::uint32_t>(spec.height));
    // Eight bits a channel, the colour type, then zeros for compression, filter method and no
    // interlacing.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(spec.colourType), 0, 0, 0});
    PutChunk(png, "IHDR", header);
    for (const std::string& type : spec.extraChunks) {
        // These three types get a small body and any other is written empty. Gamma is stored times
        // 100000, and 0x000186A0 is 100000.
        const std::vector<std::uint8_t> data = type == "gAMA"   ? std::vector<std::uint8_t>{0, 1, 0x86, 0xA0} // 1.0
                                               : type == "PLTE" ? std::vector<std::uint8_t>{10, 20, 30}
                                               : type == "tEXt" ? std::vector<std::uint8_t>{'k', 0, 'v'}
                                                                : std::vector<std::uint8_t>{};
        PutChunk(png, type, data);
    }
    // The added 1 keeps the remainder from spilling into an extra chunk: 100 bytes in 5 chunks go
    // as four of 21 and one of 16. Very short data may fill fewer chunks than asked.
    const std::size_t part = compressed.size() / static_cast<std::size_t>(spec.dataChunks) + 1;
    for (std::size_t at = 0; at < compressed.size(); at += part) {
        const std::size_t end = std::min(compressed.size(), at + part);
        PutChunk(png, "IDAT", std::vector<std::uint8_t>(compressed.begin() + static_cast<long>(at),
                                                          compressed.begin() + static_cast<long>(end)),
                 spec.damageDataCrc);
    }
    PutChunk(png, "IEND", {});
    return png;
}

// What the game decoded before the direct decoder: libpng's RGBA, premultiplied; none when libpng
// refuses the file.
std::optional<std::vector<std::uint8_t>> ThroughLibpng(const std::vector<std::uint8_t>& bytes) {
    png_image image;
    // libpng's simplified interface requires a zeroed structure with its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on it. RGB files also come
    // out with four channels, the added alpha opaque.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed without gaps.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    PremultiplyRgba(pixels.data(), pixels.size());
    return pixels;
}

struct DirectCase {
    const char* name;
    PngSpec spec;
};

void PrintTo(const DirectCase& c, std::ostream* os) {
    *os << c.name;
}

class PngDirectDecoderTest : public ::testing::TestWithParam<DirectCase> {};

TEST_P(PngDirectDecoderTest, DecodesTheGamesKindOfFileToLibpngsPixels) {
    const std::vector<std::uint8_t> png = Write(GetParam().spec);
    DecodedImage direct;
    ASSERT_TRUE(PngDirectDecoder::TryDecode(png, direct));
    EXPECT_EQ(direct.width, GetParam().spec.width);
    EXPECT_EQ(direct.height, GetParam().spec.height);
    // Wrapped in an optional so that a refusal by libpng counts as a mismatch.
    EXPECT_EQ(std::optional(direct.pixels), ThroughLibpng(png));
}

// Fields left out keep their defaults, 13 x 7 RGBA. A row is then 52 bytes, or 39 for RGB, and at
// width 40 it is 160 or 120. The ten-step filter cycles run over 17 rows, so they wrap and end on
// an unfiltered row.
INSTANTIATE_TEST_SUITE_P(
    Files, PngDirectDecoderTest,
    ::testing::Values(DirectCase{"rgba_none", {.filter = 0}}, DirectCase{"rgba_sub", {.filter = 1}},
                      DirectCase{"rgba_up", {.width = 40, .filter = 2}}, DirectCase{"rgba_average", {.filter = 3}},
                      DirectCase{"rgba_paeth", {.filter = 4}}, DirectCase{"rgb_none", {.colourType = 2, .filter = 0}},
                      DirectCase{"rgb_sub", {.colourType = 2, .filter = 1}},
                      DirectCase{"rgb_up", {.width = 40, .colourType = 2, .filter = 2}},
                      DirectCase{"rgb_average", {.colourType = 2, .filter = 3}},
                      DirectCase{"rgb_paeth", {.colourType = 2, .filter = 4}},
                      DirectCase{"mixed_filters_split_data", {.height = 23, .filter = -1, .dataChunks = 5}},
                      // Unfiltered rows that the next row's filter reads, and runs that nobody reads.
                      DirectCase{"unfiltered_rows_above_filtered_ones",
                                 {.width = 21, .height = 17, .filterCycle = {0, 2, 0, 4, 0, 3, 0, 0, 1, 0}}},
                      DirectCase{
                          "rgb_unfiltered_rows_above_filtered_ones",
                          {.width = 21, .height = 17, .colourType = 2, .filterCycle = {0, 2, 0, 4, 0, 3, 0, 0, 1, 0}}},
                      DirectCase{"one_pixel", {.width = 1, .height = 1, .filter = 4}},
                      DirectCase{"text_and_palette_chunks", {.colourType = 2, .extraChunks = {"tEXt", "PLTE"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class PngDirectDecoderDeclinesTest : public ::testing::TestWithParam<DirectCase> {};

// What it declines goes to libpng as before: decoded the same, or failed with libpng's reason.
TEST_P(PngDirectDecoderDeclinesTest, LeavesTheFileToLibpng) {
    const std::vector<std::uint8_t> png = Write(GetParam().spec);
    DecodedImage direct;
    // A marker that shows whether a declined file left the output alone.
    direct.width = 7;
    EXPECT_FALSE(PngDirectDecoder::TryDecode(png, direct));
    EXPECT_EQ(direct.width, 7);
    EXPECT_TRUE(direct.pixels.empty());
    DecodedImage decoded;
    std::string error;
    const std::optional<std::vector<std::uint8_t>> expected = ThroughLibpng(png);
    // Compares the outcome first: Decode must succeed exactly when libpng does.
    EXPECT_EQ(PngCodec::Decode(png, decoded, error), expected.has_value()) << error;
    if (expected) {
        EXPECT_EQ(decoded.pixels, *expected);
    } else {
        EXPECT_FALSE(error.empty());
    }
}

// The capital first letter of ABCD marks a chunk as critical, which a reader that does not know it
// may not skip; tEXt above starts in lower case and may be ignored.
INSTANTIATE_TEST_SUITE_P(Files, PngDirectDecoderDeclinesTest,
                         ::testing::Values(DirectCase{"gamma_of_one", {.extraChunks = {"gAMA"}}},
                                           DirectCase{"unknown_critical_chunk", {.extraChunks = {"ABCD"}}},
                                           DirectCase{"damaged_checksum", {.damageDataCrc = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vinesnap::Rendering::Canvas
