/*
 * Smooths the stroke into a curve and draws it as a coloured strip of varying width. Building a
 * snapshot turns the segment endpoints into control points and samples the curve; drawing reads
 * those samples back from the snapshot rather than evaluating the curve again. The work buffers
 * only grow and are reused, so their size can exceed the data in them and the loops must go by the
 * current point count.
 */
#include "core/game/finger_traces/ribbon_finger_trace.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using Framework::Core::VertexPositionColor;
using Framework::Platform::BlendingFactor;

// An empty glowQuad gives a ribbon without a glow sprite.
RibbonFingerTrace::RibbonFingerTrace(std::vector<std::unique_ptr<FingerParticles>> emitters, float holdTime,
                                     float emissionRate, float segmentLife, int directionWindow,
                                     std::optional<int> glowQuad, float glowOffset, float baseHalfWidth,
                                     float halfWidthGrowth)
    : ParticleFingerTrace(std::move(emitters), holdTime, emissionRate, segmentLife, directionWindow),
      glowOffset_(glowOffset), baseHalfWidth_(baseHalfWidth), halfWidthGrowth_(halfWidthGrowth), glowQuad_(glowQuad) {}

// Uses the start of the newest segment, not its end, which keeps the glow one segment behind the
// finger.
void RibbonFingerTrace::OnSegmentAdded(Vector start, Vector, Vector) {
    glowPosition_ = start;
}

void RibbonFingerTrace::OnHeadStateUpdated(Vector average) {
    const float segments = static_cast<float>(Segments().size());
    const float length = std::sqrt(average.x * average.x + average.y * average.y);
    // The weaker of the two measures wins, so a short or slow stroke has a faint glow. With 3
    // segments and an average length of 20, the result is min(0.6, 2) = 0.6.
    glowAlpha_ = std::min(segments / 5.0f, length / 10.0f);
}

void RibbonFingerTrace::OnReset() {
    glowPosition_ = Vector();
    glowAlpha_ = 0;
}

void RibbonFingerTrace::AppendSprites(std::vector<FingerTraceSpritePose>& sprites) {
    // Written as a negated comparison so that a NaN alpha is rejected along with zero and negative
    // ones.
    if (!glowQuad_ || !(glowAlpha_ > 0)) {
        return;
    }
    FingerTraceSpritePose glow;
    glow.Kind = FingerTraceSpriteKind::Glow;
    glow.TextureResourceName = GlowAtlas;
    glow.QuadIndex = *glowQuad_;
    glow.Position = glowPosition_;
    glow.Rotation = get_HeadAngle() + 90.0f;
    glow.Scale = 1;
    glow.Alpha = glowAlpha_;
    glow.BlendMode = FingerTraceBlendMode::Alpha;
    glow.TranslateY = glowOffset_;
    sprites.push_back(glow);
}

void RibbonFingerTrace::AppendSampledPoints(std::vector<Vector>& points) {
    TryBuildRibbonGeometry(points);
}

bool RibbonFingerTrace::TryBuildRibbonGeometry(std::vector<Vector>& points) {
    // The list is a member that keeps its capacity, so it must be emptied before the endpoints are
    // appended.
    controlPoints_.clear();
    AppendSegmentEndpoints(controlPoints_);
    const std::size_t n = controlPoints_.size();
    if (n < 2) {
        return false;
    }
    // Four control points give 7 samples. As n is at least 2 here, there are at least 3 samples
    // and the division by samples - 1 is never by zero.
    const std::size_t samples = std::max<std::size_t>(2, 2 * n - 1);
    for (std::size_t i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(samples - 1);
        points.push_back(EvaluateCurve(t));
    }
    return true;
}

// De Casteljau's repeated interpolation, as DrawHelper::CalcPathBezier does it and with the same
// rounding, but on separate x and y rows that alternate between two buffers: the curve through all
// live points is evaluated twice per point every frame, and this form lets the compiler do four
// interpolations at once.
Vector RibbonFingerTrace::EvaluateCurve(float t) {
    // Needs at least one control point, because the result is read from index 0.
    const std::size_t n = controlPoints_.size();
    for (std::vector<float>* row : {&xs_[0], &xs_[1], &ys_[0], &ys_[1]}) {
        if (row->size() < n) {
            row->resize(n);
        }
    }
    // The pointers are taken after the resizing above, which may move the rows' storage.
    float* ax = xs_[0].data();
    float* ay = ys_[0].data();
    float* bx = xs_[1].data();
    float* by = ys_[1].data();
    for (std::size_t j = 0; j < n; ++j) {
        ax[j] = controlPoints_[j].x;
        ay[j] = controlPoints_[j].y;
    }
    const float s = 1 - t;
    // Each pass blends neighbours and leaves one value fewer. For x values 0, 10, 20 at t = 0.5,
    // the rows are 5, 15 and then 10.
    for (std::size_t size = n; size > 1; --size) {
        for (std::size_t j = 0; j + 1 < size; ++j) {
            bx[j] = s * ax[j] + t * ax[j + 1];
            by[j] = s * ay[j] + t * ay[j + 1];
        }
        // Only the local pointers change places, so ax and ay hold the latest row after every
        // pass, and also when n is 1 and no pass runs.
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    return Vector(ax[0], ay[0]);
}

// The result is not normalised: inside the list it spans two steps, at the ends one. DrawRibbon
// divides by the length itself.
Vector RibbonFingerTrace::GetPointDirection(const std::vector<Vector>& points, std::size_t i) {
    const std::size_t count = points.size();
    if (count < 2) {
        return Vector();
    }
    if (i == 0) {
        return Vector(points[1].x - points[0].x, points[1].y - points[0].y);
    }
    if (i >= count - 1) {
        return Vector(points[count - 1].x - points[count - 2].x, points[count - 1].y - points[count - 2].y);
    }
    return Vector(points[i + 1].x - points[i - 1].x, points[i + 1].y - points[i - 1].y);
}

// The ribbon goes over what the base class draws. The restore must come last, since DrawRibbon
// switches texturing off and changes the blend function.
void RibbonFingerTrace::Draw() {
    FingerTrace::Draw();
    DrawRibbon();
    RestoreRendererState();
}

void RibbonFingerTrace::DrawRibbon() {
    const std::vector<Vector>& points = CurrentSnapshot().SampledPoints();
    const std::size_t m = points.size();
    // Also protects the division by m - 1 below.
    if (m < 2) {
        return;
    }
    if (vertices_.size() < 2 * m) {
        vertices_.resize(2 * m);
    }
    for (std::size_t i = 0; i < m; ++i) {
        const Vector d = GetPointDirection(points, i);
        // The lower bound avoids dividing by zero where neighbouring points coincide. The normal
        // is then zero, and both vertices fall on the point itself.
        const float length = std::max(0.0001f, std::sqrt(d.x * d.x + d.y * d.y));
        // The direction turned by a quarter turn and scaled to length 1: (3, 4) becomes (-0.8,
        // 0.6).
        const Vector normal(-d.y / length, d.x / length);
        const float t = static_cast<float>(i) / static_cast<float>(m - 1);
        // With a base of 4, a growth of 10 and 5 points, the half-widths are 4, 6.5, 9, 11.5 and
        // 4; the last point drops back to the base.
        const float halfWidth = i == m - 1 ? baseHalfWidth_ : baseHalfWidth_ + t * halfWidthGrowth_;
        const std::uint32_t colour = GetRibbonColor(t).ToColor();
        const Vector& p = points[i];
        // The two sides alternate in a fixed order, as a triangle strip needs to form a continuous
        // band.
        vertices_[2 * i] = VertexPositionColor{p.x - normal.x * halfWidth, p.y - normal.y * halfWidth, 0, colour};
        vertices_[2 * i + 1] = VertexPositionColor{p.x + normal.x * halfWidth, p.y + normal.y * halfWidth, 0, colour};
    }
    // These vertices carry only position and colour, with no texture coordinates.
    Renderer::Disable(Renderer::StateTexturing);
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    // The span stops at 2 * m because the buffer may still hold vertices of an earlier, longer
    // ribbon.
    Renderer::DrawTriangleStrip(std::span<const VertexPositionColor>(vertices_.data(), 2 * m), static_cast<int>(2 * m));
}

} // namespace Vinesnap::GameMain
