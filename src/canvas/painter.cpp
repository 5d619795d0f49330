/*
 * Turns drawing calls in local units into triangles in device pixels and keeps the stack of
 * matrix, clip and layer state they depend on. Draws read the top entry: DrawVertices and DrawLine
 * map points through its matrix and pass its clip to OnDrawTriangles, and DrawImageRect goes
 * through DrawVertices. Matrix and clip changes touch only the top entry, so popping it undoes
 * them. Restore leaves the base entry in place, which is why top() can rely on a non-empty stack.
 */
#include "canvas/painter.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Rendering::Canvas {

namespace {

// Snaps a pixel edge the way a non-anti-aliased clip does: to the nearest whole pixel, kept inside
// a range where int arithmetic cannot overflow.
int SnapEdge(float v) {
    // Only NaN differs from itself. std::clamp would let it through, and std::lround has no
    // defined result for it.
    if (!(v == v)) {
        return 0;
    }
    const float limit = 1 << 28;
    return static_cast<int>(std::lround(std::clamp(v, -limit, limit)));
}

// f has to lie in 0..1 so that the bytes cannot wrap. Alpha shrinks with the colours, which keeps
// the result premultiplied.
PremulColor Scale(PremulColor c, float f) {
    auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

} // namespace

// Vertex 0 is read before the loop, hence the need for at least one vertex. The right and bottom
// edges are exclusive and get a pixel of slack: x from 2.3 to 5.2 gives 2 to 7.
IRect TriangleBounds(const DeviceVertex* vertices, int count, const IRect& clip) {
    float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    for (int i = 0; i < count; ++i) {
        const DeviceVertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            return clip;
        }
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // The limit keeps the conversion to int defined and leaves room for the + 1.
    const auto edge = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
    return clip.Intersect(
        {edge(std::floor(minX)), edge(std::floor(minY)), edge(std::ceil(maxX)) + 1, edge(std::ceil(maxY)) + 1});
}

void Painter::ResetState(int width, int height) {
    stack_.clear();
    stack_.push_back(SavedState{Matrix::Identity(), IRect{0, 0, std::max(width, 0), std::max(height, 0)}, false, 1});
}

void Painter::Save() {
    // The copy is marked as no layer even inside one, so its Restore does not close the enclosing
    // layer.
    stack_.push_back(SavedState{top().matrix, top().clip, false, 1.0f});
}

void Painter::SaveLayer(float opacity) {
    // A NaN opacity still opens a layer, a fully transparent one, so that the caller's matching
    // Restore pops the right entry.
    if (!(opacity == opacity)) {
        opacity = 0.0f;
    }
    SavedState state{top().matrix, top().clip, true, std::clamp(opacity, 0.0f, 1.0f)};
    stack_.push_back(state);
    OnBeginLayer(state.clip);
}

void Painter::Restore() {
    if (stack_.size() <= 1) {
        return;
    }
    // Copied because pop_back destroys the entry. It is popped before OnEndLayer, so the back-end
    // already sees the outer matrix and clip while it composites.
    const SavedState state = stack_.back();
    stack_.pop_back();
    if (state.layer) {
        OnEndLayer(state.opacity, state.clip);
    }
}

void Painter::RestoreToCount(int count) {
    // The floor of 1 also ends the loop: Restore does nothing at the base entry, so a target of 0
    // would never be reached.
    while (SaveCount() > std::max(count, 1)) {
        Restore();
    }
}

void Painter::ClipRect(const Rect& rect) {
    const Matrix& m = top().matrix;
    const Point corners[4] = {m.Map({rect.left, rect.top}), m.Map({rect.right, rect.top}),
                              m.Map({rect.left, rect.bottom}), m.Map({rect.right, rect.bottom})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const IRect snapped{SnapEdge(minX), SnapEdge(minY), SnapEdge(maxX), SnapEdge(maxY)};
    IRect clip = top().clip.Intersect(snapped);
    // However the edges of an empty intersection lie, it is stored with zero width and height at
    // its top-left corner.
    if (clip.IsEmpty()) {
        clip = IRect{clip.x0, clip.y0, clip.x0, clip.y0};
    }
    top().clip = clip;
}

void Painter::Clear(CanvasColor color) {
    if (!DeviceClip().IsEmpty()) {
        OnClear(Premultiply(color), DeviceClip());
    }
}

void Painter::DrawVertices(const Point* positions, const Point* texCoords, const CanvasColor* colors, int count,
                           const Paint& paint) {
    // Drops an incomplete last triangle: 8 vertices become 6.
    count -= count % 3;
    if (count <= 0 || positions == nullptr || colors == nullptr || DeviceClip().IsEmpty()) {
        return;
    }
    const bool textured = paint.image != nullptr && texCoords != nullptr;
    const Matrix& m = GetMatrix();
    // The buffer is reused by the next call, so a back-end that queues triangles must copy them
    // within OnDrawTriangles.
    scratch_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        DeviceVertex& v = scratch_[static_cast<std::size_t>(i)];
        const Point p = m.Map(positions[i]);
        v.x = p.x;
        v.y = p.y;
        if (textured) {
            v.u = texCoords[i].x;
            v.v = texCoords[i].y;
        } else {
            v.u = v.v = 0;
        }
        v.color = Premultiply(colors[i]);
    }
    // Without a texture the flag is forced to false, so that untextured draws do not differ in a
    // setting that has no effect on them.
    DrawState state{textured ? paint.image : nullptr, textured && paint.alphaVariant, paint.blend, DeviceClip()};
    OnDrawTriangles(scratch_.data(), count, state);
}

void Painter::DrawLine(Point from, Point to, CanvasColor color, BlendMode blend) {
    if (DeviceClip().IsEmpty()) {
        return;
    }
    const Matrix& m = GetMatrix();
    const Point a = m.Map(from);
    const Point b = m.Map(to);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and the normal below would divide by zero.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return;
    }
    // The coverage across the line falls linearly to 0 half a pixel beyond each side; a line
    // thinner than one pixel keeps a one-pixel ramp on each side and a peak of its width.
    const float width = m.MeanScale();
    // Width 3 gives inner 1 and outer 2 at full colour; width 0.5 gives inner 0 and outer 1 at
    // half colour. Either way the coverage summed across the line equals its width.
    const float inner = std::max(width * 0.5f - 0.5f, 0.0f);
    const float outer = width >= 1.0f ? width * 0.5f + 0.5f : 1.0f;
    const PremulColor full = Scale(Premultiply(color), width >= 1.0f ? 1.0f : width);
    const PremulColor none{};
    // The unit normal, so offsets count in pixels. For a line running right it is (0, 1), which
    // points down.
    const float nx = -dy / length;
    const float ny = dx / length;

    auto at = [&](Point p, float offset, PremulColor c) {
        return DeviceVertex{p.x + nx * offset, p.y + ny * offset, 0, 0, c};
    };
    // Strips across the line: outer side, inner side, (centre,) inner, outer.
    DeviceVertex a0 = at(a, -outer, none), a1 = at(a, -inner, full), a2 = at(a, inner, full), a3 = at(a, outer, none);
    DeviceVertex b0 = at(b, -outer, none), b1 = at(b, -inner, full), b2 = at(b, inner, full), b3 = at(b, outer, none);
    DeviceVertex mesh[18];
    int n = 0;
    // p and q lie along one edge of a strip, r and s along the next; the two triangles share the
    // diagonal q to r.
    auto quad = [&](const DeviceVertex& p, const DeviceVertex& q, const DeviceVertex& r, const DeviceVertex& s) {
        mesh[n++] = p, mesh[n++] = q, mesh[n++] = r;
        mesh[n++] = q, mesh[n++] = s, mesh[n++] = r;
    };
    quad(a0, b0, a1, b1);
    // Up to one pixel wide, a1 and a2 coincide and the middle strip would have no area, so 12
    // vertices are sent instead of 18.
    if (inner > 0.0f) {
        quad(a1, b1, a2, b2);
    }
    quad(a2, b2, a3, b3);
    OnDrawTriangles(mesh, n, DrawState{nullptr, false, blend, DeviceClip()});
}

void Painter::DrawImageRect(const Image& image, const Rect& dst, BlendMode blend, float opacity) {
    if (!(opacity == opacity)) {
        return;
    }
    const auto alpha = static_cast<unsigned>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    const float w = static_cast<float>(image.Width());
    const float h = static_cast<float>(image.Height());
    const Point positions[6] = {{dst.left, dst.top},  {dst.right, dst.top},    {dst.left, dst.bottom},
                                {dst.right, dst.top}, {dst.right, dst.bottom}, {dst.left, dst.bottom}};
    const Point texCoords[6] = {{0, 0}, {w, 0}, {0, h}, {w, 0}, {w, h}, {0, h}};
    // White leaves the image's colours alone, so only the opacity acts on them: 0.5 becomes alpha
    // 128.
    const CanvasColor c = ColorArgb(alpha, 255, 255, 255);
    const CanvasColor colors[6] = {c, c, c, c, c, c};
    DrawVertices(positions, texCoords, colors, 6, Paint{&image, false, blend});
}

} // namespace Vinesnap::Rendering::Canvas
