#include "canvas/codec/png_direct_decoder.hpp"

#include <emmintrin.h>
#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace Vinesnap::Rendering::Canvas {

namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

std::uint32_t ReadBig32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Chunks that change what the pixels mean (transparency keys, gamma, colour spaces, significant
// bits): libpng's conversions apply to them, so such files go to libpng.
bool ChangesColours(std::string_view type) {
    for (std::string_view name : {"tRNS", "gAMA", "cHRM", "iCCP", "sBIT", "sRGB", "cICP", "mDCV", "cLLI"}) {
        if (type == name) {
            return true;
        }
    }
    return false;
}

struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 3 for RGB, 4 for RGBA
    // The compressed image data: one chunk's bytes where it is a single chunk, else joined here.
    std::span<const std::uint8_t> data;
    std::vector<std::uint8_t> joined;
};

// Walks the chunks; false for anything this decoder does not take.
bool ReadLayout(std::span<const std::uint8_t> bytes, Layout& layout) {
    if (bytes.size() < 8 + 25 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        return false;
    }
    std::size_t pos = 8;
    bool header = false;
    int dataChunks = 0;
    bool dataEnded = false;
    std::span<const std::uint8_t> first;
    while (pos + 12 <= bytes.size()) {
        const std::uint32_t length = ReadBig32(bytes.data() + pos);
        if (length > 0x7FFFFFFFu || length > bytes.size() - pos - 12) {
            return false;
        }
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + pos + 4), 4);
        const std::uint8_t* data = bytes.data() + pos + 8;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && libdeflate_crc32(0, bytes.data() + pos + 4, length + 4) != ReadBig32(data + length)) {
            return false;
        }
        pos += 12 + std::size_t{length};
        if (!header) {
            // IHDR: width, height, depth 8, colour type 2 or 6, deflate, adaptive filters, no interlace.
            if (type != "IHDR" || length != 13 || data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] != 0 ||
                data[11] != 0 || data[12] != 0) {
                return false;
            }
            layout.width = ReadBig32(data);
            layout.height = ReadBig32(data + 4);
            layout.channels = data[9] == 6 ? 4 : 3;
            const std::uint64_t pixels = std::uint64_t{layout.width} * layout.height;
            if (layout.width == 0 || layout.height == 0 || layout.width > PngCodec::kMaxDimension ||
                layout.height > PngCodec::kMaxDimension || pixels > PngCodec::kMaxPixels) {
                return false;
            }
            header = true;
        } else if (type == "IDAT") {
            if (dataEnded) {
                return false;
            }
            if (dataChunks++ == 0) {
                first = {data, length};
            } else {
                if (dataChunks == 2) {
                    layout.joined.assign(first.begin(), first.end());
                }
                layout.joined.insert(layout.joined.end(), data, data + length);
            }
        } else if (type == "IEND") {
            layout.data = dataChunks > 1 ? std::span<const std::uint8_t>(layout.joined) : first;
            return dataChunks > 0;
        } else {
            dataEnded = dataChunks > 0;
            // A palette is only a suggestion for RGB images; any other critical chunk is unknown.
            if ((critical && type != "PLTE") || ChangesColours(type)) {
                return false;
            }
        }
    }
    return false; // no IEND: cut short
}

__m128i Load(const std::uint8_t* p, int bpp) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, static_cast<std::size_t>(bpp));
    return _mm_cvtsi32_si128(static_cast<int>(v));
}

void Store(std::uint8_t* p, __m128i v, int bpp) {
    const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    std::memcpy(p, &word, static_cast<std::size_t>(bpp));
}

__m128i Abs16(__m128i x) {
    return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x));
}

__m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Reverses one row's filter into cur; prev is the row above, unfiltered (zeros for the first).
// cur may overlap in at a lower address: each pixel is read before anything is written over it.
// False for an unknown filter type.
bool Unfilter(int filter, const std::uint8_t* in, const std::uint8_t* prev, std::uint8_t* cur, std::size_t stride,
              int bpp) {
    const __m128i zero = _mm_setzero_si128();
    switch (filter) {
    case 0:
        std::memmove(cur, in, stride);
        return true;
    case 1: { // Sub: the pixel to the left
        __m128i a = zero;
        for (std::size_t i = 0; i < stride; i += static_cast<std::size_t>(bpp)) {
            a = _mm_add_epi8(a, Load(in + i, bpp));
            Store(cur + i, a, bpp);
        }
        return true;
    }
    case 2: { // Up: the pixel above
        std::size_t i = 0;
        for (; i + 16 <= stride; i += 16) {
            const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cur + i), sum);
        }
        for (; i < stride; ++i) {
            cur[i] = static_cast<std::uint8_t>(in[i] + prev[i]);
        }
        return true;
    }
    case 3: { // Average: floor((left + above) / 2)
        __m128i a = zero;
        const __m128i one = _mm_set1_epi8(1);
        for (std::size_t i = 0; i < stride; i += static_cast<std::size_t>(bpp)) {
            const __m128i b = Load(prev + i, bpp);
            const __m128i average = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
            a = _mm_add_epi8(average, Load(in + i, bpp));
            Store(cur + i, a, bpp);
        }
        return true;
    }
    case 4: { // Paeth: left, above or above-left, whichever is nearest to left + above - above-left
        __m128i a = zero; // 16-bit lanes from here on
        __m128i c = zero;
        for (std::size_t i = 0; i < stride; i += static_cast<std::size_t>(bpp)) {
            const __m128i b = _mm_unpacklo_epi8(Load(prev + i, bpp), zero);
            __m128i pa = _mm_sub_epi16(b, c);
            __m128i pb = _mm_sub_epi16(a, c);
            __m128i pc = _mm_add_epi16(pa, pb);
            pa = Abs16(pa);
            pb = Abs16(pb);
            pc = Abs16(pc);
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            // Ties favour left, then above.
            const __m128i nearest =
                Select(_mm_cmpeq_epi16(smallest, pa), a, Select(_mm_cmpeq_epi16(smallest, pb), b, c));
            const __m128i value = _mm_add_epi8(_mm_packus_epi16(nearest, nearest), Load(in + i, bpp));
            Store(cur + i, value, bpp);
            a = _mm_unpacklo_epi8(value, zero);
            c = b;
        }
        return true;
    }
    default:
        return false;
    }
}

// RGB to opaque RGBA, forwards, so `to` may start at or before `from` in one buffer. Four bytes
// are read per pixel; the last pixel reads only its own three.
void WidenRgb(const std::uint8_t* from, std::uint8_t* to, std::size_t width) {
    for (std::size_t x = 0; x + 1 < width; ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, from + 3 * x, 4);
        pixel |= 0xFF000000u; // little-endian: the fourth byte is alpha
        std::memcpy(to + 4 * x, &pixel, 4);
    }
    const std::size_t last = width - 1;
    const std::uint8_t r = from[3 * last], g = from[3 * last + 1], b = from[3 * last + 2];
    to[4 * last] = r;
    to[4 * last + 1] = g;
    to[4 * last + 2] = b;
    to[4 * last + 3] = 255;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

} // namespace

bool PngDirectDecoder::TryDecode(std::span<const std::uint8_t> bytes, DecodedImage& out) {
    Layout layout;
    if (!ReadLayout(bytes, layout)) {
        return false;
    }
    const int bpp = layout.channels;
    const std::size_t stride = std::size_t{layout.width} * static_cast<std::size_t>(bpp);
    const std::size_t height = layout.height;
    const std::size_t rawSize = (stride + 1) * height;
    const std::size_t outRow = std::size_t{layout.width} * 4;
    const std::size_t outSize = outRow * height;
    // One buffer serves both: the filtered rows sit at its end and each finished row is written at
    // its start, never past the filtered rows still to be read.
    std::vector<std::uint8_t> pixels(std::max(rawSize, outSize));
    const std::size_t rawOffset = pixels.size() - rawSize;
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), layout.data.data(), layout.data.size(),
                                                pixels.data() + rawOffset, rawSize, nullptr) != LIBDEFLATE_SUCCESS) {
        return false;
    }
    const std::vector<std::uint8_t> zeros(stride, 0);
    std::vector<std::uint8_t> rgb(bpp == 3 ? 2 * stride : 0); // RGB: this row and the one above
    // The row above is unfiltered but not premultiplied yet.
    bool aboveStraight = false;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + rawOffset + y * (stride + 1);
        std::uint8_t* target = pixels.data() + y * outRow;
        if (bpp == 4) {
            // In place. A row that the next one's filter reads stays straight until that one is
            // unfiltered; an unfiltered row nobody reads is premultiplied on its way into place.
            // The filter byte is read first, for the unfiltered row is written over it.
            const int filter = row[0];
            const bool readBelow = y + 1 < height && row[stride + 1] >= 2;
            if (filter == 0 && !readBelow) {
                PremultiplyRgba(row + 1, target, stride);
            } else if (!Unfilter(filter, row + 1, y > 0 ? target - outRow : zeros.data(), target, stride, bpp)) {
                return false;
            }
            if (aboveStraight) {
                PremultiplyRgba(target - outRow, outRow);
            }
            aboveStraight = filter != 0 || readBelow;
        } else {
            // An unfiltered row that the next one's filter does not read is widened straight
            // from the inflated data, which always lies after the row being written.
            const bool readBelow = y + 1 < height && row[stride + 1] >= 2;
            const std::uint8_t* straight = row + 1;
            if (row[0] != 0 || readBelow) {
                std::uint8_t* cur = rgb.data() + (y % 2) * stride;
                const std::uint8_t* above = y > 0 ? rgb.data() + ((y + 1) % 2) * stride : zeros.data();
                if (!Unfilter(row[0], row + 1, above, cur, stride, bpp)) {
                    return false;
                }
                straight = cur;
            }
            WidenRgb(straight, target, layout.width);
        }
    }
    if (aboveStraight) {
        PremultiplyRgba(pixels.data() + (height - 1) * outRow, outRow);
    }
    pixels.resize(outSize); // never reallocates: it only gives up the tail
    out.width = static_cast<int>(layout.width);
    out.height = static_cast<int>(layout.height);
    out.pixels = std::move(pixels);
    return true;
}

} // namespace Vinesnap::Rendering::Canvas
