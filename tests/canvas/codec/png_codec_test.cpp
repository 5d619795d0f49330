/*
 * Sends premultiplied pixels through the PNG encoder and back, and checks that broken files are
 * refused with a reason. The bad files are mostly made from a valid encoded one: cut short,
 * garbled, or given a false size under a correct checksum. Thus each reaches the check it is meant
 * for instead of failing earlier.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "canvas/canvas_test_support.hpp"
#include "canvas/codec/png_codec.hpp"

namespace Vinesnap::Rendering::Canvas {
namespace {

// Returns a value, so it cannot use ASSERT, which returns without one. After a failure the caller
// carries on with whatever was written.
std::vector<std::uint8_t> EncodeOrFail(int w, int h, const std::vector<std::uint8_t>& premultiplied) {
    std::vector<std::uint8_t> png;
    std::string error;
    EXPECT_TRUE(PngCodec::Encode(w, h, premultiplied.data(), static_cast<std::size_t>(w) * 4, png, error)) << error;
    return png;
}

// The CRC-32 that PNG uses, worked out bit by bit: it starts from all ones and is inverted at the
// end.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            // The bracket is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied just when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores the highest byte first: 100000 is 0x000186A0 and is written as 00 01 86 A0.
void PutBigEndian(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}

// Rewrites the IHDR size of a valid PNG, with a correct checksum, so that only the size is wrong.
std::vector<std::uint8_t> WithClaimedSize(std::vector<std::uint8_t> png, std::uint32_t w, std::uint32_t h) {
    // Signature (8), length (4), "IHDR" (4), then width and height; the CRC covers type and data.
    PutBigEndian(&png[16], w);
    PutBigEndian(&png[20], h);
    // Type (4) and header data (13) make 17 bytes from offset 12, so the checksum sits at 29. Left
    // stale, it would make the decoder stop at the checksum before judging the size.
    PutBigEndian(&png[29], Crc32(&png[12], 17));
    return png;
}

TEST(PngCodecTest, DecodesToPremultipliedPixels) {
    // Straight (200, 100, 50) at alpha 128 is stored; premultiplied it reads back halved.
    const std::vector<std::uint8_t> premultiplied = {100, 50, 25, 128, 255, 0, 0, 255};
    const std::vector<std::uint8_t> png = EncodeOrFail(2, 1, premultiplied);
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(png, image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    // An exact match: undoing the premultiplication and applying it again must round back to the
    // same bytes.
    EXPECT_EQ(image.pixels, premultiplied);
}

TEST(PngCodecTest, FullyTransparentPixelsBecomeTransparentBlack) {
    // With alpha 0 there is no straight colour to recover, as that would mean dividing by zero.
    const std::vector<std::uint8_t> png = EncodeOrFail(1, 1, {0, 0, 0, 0});
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(png, image, error));
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(PngCodecTest, ReadSizeReportsTheHeaderWithoutDecoding) {
    const std::vector<std::uint8_t> png = EncodeOrFail(3, 2, std::vector<std::uint8_t>(24, 255));
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(PngCodec::ReadSize(png, w, h, error)) << error;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
}

struct BadInput {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const BadInput& input, std::ostream* os) {
    *os << input.name;
}

class PngCodecBadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(PngCodecBadInputTest, FailsWithAReasonAndLeavesTheOutputAlone) {
    DecodedImage image;
    // A marker: it survives only if a failed Decode leaves the output untouched.
    image.width = 7;
    std::string error;
    EXPECT_FALSE(PngCodec::Decode(GetParam().bytes, image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.width, 7);
    EXPECT_TRUE(image.pixels.empty());
}

std::vector<BadInput> BadInputs() {
    const std::vector<std::uint8_t> valid = EncodeOrFail(4, 4, std::vector<std::uint8_t>(64, 255));
    std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2));
    // The last two claims differ in kind: one side just past kMaxDimension with a single row, and
    // 16384 * 8193 = 134234112 pixels, which is 16384 more than 2^27.
    return {
        {"empty", {}},
        {"not_a_png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"truncated", truncated},
        {"damaged_data", Testing::WithDamagedPixelData(valid)},
        {"huge_claimed_size", WithClaimedSize(valid, 100000, 100000)},
        {"wide_but_short", WithClaimedSize(valid, PngCodec::kMaxDimension + 1, 1)},
        {"too_many_pixels", WithClaimedSize(valid, 16384, 8193)},
    };
}

// GoogleTest builds test names from these, so they must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, PngCodecBadInputTest, ::testing::ValuesIn(BadInputs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngCodecTest, EncodeRefusesAnEmptyImage) {
    std::vector<std::uint8_t> out;
    std::string error;
    // The pixel pointer is null, so the size has to be refused before any pixel is read.
    EXPECT_FALSE(PngCodec::Encode(0, 3, nullptr, 0, out, error));
}

} // namespace
} // namespace Vinesnap::Rendering::Canvas
