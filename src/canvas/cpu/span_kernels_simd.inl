// The span kernels over SIMD_LANES pixels at a time, a lane per pixel, the channels in separate
// vectors. Included by one translation unit per instruction set, which defines SIMD_LANES and
// SIMD_ISA (4 and 1 for SSE2, 8 and 2 for AVX2, 16 and 3 for AVX-512) and compiles it for that
// instruction set. Each lane runs exactly
// the operations of the plain kernels (span_kernels_plain.cpp), in their order, so the results are
// the same bit for bit; where a plain kernel uses std::clamp, the lanes use the min and max
// instructions whose operand order gives the same answer for every input, NaN included.
//
// Everything here has internal linkage and uses no standard-library templates: an out-of-line copy
// of a shared inline function compiled for AVX2 could otherwise be picked by the linker for the
// whole program. The including file includes <immintrin.h>, <cstring> and span_kernels.hpp first,
// before it switches the instruction set.

namespace Vinesnap::Rendering::Canvas::SpanKernels {
namespace {

constexpr int W = SIMD_LANES;
constexpr float kInv255 = 1.0f / 255.0f;
// How far ahead of the pixels being blended a span asks for the destination.
constexpr int kPrefetchBytes = 1024;

typedef float F __attribute__((vector_size(W * 4)));
typedef std::int32_t I __attribute__((vector_size(W * 4)));
typedef std::uint32_t U __attribute__((vector_size(W * 4)));

inline F Splat(float v) {
#if SIMD_ISA == 3
    return (F)_mm512_set1_ps(v);
#elif SIMD_ISA == 2
    return (F)_mm256_set1_ps(v);
#else
    return (F)_mm_set1_ps(v);
#endif
}
inline I SplatI(std::int32_t v) {
#if SIMD_ISA == 3
    return (I)_mm512_set1_epi32(v);
#elif SIMD_ISA == 2
    return (I)_mm256_set1_epi32(v);
#else
    return (I)_mm_set1_epi32(v);
#endif
}
// The same four words in every block of four lanes.
inline I RepeatI(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
#if SIMD_ISA == 3
    return (I)_mm512_setr_epi32(a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d);
#elif SIMD_ISA == 2
    return (I)_mm256_setr_epi32(a, b, c, d, a, b, c, d);
#else
    return (I)_mm_setr_epi32(a, b, c, d);
#endif
}
inline I Lanes() {
#if SIMD_ISA == 3
    return (I)_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#elif SIMD_ISA == 2
    return (I)_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
#else
    return (I)_mm_setr_epi32(0, 1, 2, 3);
#endif
}
inline F ToFloat(I v) {
    return __builtin_convertvector(v, F);
}
// Truncates towards zero, as a cast of one float does.
inline I ToInt(F v) {
    return __builtin_convertvector(v, I);
}

// (a < b) ? a : b and (a > b) ? a : b per lane: the second operand when either is NaN.
#if SIMD_ISA == 3
inline F Min(F a, F b) {
    return (F)_mm512_min_ps((__m512)a, (__m512)b);
}
inline F Max(F a, F b) {
    return (F)_mm512_max_ps((__m512)a, (__m512)b);
}
inline I MinI(I a, I b) {
    return (I)_mm512_min_epi32((__m512i)a, (__m512i)b);
}
inline I MaxI(I a, I b) {
    return (I)_mm512_max_epi32((__m512i)a, (__m512i)b);
}
inline bool AllTrue(I mask) {
    return _mm512_movepi32_mask((__m512i)mask) == 0xFFFF;
}
inline bool AllEqual(F v, float value) {
    return _mm512_cmp_ps_mask((__m512)v, _mm512_set1_ps(value), _CMP_EQ_OQ) == 0xFFFF;
}
inline bool NoBitSet(I v) {
    return _mm512_test_epi32_mask((__m512i)v, (__m512i)v) == 0;
}
#elif SIMD_ISA == 2
inline F Min(F a, F b) {
    return (F)_mm256_min_ps((__m256)a, (__m256)b);
}
inline F Max(F a, F b) {
    return (F)_mm256_max_ps((__m256)a, (__m256)b);
}
inline I MinI(I a, I b) {
    return (I)_mm256_min_epi32((__m256i)a, (__m256i)b);
}
inline I MaxI(I a, I b) {
    return (I)_mm256_max_epi32((__m256i)a, (__m256i)b);
}
inline bool AllTrue(I mask) {
    return _mm256_movemask_ps((__m256)mask) == 0xFF;
}
inline bool AllEqual(F v, float value) {
    return _mm256_movemask_ps(_mm256_cmp_ps((__m256)v, _mm256_set1_ps(value), _CMP_EQ_OQ)) == 0xFF;
}
inline bool NoBitSet(I v) {
    return _mm256_testz_si256((__m256i)v, (__m256i)v) != 0;
}
#else
inline F Min(F a, F b) {
    return (F)_mm_min_ps((__m128)a, (__m128)b);
}
inline F Max(F a, F b) {
    return (F)_mm_max_ps((__m128)a, (__m128)b);
}
inline I MinI(I a, I b) {
    return a < b ? a : b;
}
inline I MaxI(I a, I b) {
    return a > b ? a : b;
}
inline bool AllTrue(I mask) {
    return _mm_movemask_ps((__m128)mask) == 0xF;
}
inline bool AllEqual(F v, float value) {
    return _mm_movemask_ps(_mm_cmpeq_ps((__m128)v, _mm_set1_ps(value))) == 0xF;
}
inline bool NoBitSet(I v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32((__m128i)v, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// std::clamp(v, lo, hi) for lo < hi: (v < lo) ? lo : (hi < v) ? hi : v.
inline F Clamp(F v, F lo, F hi) {
    return Max(lo, Min(hi, v));
}
inline I ClampI(I v, I lo, I hi) {
    return MaxI(lo, MinI(hi, v));
}

// Four bytes from each lane's offset. Reads whole words: the caller knows they lie inside. Lane by
// lane: on many processors a gather instruction is far slower than the loads it stands for (with
// the microcode that guards it against leaking data, several times slower).
inline U GatherWords(const std::uint8_t* base, I offsets) {
    std::int32_t at[W];
    std::memcpy(at, &offsets, sizeof at);
    std::uint32_t words[W];
    for (int i = 0; i < W; ++i) {
        std::memcpy(&words[i], base + at[i], 4);
    }
    U r;
    std::memcpy(&r, words, sizeof r);
    return r;
}

inline F GatherBytes(const std::uint8_t* base, I offsets, bool wordReads) {
    if (wordReads) {
        return ToFloat((I)(GatherWords(base, offsets) & 0xFFu));
    }
    I r;
    for (int i = 0; i < W; ++i) {
        r[i] = base[offsets[i]];
    }
    return ToFloat(r);
}

// Byte `channel` of every lane's word, as an integer.
template <int Channel> inline I ByteOf(U p) {
    if constexpr (Channel == 3) {
        return (I)(p >> 24);
    } else {
#if SIMD_ISA >= 2
        // Within each 16-byte block: byte Channel of each word to its low byte, zeros above.
        const I select = RepeatI(static_cast<std::int32_t>(0x80808000u | Channel),
                                 static_cast<std::int32_t>(0x80808000u | (4 + Channel)),
                                 static_cast<std::int32_t>(0x80808000u | (8 + Channel)),
                                 static_cast<std::int32_t>(0x80808000u | (12 + Channel)));
#if SIMD_ISA == 3
        return (I)_mm512_shuffle_epi8((__m512i)p, (__m512i)select);
#else
        return (I)_mm256_shuffle_epi8((__m256i)p, (__m256i)select);
#endif
#else
        return (I)((p >> (8 * Channel)) & 0xFFu);
#endif
    }
}

struct Pixels {
    F r, g, b, a;
};

// Bytes of premultiplied RGBA pixels as 0..255 floats.
inline Pixels Unpack(U p) {
    return {ToFloat(ByteOf<0>(p)), ToFloat(ByteOf<1>(p)), ToFloat(ByteOf<2>(p)), ToFloat(ByteOf<3>(p))};
}

// v < 0 ? 0 : v, then v > 1 ? 1 : v, then v x 255 + 0.5, truncated: 0 to 255, or the lowest
// integer for NaN, whose low byte (and saturation) give 0. Where Pack saturates, a negative v
// needs no clamp: it truncates to 0 or below (the lowest integer when far off), which saturates
// to the 0 that the clamp would give.
inline I ToByte(F v) {
#if SIMD_ISA < 2
    v = Max(Splat(0.0f), v);
#endif
    v = Min(Splat(1.0f), v);
    return ToInt(v * 255.0f + 0.5f);
}

inline U Pack(const Pixels& s) {
    const I r = ToByte(s.r), g = ToByte(s.g), b = ToByte(s.b), a = ToByte(s.a);
#if SIMD_ISA >= 2
    // Saturating packs keep 0 to 255 and turn the lowest integer into 0; within each block of four
    // pixels they leave the bytes channel by channel, which one shuffle interleaves.
    const I interleave = RepeatI(0x0C080400, 0x0D090501, 0x0E0A0602, 0x0F0B0703);
#if SIMD_ISA == 3
    const __m512i bytes =
        _mm512_packus_epi16(_mm512_packus_epi32((__m512i)r, (__m512i)g), _mm512_packus_epi32((__m512i)b, (__m512i)a));
    return (U)_mm512_shuffle_epi8(bytes, (__m512i)interleave);
#else
    const __m256i bytes =
        _mm256_packus_epi16(_mm256_packus_epi32((__m256i)r, (__m256i)g), _mm256_packus_epi32((__m256i)b, (__m256i)a));
    return (U)_mm256_shuffle_epi8(bytes, (__m256i)interleave);
#endif
#else
    return (U)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16) | ((a & 0xFF) << 24));
#endif
}

// count (1..W) pixels at p into the first lanes (zeros above) and back; nothing past them is read
// or written.
inline U LoadPixels(const std::uint8_t* p, int count) {
    if (count == W) {
        U v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
#if SIMD_ISA == 3
    return (U)_mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << count) - 1u), p);
#elif SIMD_ISA == 2
    return (U)_mm256_maskload_epi32(reinterpret_cast<const int*>(p), (__m256i)(Lanes() < SplatI(count)));
#else
    U v = U{};
    std::memcpy(&v, p, static_cast<std::size_t>(count) * 4);
    return v;
#endif
}
inline void StorePixels(std::uint8_t* p, U v, int count) {
    if (count == W) {
        std::memcpy(p, &v, sizeof v);
        return;
    }
#if SIMD_ISA == 3
    _mm512_mask_storeu_epi32(p, static_cast<__mmask16>((1u << count) - 1u), (__m512i)v);
#elif SIMD_ISA == 2
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), (__m256i)(Lanes() < SplatI(count)), (__m256i)v);
#else
    std::memcpy(p, &v, static_cast<std::size_t>(count) * 4);
#endif
}

// count (1..W) bytes from p, one a lane, zeros above; nothing past them is read.
inline I LoadBytes(const std::uint8_t* p, int count) {
#if SIMD_ISA == 3
    const __m128i bytes = count == W ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
                                     : _mm_maskz_loadu_epi8(static_cast<__mmask16>((1u << count) - 1u), p);
    return (I)_mm512_cvtepu8_epi32(bytes);
#elif SIMD_ISA == 2
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, static_cast<std::size_t>(count));
    return (I)_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes)));
#else
    I r = I{};
    for (int i = 0; i < count; ++i) {
        r[i] = p[i];
    }
    return r;
#endif
}

// Blends the source lanes onto count pixels at p. The destination is read only when some lane
// keeps part of it.
template <BlendMode Mode> inline void BlendInto(std::uint8_t* p, int count, const Pixels& s) {
    if constexpr (Mode == BlendMode::Src) {
        StorePixels(p, Pack(s), count);
        return;
    } else {
        F keep = Splat(1.0f);
        if constexpr (Mode == BlendMode::SrcOver) {
            keep = 1.0f - s.a;
            // When no lane keeps anything of the destination, s + d x 0 is s in every lane.
            if (AllEqual(keep, 0.0f)) {
                StorePixels(p, Pack(s), count);
                return;
            }
        }
        // A source of zeros leaves every byte as it was: 0 + d / 255 x 1 stores d again, for every
        // d from 0 to 255. (A -0 has a bit set and takes the long way, to the same bytes.)
        if (NoBitSet((I)s.a) && NoBitSet((I)s.r | (I)s.g | (I)s.b)) {
            return;
        }
        const Pixels d = Unpack(LoadPixels(p, count));
        if constexpr (Mode == BlendMode::SrcOver) {
            StorePixels(p,
                        Pack({s.r + d.r * kInv255 * keep, s.g + d.g * kInv255 * keep, s.b + d.b * kInv255 * keep,
                              s.a + d.a * kInv255 * keep}),
                        count);
        } else {
            StorePixels(p, Pack({s.r + d.r * kInv255, s.g + d.g * kInv255, s.b + d.b * kInv255, s.a + d.a * kInv255}),
                        count);
        }
    }
}

// The four texels around each lane's sample.
struct Texels {
    Pixels p00, p10, p01, p11; // a mask keeps its coverage in the alpha lanes only
};

// Where the samples fall between two texel rows, or columns.
struct Between {
    I first, second; // the two columns (texel indices), or the byte offsets of the two rows
    F t, oneMinusT;  // the weight of the second, and of the first
};

#if SIMD_ISA >= 2
// A variable permute picks each lane's texel from a table in registers: 2W entries on AVX-512
// (two source vectors), W on AVX2.
constexpr int kWindowParts = SIMD_ISA == 3 ? 2 : 1;
constexpr int kWindowTexels = kWindowParts * W;

inline F Pick(const F (&table)[kWindowParts], I index) {
#if SIMD_ISA == 3
    return (F)_mm512_permutex2var_ps((__m512)table[0], (__m512i)index, (__m512)table[1]);
#else
    return (F)_mm256_permutevar8x32_ps((__m256)table[0], (__m256i)index);
#endif
}

// kWindowTexels neighbouring texels of each of a span's two rows, unpacked once. Under
// magnification the lanes of many vectors in a row sample within it, and permutes pick their
// texels from registers, bit for bit what a gather would have loaded.
//
// Its tables are left unset until that load: the first column, far off, makes the first vector
// that asks load them.
struct TexelWindow {
    int first = -(1 << 30); // the column of table entry 0
    Pixels row0[kWindowParts], row1[kWindowParts];
};
#endif

// The texture's constants for one span, in lanes.
struct Sampler {
    explicit Sampler(const Texture& t)
        : texture(t), hiU(Splat(static_cast<float>(t.width) + 1.0f)), hiV(Splat(static_cast<float>(t.height) + 1.0f)),
          lastX(SplatI(t.width - 1)), lastY(SplatI(t.height - 1)), rowBytes(static_cast<std::int32_t>(t.rowBytes)),
          texelBytes(t.mask ? 0 : 2) {}

    const Texture& texture;
    F hiU, hiV;
    I lastX, lastY;
    std::int32_t rowBytes;
    int texelBytes; // log2 of the bytes per texel

    // Clamped to the image and a half texel beyond; texel centres sit at half-integers. The
    // truncation after + 2 floors, since the coordinate is above -2.
    Between Columns(F u) const {
        const F fx = Clamp(u, Splat(-1.0f), hiU) - 0.5f;
        const I ix = ToInt(fx + 2.0f) - 2;
        const F tx = fx - ToFloat(ix);
        const I zero = SplatI(0);
        return {ClampI(ix, zero, lastX), ClampI(ix + 1, zero, lastX), tx, 1.0f - tx};
    }
    Between Rows(F v) const {
        const F fy = Clamp(v, Splat(-1.0f), hiV) - 0.5f;
        const I iy = ToInt(fy + 2.0f) - 2;
        const F ty = fy - ToFloat(iy);
        const I zero = SplatI(0);
        return {ClampI(iy, zero, lastY) * rowBytes, ClampI(iy + 1, zero, lastY) * rowBytes, ty, 1.0f - ty};
    }

    template <bool Mask> Texels Fetch(const Between& cols, const Between& rows) const {
        const I left = cols.first << texelBytes, right = cols.second << texelBytes;
        if constexpr (Mask) {
            const bool words = texture.wordReads;
            Texels t;
            t.p00.a = GatherBytes(texture.pixels, rows.first + left, words);
            t.p10.a = GatherBytes(texture.pixels, rows.first + right, words);
            t.p01.a = GatherBytes(texture.pixels, rows.second + left, words);
            t.p11.a = GatherBytes(texture.pixels, rows.second + right, words);
            return t;
        } else {
#if SIMD_ISA >= 2
            // Where every lane's right column is the one after its left (no clamp at an edge), the
            // two texels of a row lie side by side: one gather of pairs reads both.
            if (AllTrue(cols.second - cols.first == 1)) {
                U p00, p10, p01, p11;
                GatherPairs(rows.first + left, p00, p10);
                GatherPairs(rows.second + left, p01, p11);
                return {Unpack(p00), Unpack(p10), Unpack(p01), Unpack(p11)};
            }
#endif
            return {Unpack(GatherWords(texture.pixels, rows.first + left)),
                    Unpack(GatherWords(texture.pixels, rows.first + right)),
                    Unpack(GatherWords(texture.pixels, rows.second + left)),
                    Unpack(GatherWords(texture.pixels, rows.second + right))};
        }
    }

#if SIMD_ISA >= 2
    // The eight bytes at each lane's offset: the word there into left, the next into right.
    void GatherPairs(I offsets, U& left, U& right) const {
        std::int32_t at[W];
        std::memcpy(at, &offsets, sizeof at);
        std::uint64_t pairs[W];
        for (int i = 0; i < W; ++i) {
            std::memcpy(&pairs[i], texture.pixels + at[i], 8);
        }
#if SIMD_ISA == 3
        __m512i low, high;
        std::memcpy(&low, pairs, sizeof low);
        std::memcpy(&high, pairs + 8, sizeof high);
        const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
        left = (U)_mm512_permutex2var_epi32(low, even, high);
        right = (U)_mm512_permutex2var_epi32(low, odd, high);
#else
        __m256i low, high;
        std::memcpy(&low, pairs, sizeof low);
        std::memcpy(&high, pairs + 4, sizeof high);
        // Within each half: the even words, then the odd ones; then the halves' quarters in order.
        const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
        const __m256i a = _mm256_permutevar8x32_epi32(low, split), b = _mm256_permutevar8x32_epi32(high, split);
        left = (U)_mm256_permute2x128_si256(a, b, 0x20);
        right = (U)_mm256_permute2x128_si256(a, b, 0x31);
#endif
    }
#endif

#if SIMD_ISA >= 2
    // The texels of one row from column first on, as many as the window holds or the row has.
    template <bool Mask> void LoadRow(Pixels (&out)[kWindowParts], std::int32_t rowOffset, int first) const {
        const std::uint8_t* p = texture.pixels + rowOffset + (static_cast<std::size_t>(first) << texelBytes);
        const int available = texture.width - first;
        for (int part = 0; part < kWindowParts; ++part) {
            int count = available - part * W;
            count = count < 0 ? 0 : count > W ? W : count;
            if constexpr (Mask) {
                out[part].a = count > 0 ? ToFloat(LoadBytes(p + part * W, count)) : F{};
            } else {
                out[part] = count > 0 ? Unpack(LoadPixels(p + part * W * 4, count)) : Pixels{};
            }
        }
    }

    // The lanes' texels from the window, which first moves to hold them if it must; false when
    // the lanes reach over more columns than it holds (minification).
    template <bool Mask>
    bool FetchFromWindow(TexelWindow& window, const Between& cols, const Between& rows, Texels& t) const {
        I left = cols.first - SplatI(window.first), right = cols.second - SplatI(window.first);
        // Both indices of every lane within the table: 0 to kWindowTexels - 1, a power of two.
        if (!NoBitSet((left | right) & SplatI(-kWindowTexels))) {
            // Columns only grow (or only shrink) along a span, so the end lanes bound them all.
            const int lo = cols.first[0] < cols.first[W - 1] ? cols.first[0] : cols.first[W - 1];
            const int hi = cols.second[0] > cols.second[W - 1] ? cols.second[0] : cols.second[W - 1];
            if (hi - lo >= kWindowTexels) {
                return false;
            }
            // Start the window where the next vectors will need it: on the left going right.
            const bool rightwards = cols.first[0] <= cols.first[W - 1];
            int first = rightwards ? lo : hi - (kWindowTexels - 1);
            first = first < 0 ? 0 : first;
            LoadRow<Mask>(window.row0, rows.first[0], first);
            LoadRow<Mask>(window.row1, rows.second[0], first);
            window.first = first;
            left = cols.first - SplatI(first), right = cols.second - SplatI(first);
        }
        PickTexels<Mask>(window.row0, left, t.p00);
        PickTexels<Mask>(window.row0, right, t.p10);
        PickTexels<Mask>(window.row1, left, t.p01);
        PickTexels<Mask>(window.row1, right, t.p11);
        return true;
    }
    template <bool Mask> static void PickTexels(const Pixels (&row)[kWindowParts], I index, Pixels& out) {
        F a[kWindowParts];
        for (int part = 0; part < kWindowParts; ++part) {
            a[part] = row[part].a;
        }
        out.a = Pick(a, index);
        if constexpr (!Mask) {
            F r[kWindowParts], g[kWindowParts], b[kWindowParts];
            for (int part = 0; part < kWindowParts; ++part) {
                r[part] = row[part].r, g[part] = row[part].g, b[part] = row[part].b;
            }
            out.r = Pick(r, index), out.g = Pick(g, index), out.b = Pick(b, index);
        }
    }
#endif

    // The bilinear sum, premultiplied 0..1: (p00 w00 + p10 w10 + p01 w01 + p11 w11) / 255 with
    // w00 = (1 - tx)(1 - ty), w10 = tx (1 - ty), w01 = (1 - tx) ty, w11 = tx ty.
    template <bool Mask> static Pixels Weigh(const Texels& t, const Between& cols, const Between& rows) {
        const F w00 = cols.oneMinusT * rows.oneMinusT, w10 = cols.t * rows.oneMinusT;
        const F w01 = cols.oneMinusT * rows.t, w11 = cols.t * rows.t;
        if constexpr (Mask) {
            const F a = Sum(t.p00.a, t.p10.a, t.p01.a, t.p11.a, w00, w10, w01, w11);
            return {a, a, a, a};
        } else {
            return {Sum(t.p00.r, t.p10.r, t.p01.r, t.p11.r, w00, w10, w01, w11),
                    Sum(t.p00.g, t.p10.g, t.p01.g, t.p11.g, w00, w10, w01, w11),
                    Sum(t.p00.b, t.p10.b, t.p01.b, t.p11.b, w00, w10, w01, w11),
                    Sum(t.p00.a, t.p10.a, t.p01.a, t.p11.a, w00, w10, w01, w11)};
        }
    }
    static F Sum(F p00, F p10, F p01, F p11, F w00, F w10, F w01, F w11) {
        return (p00 * w00 + p10 * w10 + p01 * w01 + p11 * w11) * kInv255;
    }

    // The texel under each lane when every sample falls on a texel centre: the bilinear weights
    // are 1, 0, 0, 0 there, and p x 1 + q x 0 + r x 0 + s x 0 is p.
    template <bool Mask> Pixels Direct(F u, F v) const {
        const F fx = u - 0.5f, fy = v - 0.5f;
        const I zero = SplatI(0);
        const I x0 = ClampI(ToInt(fx + 2.0f) - 2, zero, lastX);
        const I y0 = ClampI(ToInt(fy + 2.0f) - 2, zero, lastY);
        const I offset = y0 * rowBytes + (x0 << texelBytes);
        if constexpr (Mask) {
            const F a = GatherBytes(texture.pixels, offset, texture.wordReads) * kInv255;
            return {a, a, a, a};
        } else {
            return Scaled(Unpack(GatherWords(texture.pixels, offset)));
        }
    }

    // The first texel a direct span samples, when every pixel of it samples the texel right of the
    // one before without clamping: the texels are then read as they lie in the row. None otherwise.
    const std::uint8_t* DirectRun(const Shading& shading, const Span& span) const {
        // The lanes' own arithmetic for the first and the last pixel.
        const auto column = [&](int x) {
            return static_cast<int>(span.u + shading.uDx * (static_cast<float>(x) + 0.5f) - 0.5f + 2.0f) - 2;
        };
        const int first = column(span.x), last = column(span.x + span.count - 1);
        const int row = static_cast<int>(span.v + shading.vDx * (static_cast<float>(span.x) + 0.5f) - 0.5f + 2.0f) - 2;
        if (first < 0 || last >= texture.width || last - first != span.count - 1 || row < 0 || row >= texture.height) {
            return nullptr;
        }
        return texture.pixels + texture.rowBytes * static_cast<std::size_t>(row) +
               (static_cast<std::size_t>(first) << texelBytes);
    }
    // count texels of a direct run, premultiplied 0..1.
    template <bool Mask> static Pixels ReadRun(const std::uint8_t* run, int count) {
        if constexpr (Mask) {
            const F a = ToFloat(LoadBytes(run, count)) * kInv255;
            return {a, a, a, a};
        } else {
            return Scaled(Unpack(LoadPixels(run, count)));
        }
    }
    static Pixels Scaled(const Pixels& p) {
        return {p.r * kInv255, p.g * kInv255, p.b * kInv255, p.a * kInv255};
    }
};

// The columns of W pixels from entry `at` of a cache on. The weight of the first is 1 - t, as
// Columns works it out.
inline Between ReadColumns(const ColumnCache& cache, int at) {
    U packed;
    F t;
    std::memcpy(&packed, cache.columns + at, sizeof packed);
    std::memcpy(&t, cache.t + at, sizeof t);
    return {(I)(packed & 0xFFFFu), (I)(packed >> 16), t, 1.0f - t};
}
inline void WriteColumns(ColumnCache& cache, int at, const Between& cols) {
    const U packed = (U)cols.first | ((U)cols.second << 16);
    std::memcpy(cache.columns + at, &packed, sizeof packed);
    std::memcpy(cache.t + at, &cols.t, sizeof cols.t);
}

// What a span's lanes keep from one vector to the next.
struct SpanState {
    // Rows that are the same for the whole span (the texture coordinate v does not change along
    // it).
    bool rowsFixed = false;
    Between rows{};
    // The columns of the run, read from the cache a row before left there, or left there for the
    // rows after; entries from `column` on belong to the next vector.
    ColumnCache* columns = nullptr;
    bool readColumns = false;
    int column = 0;
#if SIMD_ISA >= 2
    TexelWindow window;
#else
    // The texels last fetched: under magnification, neighbouring vectors often sample the very
    // same texels.
    bool reuse = false;
    bool cached = false;
    I cachedFirst{}, cachedSecond{};
    Texels texels{};
#endif
};

// A span's values in lanes, read once: its pixels are stored through byte pointers, which could
// otherwise be the shading's own bytes for all the compiler knows.
struct SpanLanes {
    explicit SpanLanes(const Shading& shading, const Span& span)
        : color{Splat(span.color[0]), Splat(span.color[1]), Splat(span.color[2]), Splat(span.color[3])},
          slope{Splat(shading.colorDx[0]), Splat(shading.colorDx[1]), Splat(shading.colorDx[2]),
                Splat(shading.colorDx[3])},
          u(Splat(span.u)), v(Splat(span.v)), uDx(Splat(shading.uDx)), vDx(Splat(shading.vDx)),
          uniform(shading.uniformColor), alphaVariant(shading.texture.alphaVariant),
          // x 1 changes no bits: a white tint leaves the samples as they are.
          white(shading.uniformColor && span.color[0] == 1.0f && span.color[1] == 1.0f && span.color[2] == 1.0f &&
                span.color[3] == 1.0f) {}

    Pixels color, slope;
    F u, v, uDx, vDx;
    bool uniform, alphaVariant, white;
};

// The source colour of each lane: the vertex colour, times the sample for a textured span.
// Inlined always: a call would hand the lanes back through memory.
template <bool Textured, bool Mask, bool Direct>
[[gnu::always_inline]] inline Pixels ShadeLanes(const SpanLanes& lanes, const Sampler* sampler, SpanState& state, F cx,
                                                const std::uint8_t* run, int count) {
    Pixels s;
    if (lanes.uniform) {
        s = lanes.color;
    } else {
        s = {lanes.color.r + lanes.slope.r * cx, lanes.color.g + lanes.slope.g * cx, lanes.color.b + lanes.slope.b * cx,
             lanes.color.a + lanes.slope.a * cx};
    }
    if constexpr (Textured) {
        Pixels t;
        if constexpr (Direct) {
            t = run != nullptr ? Sampler::ReadRun<Mask>(run, count)
                               : sampler->template Direct<Mask>(lanes.u + lanes.uDx * cx, lanes.v + lanes.vDx * cx);
        } else {
            Between cols;
            if (state.readColumns) {
                cols = ReadColumns(*state.columns, state.column);
            } else {
                cols = sampler->Columns(lanes.u + lanes.uDx * cx);
                if (state.columns != nullptr) {
                    // Every lane, also those past the run: they hold columns of the pixels after it.
                    WriteColumns(*state.columns, state.column, cols);
                }
            }
            state.column += count;
            if (state.rowsFixed) {
#if SIMD_ISA >= 2
                Texels texels;
                if (!sampler->template FetchFromWindow<Mask>(state.window, cols, state.rows, texels)) {
                    texels = sampler->template Fetch<Mask>(cols, state.rows);
                }
                t = Sampler::Weigh<Mask>(texels, cols, state.rows);
#else
                if (!(state.reuse && state.cached && AllTrue(cols.first == state.cachedFirst) &&
                      AllTrue(cols.second == state.cachedSecond))) {
                    state.texels = sampler->template Fetch<Mask>(cols, state.rows);
                    state.cachedFirst = cols.first;
                    state.cachedSecond = cols.second;
                    state.cached = true;
                }
                t = Sampler::Weigh<Mask>(state.texels, cols, state.rows);
#endif
            } else {
                const Between rows = sampler->Rows(lanes.v + lanes.vDx * cx);
                t = Sampler::Weigh<Mask>(sampler->template Fetch<Mask>(cols, rows), cols, rows);
            }
        }
        if (lanes.alphaVariant) {
            t.r *= t.a, t.g *= t.a, t.b *= t.a;
        }
        if (lanes.white) {
            s = t;
        } else {
            s.r *= t.r, s.g *= t.g, s.b *= t.b, s.a *= t.a;
        }
    }
    return s;
}

template <bool Textured, bool Mask, bool Direct, BlendMode Mode>
void SimdSpan(const Shading& shading, const Span& span) {
#if SIMD_ISA == 3
    // A short run wastes most of sixteen lanes; eight do it at the same speed.
    if (span.count <= 8) {
        const KernelSet& narrower = Avx2Kernels();
        (Textured ? narrower.textured[Mask][Direct][static_cast<int>(Mode)]
                  : narrower.untextured[static_cast<int>(Mode)])(shading, span);
        return;
    }
#endif
    const Sampler sampler(shading.texture);
    const SpanLanes lanes(shading, span);
    SpanState state;
    // Pixel centres x + 0.5; whole numbers and halves this small step exactly.
    F cx = ToFloat(SplatI(span.x) + Lanes()) + 0.5f;
    const std::uint8_t* run = nullptr;
    if constexpr (Textured && Direct) {
        run = sampler.DirectRun(shading, span);
    }
    if constexpr (Textured && !Direct) {
        // v = v0 + 0 x cx is the same in every lane of every vector: its rows are worked out once.
        state.rowsFixed = shading.vDx == 0.0f;
        if (state.rowsFixed) {
            state.rows = sampler.Rows(lanes.v + lanes.vDx * cx);
            if (span.columns != nullptr) {
                ColumnCache& cache = *span.columns;
                if (cache.count > 0 && span.x >= cache.x && span.x + span.count <= cache.x + cache.count) {
                    state.columns = &cache;
                    state.readColumns = true;
                    state.column = span.x - cache.x;
                } else if (span.count <= cache.capacity) {
                    cache.x = span.x;
                    cache.count = span.count;
                    state.columns = &cache;
                    // And the W entries after the run: the last vector of a later row, split
                    // otherwise, may read that far.
                    WriteColumns(cache, span.count,
                                 sampler.Columns(lanes.u + lanes.uDx * (cx + static_cast<float>(span.count))));
                }
            }
        }
#if SIMD_ISA < 2
        // Lanes share texels only when a vector's samples lie within about one texel.
        state.reuse = shading.uDx < 1.0f / W && shading.uDx > -1.0f / W;
#endif
    }
    // The first vector reaches to the next boundary of a whole vector in memory, so that the
    // others read and write the destination without straddling cache lines; the last covers
    // what is left. Either goes through a full vector whose other lanes are left alone.
    int count = span.count;
#if SIMD_ISA >= 2
    const int head = static_cast<int>((0 - reinterpret_cast<std::uintptr_t>(span.out)) % (4 * W) / 4);
    if (head != 0 && head < count) {
        count = head;
    }
#endif
    count = count < W ? count : W;
    // Each vector's source is worked out one step ahead of its blend: the two long chains of
    // dependent operations then run side by side instead of one after the other.
    std::uint8_t* out = span.out;
    Pixels s = ShadeLanes<Textured, Mask, Direct>(lanes, &sampler, state, cx, run, count);
    for (int done = 0;;) {
        done += count;
        const int nextCount = span.count - done < W ? span.count - done : W;
        Pixels next;
        if (nextCount > 0) {
            cx += static_cast<float>(count);
            if (run != nullptr) {
                run += static_cast<std::size_t>(count) << sampler.texelBytes;
            }
            next = ShadeLanes<Textured, Mask, Direct>(lanes, &sampler, state, cx, run, nextCount);
        }
        // The hardware follows a long row only within a 4 KB page: the next page's pixels would
        // be waited for at every boundary.
        __builtin_prefetch(out + kPrefetchBytes, 1);
        BlendInto<Mode>(out, count, s);
        if (nextCount <= 0) {
            return;
        }
        out += 4 * count, count = nextCount, s = next;
    }
}

void SimdComposite(std::uint8_t* dst, const std::uint8_t* src, int count, float opacity) {
    for (int left = count; left > 0; left -= W, dst += 4 * W, src += 4 * W) {
        const int n = left < W ? left : W;
        const Pixels p = Unpack(LoadPixels(src, n));
        BlendInto<BlendMode::SrcOver>(
            dst, n,
            {p.r * kInv255 * opacity, p.g * kInv255 * opacity, p.b * kInv255 * opacity, p.a * kInv255 * opacity});
    }
}

template <bool Textured, bool Mask, bool Direct>
constexpr SpanFunction ByMode[3] = {SimdSpan<Textured, Mask, Direct, BlendMode::Src>,
                                    SimdSpan<Textured, Mask, Direct, BlendMode::SrcOver>,
                                    SimdSpan<Textured, Mask, Direct, BlendMode::Plus>};

const KernelSet kSimdKernels = {
    {ByMode<false, false, false>[0], ByMode<false, false, false>[1], ByMode<false, false, false>[2]},
    {{{ByMode<true, false, false>[0], ByMode<true, false, false>[1], ByMode<true, false, false>[2]},
      {ByMode<true, false, true>[0], ByMode<true, false, true>[1], ByMode<true, false, true>[2]}},
     {{ByMode<true, true, false>[0], ByMode<true, true, false>[1], ByMode<true, true, false>[2]},
      {ByMode<true, true, true>[0], ByMode<true, true, true>[1], ByMode<true, true, true>[2]}}},
    SimdComposite,
};

} // namespace
} // namespace Vinesnap::Rendering::Canvas::SpanKernels
