// The reference kernels: one pixel at a time, the four channels of a pixel side by side. The other
// instruction sets compute every pixel with exactly these operations in this order.
#include "canvas/cpu/span_kernels.hpp"

#include <algorithm>

namespace Vinesnap::Rendering::Canvas::SpanKernels {

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

// Four channels at once (SSE on x86-64). Every channel goes through exactly the operations, in the
// order, that a one-channel loop would do, so results are the same bit for bit.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

inline Float4 Load4(const std::uint8_t* p) {
    return __builtin_convertvector((Int4{p[0], p[1], p[2], p[3]}), Float4);
}

inline void Store4(std::uint8_t* d, Float4 v) {
    v = v < 0.0f ? Float4{} : v;
    v = v > 1.0f ? Float4{} + 1.0f : v;
    const Int4 bytes = __builtin_convertvector(v * 255.0f + 0.5f, Int4);
    d[0] = static_cast<std::uint8_t>(bytes[0]);
    d[1] = static_cast<std::uint8_t>(bytes[1]);
    d[2] = static_cast<std::uint8_t>(bytes[2]);
    d[3] = static_cast<std::uint8_t>(bytes[3]);
}

// Bilinear with clamped edges; texel centres sit at half-integers. Premultiplied 0..1.
Float4 Sample(const Texture& t, float u, float v) {
    const float fx = std::clamp(u, -1.0f, static_cast<float>(t.width) + 1.0f) - 0.5f;
    const float fy = std::clamp(v, -1.0f, static_cast<float>(t.height) + 1.0f) - 0.5f;
    // fx and fy are above -2, so truncating after +2 floors them without a library call.
    const int ix = static_cast<int>(fx + 2.0f) - 2, iy = static_cast<int>(fy + 2.0f) - 2;
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    const int x0 = std::clamp(ix, 0, t.width - 1), x1 = std::clamp(ix + 1, 0, t.width - 1);
    const int y0 = std::clamp(iy, 0, t.height - 1), y1 = std::clamp(iy + 1, 0, t.height - 1);
    const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    Float4 out;
    if (t.mask) {
        const std::uint8_t* r0 = t.pixels + t.rowBytes * y0;
        const std::uint8_t* r1 = t.pixels + t.rowBytes * y1;
        const float a = (r0[x0] * w00 + r0[x1] * w10 + r1[x0] * w01 + r1[x1] * w11) * kInv255;
        out = Float4{a, a, a, a};
    } else {
        const Float4 p00 = Load4(t.pixels + t.rowBytes * y0 + x0 * 4);
        const Float4 p10 = Load4(t.pixels + t.rowBytes * y0 + x1 * 4);
        const Float4 p01 = Load4(t.pixels + t.rowBytes * y1 + x0 * 4);
        const Float4 p11 = Load4(t.pixels + t.rowBytes * y1 + x1 * 4);
        out = (p00 * w00 + p10 * w10 + p01 * w01 + p11 * w11) * kInv255;
    }
    if (t.alphaVariant) {
        out *= Float4{out[3], out[3], out[3], 1.0f};
    }
    return out;
}

template <BlendMode Mode> inline void Blend(std::uint8_t* d, Float4 s) {
    if constexpr (Mode == BlendMode::Src) {
        Store4(d, s);
    } else if constexpr (Mode == BlendMode::SrcOver) {
        const float keep = 1.0f - s[3];
        Store4(d, s + Load4(d) * kInv255 * keep);
    } else {
        Store4(d, s + Load4(d) * kInv255);
    }
}

// A direct span samples its texels through the full bilinear formula here: its weights are exactly
// 1, 0, 0 and 0, which is what lets the other kernels skip it.
template <bool Textured, BlendMode Mode> void PlainSpan(const Shading& shading, const Span& span) {
    const Float4 row{span.color[0], span.color[1], span.color[2], span.color[3]};
    const Float4 slope{shading.colorDx[0], shading.colorDx[1], shading.colorDx[2], shading.colorDx[3]};
    std::uint8_t* out = span.out;
    for (int x = span.x; x < span.x + span.count; ++x, out += 4) {
        const float cx = static_cast<float>(x) + 0.5f;
        Float4 s = row + slope * cx;
        if constexpr (Textured) {
            s *= Sample(shading.texture, span.u + shading.uDx * cx, span.v + shading.vDx * cx);
        }
        Blend<Mode>(out, s);
    }
}

void PlainComposite(std::uint8_t* dst, const std::uint8_t* src, int count, float opacity) {
    for (int i = 0; i < count; ++i, dst += 4, src += 4) {
        Blend<BlendMode::SrcOver>(dst, Load4(src) * kInv255 * opacity);
    }
}

template <bool Textured>
constexpr SpanFunction ByMode[3] = {PlainSpan<Textured, BlendMode::Src>, PlainSpan<Textured, BlendMode::SrcOver>,
                                    PlainSpan<Textured, BlendMode::Plus>};

} // namespace

const KernelSet& PlainKernels() {
    static const KernelSet kernels = {
        {ByMode<false>[0], ByMode<false>[1], ByMode<false>[2]},
        {{{ByMode<true>[0], ByMode<true>[1], ByMode<true>[2]}, {ByMode<true>[0], ByMode<true>[1], ByMode<true>[2]}},
         {{ByMode<true>[0], ByMode<true>[1], ByMode<true>[2]}, {ByMode<true>[0], ByMode<true>[1], ByMode<true>[2]}}},
        PlainComposite,
    };
    return kernels;
}

} // namespace Vinesnap::Rendering::Canvas::SpanKernels
