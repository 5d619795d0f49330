#include "canvas/cpu/triangle_rasterizer.hpp"

#include <algorithm>
#include <cmath>

#include "canvas/cpu/raster_image.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

constexpr int kSubpixelBits = 8;
constexpr std::int64_t kOne = 1 << kSubpixelBits;
constexpr std::int64_t kHalf = kOne / 2;
// Vertices further out than this are pulled in, so that the edge arithmetic stays inside 64 bits.
constexpr float kCoordinateLimit = 1 << 20;
constexpr float kInv255 = 1.0f / 255.0f;

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { // d > 0
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

std::int64_t ToFixed(float v) {
    return static_cast<std::int64_t>(std::lround(std::clamp(v, -kCoordinateLimit, kCoordinateLimit) * kOne));
}

// E(p) = a p.x + b p.y + c >= 0 inside (fixed-point p), with the top-left bias folded into c.
struct Edge {
    std::int64_t a, b, c;
};

Edge MakeEdge(std::int64_t px, std::int64_t py, std::int64_t qx, std::int64_t qy) {
    const std::int64_t dx = qx - px;
    const std::int64_t dy = qy - py;
    Edge e{-dy, dx, dy * px - dx * py};
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    if (!topLeft) {
        e.c -= 1; // a centre exactly on this edge belongs to the neighbour
    }
    return e;
}

// An attribute as a plane over the triangle: value(x, y) = base + dx x + dy y (pixels).
struct Plane {
    float base = 0, dx = 0, dy = 0;
    float At(float x, float y) const { return base + dx * x + dy * y; }
};

Plane MakePlane(const double (&x)[3], const double (&y)[3], double a0, double a1, double a2, double det) {
    const double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    const double da1 = a1 - a0, da2 = a2 - a0;
    const double gx = (da1 * ey2 - da2 * ey1) / det;
    const double gy = (da2 * ex1 - da1 * ex2) / det;
    return {static_cast<float>(a0 - gx * x[0] - gy * y[0]), static_cast<float>(gx), static_cast<float>(gy)};
}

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

struct Sampler {
    const std::uint8_t* pixels = nullptr;
    std::size_t rowBytes = 0;
    int width = 0, height = 0;
    bool mask = false;
    bool alphaVariant = false;

    // Bilinear with clamped edges; texel centres sit at half-integers. Premultiplied 0..1.
    Float4 Sample(float u, float v) const {
        const float fx = std::clamp(u, -1.0f, static_cast<float>(width) + 1.0f) - 0.5f;
        const float fy = std::clamp(v, -1.0f, static_cast<float>(height) + 1.0f) - 0.5f;
        // fx and fy are above -2, so truncating after +2 floors them without a library call.
        const int ix = static_cast<int>(fx + 2.0f) - 2, iy = static_cast<int>(fy + 2.0f) - 2;
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const int x0 = std::clamp(ix, 0, width - 1), x1 = std::clamp(ix + 1, 0, width - 1);
        const int y0 = std::clamp(iy, 0, height - 1), y1 = std::clamp(iy + 1, 0, height - 1);
        const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
        Float4 out;
        if (mask) {
            const std::uint8_t* r0 = pixels + rowBytes * y0;
            const std::uint8_t* r1 = pixels + rowBytes * y1;
            const float a = (r0[x0] * w00 + r0[x1] * w10 + r1[x0] * w01 + r1[x1] * w11) * kInv255;
            out = Float4{a, a, a, a};
        } else {
            const Float4 p00 = Load4(pixels + rowBytes * y0 + x0 * 4);
            const Float4 p10 = Load4(pixels + rowBytes * y0 + x1 * 4);
            const Float4 p01 = Load4(pixels + rowBytes * y1 + x0 * 4);
            const Float4 p11 = Load4(pixels + rowBytes * y1 + x1 * 4);
            out = (p00 * w00 + p10 * w10 + p01 * w01 + p11 * w11) * kInv255;
        }
        if (alphaVariant) {
            out *= Float4{out[3], out[3], out[3], 1.0f};
        }
        return out;
    }
};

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

template <bool Textured, BlendMode Mode>
void FillTriangle(const RasterTarget& target, const DeviceVertex* v[3], const IRect& clip, const Sampler& sampler) {
    std::int64_t fx[3], fy[3];
    for (int i = 0; i < 3; ++i) {
        fx[i] = ToFixed(v[i]->x);
        fy[i] = ToFixed(v[i]->y);
    }
    const Edge e0 = MakeEdge(fx[0], fy[0], fx[1], fy[1]);
    const Edge e1 = MakeEdge(fx[1], fy[1], fx[2], fy[2]);
    const Edge e2 = MakeEdge(fx[2], fy[2], fx[0], fy[0]);
    const Edge edges[3] = {e0, e1, e2};

    const std::int64_t minX = std::min({fx[0], fx[1], fx[2]}), maxX = std::max({fx[0], fx[1], fx[2]});
    const std::int64_t minY = std::min({fy[0], fy[1], fy[2]}), maxY = std::max({fy[0], fy[1], fy[2]});
    // Pixels whose centres can lie inside the bounding box.
    const int x0 = static_cast<int>(std::max<std::int64_t>(clip.x0, CeilDiv(minX - kHalf, kOne)));
    const int x1 = static_cast<int>(std::min<std::int64_t>(clip.x1 - 1, FloorDiv(maxX - kHalf, kOne)));
    const int y0 = static_cast<int>(std::max<std::int64_t>(clip.y0, CeilDiv(minY - kHalf, kOne)));
    const int y1 = static_cast<int>(std::min<std::int64_t>(clip.y1 - 1, FloorDiv(maxY - kHalf, kOne)));
    if (x0 > x1 || y0 > y1) {
        return;
    }

    const double px[3] = {fx[0] / double(kOne), fx[1] / double(kOne), fx[2] / double(kOne)};
    const double py[3] = {fy[0] / double(kOne), fy[1] / double(kOne), fy[2] / double(kOne)};
    const double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
    auto plane = [&](auto get) { return MakePlane(px, py, get(*v[0]), get(*v[1]), get(*v[2]), det); };
    const Plane pr = plane([](const DeviceVertex& d) { return d.color.r * double(kInv255); });
    const Plane pg = plane([](const DeviceVertex& d) { return d.color.g * double(kInv255); });
    const Plane pb = plane([](const DeviceVertex& d) { return d.color.b * double(kInv255); });
    const Plane pa = plane([](const DeviceVertex& d) { return d.color.a * double(kInv255); });
    Plane pu, pv;
    if constexpr (Textured) {
        pu = plane([](const DeviceVertex& d) { return double(d.u); });
        pv = plane([](const DeviceVertex& d) { return double(d.v); });
    }

    const Float4 slope{pr.dx, pg.dx, pb.dx, pa.dx};
    for (int y = y0; y <= y1; ++y) {
        const std::int64_t cy = static_cast<std::int64_t>(y) * kOne + kHalf;
        std::int64_t spanStart = x0, spanEnd = x1;
        for (const Edge& e : edges) {
            const std::int64_t m = e.b * cy + e.c;
            if (e.a > 0) {
                spanStart = std::max(spanStart, CeilDiv(-(m + kHalf * e.a), kOne * e.a));
            } else if (e.a < 0) {
                spanEnd = std::min(spanEnd, FloorDiv(m + kHalf * e.a, -kOne * e.a));
            } else if (m < 0) {
                spanEnd = spanStart - 1;
            }
        }
        if (spanStart > spanEnd) {
            continue;
        }
        const float cyf = static_cast<float>(y) + 0.5f;
        const Float4 row{pr.At(0, cyf), pg.At(0, cyf), pb.At(0, cyf), pa.At(0, cyf)};
        float rowU = 0, rowV = 0;
        if constexpr (Textured) {
            rowU = pu.At(0, cyf);
            rowV = pv.At(0, cyf);
        }
        std::uint8_t* out = target.pixels + target.rowBytes * y + spanStart * 4;
        for (std::int64_t x = spanStart; x <= spanEnd; ++x, out += 4) {
            const float cx = static_cast<float>(x) + 0.5f;
            Float4 s = row + slope * cx;
            if constexpr (Textured) {
                s *= sampler.Sample(rowU + pu.dx * cx, rowV + pv.dx * cx);
            }
            Blend<Mode>(out, s);
        }
    }
}

template <bool Textured>
void FillWithMode(const RasterTarget& t, const DeviceVertex* v[3], const IRect& clip, const Sampler& s,
                  BlendMode mode) {
    switch (mode) {
    case BlendMode::Src:
        FillTriangle<Textured, BlendMode::Src>(t, v, clip, s);
        break;
    case BlendMode::SrcOver:
        FillTriangle<Textured, BlendMode::SrcOver>(t, v, clip, s);
        break;
    case BlendMode::Plus:
        FillTriangle<Textured, BlendMode::Plus>(t, v, clip, s);
        break;
    }
}

bool Finite(const DeviceVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

} // namespace

void RasterizeTriangles(const RasterTarget& target, const DeviceVertex* vertices, int count, const DrawState& state,
                        const RasterImage* image) {
    const IRect clip = state.clip.Intersect(IRect{0, 0, target.width, target.height});
    if (clip.IsEmpty() || target.pixels == nullptr) {
        return;
    }
    Sampler sampler;
    const bool textured = image != nullptr;
    if (textured) {
        sampler = Sampler{image->Pixels(),
                          image->RowBytes(),
                          image->Width(),
                          image->Height(),
                          image->Format() == PixelFormat::Alpha8,
                          state.alphaVariant};
    }
    for (int i = 0; i + 2 < count; i += 3) {
        const DeviceVertex* v[3] = {&vertices[i], &vertices[i + 1], &vertices[i + 2]};
        if (!Finite(*v[0]) || !Finite(*v[1]) || !Finite(*v[2])) {
            continue;
        }
        // Orient counter-clockwise in the y-down sense the edge functions expect.
        const double area = (double(v[1]->x) - v[0]->x) * (double(v[2]->y) - v[0]->y) -
                            (double(v[2]->x) - v[0]->x) * (double(v[1]->y) - v[0]->y);
        if (area < 0) {
            std::swap(v[1], v[2]);
        }
        if (textured) {
            FillWithMode<true>(target, v, clip, sampler, state.blend);
        } else {
            FillWithMode<false>(target, v, clip, sampler, state.blend);
        }
    }
}

void FillRect(const RasterTarget& target, const IRect& area, PremulColor color) {
    const IRect r = area.Intersect(IRect{0, 0, target.width, target.height});
    if (r.IsEmpty() || target.pixels == nullptr) {
        return;
    }
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint8_t* out = target.pixels + target.rowBytes * y + r.x0 * 4;
        for (int x = r.x0; x < r.x1; ++x, out += 4) {
            out[0] = color.r;
            out[1] = color.g;
            out[2] = color.b;
            out[3] = color.a;
        }
    }
}

void CompositeLayer(const RasterTarget& target, const RasterTarget& layer, const IRect& area, std::uint8_t opacity) {
    const IRect r =
        area.Intersect(IRect{0, 0, std::min(target.width, layer.width), std::min(target.height, layer.height)});
    if (r.IsEmpty()) {
        return;
    }
    const float o = opacity * kInv255;
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint8_t* out = target.pixels + target.rowBytes * y + r.x0 * 4;
        const std::uint8_t* in = layer.pixels + layer.rowBytes * y + r.x0 * 4;
        for (int x = r.x0; x < r.x1; ++x, out += 4, in += 4) {
            Blend<BlendMode::SrcOver>(out, Load4(in) * kInv255 * o);
        }
    }
}

} // namespace Vinesnap::Rendering::Canvas
