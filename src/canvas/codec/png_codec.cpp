/*
 * Turns PNG bytes into premultiplied RGBA and back, and holds the premultiplying step that both
 * decoding routes use. Decoding tries PngDirectDecoder first and goes to libpng when that
 * declines; the fallback opens the file through the same check as the size query, so both refuse
 * the same headers. Encoding undoes the premultiplication row by row, then calls libpng twice,
 * once for the size and once for the bytes. Failures return false with a reason in error.
 */
#include "canvas/codec/png_codec.hpp"

#include <emmintrin.h>
#include <png.h>

#include <algorithm>
#include <cstring>

#include "canvas/codec/png_direct_decoder.hpp"
#include "canvas/color.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

// Begins reading and checks the claimed size; on true the image must be finished or freed.
bool Begin(std::span<const std::uint8_t> bytes, png_image& image, std::string& error) {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a readable PNG: ") + image.message;
        return false;
    }
    // Both limits apply: 16384 x 4096 is exactly kMaxPixels and passes, while 16384 x 4097 fails
    // although each side is within kMaxDimension.
    const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
    if (image.width == 0 || image.height == 0 || image.width > PngCodec::kMaxDimension ||
        image.height > PngCodec::kMaxDimension || pixels > PngCodec::kMaxPixels) {
        error = "the image claims " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels, beyond what the game loads";
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace

void PremultiplyRgba(std::uint8_t* pixels, std::size_t byteCount) {
    PremultiplyRgba(pixels, pixels, byteCount);
}

void PremultiplyRgba(const std::uint8_t* from, std::uint8_t* pixels, std::size_t byteCount) {
    // Four pixels at a time in 16-bit lanes; the alpha lanes are multiplied by 255, which leaves
    // them as they are. (x + 1 + (x >> 8)) >> 8 is x / 255 for every x up to 255 * 255 + 127.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaqueAlpha = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i half = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    const auto premultiply = [&](__m128i px) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
        // Each colour lane gets its pixel's alpha as factor, each alpha lane gets 255.
        const __m128i factor = _mm_or_si128(_mm_and_si128(alpha, colourLanes), opaqueAlpha);
        // Adding 127 first makes the division round. Colour 200 at alpha 128 gives 25600 + 127 =
        // 25727, then (25727 + 1 + 100) >> 8 = 100. The largest sum, 65407, still fits an unsigned
        // 16-bit lane.
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(px, factor), half);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    std::size_t i = 0;
    for (; i + 16 <= byteCount; i += 16) {
        // The test below keeps only the compare bits of the four alpha bytes (mask 0x8888), so the
        // colour bytes do not affect it.
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // All four opaque: nothing changes.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(px, _mm_set1_epi32(static_cast<int>(0xFF000000u)))) & 0x8888) ==
            0x8888) {
            if (from != pixels) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), px);
            }
            continue;
        }
        const __m128i low = premultiply(_mm_unpacklo_epi8(px, zero));
        const __m128i high = premultiply(_mm_unpackhi_epi8(px, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_packus_epi16(low, high));
    }
    // Takes the pixels left after the last block of 16 bytes; an incomplete pixel stays untouched.
    // With 22 bytes, one block and one pixel are converted and the last 2 bytes are left.
    for (; i + 3 < byteCount; i += 4) {
        const std::uint8_t r = from[i], g = from[i + 1], b = from[i + 2], a = from[i + 3];
        pixels[i] = PremultiplyChannel(r, a);
        pixels[i + 1] = PremultiplyChannel(g, a);
        pixels[i + 2] = PremultiplyChannel(b, a);
        pixels[i + 3] = a;
    }
}

bool PngCodec::ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height, std::string& error) {
    png_image image;
    if (!Begin(bytes, image, error)) {
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

// A false from TryDecode may mean an unsupported kind or damaged data, so libpng gets the final
// word and supplies the error text. On failure out keeps its old contents.
bool PngCodec::Decode(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    if (PngDirectDecoder::TryDecode(bytes, out)) {
        return true;
    }
    png_image image;
    if (!Begin(bytes, image, error)) {
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from it; libpng converts
    // other pixel layouts to this one.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("the PNG data is damaged: ") + image.message;
        png_image_free(&image);
        return false;
    }
    PremultiplyRgba(pixels.data(), pixels.size());
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

bool PngCodec::Encode(int width, int height, const std::uint8_t* premultiplied, std::size_t rowBytes,
                      std::vector<std::uint8_t>& out, std::string& error) {
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension || premultiplied == nullptr) {
        error = "nothing to encode";
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> straight(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = premultiplied + rowBytes * y;
        std::uint8_t* o = straight.data() + row * y;
        for (int x = 0; x < width * 4; x += 4) {
            const unsigned a = in[x + 3];
            for (int c = 0; c < 3; ++c) {
                // Rounded division by alpha: 100 at alpha 128 becomes (25500 + 64) / 128 = 199.
                // Alpha 0 would divide by zero, so it yields black, and the clamp catches a colour
                // above its alpha, such as 200 at alpha 100.
                o[x + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (in[x + c] * 255u + a / 2) / a));
            }
            o[x + 3] = static_cast<std::uint8_t>(a);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the needed size; out is not touched yet.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed: ") + image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), 0, nullptr)) {
        error = std::string("PNG encoding failed: ") + image.message;
        out.clear();
        return false;
    }
    // The second call stores the number of bytes really written in size, so out ends exactly
    // there.
    out.resize(size);
    return true;
}

} // namespace Vinesnap::Rendering::Canvas
