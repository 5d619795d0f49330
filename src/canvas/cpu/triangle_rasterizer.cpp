#include "canvas/cpu/triangle_rasterizer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "canvas/cpu/raster_image.hpp"
#include "canvas/cpu/raster_workers.hpp"

namespace Vinesnap::Rendering::Canvas {

using Edge = TriangleRasterizer::Edge;
using Plane = TriangleRasterizer::Plane;
using Prepared = TriangleRasterizer::Prepared;

namespace {

constexpr int kSubpixelBits = 8;
constexpr std::int64_t kOne = 1 << kSubpixelBits;
constexpr std::int64_t kHalf = kOne / 2;
// Vertices further out than this are pulled in, so that the edge arithmetic stays inside 64 bits.
constexpr float kCoordinateLimit = 1 << 20;
constexpr float kInv255 = 1.0f / 255.0f;
// Calls whose triangles' bounding boxes hold fewer pixels are drawn on one thread: waking the
// others would cost more than it saves.
constexpr double kParallelPixels = 48.0 * 1024.0;

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { // d > 0
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { // d > 0
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

std::int64_t ToFixed(float v) {
    return static_cast<std::int64_t>(std::lround(std::clamp(v, -kCoordinateLimit, kCoordinateLimit) * kOne));
}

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

Plane MakePlane(const double (&x)[3], const double (&y)[3], double a0, double a1, double a2, double det) {
    const double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
    const double da1 = a1 - a0, da2 = a2 - a0;
    const double gx = (da1 * ey2 - da2 * ey1) / det;
    const double gy = (da2 * ex1 - da1 * ex2) / det;
    return {static_cast<float>(a0 - gx * x[0] - gy * y[0]), static_cast<float>(gx), static_cast<float>(gy)};
}

// The plane's value at x = 0 on a row through cy, as the per-pixel formula base + dx x + dy y
// evaluates it.
float RowValue(const Plane& p, float cy) {
    return p.base + p.dx * 0.0f + p.dy * cy;
}

bool Finite(const DeviceVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

// One premultiplied pixel as the kernels store it: clamped to 0..1, then v x 255 + 0.5, truncated.
std::uint8_t StoreChannel(float v) {
    v = v < 0.0f ? 0.0f : v;
    v = v > 1.0f ? 1.0f : v;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(v * 255.0f + 0.5f));
}

// The floor of (start + k step) / d for k = 0, 1, 2, ... without a division per step.
class FloorStepper {
public:
    FloorStepper() = default;
    FloorStepper(std::int64_t start, std::int64_t step, std::int64_t d) : d_(d) {
        q_ = FloorDiv(start, d);
        r_ = start - q_ * d;
        qs_ = FloorDiv(step, d);
        rs_ = step - qs_ * d;
    }
    std::int64_t Value() const { return q_; }
    void Next() {
        q_ += qs_;
        r_ += rs_;
        if (r_ >= d_) {
            q_ += 1;
            r_ -= d_;
        }
    }

private:
    std::int64_t d_ = 1, q_ = 0, r_ = 0, qs_ = 0, rs_ = 0;
};

// Where one edge bounds each row: from the left (a > 0), from the right (a < 0), or all or
// nothing (a == 0).
class EdgeRows {
public:
    EdgeRows(const Edge& e, int y) : a_(e.a) {
        const std::int64_t cy = static_cast<std::int64_t>(y) * kOne + kHalf;
        const std::int64_t m = e.b * cy + e.c;
        if (a_ != 0) {
            // Inside where a (x kOne + kHalf) + m >= 0.
            bound_ = FloorStepper(m + kHalf * a_, e.b * kOne, kOne * (a_ > 0 ? a_ : -a_));
        } else {
            m_ = m;
            mStep_ = e.b * kOne;
        }
    }
    void Clip(std::int64_t& start, std::int64_t& end) const {
        if (a_ > 0) {
            start = std::max(start, -bound_.Value());
        } else if (a_ < 0) {
            end = std::min(end, bound_.Value());
        } else if (m_ < 0) {
            end = start - 1;
        }
    }
    void Next() {
        if (a_ != 0) {
            bound_.Next();
        } else {
            m_ += mStep_;
        }
    }

private:
    std::int64_t a_;
    FloorStepper bound_;
    std::int64_t m_ = 0, mStep_ = 0;
};

void FillPixels(std::uint8_t* out, int count, std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) {
        std::memcpy(out + 4 * i, &pixel, 4);
    }
}

bool IsWhole(float v) {
    return std::fabs(v) < 1048576.0f && std::floor(v) == v;
}

} // namespace

namespace {

// The columns a triangle covers, row after row from the first row asked for.
class TriangleRows {
public:
    TriangleRows(const Prepared& t, int y)
        : t_(t), edges_{EdgeRows(t.edges[0], y), EdgeRows(t.edges[1], y), EdgeRows(t.edges[2], y)} {}

    // The run on the next row (columns start..end), or false when the row has none.
    bool Next(std::int64_t& start, std::int64_t& end) {
        start = t_.x0, end = t_.x1;
        for (EdgeRows& edge : edges_) {
            edge.Clip(start, end);
            edge.Next();
        }
        return start <= end;
    }

private:
    const Prepared& t_;
    EdgeRows edges_[3];
};

// Rows ahead of the one being shaded whose texels and pixels are fetched early, for runs of at
// most kPrefetchPixels.
constexpr float kPrefetchRows = 3;
constexpr int kPrefetchPixels = 512;

// The texel bytes a run of columns start..end samples on the row through cy, when that run keeps
// to about one texel row (an upright image): every row then reads texel rows the rows before it did
// not, each in a page of its own, which the processor does not foresee; they are fetched a few rows
// early. Along a tilted run the next row mostly samples the texels this one did: none.
struct TexelBytes {
    const std::uint8_t* first = nullptr;
    const std::uint8_t* last = nullptr;
};

TexelBytes TexelsAhead(const SpanKernels::Texture& texture, const Prepared& t, float cy, std::int64_t start,
                       std::int64_t end) {
    const float x0 = static_cast<float>(start) + 0.5f, x1 = static_cast<float>(end) + 0.5f;
    const float v = t.v.base + t.v.dy * cy + t.v.dx * x0;
    if (std::fabs(t.v.dx * (x1 - x0)) >= 1.0f || !(v > 0.0f && v < static_cast<float>(texture.height))) {
        return {};
    }
    const float u0 = t.u.base + t.u.dy * cy + t.u.dx * x0, u1 = u0 + t.u.dx * (x1 - x0);
    if (!(std::fabs(u0) < kCoordinateLimit && std::fabs(u1) < kCoordinateLimit)) {
        return {};
    }
    const int last = texture.width - 1;
    const int a = std::clamp(static_cast<int>(std::floor(std::min(u0, u1))) - 1, 0, last);
    const int b = std::clamp(static_cast<int>(std::floor(std::max(u0, u1))) + 1, 0, last);
    const std::size_t texel = texture.mask ? 1 : 4;
    const std::uint8_t* row = texture.pixels + texture.rowBytes * static_cast<std::size_t>(v);
    return {row + texel * static_cast<std::size_t>(a), row + texel * static_cast<std::size_t>(b)};
}

// Storage for the column caches of the rows this thread shades; it grows to the widest run and
// stays, so that steady frames allocate nothing.
struct ColumnStore {
    std::vector<std::uint32_t> columns;
    std::vector<float> t;
};

// A cache for the runs of a triangle (or a quad's two) whose texel columns are the same on every
// row, as an upright image's are; none for the others.
SpanKernels::ColumnCache* ColumnsFor(const SpanKernels::Shading& sh, const Prepared& t,
                                     SpanKernels::ColumnCache& cache) {
    if (!sh.textured || t.u.dy != 0.0f || t.v.dx != 0.0f) {
        return nullptr;
    }
    thread_local ColumnStore store;
    const std::size_t size = static_cast<std::size_t>(t.x1 - t.x0 + 1) + 16;
    if (store.columns.size() < size) {
        store.columns.resize(size), store.t.resize(size);
    }
    cache = {store.columns.data(), store.t.data(), static_cast<int>(store.columns.size() - 16), 0, 0};
    return &cache;
}

// Columns start..end of row y, shaded by the draw with the triangle's planes.
void ShadeRun(const TriangleRasterizer::Draw& draw, const SpanKernels::Shading& sh, const Prepared& t, int y,
              std::int64_t start, std::int64_t end, SpanKernels::ColumnCache* columns) {
    const RasterTarget& target = draw.target;
    std::uint8_t* out = target.pixels + target.rowBytes * y + start * 4;
    const int count = static_cast<int>(end - start + 1);
    if (t.solid) {
        FillPixels(out, count, t.solidPixel);
        return;
    }
    const float cy = static_cast<float>(y) + 0.5f;
    SpanKernels::Span span;
    span.out = out;
    span.x = static_cast<int>(start);
    span.count = count;
    for (int c = 0; c < 4; ++c) {
        span.color[c] = RowValue(t.color[c], cy);
    }
    const int mode = static_cast<int>(sh.mode);
    if (!sh.textured) {
        draw.kernels->untextured[mode](sh, span);
        return;
    }
    span.u = RowValue(t.u, cy);
    span.v = RowValue(t.v, cy);
    // A long run is a stream the processor follows by itself; a short one, a sprite's, starts in a
    // page of its own on every row.
    if (count <= kPrefetchPixels) {
        const TexelBytes ahead = TexelsAhead(sh.texture, t, cy + kPrefetchRows, start, end);
        for (const std::uint8_t* p = ahead.first; p != nullptr && p <= ahead.last; p += 64) {
            __builtin_prefetch(p);
        }
    }
    if (count <= kPrefetchPixels && y + static_cast<int>(kPrefetchRows) < target.height) {
        const std::uint8_t* below = out + target.rowBytes * static_cast<std::size_t>(kPrefetchRows);
        for (int i = 0; i < count * 4 + 63; i += 64) {
            __builtin_prefetch(below + std::min(i, count * 4 - 1), 1);
        }
    }
    span.direct = TriangleRasterizer::IsDirect(sh, span);
    span.columns = columns;
    draw.kernels->textured[sh.texture.mask][span.direct][mode](sh, span);
}

SpanKernels::Shading ShadingOf(const TriangleRasterizer::Draw& draw, const Prepared& t) {
    SpanKernels::Shading sh = draw.shading;
    sh.uniformColor = t.uniformColor;
    for (int c = 0; c < 4; ++c) {
        sh.colorDx[c] = t.color[c].dx;
    }
    sh.uDx = t.u.dx;
    sh.vDx = t.v.dx;
    return sh;
}

// Rows ya..yb (inclusive) of the triangle, shaded by the draw.
void DrawRows(const TriangleRasterizer::Draw& draw, const Prepared& t, int ya, int yb) {
    ya = std::max(ya, t.y0);
    yb = std::min(yb, t.y1);
    if (ya > yb) {
        return;
    }
    const SpanKernels::Shading sh = ShadingOf(draw, t);
    SpanKernels::ColumnCache cache;
    SpanKernels::ColumnCache* columns = ColumnsFor(sh, t, cache);
    TriangleRows rows(t, ya);
    for (int y = ya; y <= yb; ++y) {
        std::int64_t start, end;
        if (rows.Next(start, end)) {
            ShadeRun(draw, sh, t, y, start, end, columns);
        }
    }
}

// Rows ya..yb of two triangles with the same planes (the halves of a quad), row by row: where
// their runs on a row meet, the kernel shades them as one run, which computes every pixel exactly
// as the two would. Each pixel still sees the first triangle before the second.
void DrawPairRows(const TriangleRasterizer::Draw& draw, const Prepared& a, const Prepared& b, int ya, int yb) {
    ya = std::max(ya, std::min(a.y0, b.y0));
    yb = std::min(yb, std::max(a.y1, b.y1));
    if (ya > yb) {
        return;
    }
    const SpanKernels::Shading sh = ShadingOf(draw, a);
    SpanKernels::ColumnCache cache;
    SpanKernels::ColumnCache* columns = ColumnsFor(sh, a, cache);
    TriangleRows rowsA(a, std::max(ya, a.y0)), rowsB(b, std::max(ya, b.y0));
    for (int y = ya; y <= yb; ++y) {
        std::int64_t startA = 0, endA = -1, startB = 0, endB = -1;
        const bool hasA = y >= a.y0 && y <= a.y1 && rowsA.Next(startA, endA);
        const bool hasB = y >= b.y0 && y <= b.y1 && rowsB.Next(startB, endB);
        if (hasA && hasB && (endA + 1 == startB || endB + 1 == startA)) {
            ShadeRun(draw, sh, a, y, std::min(startA, startB), std::max(endA, endB), columns);
            continue;
        }
        if (hasA) {
            ShadeRun(draw, sh, a, y, startA, endA, columns);
        }
        if (hasB) {
            ShadeRun(draw, sh, b, y, startB, endB, columns);
        }
    }
}

// Whether two triangles shade every pixel alike: the same planes to the bit.
bool SamePlanes(const Prepared& a, const Prepared& b) {
    return std::memcmp(a.color, b.color, sizeof a.color) == 0 && std::memcmp(&a.u, &b.u, sizeof a.u) == 0 &&
           std::memcmp(&a.v, &b.v, sizeof a.v) == 0;
}

} // namespace

bool TriangleRasterizer::IsDirect(const SpanKernels::Shading& sh, const SpanKernels::Span& span) {
    // Every pixel centre of the span samples exactly one texel centre when u steps by exactly 1
    // from a whole number, v is the same half-integer all along, and both stay where the clamped
    // bilinear formula leaves them alone. Then the weights are exactly 1, 0, 0 and 0.
    if (sh.uDx != 1.0f || sh.vDx != 0.0f || !IsWhole(span.u) || !IsWhole(span.v - 0.5f)) {
        return false;
    }
    const float firstU = span.u + (static_cast<float>(span.x) + 0.5f);
    const float lastU = span.u + (static_cast<float>(span.x + span.count - 1) + 0.5f);
    return firstU >= -0.5f && lastU <= static_cast<float>(sh.texture.width) + 0.5f && span.v >= -0.5f &&
           span.v <= static_cast<float>(sh.texture.height) + 0.5f;
}

int TriangleRasterizer::BandsFor(int rows, double pixels, int& bandRows) const {
    const int threads = settings_.workers != nullptr ? std::min(settings_.threads, settings_.workers->MaxThreads()) : 1;
    if (threads <= 1 || pixels < kParallelPixels || rows < 16) {
        bandRows = std::max(rows, 1);
        return 1;
    }
    // About eight bands a thread, so that uneven bands, and a thread the system holds up for a
    // while, even out.
    bandRows = std::clamp((rows / (threads * 8) + 3) / 4 * 4, 8, 128);
    return (rows + bandRows - 1) / bandRows;
}

void TriangleRasterizer::Enqueue(const Item& item, double pixels) {
    items_.push_back(item);
    items_.back().pixels = static_cast<float>(pixels);
    queuedPixels_ += pixels;
    queuedTop_ = std::min(queuedTop_, item.y0);
    queuedBottom_ = std::max(queuedBottom_, item.y1);
}

void TriangleRasterizer::Triangles(const RasterTarget& target, const DeviceVertex* vertices, int count,
                                   const DrawState& state, const RasterImage* image) {
    const IRect clip = state.clip.Intersect(IRect{0, 0, target.width, target.height});
    if (clip.IsEmpty() || target.pixels == nullptr) {
        return;
    }
    Command command;
    command.kind = Command::Kind::Triangles;
    Draw& draw = command.draw;
    draw.target = target;
    draw.shading.mode = state.blend;
    draw.shading.textured = image != nullptr;
    RasterInstructionSet set = settings_.instructionSet;
    if (image != nullptr) {
        SpanKernels::Texture& t = draw.shading.texture;
        t.pixels = image->Pixels();
        t.rowBytes = image->RowBytes();
        t.width = image->Width();
        t.height = image->Height();
        t.mask = image->Format() == PixelFormat::Alpha8;
        t.alphaVariant = state.alphaVariant;
        t.wordReads = image->WordReadable();
        // The SIMD kernels address texels with 32-bit offsets.
        if (static_cast<double>(t.rowBytes) * t.height > 2147483647.0 - 8.0) {
            set = RasterInstructionSet::Plain;
        }
    }
    draw.kernels = &KernelsFor(set);
    const int commandIndex = static_cast<int>(commands_.size());
    bool any = false;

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
        std::int64_t fx[3], fy[3];
        for (int k = 0; k < 3; ++k) {
            fx[k] = ToFixed(v[k]->x);
            fy[k] = ToFixed(v[k]->y);
        }
        Prepared t;
        t.edges[0] = MakeEdge(fx[0], fy[0], fx[1], fy[1]);
        t.edges[1] = MakeEdge(fx[1], fy[1], fx[2], fy[2]);
        t.edges[2] = MakeEdge(fx[2], fy[2], fx[0], fy[0]);
        const std::int64_t minX = std::min({fx[0], fx[1], fx[2]}), maxX = std::max({fx[0], fx[1], fx[2]});
        const std::int64_t minY = std::min({fy[0], fy[1], fy[2]}), maxY = std::max({fy[0], fy[1], fy[2]});
        // Pixels whose centres can lie inside the bounding box.
        t.x0 = static_cast<int>(std::max<std::int64_t>(clip.x0, CeilDiv(minX - kHalf, kOne)));
        t.x1 = static_cast<int>(std::min<std::int64_t>(clip.x1 - 1, FloorDiv(maxX - kHalf, kOne)));
        t.y0 = static_cast<int>(std::max<std::int64_t>(clip.y0, CeilDiv(minY - kHalf, kOne)));
        t.y1 = static_cast<int>(std::min<std::int64_t>(clip.y1 - 1, FloorDiv(maxY - kHalf, kOne)));
        if (t.x0 > t.x1 || t.y0 > t.y1) {
            continue;
        }
        const double px[3] = {fx[0] / double(kOne), fx[1] / double(kOne), fx[2] / double(kOne)};
        const double py[3] = {fy[0] / double(kOne), fy[1] / double(kOne), fy[2] / double(kOne)};
        const double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        const std::uint8_t PremulColor::*channels[4] = {&PremulColor::r, &PremulColor::g, &PremulColor::b,
                                                        &PremulColor::a};
        bool uniform = true;
        for (int c = 0; c < 4; ++c) {
            const auto channel = channels[c];
            t.color[c] =
                MakePlane(px, py, (v[0]->color.*channel) * double(kInv255), (v[1]->color.*channel) * double(kInv255),
                          (v[2]->color.*channel) * double(kInv255), det);
            uniform = uniform && t.color[c].dx == 0.0f;
        }
        t.uniformColor = uniform;
        if (image != nullptr) {
            t.u = MakePlane(px, py, double(v[0]->u), double(v[1]->u), double(v[2]->u), det);
            t.v = MakePlane(px, py, double(v[0]->v), double(v[1]->v), double(v[2]->v), det);
        } else if (uniform && t.color[0].dy == 0.0f && t.color[1].dy == 0.0f && t.color[2].dy == 0.0f &&
                   t.color[3].dy == 0.0f) {
            // One colour everywhere: base + 0 x + 0 y is base. Src writes it as it is; so does
            // SrcOver when it is opaque, since s + d x (1 - 1) is s.
            float s[4];
            for (int c = 0; c < 4; ++c) {
                s[c] = RowValue(t.color[c], 0.5f) + t.color[c].dx * 0.5f;
            }
            if (state.blend == BlendMode::Src || (state.blend == BlendMode::SrcOver && s[3] == 1.0f)) {
                const std::uint8_t bytes[4] = {StoreChannel(s[0]), StoreChannel(s[1]), StoreChannel(s[2]),
                                               StoreChannel(s[3])};
                t.solid = true;
                std::memcpy(&t.solidPixel, bytes, 4);
            }
        }
        const double pixels = static_cast<double>(t.x1 - t.x0 + 1) * static_cast<double>(t.y1 - t.y0 + 1);
        Item* last = items_.empty() ? nullptr : &items_.back();
        if (last != nullptr && last->command == commandIndex && !last->pair &&
            last->triangle + 1 == static_cast<int>(prepared_.size()) && SamePlanes(prepared_.back(), t)) {
            // The second half of a quad: drawn row by row with the first.
            last->pair = true;
            last->y0 = std::min(last->y0, t.y0);
            last->y1 = std::max(last->y1, t.y1);
            last->pixels += static_cast<float>(pixels);
            queuedPixels_ += pixels;
            queuedTop_ = std::min(queuedTop_, t.y0);
            queuedBottom_ = std::max(queuedBottom_, t.y1);
        } else {
            Enqueue(Item{commandIndex, static_cast<int>(prepared_.size()), t.y0, t.y1}, pixels);
        }
        prepared_.push_back(t);
        any = true;
    }
    if (any) {
        commands_.push_back(command);
    }
}

void TriangleRasterizer::Fill(const RasterTarget& target, const IRect& area, PremulColor color) {
    const IRect r = area.Intersect(IRect{0, 0, target.width, target.height});
    if (r.IsEmpty() || target.pixels == nullptr) {
        return;
    }
    Command command;
    command.kind = Command::Kind::Fill;
    command.draw.target = target;
    command.area = r;
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    std::memcpy(&command.fillPixel, bytes, 4);
    // A fill costs about a quarter of what blending the same pixels does.
    Enqueue(Item{static_cast<int>(commands_.size()), -1, r.y0, r.y1 - 1},
            static_cast<double>(r.Width()) * r.Height() / 4);
    commands_.push_back(command);
}

void TriangleRasterizer::Composite(const RasterTarget& target, const RasterTarget& layer, const IRect& area,
                                   std::uint8_t opacity) {
    const IRect r =
        area.Intersect(IRect{0, 0, std::min(target.width, layer.width), std::min(target.height, layer.height)});
    if (r.IsEmpty()) {
        return;
    }
    Command command;
    command.kind = Command::Kind::Composite;
    command.draw.target = target;
    command.draw.kernels = &KernelsFor(settings_.instructionSet);
    command.area = r;
    command.layer = layer;
    command.opacity = opacity * kInv255;
    Enqueue(Item{static_cast<int>(commands_.size()), -1, r.y0, r.y1 - 1}, static_cast<double>(r.Width()) * r.Height());
    commands_.push_back(command);
}

void TriangleRasterizer::Drop() {
    commands_.clear();
    prepared_.clear();
    items_.clear();
    queuedPixels_ = 0;
    queuedTop_ = std::numeric_limits<int>::max();
    queuedBottom_ = std::numeric_limits<int>::min();
}

void TriangleRasterizer::Flush() {
    if (items_.empty()) {
        Drop();
        return;
    }
    bandTop_ = queuedTop_;
    bandBottom_ = queuedBottom_;
    const int bands = BandsFor(queuedBottom_ - queuedTop_ + 1, queuedPixels_, bandRows_);
    if (bands == 1) {
        for (const Item& item : items_) {
            Execute(item, queuedTop_, queuedBottom_);
        }
        Drop();
        return;
    }
    // Each band lists the items that reach into it, in the order they came.
    bandStarts_.assign(static_cast<std::size_t>(bands) + 1, 0);
    for (const Item& item : items_) {
        for (int b = (item.y0 - bandTop_) / bandRows_; b <= (item.y1 - bandTop_) / bandRows_; ++b) {
            ++bandStarts_[static_cast<std::size_t>(b) + 1];
        }
    }
    for (int b = 0; b < bands; ++b) {
        bandStarts_[static_cast<std::size_t>(b) + 1] += bandStarts_[static_cast<std::size_t>(b)];
    }
    bandEntries_.resize(static_cast<std::size_t>(bandStarts_.back()));
    bandCost_.assign(static_cast<std::size_t>(bands), 0.0f);
    // Filled from the start of each band onwards; the starts are put back afterwards.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const float perRow = item.pixels / static_cast<float>(item.y1 - item.y0 + 1);
        for (int b = (item.y0 - bandTop_) / bandRows_; b <= (item.y1 - bandTop_) / bandRows_; ++b) {
            bandEntries_[static_cast<std::size_t>(bandStarts_[static_cast<std::size_t>(b)]++)] = static_cast<int>(i);
            const int top = bandTop_ + b * bandRows_;
            const int rows = std::min(item.y1, top + bandRows_ - 1) - std::max(item.y0, top) + 1;
            bandCost_[static_cast<std::size_t>(b)] += perRow * static_cast<float>(rows);
        }
    }
    bandOrder_.resize(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b) {
        bandOrder_[static_cast<std::size_t>(b)] = b;
    }
    std::sort(bandOrder_.begin(), bandOrder_.end(), [this](int a, int b) {
        const float ca = bandCost_[static_cast<std::size_t>(a)], cb = bandCost_[static_cast<std::size_t>(b)];
        return ca != cb ? ca > cb : a < b;
    });
    for (int b = bands; b > 0; --b) {
        bandStarts_[static_cast<std::size_t>(b)] = bandStarts_[static_cast<std::size_t>(b) - 1];
    }
    bandStarts_[0] = 0;
    settings_.workers->Run(bands, settings_.threads, &TriangleRasterizer::DrawBand, this);
    Drop();
}

void TriangleRasterizer::DrawBand(void* context, int piece) {
    const TriangleRasterizer& r = *static_cast<const TriangleRasterizer*>(context);
    const int band = r.bandOrder_[static_cast<std::size_t>(piece)];
    const int top = r.bandTop_ + band * r.bandRows_;
    const int bottom = std::min(top + r.bandRows_ - 1, r.bandBottom_);
    for (int e = r.bandStarts_[static_cast<std::size_t>(band)]; e < r.bandStarts_[static_cast<std::size_t>(band) + 1];
         ++e) {
        r.Execute(r.items_[static_cast<std::size_t>(r.bandEntries_[static_cast<std::size_t>(e)])], top, bottom);
    }
}

void TriangleRasterizer::Execute(const Item& item, int top, int bottom) const {
    const Command& command = commands_[static_cast<std::size_t>(item.command)];
    const RasterTarget& target = command.draw.target;
    const int y0 = std::max(top, item.y0), y1 = std::min(bottom, item.y1);
    switch (command.kind) {
    case Command::Kind::Triangles:
        if (item.pair) {
            DrawPairRows(command.draw, prepared_[static_cast<std::size_t>(item.triangle)],
                         prepared_[static_cast<std::size_t>(item.triangle) + 1], y0, y1);
        } else {
            DrawRows(command.draw, prepared_[static_cast<std::size_t>(item.triangle)], y0, y1);
        }
        break;
    case Command::Kind::Fill:
        for (int y = y0; y <= y1; ++y) {
            FillPixels(target.pixels + target.rowBytes * y + command.area.x0 * 4, command.area.Width(),
                       command.fillPixel);
        }
        break;
    case Command::Kind::Composite:
        for (int y = y0; y <= y1; ++y) {
            command.draw.kernels->composite(target.pixels + target.rowBytes * y + command.area.x0 * 4,
                                            command.layer.pixels + command.layer.rowBytes * y + command.area.x0 * 4,
                                            command.area.Width(), command.opacity);
        }
        break;
    }
}

} // namespace Vinesnap::Rendering::Canvas
