/*
 * Generates points and vertices for shapes, lines, arcs and tiled or clipped quads, and passes
 * them to the renderer or the texture. Curves are first sampled into coordinate rows and then
 * woven into one triangle strip; textured shapes go out as indexed triangle lists. Working storage
 * comes from one shared set of buffers that keep their size between calls. A span returned by a
 * builder points into that storage, so it has to be used before the same builder runs again.
 */
#include "core/framework/visual/draw_helper.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Vinesnap::Framework::Visual {

using Core::Renderer;
using Core::RGBAColor;
using Core::Vector;
using Core::VertexPositionColor;
using Core::VertexPositionNormalTexture;
using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct DrawHelperLog {
    static constexpr LogMessage<int, int> UnknownQuad{
        "UnknownQuad", 1, LogLevel::Warning,
        "Quad {Index} does not exist in a texture of {QuadsCount} quads; nothing was drawn"};
};

constexpr float kPi = 3.14159265358979f;

// The shared scratch buffers, one per purpose so that a span one operation hands out stays intact
// while another draws: each only grows.
struct Scratch {
    std::vector<VertexPositionColor> colored;
    std::array<VertexPositionColor, 4> solidRect{};
    std::vector<VertexPositionColor> closedLine;
    std::array<VertexPositionColor, 8> line{};
    std::vector<VertexPositionNormalTexture> tiled;
    std::vector<std::uint16_t> tiledIndices;
    std::vector<VertexPositionNormalTexture> radial;
    std::vector<std::uint16_t> radialIndices;
    std::vector<float> outer, edge1, edge2, inner;
    std::vector<VertexPositionColor> band;
    // Control point coordinates x0, y0, x1, y1, ...
    std::vector<float> bezier;
};

Scratch& Buffers() {
    static Scratch scratch;
    return scratch;
}

// Growing only means the buffer may be longer than n and hold old values past it, so callers must
// pass their own count along with the data. Growth can also move the storage, which ends earlier
// spans and pointers into this buffer.
template <class T> std::vector<T>& Room(std::vector<T>& buffer, std::size_t n) {
    if (buffer.size() < n) {
        buffer.resize(n);
    }
    return buffer;
}

// Reported the first time only: a tiled image with a broken quad would otherwise log every frame.
bool reportedUnknownQuad = false;

// Index -1 selects the whole texture at its real size. On false the rectangle is left as the
// caller had it.
bool QuadRect(const Texture2D& texture, int quadIndex, Core::Rectangle& rect) {
    if (quadIndex == -1) {
        rect = Core::Rectangle(0, 0, static_cast<float>(texture.realWidth), static_cast<float>(texture.realHeight));
        return true;
    }
    if (!texture.HasQuad(quadIndex)) {
        if (!reportedUnknownQuad) {
            reportedUnknownQuad = true;
            Log::For("Visual.DrawHelper").Write(DrawHelperLog::UnknownQuad, quadIndex, texture.quadsCount);
        }
        return false;
    }
    rect = texture.quadRects[static_cast<std::size_t>(quadIndex)];
    return true;
}

} // namespace

void DrawHelper::DrawImageTiledInternal(const Texture2D& texture, int quadIndex, float x, float y, float width,
                                        float height, bool allowFallback) {
    Core::Rectangle source;
    if (!QuadRect(texture, quadIndex, source)) {
        return;
    }
    // The comparisons are negated so that NaN sizes are rejected along with zero and negative
    // ones.
    if (!(source.width > 0) || !(source.height > 0) || !(width > 0) || !(height > 0)) {
        return;
    }
    // An area the size of one tile, within 0.001, needs no cutting or batching and becomes a
    // single draw.
    if (std::fabs(width - source.width) < 0.001f && std::fabs(height - source.height) < 0.001f) {
        if (quadIndex == -1) {
            texture.DrawAtPoint(Vector(x, y));
        } else {
            texture.DrawQuadAtPoint(quadIndex, Vector(x, y));
        }
        return;
    }
    if (TryDrawImageTiledBatch(texture, source.x, source.y, source.width, source.height, x, y, width, height)) {
        return;
    }
    // The batch declines only when there are too many tiles; without the fallback such an area
    // stays undrawn.
    if (allowFallback) {
        DrawImageTiledFallback(texture, source.x, source.y, source.width, source.height, x, y, width, height);
    }
}

bool DrawHelper::TryDrawImageTiledBatch(const Texture2D& texture, float quadX, float quadY, float quadWidth,
                                        float quadHeight, float x, float y, float width, float height) {
    // Rounding up counts the cut tile at the edge: a width of 250 over tiles of 100 gives 3
    // columns. The counts are held in 64 bits so that their product cannot overflow before it is
    // compared with the limit.
    const std::int64_t columns = Core::SaturatingToInt(std::ceil(width / quadWidth));
    const std::int64_t rows = Core::SaturatingToInt(std::ceil(height / quadHeight));
    if (columns <= 0 || rows <= 0) {
        // Nothing to draw counts as handled, which keeps the caller from going on to the fallback.
        return true;
    }
    if (columns * rows > MaxBatchedTiles) {
        return false;
    }
    const auto tiles = static_cast<std::size_t>(columns * rows);
    Scratch& s = Buffers();
    std::vector<VertexPositionNormalTexture>& vertices = Room(s.tiled, tiles * 4);
    std::vector<std::uint16_t>& indices = Room(s.tiledIndices, tiles * 6);
    std::size_t tile = 0;
    for (std::int64_t r = 0; r < rows; ++r) {
        const float top = static_cast<float>(r) * quadHeight;
        const float th = std::min(quadHeight, height - top);
        for (std::int64_t c = 0; c < columns; ++c, ++tile) {
            const float left = static_cast<float>(c) * quadWidth;
            // The last column takes what is left of the width, and s1 shrinks with it. With a
            // width of 250 and tiles of 100, the third tile starts at 200, is 50 wide and samples
            // half of the quad.
            const float tw = std::min(quadWidth, width - left);
            const float s0 = quadX * texture.invWidth;
            const float t0 = quadY * texture.invHeight;
            const float s1 = (quadX + tw) * texture.invWidth;
            const float t1 = (quadY + th) * texture.invHeight;
            const float px = x + left;
            const float py = y + top;
            VertexPositionNormalTexture* v = &vertices[tile * 4];
            v[0] = {px, py, 0, 0, 0, 1, s0, t0};
            v[1] = {px + tw, py, 0, 0, 0, 1, s1, t0};
            v[2] = {px, py + th, 0, 0, 0, 1, s0, t1};
            v[3] = {px + tw, py + th, 0, 0, 0, 1, s1, t1};
            // At the limit of 8191 tiles the highest index is 8190 * 4 + 3 = 32763, so the
            // narrowing loses nothing.
            const auto j = static_cast<std::uint16_t>(tile * 4);
            std::uint16_t* i = &indices[tile * 6];
            // Two triangles per tile share the diagonal between the top right and bottom left
            // vertices.
            i[0] = j;
            i[1] = static_cast<std::uint16_t>(j + 1);
            i[2] = static_cast<std::uint16_t>(j + 2);
            i[3] = static_cast<std::uint16_t>(j + 2);
            i[4] = static_cast<std::uint16_t>(j + 1);
            i[5] = static_cast<std::uint16_t>(j + 3);
        }
    }
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(&texture);
    // The index buffer may be longer than this batch, so the explicit count marks where the valid
    // indices end.
    Renderer::DrawTriangleList(std::span<const VertexPositionNormalTexture>(vertices.data(), tiles * 4), indices,
                               static_cast<int>(tiles * 6));
    return true;
}

void DrawHelper::DrawImageTiledFallback(const Texture2D& texture, float quadX, float quadY, float quadWidth,
                                        float quadHeight, float x, float y, float width, float height) {
    // A zero step would keep the loops below from ever advancing.
    if (!(quadWidth > 0) || !(quadHeight > 0)) {
        return;
    }
    for (float row = 0; row < height; row += quadHeight) {
        for (float column = 0; column < width; column += quadWidth) {
            texture.DrawRectAtPoint(
                Core::Rectangle(quadX, quadY, std::min(quadWidth, width - column), std::min(quadHeight, height - row)),
                Vector(x + column, y + row));
        }
    }
}

Vector DrawHelper::Calc2PointBezier(const Vector& a, const Vector& b, float t) {
    return Vector((1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y);
}

Vector DrawHelper::CalcPathBezier(std::span<const Vector> points, int count, float t) {
    // A negative count is raised to zero before the cast, since it would otherwise become a huge
    // unsigned number.
    const std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(count, 0)));
    if (n < 2) {
        return Vector(0, 0);
    }
    // The blend of Calc2PointBezier on both coordinates at once, written out over the flat
    // coordinates so that it vectorises: a long rope asks for n * n of them per sample. Each value
    // is computed as Calc2PointBezier computes it, so the curve stays bit for bit the same.
    std::vector<float>& work = Room(Buffers().bezier, 2 * n);
    float* w = work.data();
    for (std::size_t i = 0; i < n; ++i) {
        w[2 * i] = points[i].x;
        w[2 * i + 1] = points[i].y;
    }
    const float u = 1 - t;
    // Each pass blends neighbouring points and leaves one point fewer, until a single one remains.
    // For x values 0, 10, 20 and t = 0.5 the passes give 5, 15 and then 10.
    for (std::size_t size = n; size >= 2; --size) {
        const std::size_t coordinates = 2 * (size - 1);
        for (std::size_t j = 0; j < coordinates; ++j) {
            // Working in place is sound because the loop runs upward: w[j + 2] still holds the
            // previous pass's value when it is read.
            w[j] = u * w[j] + t * w[j + 2];
        }
    }
    return Vector(w[0], w[1]);
}

void DrawHelper::CalcCircle(float cx, float cy, float radius, int n, std::span<float> out) {
    const int points = std::min(n, static_cast<int>(out.size() / 2));
    if (points < 1) {
        return;
    }
    // The step comes from n rather than from the points that fit, so a short span receives the
    // first part of the circle at the same spacing. The start point is not repeated at the end: n
    // = 4 gives 0, 90, 180 and 270 degrees.
    const float step = 2 * kPi / static_cast<float>(n);
    float a = 0;
    for (int k = 0; k < points; ++k) {
        out[static_cast<std::size_t>(2 * k)] = cx + radius * std::cos(a);
        out[static_cast<std::size_t>(2 * k + 1)] = cy + radius * std::sin(a);
        a += step;
    }
}

void DrawHelper::CalcCurve(float cx, float cy, float radius, float startAngle, float endAngle, int n,
                           std::span<float> out) {
    const int points = std::min(n, static_cast<int>(out.size() / 2));
    if (points < 1) {
        return;
    }
    // One point has no step: it lies at the start angle.
    const float step = n > 1 ? (endAngle - startAngle) / static_cast<float>(n - 1) : 0;
    const float tanStep = std::tan(step);
    const float cosStep = std::cos(step);
    float ox = radius * std::cos(startAngle);
    float oy = radius * std::sin(startAngle);
    for (int k = 0; k < points; ++k) {
        out[static_cast<std::size_t>(2 * k)] = cx + ox;
        out[static_cast<std::size_t>(2 * k + 1)] = cy + oy;
        // Rotates the offset by one step. Multiplied out, this is ox * cos - oy * sin and oy * cos
        // + ox * sin, so sine and cosine are not evaluated for each point. Both new values must be
        // computed before either old one is replaced.
        const float nx = (ox - oy * tanStep) * cosStep;
        const float ny = (oy + ox * tanStep) * cosStep;
        ox = nx;
        oy = ny;
    }
}

void DrawHelper::DrawAntialiasedCurve2(float cx, float cy, float radius, float startAngle, float endAngle, int n,
                                       float width, float fringe, const RGBAColor& color) {
    if (n < 1) {
        return;
    }
    Scratch& s = Buffers();
    const auto floats = static_cast<std::size_t>(2 * n);
    std::vector<float>& outer = Room(s.outer, floats);
    std::vector<float>& edge1 = Room(s.edge1, floats);
    std::vector<float>& edge2 = Room(s.edge2, floats);
    std::vector<float>& inner = Room(s.inner, floats);
    // Four concentric rows bound the band and its two fades. Radius 50, width 10 and fringe 1 give
    // radii of 51, 50, 40 and 39.
    CalcCurve(cx, cy, radius + fringe, startAngle, endAngle, n, outer);
    CalcCurve(cx, cy, radius, startAngle, endAngle, n, edge1);
    CalcCurve(cx, cy, radius - width, startAngle, endAngle, n, edge2);
    CalcCurve(cx, cy, radius - width - fringe, startAngle, endAngle, n, inner);

    const std::uint32_t solid = color.ToColor();
    // Each pass of the loop below writes 12 vertices for two steps of the arc, and the two ends
    // add one each: n = 5 gives 2 * 12 + 2 = 26.
    const auto count = static_cast<std::size_t>(6 * (n - 1) + 2);
    std::vector<VertexPositionColor>& band = Room(s.band, count);
    std::size_t at = 0;
    const auto put = [&](const std::vector<float>& row, int k, std::uint32_t packed) {
        band[at++] = {row[static_cast<std::size_t>(2 * k)], row[static_cast<std::size_t>(2 * k + 1)], 0, packed};
    };
    put(outer, 0, 0);
    // One pass runs inward across the segment from k - 1 to k and back outward across the one from
    // k to k + 1, so a single strip covers the whole band. The inner row is therefore used only at
    // even points, and the outer row at its odd points and the two ends. The order of these calls
    // forms the triangles, and the step from solid to packed colour 0 makes the fade.
    for (int k = 1; k + 1 < n; k += 2) {
        put(outer, k, 0);
        put(edge1, k - 1, solid);
        put(edge1, k, solid);
        put(edge2, k - 1, solid);
        put(edge2, k, solid);
        put(inner, k - 1, 0);
        put(inner, k + 1, 0);
        put(edge2, k, solid);
        put(edge2, k + 1, solid);
        put(edge1, k, solid);
        put(edge1, k + 1, solid);
        put(outer, k, 0);
    }
    put(outer, n - 1, 0);
    Renderer::DrawTriangleStrip(std::span<const VertexPositionColor>(band.data(), at), static_cast<int>(at));
}

void DrawHelper::DrawCircleIntersection(float x1, float y1, float r1, float x2, float y2, float r2, int n, float width,
                                        const RGBAColor& color) {
    const float d = VectDistance(Vector(x1, y1), Vector(x2, y2));
    // Concentric circles have no crossing to draw around.
    if (!(r1 + r2 > d) || !(r1 < d + r2) || d == 0) {
        return;
    }
    // The inner fraction is the distance from centre 1 to the chord through the crossings; the
    // rest of d, over r2, is the cosine of half the arc. With both radii 50 and d = 60 the chord
    // lies 30 from each centre, so the cosine is 0.6 and alpha about 0.93.
    const float cosine = (d - (d * d + r1 * r1 - r2 * r2) / (2 * d)) / r2;
    // With circle 1 wholly inside circle 2 the cosine exceeds 1; the clamp keeps acos defined and
    // the arc shrinks to no length.
    const float alpha = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    float theta = VectAngle(VectSub(Vector(x1, y1), Vector(x2, y2)));
    if (x1 < x2) {
        theta += kPi;
    }
    DrawAntialiasedCurve2(x2, y2, r2, theta - alpha, theta + alpha, n, width, 1, color);
}

std::span<const VertexPositionColor> DrawHelper::BuildAntialiasedLineVertices(float x1, float y1, float x2, float y2,
                                                                              float halfWidth, const RGBAColor& color) {
    const Vector d(x2 - x1, y2 - y1);
    const float length = VectLength(d);
    // A line of no length has no direction: its vertices collapse onto the points.
    const Vector n = length > 0 ? VectMult(VectPerp(d), 1 / length) : Vector(0, 0);
    const Vector h = VectMult(n, halfWidth);
    const std::uint32_t solid = color.ToColor();
    // The returned span views this shared array, so the next line built overwrites it.
    std::array<VertexPositionColor, 8>& v = Buffers().line;
    // The vertices form four rows along the line, with the solid ones one unit inside the
    // transparent ones. A halfWidth of 3 puts them at 3, 2, -2 and -3 from the centre line.
    v[0] = {x1 + h.x, y1 + h.y, 0, 0};
    v[1] = {x2 + h.x, y2 + h.y, 0, 0};
    v[2] = {x1 + h.x - n.x, y1 + h.y - n.y, 0, solid};
    v[3] = {x2 + h.x - n.x, y2 + h.y - n.y, 0, solid};
    v[4] = {x1 - h.x + n.x, y1 - h.y + n.y, 0, solid};
    v[5] = {x2 - h.x + n.x, y2 - h.y + n.y, 0, solid};
    v[6] = {x1 - h.x, y1 - h.y, 0, 0};
    v[7] = {x2 - h.x, y2 - h.y, 0, 0};
    return v;
}

void DrawHelper::DrawRect(float x, float y, float width, float height, const RGBAColor& color) {
    const std::array<float, 8> corners{x, y, x + width, y, x + width, y + height, x, y + height};
    DrawPolygon(corners, 4, color);
}

void DrawHelper::DrawPolygon(std::span<const float> points, int count, const RGBAColor& color) {
    // The strip does not close by itself; the repeated first vertex draws the last side.
    const std::span<const VertexPositionColor> vertices = BuildClosedLineVertices(points, count, color.ToColor());
    Renderer::DrawLineStrip(vertices, static_cast<int>(vertices.size()));
}

void DrawHelper::DrawSolidRectWOBorder(float x, float y, float width, float height, const RGBAColor& color) {
    const std::uint32_t packed = color.ToColor();
    std::array<VertexPositionColor, 4>& v = Buffers().solidRect;
    // A strip needs this zigzag order; going round the corners would make the two triangles
    // overlap and leave a gap.
    v[0] = {x, y, 0, packed};
    v[1] = {x + width, y, 0, packed};
    v[2] = {x, y + height, 0, packed};
    v[3] = {x + width, y + height, 0, packed};
    Renderer::DrawTriangleStrip(std::span<const VertexPositionColor>(v.data(), 4), 4);
}

std::span<const VertexPositionColor> DrawHelper::BuildColoredVertices(std::span<const float> points,
                                                                      std::span<const RGBAColor> colors, int count) {
    // The shortest of the two lists and count decides, so neither span is read past its end.
    const std::size_t n = std::min({points.size() / 2, colors.size(), static_cast<std::size_t>(std::max(count, 0))});
    std::vector<VertexPositionColor>& v = Room(Buffers().colored, n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = {points[2 * i], points[2 * i + 1], 0, colors[i].ToColor()};
    }
    return {v.data(), n};
}

std::span<const VertexPositionColor> DrawHelper::BuildClosedLineVertices(std::span<const float> points, int count,
                                                                         std::uint32_t packedColor) {
    const std::size_t n = std::min(points.size() / 2, static_cast<std::size_t>(std::max(count, 0)));
    // Without a first vertex there is nothing to copy to the end, so this must come before v[0] is
    // read.
    if (n == 0) {
        return {};
    }
    std::vector<VertexPositionColor>& v = Room(Buffers().closedLine, n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = {points[2 * i], points[2 * i + 1], 0, packedColor};
    }
    v[n] = v[0];
    return {v.data(), n + 1};
}

void DrawHelper::DrawRadialClippedQuad(const Texture2D& texture, int quadIndex, float x, float y, float fraction) {
    if (!(fraction > 0)) {
        return;
    }
    Core::Rectangle rect;
    // The whole-texture index -1 is refused here, because the texture coordinates below come from
    // the entry in quads.
    if (quadIndex < 0 || !QuadRect(texture, quadIndex, rect)) {
        return;
    }
    if (fraction >= 1) {
        texture.DrawQuadAtPoint(quadIndex, Vector(x, y));
        return;
    }
    const float w = rect.width;
    const float h = rect.height;
    const Core::Quad2D& q = texture.quads[static_cast<std::size_t>(quadIndex)];
    const float sweep = 2 * kPi * fraction;
    // The angle between straight up and the nearest corner, an eighth of a turn for a square quad.
    // The other three corners follow from it by symmetry.
    const float u = std::atan2(w / 2, h / 2);
    std::array<float, 6> angles{};
    std::size_t count = 0;
    angles[count++] = 0;
    // The outline needs a vertex at each corner the sweep has passed, or the sector would cut
    // straight across it. A square at fraction 0.5 passes two corners, giving 4 angles and 3
    // triangles; with all four corners the 6 slots are exactly full. A corner within 0.001 of the
    // sweep's end is left out, since the end point nearly coincides with it.
    for (const float corner : {u, kPi - u, kPi + u, 2 * kPi - u}) {
        if (corner < sweep - 0.001f) {
            angles[count++] = corner;
        }
    }
    angles[count++] = sweep;

    const float cx = x + w / 2;
    const float cy = y + h / 2;
    // Maps a position in the quad linearly to its texture coordinates, so the image is cut by the
    // sector and not stretched. An empty side maps to its start instead of dividing by zero.
    const auto texU = [&](float px) { return q.tlX + (w != 0 ? (px - x) / w : 0) * (q.brX - q.tlX); };
    const auto texV = [&](float py) { return q.tlY + (h != 0 ? (py - y) / h : 0) * (q.brY - q.tlY); };
    Scratch& s = Buffers();
    std::vector<VertexPositionNormalTexture>& v = Room(s.radial, count + 1);
    v[0] = {cx, cy, 0, 0, 0, 1, texU(cx), texV(cy)};
    for (std::size_t k = 0; k < count; ++k) {
        const float dx = -std::sin(angles[k]);
        const float dy = -std::cos(angles[k]);
        // The ray from the centre ends at whichever side it meets first. On a 100 x 100 quad an
        // angle of 45 degrees gives 70.7 for both limits, which is the corner. A ray parallel to a
        // side never meets it, hence the infinity.
        const float limitX = dx != 0 ? (w / 2) / std::fabs(dx) : INFINITY;
        const float limitY = dy != 0 ? (h / 2) / std::fabs(dy) : INFINITY;
        const float distance = std::min(limitX, limitY);
        const float px = cx + dx * distance;
        const float py = cy + dy * distance;
        v[k + 1] = {px, py, 0, 0, 0, 1, texU(px), texV(py)};
    }
    std::vector<std::uint16_t>& indices = Room(s.radialIndices, (count - 1) * 3);
    // The triangles fan out from the centre at vertex 0, each using two neighbouring outline
    // points, so count points make count - 1 triangles.
    for (std::size_t k = 0; k + 1 < count; ++k) {
        indices[3 * k] = 0;
        indices[3 * k + 1] = static_cast<std::uint16_t>(k + 1);
        indices[3 * k + 2] = static_cast<std::uint16_t>(k + 2);
    }
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(&texture);
    Renderer::DrawTriangleList(std::span<const VertexPositionNormalTexture>(v.data(), count + 1), indices,
                               static_cast<int>((count - 1) * 3));
}

} // namespace Vinesnap::Framework::Visual
