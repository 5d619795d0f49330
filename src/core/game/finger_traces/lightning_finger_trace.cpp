/*
 * Draws a swipe as a flickering bolt of textured pieces with a glow and a spray of sparks.
 * AddSegment records each segment and its direction; UpdateCore derives the angle, glow strength,
 * spark emission and flicker quads from them once a frame. BuildLightningQuads merges the segments
 * into pieces for both DrawLightningBody and BuildSnapshot. A headVariant_ of -1 means that no
 * quads are chosen yet, which hides bolt and glow until the next Update. Draw works from the live
 * state and not from the snapshot.
 */
#include "core/game/finger_traces/lightning_finger_trace.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/finger_traces/named_trace_presets.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Core::VertexPositionColorTexture;
using Framework::Platform::BlendingFactor;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::Texture2D;

namespace {

constexpr float Pi = 3.1415927f;
constexpr float FlickerSeconds = 0.06f;
constexpr int HeadQuadFirst = 20; // 20..23
constexpr int HeadQuadCount = 4;
constexpr int BodyQuadFirst = 14; // 14..19
constexpr int BodyQuadCount = 6;
constexpr float GlowShift = 48;

float Length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float DegreesOf(Vector v) {
    return std::atan2(v.y, v.x) * 180.0f / Pi;
}

} // namespace

LightningFingerTrace::LightningFingerTrace() : sparks_(NamedTracePresets::CreateLightningParticles()) {
    // -1 matches no quad, so the first pick may be any of them.
    bodyVariants_.fill(-1);
}

LightningFingerTrace::~LightningFingerTrace() = default;

void LightningFingerTrace::Dispose(bool disposing) {
    if (disposing) {
        sparks_->Dispose();
        // The glow image exists only once a segment has been added.
        if (glowImage_) {
            glowImage_->Dispose();
        }
    }
    FingerTrace::Dispose(disposing);
}

void LightningFingerTrace::AddSegment(float x1, float y1, float x2, float y2) {
    const Vector start(x1, y1);
    const Vector end(x2, y2);
    const Vector delta(x2 - x1, y2 - y1);
    // Longer, faster strokes stay longer. (The formula never goes below 0.05 s.)
    const float life = std::clamp(0.007f * Length(delta) + 0.05f, 0.01f, 0.25f);
    // Each new segment restarts the hold time, so the sparks go on for 0.1 s after the last one.
    emissionTimer_ = 0.1f;
    // A segment 10 units long lives 0.12 s; from about 29 units on the cap of 0.25 s applies.
    AppendSegment({start, end, life});
    // Kept at full length, not normalised: long segments weigh more in the average, and the length
    // of that average drives the glow. UpdateCore trims the list.
    directions_.push_back(delta);
    sparks_->position = end;
    EnsureGlowImage();
    glowImage_->x = start.x;
    glowImage_->y = start.y;
}

void LightningFingerTrace::EnsureGlowImage() {
    if (glowImage_) {
        return;
    }
    auto image = std::make_unique<Image>();
    // A separate image and not one from GetImage, because its position, rotation and colour are
    // set in AddSegment and UpdateCore and must last until Draw.
    Image::InitializeFromResource(image.get(), GlowAtlas, 0);
    image->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    // Moves the glow along its own y axis, which after the extra 90 degrees in UpdateCore points
    // against the motion: on a swipe to the right the glow shifts 48 to the left.
    image->translateY = GlowShift;
    // Stored only when complete, so if loading throws the member stays null and the next segment
    // tries again.
    glowImage_ = std::move(image);
}

void LightningFingerTrace::UpdateCore(float dt) {
    emissionTimer_ -= dt;
    sparks_->emissionRate = emissionTimer_ > 0 ? 50.0f : 0.0f;

    // Directions do not expire with their segments, so the angle holds while the trail fades. With
    // none the average is zero and the angle 0.
    const Vector average = AverageOfLatest(directions_, 10);
    headAngle_ = DegreesOf(average);
    // The half turn makes the sparks fly back along the trail.
    sparks_->baseAngle = headAngle_ + 180.0f;
    // The weaker of two measures wins: 3 segments with an average length of 4 give min(0.6, 0.4) =
    // 0.4. The value is not capped at 1.
    glowAlpha_ = std::min(static_cast<float>(Segments().size()) / 5.0f, Length(average) / 10.0f);
    if (glowImage_) {
        glowImage_->rotation = headAngle_ + 90.0f;
        glowImage_->color = RGBAColor(1, 1, 1, glowAlpha_);
    }
    // Runs after rate and base angle are set, so sparks born in this frame use the new values.
    sparks_->Update(dt);

    variantTimer_ -= dt;
    if (variantTimer_ <= 0 || headVariant_ == -1) {
        int next = 0;
        // Draws again until the quad differs, so each flicker is visible. This ends only because
        // there is more than one head quad to pick from.
        do {
            next = HeadQuadFirst + static_cast<int>(Arc4random() % HeadQuadCount);
        } while (next == headVariant_);
        headVariant_ = next;
        FillBodyVariants();
        // Set, not added to, so a long frame causes one flicker and not several in a row.
        variantTimer_ = FlickerSeconds;
    }
}

void LightningFingerTrace::FillBodyVariants() {
    // Each entry is compared only with its own last value; two neighbouring entries may hold the
    // same quad.
    for (int& variant : bodyVariants_) {
        int next = 0;
        do {
            next = BodyQuadFirst + static_cast<int>(Arc4random() % BodyQuadCount);
        } while (next == variant);
        variant = next;
    }
}

void LightningFingerTrace::ResetVariants() {
    headVariant_ = -1;
    bodyVariants_.fill(-1);
}

void LightningFingerTrace::ResetCore() {
    // The emission timer keeps its value: a reset does not cut short the sparks' hold time.
    directions_.clear();
    // Also drops the unspent emission time, so a new stroke does not open with a burst.
    sparks_->Clear();
    headVariant_ = -1;
    variantTimer_ = 0;
    glowAlpha_ = 0;
    ResetVariants();
}

// Recomputes the pieces from the current segments into quads_; the returned reference is
// overwritten by the next call. Fewer than two segments give no pieces.
const std::vector<LightningFingerTrace::LightningQuad>& LightningFingerTrace::BuildLightningQuads() {
    quads_.clear();
    const std::vector<FingerTraceSegment>& segments = Segments();
    const int count = static_cast<int>(segments.size());
    if (count < 2 || headVariant_ == -1) {
        return quads_;
    }
    float total = 0;
    for (const FingerTraceSegment& segment : segments) {
        total += Length(Vector(segment.End.x - segment.Start.x, segment.End.y - segment.Start.y));
    }
    // Clamped before converting: a pointer jump across a huge map (or a non-finite length) would
    // otherwise ask for more pieces than the 16-bit indices can reach.
    const float wanted = std::floor(total / PieceLength) + 1;
    // A NaN or infinite length fails the comparison and gets MaxPieces. Otherwise n is at least 1,
    // so the division below is valid.
    const int n = wanted < static_cast<float>(MaxPieces) ? static_cast<int>(wanted) : MaxPieces;
    // A total of 2.5 piece lengths gives n = 3 and a step of about 0.83 piece lengths.
    const float step = total / static_cast<float>(n);

    int j = 0;
    // Six segments of 10 with a step of 20: the first piece fills its step with segments 0 and 1
    // and reaches to the end of 2, the second covers 3 to 5. That uses up the segments, so two
    // pieces result although n is 3.
    for (int k = 0; k < n && j < count; ++k) {
        int e = j;
        // When all segments have zero length the step is 0; e stays at j and the loop passes over
        // them without building anything.
        if (step > 0) {
            float sum = 0;
            while (e < count) {
                const FingerTraceSegment& segment = segments[static_cast<std::size_t>(e)];
                sum += Length(Vector(segment.End.x - segment.Start.x, segment.End.y - segment.Start.y));
                ++e;
                if (sum >= step) {
                    break;
                }
            }
        }
        // The walk may run past the last segment. If only that one was left, e falls back to j and
        // no piece is built for it.
        if (e == count) {
            e = count - 1;
        }
        // A piece always reaches into the segment after the ones that filled its step.
        if (e > j) {
            BuildPiece(k, segments[static_cast<std::size_t>(j)].Start, segments[static_cast<std::size_t>(e)].End);
            j = e + 1;
        } else {
            j += 1;
        }
    }
    return quads_;
}

void LightningFingerTrace::BuildPiece(int k, Vector s, Vector e) {
    const Vector c((s.x + e.x) / 2, (s.y + e.y) / 2);
    // 0.625 to each side of the centre makes the piece 1.25 times as long, so neighbours overlap:
    // a piece from x = 0 to 100 is drawn from -12.5 to 112.5.
    const Vector half((e.x - s.x) * 0.625f, (e.y - s.y) * 0.625f);
    const Vector start(c.x - half.x, c.y - half.y);
    const Vector end(c.x + half.x, c.y + half.y);
    const Vector d(end.x - start.x, end.y - start.y);
    const float length = Length(d);
    // A degenerate piece is skipped, but it still counts for the widths of the later ones.
    if (!(length > 0.000001f)) {
        // The negated test sends a NaN length here as well.
        return;
    }
    const Vector normal(-d.y / length, d.x / length);
    // The bolt widens towards the newest end: half-widths 15, 30, 45 for k = 0, 1, 2.
    const float halfWidth = static_cast<float>(k + 1) * 15.0f;
    const Vector t(normal.x * halfWidth, normal.y * halfWidth);
    LightningQuad quad;
    quad.Start = start;
    quad.End = end;
    // The sprite's bottom edge lies at the start and its top edge at the end, so its upward
    // direction follows the motion.
    quad.BottomLeft = Vector(start.x + t.x, start.y + t.y);
    quad.BottomRight = Vector(start.x - t.x, start.y - t.y);
    quad.TopLeft = Vector(end.x + t.x, end.y + t.y);
    quad.TopRight = Vector(end.x - t.x, end.y - t.y);
    quad.Center = c;
    // The piece at the oldest end takes the head quad; the others cycle through the body variants
    // by k.
    quad.QuadIndex = k == 0 ? headVariant_ : bodyVariants_[static_cast<std::size_t>(k % BodyVariantCount)];
    quads_.push_back(quad);
}

// Grows the buffers and never shrinks them. The indices depend only on a piece's place in the
// list, so they are written only on growth, while the vertices are refilled at every draw.
void LightningFingerTrace::EnsureBuffers(std::size_t pieces) {
    if (vertices_.size() < 4 * pieces) {
        vertices_.resize(4 * pieces);
    }
    if (indices_.size() < 6 * pieces) {
        indices_.resize(6 * pieces);
        for (std::size_t i = 0; i < pieces; ++i) {
            // Fits 16 bits only while MaxPieces limits the number of pieces. Piece 1 has base 4
            // and the triangles 4, 5, 6 and 7, 6, 5.
            const auto base = static_cast<std::uint16_t>(4 * i);
            std::uint16_t* out = &indices_[6 * i];
            out[0] = base;
            out[1] = static_cast<std::uint16_t>(base + 1);
            out[2] = static_cast<std::uint16_t>(base + 2);
            out[3] = static_cast<std::uint16_t>(base + 3);
            out[4] = static_cast<std::uint16_t>(base + 2);
            out[5] = static_cast<std::uint16_t>(base + 1);
        }
    }
}

void LightningFingerTrace::DrawLightningBody() {
    const std::vector<LightningQuad>& quads = BuildLightningQuads();
    const std::size_t m = quads.size();
    if (m == 0) {
        return;
    }
    // The atlas of the cached image: looked up once, not every frame.
    Texture2D& texture = *GetImage(TraceAtlas).texture;
    EnsureBuffers(m);
    for (std::size_t i = 0; i < m; ++i) {
        // With four pieces the blue channel is 0.125, 0.375, 0.625 and 0.875.
        const LightningQuad& quad = quads[i];
        // Yellowish at the tail, white at the finger.
        const std::uint32_t colour =
            RGBAColor(1, 1, (static_cast<float>(i) + 0.5f) / static_cast<float>(m), 1).ToColor();
        // Keeps its default value when the texture lacks the quad, which avoids reading past the
        // end of quads.
        Framework::Core::Quad2D uv;
        if (texture.HasQuad(quad.QuadIndex)) {
            uv = texture.quads[static_cast<std::size_t>(quad.QuadIndex)];
        }
        VertexPositionColorTexture* out = &vertices_[4 * i];
        out[0] = {quad.BottomLeft.x, quad.BottomLeft.y, 0, colour, uv.blX, uv.blY};
        out[1] = {quad.BottomRight.x, quad.BottomRight.y, 0, colour, uv.brX, uv.brY};
        out[2] = {quad.TopLeft.x, quad.TopLeft.y, 0, colour, uv.tlX, uv.tlY};
        out[3] = {quad.TopRight.x, quad.TopRight.y, 0, colour, uv.trX, uv.trY};
    }
    // The triangles go straight to the renderer, so blending, texturing and the bound texture must
    // be set here.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(&texture);
    // Both spans are cut to m pieces, since the buffers may still hold more from an earlier,
    // longer bolt.
    Renderer::DrawTriangleList(std::span<const VertexPositionColorTexture>(vertices_.data(), 4 * m),
                               std::span<const std::uint16_t>(indices_.data(), 6 * m), static_cast<int>(6 * m));
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
}

void LightningFingerTrace::Draw() {
    // The first two tests match those in BuildLightningQuads, so the glow does not show without a
    // bolt to go with it. Glow, bolt and sparks are drawn in that order, the sparks on top.
    if (Segments().size() >= 2 && headVariant_ != -1 && glowImage_) {
        Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
        glowImage_->Draw();
    }
    DrawLightningBody();
    sparkPoses_.clear();
    sparks_->AppendSprites(sparkPoses_);
    // Every spark is drawn, whatever its alpha.
    DrawSpritePoses(sparkPoses_, false);
    // Also when nothing was drawn, like every other trail: the next trace or object draws from
    // opaque white with (1, 771).
    RestoreRendererState();
}

void LightningFingerTrace::BuildSnapshot(std::vector<Vector>& points, std::vector<FingerTraceSpritePose>& sprites) {
    const std::vector<FingerTraceSegment>& segments = Segments();
    if (!segments.empty()) {
        for (const FingerTraceSegment& segment : segments) {
            // Each segment starts where the previous one ended, so the starts plus the last end
            // give every point once: 3 segments make 4 points.
            points.push_back(segment.Start);
        }
        points.push_back(segments.back().End);
    }
    const std::vector<LightningQuad>& quads = BuildLightningQuads();
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const LightningQuad& quad = quads[i];
        // Measured after the widening in BuildPiece, so a piece spanning exactly PieceLength gets
        // a scale of 1.25 below.
        const Vector axis(quad.End.x - quad.Start.x, quad.End.y - quad.Start.y);
        FingerTraceSpritePose pose;
        pose.Kind = i == 0 ? FingerTraceSpriteKind::Head : FingerTraceSpriteKind::Body;
        pose.TextureResourceName = TraceAtlas;
        pose.QuadIndex = quad.QuadIndex;
        pose.Position = quad.Center;
        pose.Rotation = DegreesOf(axis) + 90.0f;
        // The first pose carries the glow strength as its scale; the others have a floor of 0.01,
        // so their scale stays above 0.
        pose.Scale = i == 0 ? glowAlpha_ : std::max(0.01f, Length(axis) / PieceLength);
        pose.Alpha = 1;
        pose.BlendMode = FingerTraceBlendMode::Alpha;
        pose.TranslateY = 0;
        sprites.push_back(pose);
    }
    // Added last, which matches the drawing order in Draw.
    sparks_->AppendSprites(sprites);
}

} // namespace Vinesnap::GameMain
