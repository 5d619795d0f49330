// The span kernels over SIMD_LANES pixels at a time, a lane per pixel, the channels in separate
// vectors. Included by one translation unit per instruction set, which defines SIMD_LANES (4 for
// SSE2, 8 for AVX2) and SIMD_AVX2, and compiles it for that instruction set. Each lane runs exactly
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

typedef float F __attribute__((vector_size(W * 4)));
typedef std::int32_t I __attribute__((vector_size(W * 4)));
typedef std::uint32_t U __attribute__((vector_size(W * 4)));

inline F Splat(float v) {
    F r;
    for (int i = 0; i < W; ++i) {
        r[i] = v;
    }
    return r;
}
inline I SplatI(std::int32_t v) {
    I r;
    for (int i = 0; i < W; ++i) {
        r[i] = v;
    }
    return r;
}
inline I Lanes() {
    I r;
    for (int i = 0; i < W; ++i) {
        r[i] = i;
    }
    return r;
}
inline F ToFloat(I v) {
    return __builtin_convertvector(v, F);
}
// Truncates towards zero, as a cast of one float does.
inline I ToInt(F v) {
    return __builtin_convertvector(v, I);
}

// (a < b) ? a : b and (a > b) ? a : b per lane: the second operand when either is NaN.
#if SIMD_AVX2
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
#endif

// std::clamp(v, lo, hi) for lo < hi: (v < lo) ? lo : (hi < v) ? hi : v.
inline F Clamp(F v, F lo, F hi) {
    return Max(lo, Min(hi, v));
}
inline I ClampI(I v, I lo, I hi) {
    return MaxI(lo, MinI(hi, v));
}

// Four bytes from each lane's offset. Reads whole words: the caller knows they lie inside.
inline U GatherWords(const std::uint8_t* base, I offsets) {
#if SIMD_AVX2
    return (U)_mm256_i32gather_epi32(reinterpret_cast<const int*>(base), (__m256i)offsets, 1);
#else
    U r;
    for (int i = 0; i < W; ++i) {
        std::uint32_t word;
        std::memcpy(&word, base + offsets[i], 4);
        r[i] = word;
    }
    return r;
#endif
}

inline U GatherBytes(const std::uint8_t* base, I offsets, bool wordReads) {
    if (wordReads) {
        return GatherWords(base, offsets) & 0xFFu;
    }
    U r;
    for (int i = 0; i < W; ++i) {
        r[i] = base[offsets[i]];
    }
    return r;
}

struct Pixels {
    F r, g, b, a;
};

// Bytes of premultiplied RGBA pixels as 0..255 floats.
inline Pixels Unpack(U p) {
    return {ToFloat((I)(p & 0xFFu)), ToFloat((I)((p >> 8) & 0xFFu)), ToFloat((I)((p >> 16) & 0xFFu)),
            ToFloat((I)(p >> 24))};
}

// v < 0 ? 0 : v, then v > 1 ? 1 : v, then the byte (v x 255 + 0.5, truncated).
inline I ToByte(F v) {
    v = Max(Splat(0.0f), v);
    v = Min(Splat(1.0f), v);
    return ToInt(v * 255.0f + 0.5f) & 0xFF;
}

inline U Pack(const Pixels& s) {
    return (U)(ToByte(s.r) | (ToByte(s.g) << 8) | (ToByte(s.b) << 16) | (ToByte(s.a) << 24));
}

template <BlendMode Mode> inline U Blend(U dst, const Pixels& s) {
    if constexpr (Mode == BlendMode::Src) {
        return Pack(s);
    } else if constexpr (Mode == BlendMode::SrcOver) {
        const F keep = 1.0f - s.a;
        // When no lane keeps anything of the destination, s + d x 0 is s in every lane.
        if (AllTrue((I)(keep == 0.0f))) {
            return Pack(s);
        }
        const Pixels d = Unpack(dst);
        return Pack({s.r + d.r * kInv255 * keep, s.g + d.g * kInv255 * keep, s.b + d.b * kInv255 * keep,
                     s.a + d.a * kInv255 * keep});
    } else {
        const Pixels d = Unpack(dst);
        return Pack({s.r + d.r * kInv255, s.g + d.g * kInv255, s.b + d.b * kInv255, s.a + d.a * kInv255});
    }
}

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

    // Bilinear with clamped edges; texel centres sit at half-integers. Premultiplied 0..1.
    template <bool Mask> Pixels Bilinear(F u, F v) const {
        const F lo = Splat(-1.0f);
        const F fx = Clamp(u, lo, hiU) - 0.5f;
        const F fy = Clamp(v, lo, hiV) - 0.5f;
        const I ix = ToInt(fx + 2.0f) - 2, iy = ToInt(fy + 2.0f) - 2;
        const F tx = fx - ToFloat(ix), ty = fy - ToFloat(iy);
        const I zero = SplatI(0);
        const I x0 = ClampI(ix, zero, lastX), x1 = ClampI(ix + 1, zero, lastX);
        const I y0 = ClampI(iy, zero, lastY), y1 = ClampI(iy + 1, zero, lastY);
        const F w00 = (1.0f - tx) * (1.0f - ty), w10 = tx * (1.0f - ty), w01 = (1.0f - tx) * ty, w11 = tx * ty;
        const I row0 = y0 * rowBytes, row1 = y1 * rowBytes;
        const I col0 = x0 << texelBytes, col1 = x1 << texelBytes;
        Pixels out;
        if constexpr (Mask) {
            const bool wordReads = texture.wordReads;
            const F p00 = ToFloat((I)GatherBytes(texture.pixels, row0 + col0, wordReads));
            const F p10 = ToFloat((I)GatherBytes(texture.pixels, row0 + col1, wordReads));
            const F p01 = ToFloat((I)GatherBytes(texture.pixels, row1 + col0, wordReads));
            const F p11 = ToFloat((I)GatherBytes(texture.pixels, row1 + col1, wordReads));
            const F a = (p00 * w00 + p10 * w10 + p01 * w01 + p11 * w11) * kInv255;
            out = {a, a, a, a};
        } else {
            const Pixels p00 = Unpack(GatherWords(texture.pixels, row0 + col0));
            const Pixels p10 = Unpack(GatherWords(texture.pixels, row0 + col1));
            const Pixels p01 = Unpack(GatherWords(texture.pixels, row1 + col0));
            const Pixels p11 = Unpack(GatherWords(texture.pixels, row1 + col1));
            out.r = (p00.r * w00 + p10.r * w10 + p01.r * w01 + p11.r * w11) * kInv255;
            out.g = (p00.g * w00 + p10.g * w10 + p01.g * w01 + p11.g * w11) * kInv255;
            out.b = (p00.b * w00 + p10.b * w10 + p01.b * w01 + p11.b * w11) * kInv255;
            out.a = (p00.a * w00 + p10.a * w10 + p01.a * w01 + p11.a * w11) * kInv255;
        }
        return out;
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
            const F a = ToFloat((I)GatherBytes(texture.pixels, offset, texture.wordReads)) * kInv255;
            return {a, a, a, a};
        } else {
            const Pixels p = Unpack(GatherWords(texture.pixels, offset));
            return {p.r * kInv255, p.g * kInv255, p.b * kInv255, p.a * kInv255};
        }
    }
};

template <bool Textured, bool Mask, bool Direct, BlendMode Mode>
inline U ShadeLanes(const Shading& shading, const Span& span, const Sampler* sampler, F cx, U dst) {
    Pixels s;
    if (shading.uniformColor) {
        s = {Splat(span.color[0]), Splat(span.color[1]), Splat(span.color[2]), Splat(span.color[3])};
    } else {
        s = {span.color[0] + shading.colorDx[0] * cx, span.color[1] + shading.colorDx[1] * cx,
             span.color[2] + shading.colorDx[2] * cx, span.color[3] + shading.colorDx[3] * cx};
    }
    if constexpr (Textured) {
        const F u = span.u + shading.uDx * cx;
        const F v = span.v + shading.vDx * cx;
        Pixels t = Direct ? sampler->template Direct<Mask>(u, v) : sampler->template Bilinear<Mask>(u, v);
        if (shading.texture.alphaVariant) {
            t.r *= t.a, t.g *= t.a, t.b *= t.a;
        }
        s.r *= t.r, s.g *= t.g, s.b *= t.b, s.a *= t.a;
    }
    return Blend<Mode>(dst, s);
}

template <bool Textured, bool Mask, bool Direct, BlendMode Mode>
void SimdSpan(const Shading& shading, const Span& span) {
    const Sampler sampler(shading.texture);
    std::uint8_t* out = span.out;
    I xs = SplatI(span.x) + Lanes();
    int left = span.count;
    for (; left >= W; left -= W, out += 4 * W, xs += W) {
        U dst;
        if constexpr (Mode != BlendMode::Src) {
            std::memcpy(&dst, out, sizeof dst);
        } else {
            dst = U{};
        }
        const U result = ShadeLanes<Textured, Mask, Direct, Mode>(shading, span, &sampler, ToFloat(xs) + 0.5f, dst);
        std::memcpy(out, &result, sizeof result);
    }
    if (left > 0) {
        // The last few pixels go through a full vector of lanes held aside.
        U dst = U{};
        std::memcpy(&dst, out, static_cast<std::size_t>(left) * 4);
        const U result = ShadeLanes<Textured, Mask, Direct, Mode>(shading, span, &sampler, ToFloat(xs) + 0.5f, dst);
        std::memcpy(out, &result, static_cast<std::size_t>(left) * 4);
    }
}

inline U CompositeLanes(U d, U s, float opacity) {
    const Pixels p = Unpack(s);
    return Blend<BlendMode::SrcOver>(
        d, {p.r * kInv255 * opacity, p.g * kInv255 * opacity, p.b * kInv255 * opacity, p.a * kInv255 * opacity});
}

void SimdComposite(std::uint8_t* dst, const std::uint8_t* src, int count, float opacity) {
    int left = count;
    for (; left >= W; left -= W, dst += 4 * W, src += 4 * W) {
        U d, s;
        std::memcpy(&d, dst, sizeof d);
        std::memcpy(&s, src, sizeof s);
        const U result = CompositeLanes(d, s, opacity);
        std::memcpy(dst, &result, sizeof result);
    }
    if (left > 0) {
        U d = U{}, s = U{};
        std::memcpy(&d, dst, static_cast<std::size_t>(left) * 4);
        std::memcpy(&s, src, static_cast<std::size_t>(left) * 4);
        const U result = CompositeLanes(d, s, opacity);
        std::memcpy(dst, &result, static_cast<std::size_t>(left) * 4);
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
