/*
 * Draws a rope as striped antialiased lines or as chain links, in one piece or, once cut, in up to
 * two. Draw finds the pieces and sets their light bounds, DrawPiece picks the look, and
 * SampleCurve turns the rope points into a curve in the shared RopeDrawState. The drawing code
 * copies what fits into the rope's own drawPts, from which the striped look places its Christmas
 * lights. The light fields must be set before a piece is drawn, and the shared samples last until
 * the next SampleCurve call.
 */
#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/rope_colors.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Quad3D;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Core::VertexPositionColor;
using Framework::Core::VertexPositionColorTexture;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Texture2D;

namespace {

constexpr int BlendOne = 1;
constexpr int BlendSrcAlpha = 770;
constexpr int BlendOneMinusSrcAlpha = 771;
constexpr float Pi = 3.14159265f;
constexpr float RopeHalfWidth = 5.0f;
constexpr float ShadowHalfWidth = 7.0f;
// Added to the half width, so the halo of a rope reaches 5 + 6 = 11 from its centre line.
constexpr float GlowWidth = 6.0f;
// Samples between two Christmas lights, in floats of the drawn points.
constexpr int LightSpacing = 12;

constexpr std::array<RGBAColor, 3> ChainTints = {
    RGBAColor(0.78f, 0.71f, 0.795f, 1.0f),
    RGBAColor(0.85f, 0.83f, 0.9f, 1.0f),
    RGBAColor(0.88f, 0.85f, 0.91f, 1.0f),
};

RGBAColor Lerp(const RGBAColor& a, const RGBAColor& b, float t) {
    return RGBAColor(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

VertexPositionColor At(const Vector& p, std::uint32_t color) {
    return VertexPositionColor{p.x, p.y, 0.0f, color};
}

// Coinciding points return from, which avoids a division by zero. The distance is not clamped, so
// one longer than the gap goes past to.
Vector Toward(const Vector& from, const Vector& to, float distance) {
    const Vector d = MathHelper::VectSub(to, from);
    const float length = MathHelper::VectLength(d);
    return length > 0.0f ? MathHelper::VectAdd(from, MathHelper::VectMult(d, distance / length)) : from;
}

} // namespace

// The limits are inclusive and wider under the mobile physics model: a segment 3.5 over its rest
// length is level 2 normally and also on mobile, while 4.5 over is level 3 normally but still 2 on
// mobile.
int Bungee::StretchLevelFor(float length) {
    const float rest = RopeRestLength();
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    if (length <= rest + (mobile ? 0.3f * 3.0f : 0.3f)) {
        return 0;
    }
    if (length <= rest + (mobile ? 3.0f : 1.0f)) {
        return 1;
    }
    if (length <= rest + (mobile ? 12.0f : 4.0f)) {
        return 2;
    }
    return 3;
}

// A pending cut still counts as fully opaque; after that alpha follows the remaining fade time as
// a fraction of SplitFadeLeft.
float Bungee::GetCutFadeAlpha() const {
    if (cutLink == -1 || cutPending) {
        return 1.0f;
    }
    return fadeLeft / SplitFadeLeft;
}

// The same seed and index give the same hash, so link tints do not flicker between frames. The
// index is raised by one because seed 0 with index 0 would otherwise hash to 0. Unsigned overflow
// wraps, which the mixing relies on.
std::uint32_t Bungee::HashChainSprite(std::uint32_t seed, int index) {
    std::uint32_t h = (seed * 73856093u) ^ (static_cast<std::uint32_t>(index + 1) * 19349663u);
    h ^= h >> 13;
    h *= 1540483477u;
    h ^= h >> 15;
    return h;
}

// The quarter turn lines the picture's vertical axis up with the segment: from (0, 0) to (0, 10),
// atan2 gives -Pi / 2 and the result is 0, an unrotated link.
float Bungee::GetChainAngle(const Vector& a, const Vector& b) {
    return std::atan2(a.y - b.y, a.x - b.x) + Pi / 2.0f;
}

Quad3D Bungee::CreateCenteredRotatedQuad(const Vector& center, const Vector& size, float angle) {
    const float hw = size.x / 2.0f;
    const float hh = size.y / 2.0f;
    // Corners are offsets from the centre, in the order top left, top right, bottom left, bottom
    // right. They are rotated before the centre is added, so the quad turns about its own middle.
    std::array<Vector, 4> corners = {Vector(-hw, -hh), Vector(hw, -hh), Vector(-hw, hh), Vector(hw, hh)};
    if (angle != 0.0f) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        for (Vector& p : corners) {
            p = Vector(p.x * c - p.y * s, p.x * s + p.y * c);
        }
    }
    return Quad3D::MakeQuad3DEx(center.x + corners[0].x, center.y + corners[0].y, center.x + corners[1].x,
                                center.y + corners[1].y, center.x + corners[2].x, center.y + corners[2].y,
                                center.x + corners[3].x, center.y + corners[3].y);
}

void Bungee::BuildQuadIndices(int quads, std::span<std::uint16_t> indices) {
    // Only whole groups of six indices are written, so a short span is not overrun.
    const int fit = std::min(quads, static_cast<int>(indices.size() / 6));
    for (int k = 0; k < fit; ++k) {
        // Quad k uses vertices 4k to 4k + 3, split into two triangles: quad 1 gives 4, 5, 6 and 7,
        // 6, 5. Beyond 16384 quads the 16-bit base would wrap.
        const auto base = static_cast<std::uint16_t>(4 * k);
        const std::size_t i = static_cast<std::size_t>(6 * k);
        indices[i] = base;
        indices[i + 1] = static_cast<std::uint16_t>(base + 1);
        indices[i + 2] = static_cast<std::uint16_t>(base + 2);
        indices[i + 3] = static_cast<std::uint16_t>(base + 3);
        indices[i + 4] = static_cast<std::uint16_t>(base + 2);
        indices[i + 5] = static_cast<std::uint16_t>(base + 1);
    }
}

int Bungee::ChainColorSeed() {
    // The seed is rolled at the first chain draw and then kept for this rope. A separate flag
    // marks it as set because any number, including 0, can be a valid seed.
    if (!chainColorSeedSet) {
        chainColorSeed =
            static_cast<int>(static_cast<std::uint32_t>(LevelContext::RopeDrawing().looks.NextULong() >> 32));
        chainColorSeedSet = true;
    }
    return chainColorSeed;
}

void Bungee::Draw() {
    RopeDrawState& state = LevelContext::RopeDrawing();
    // Pieces write drawPts from its beginning, so after a cut rope is drawn it holds the last
    // piece that stored points, not both.
    drawPtsCount = 0;
    lightsDrawn_ = 0;
    const std::size_t count = parts.size();
    if (cutLink == -1) {
        state.lightIndex = 0;
        // Eight floats are four x, y points, kept free of lights at both ends of the rope.
        state.lightStart = 8;
        state.lightEndMargin = 8;
        DrawPiece(0, count);
    } else {
        // The break: the first point after the head that is not pinned and hangs on nothing.
        std::size_t split = count;
        // With ten points and the break at point 4, the pieces are points 0 to 3 and 4 to 9. If no
        // break is found, split stays at count and the whole rope is drawn as one piece.
        for (std::size_t i = 1; i < count; ++i) {
            if (!parts[i]->IsPinned() && !parts[i]->HasConstraintTo(parts[i - 1])) {
                split = i;
                break;
            }
        }
        const std::size_t second = count - split;
        state.lightIndex = 0;
        state.lightCarry = 0;
        if (split > 0) {
            state.lightStart = 8;
            // At the break there is no end margin, so lights run up to the cut; a rope without a
            // second piece keeps its normal margin.
            state.lightEndMargin = second == 0 ? 8 : 0;
            DrawPiece(0, split);
        }
        if (second > 0 && !hideSecondPiece) {
            // lightCarry was left by the first piece's lights, so this piece must be drawn after
            // it for the spacing to carry on.
            state.lightStart = split == 0 ? 8 : state.lightCarry;
            state.lightEndMargin = 8;
            DrawPiece(split, second);
        }
    }
}

void Bungee::DrawPiece(std::size_t first, std::size_t count) {
    // DrawChain returns false when its texture cannot be used; the chain is then drawn as a
    // striped line with two samples per segment.
    if (chain && DrawChain(first, count)) {
        return;
    }
    const int samples = ActivePhysicsConstants::UseMobilePhysicsModel() ? 3 : 4;
    DrawBungee(first, count, chain ? 2 : samples);
}

// Fills the shared buffer with evenly spaced parameter values along one curve for the whole piece
// and returns the number of points. Five rope points at 3 samples per segment give 12 segments, 13
// points and 26 floats. Callers make sure that count is at least 2.
int Bungee::SampleCurve(std::size_t first, std::size_t count, int samplesPerSegment) {
    RopeDrawState& state = LevelContext::RopeDrawing();
    state.controlPoints.clear();
    for (std::size_t i = 0; i < count; ++i) {
        state.controlPoints.push_back(parts[first + i]->pos);
    }
    const int segments = samplesPerSegment * static_cast<int>(count - 1);
    const int total = segments + 1;
    const std::size_t floats = static_cast<std::size_t>(total) * 2;
    // The buffer does not shrink, so floats past the returned total may be left from a longer
    // piece; loops must use the total, not the buffer size.
    if (state.samples.size() < floats) {
        state.samples.resize(floats);
    }
    const int n = static_cast<int>(count);
    for (int k = 0; k < total; ++k) {
        // The last sample is set to exactly 1, which also avoids 0 / 0 when there are no segments.
        const float t = k == segments ? 1.0f : static_cast<float>(k) / static_cast<float>(segments);
        const Vector p = Framework::Visual::DrawHelper::CalcPathBezier(state.controlPoints, n, t);
        state.samples[static_cast<std::size_t>(2 * k)] = p.x;
        state.samples[static_cast<std::size_t>(2 * k + 1)] = p.y;
    }
    return total;
}

Vector Bungee::Sample(int index) const {
    const auto& samples = LevelContext::RopeDrawing().samples;
    return Vector(samples[static_cast<std::size_t>(2 * index)], samples[static_cast<std::size_t>(2 * index + 1)]);
}

void Bungee::DrawBungee(std::size_t first, std::size_t count, int samplesPerSegment) {
    if (count < 2) {
        return;
    }
    const float alpha = GetCutFadeAlpha();
    // The first segment stands for the stretch of the whole piece, both for the colours and for
    // stretchLevel. A second piece with two or more points overwrites the level set by the first.
    const float stretch = MathHelper::VectDistance(parts[first]->pos, parts[first + 1]->pos);
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const int skin = RopeColorHelper::NormalizeSkin(ObjectServices::SelectedRopeSkin());
    const RopeDrawColors colors =
        RopeColorHelper::GetDrawColors(skin, alpha, highlighted, stretch, RopeRestLength(), mobile ? 21.0f : 7.0f);
    stretchLevel = StretchLevelFor(stretch);

    const int total = SampleCurve(first, count, samplesPerSegment);
    const int segments = total - 1;

    // The shadow of the whole piece goes down before the stripes, so no later shadow segment
    // darkens them. It has its own LineEdge, since its corners lie wider than the rope's. Skin 0
    // gets no shadow.
    if (skin > 0 && count > 2) {
        LineEdge edge;
        const RGBAColor shadow(0.0f, 0.0f, 0.0f, 0.4f * alpha);
        for (int k = 0; k < segments; ++k) {
            DrawAntialiasedLineContinued(Sample(k), Sample(k + 1), ShadowHalfWidth, shadow, edge, false);
        }
    }
    // A two-point piece still updates stretchLevel above, but draws nothing and leaves drawPts as
    // it was.
    if (count < 3) {
        return;
    }

    // drawPts has a fixed size, so a long curve is cut short there. The line itself is drawn from
    // the full samples; just the lights stop early.
    const int fit = std::min(total * 2, static_cast<int>(drawPts.size()));
    const auto& samples = LevelContext::RopeDrawing().samples;
    std::copy(samples.begin(), samples.begin() + fit, drawPts.begin());
    drawPtsCount = fit;

    // Runs of three segments alternate between the B and A stripe colours, both moving from their
    // start colour to their end colour along the piece.
    const RGBAColor white(1.0f, 1.0f, 1.0f, 1.0f);
    const float steps = static_cast<float>(std::max(segments, 1));
    // One edge serves all runs, so the corners also join where the stripe colour changes.
    LineEdge edge;
    bool stripeB = true;
    int runStart = 0;
    while (runStart < segments) {
        const int runEnd = std::min(runStart + 3, segments);
        // The colour is fixed per run: with 20 segments the last run starts at 18, is two segments
        // long and is mixed at 0.9, short of the full end colour.
        const float along = static_cast<float>(runStart) / steps;
        RGBAColor color = stripeB ? Lerp(colors.startB, colors.endB, along) : Lerp(colors.startA, colors.endA, along);
        if (cutPending) {
            color = white;
        }
        for (int k = runStart; k < runEnd; ++k) {
            DrawAntialiasedLineContinued(Sample(k), Sample(k + 1), RopeHalfWidth, color, edge, highlighted);
        }
        stripeB = !stripeB;
        runStart = runEnd;
    }

    DrawChristmasLights(alpha);
}

// Draws one segment as a strip whose start corners are the end corners of the previous one, which
// closes the wedge at bends. The caller passes the same edge along a line and a fresh one for a
// new line.
void Bungee::DrawAntialiasedLineContinued(const Vector& from, const Vector& to, float halfWidth, const RGBAColor& color,
                                          LineEdge& edge, bool highlightedLine) {
    const Vector d = MathHelper::VectSub(to, from);
    const float length = MathHelper::VectLength(d);
    // A segment without length has no direction to build a normal from. It leaves the edge
    // untouched, so the next segment joins the one before it.
    if (!(length > 0.0f)) {
        return;
    }
    const Vector n = MathHelper::VectMult(MathHelper::VectPerp(d), 1.0f / length);
    const Vector offset = MathHelper::VectMult(n, halfWidth);
    Vector end = to;
    // Translucent or highlighted segments are not lengthened, because the doubled area would blend
    // twice and show as a band.
    if (!highlightedLine && color.a == 1.0f) {
        // Opaque segments overlap a little so no gap shows between them.
        end = MathHelper::VectAdd(from, MathHelper::VectMult(d, 1.02f));
    }
    const Vector startPlus = edge.present ? edge.plus : MathHelper::VectAdd(from, offset);
    const Vector startMinus = edge.present ? edge.minus : MathHelper::VectSub(from, offset);
    const Vector endPlus = MathHelper::VectAdd(end, offset);
    const Vector endMinus = MathHelper::VectSub(end, offset);
    edge.present = true;
    // The saved corners lie at to, not at the lengthened end, so the next segment starts beneath
    // the overlap.
    edge.plus = MathHelper::VectAdd(to, offset);
    edge.minus = MathHelper::VectSub(to, offset);

    // Taken from the real corners, as the start may carry the previous segment's direction.
    const Vector startCentre = MathHelper::VectMult(MathHelper::VectAdd(startPlus, startMinus), 0.5f);
    const Vector endCentre = MathHelper::VectMult(MathHelper::VectAdd(endPlus, endMinus), 0.5f);
    // Scaled by alpha to match the premultiplied colour, so the brighter rims fade with the rope.
    const float lift = 0.15f * color.a;
    const std::uint32_t solid = color.ToColor();
    const std::uint32_t bright = RGBAColor(color.r + lift, color.g + lift, color.b + lift, color.a).ToColor();

    if (highlightedLine) {
        const float outer = halfWidth + GlowWidth;
        const std::uint32_t glow = RGBAColor(1.0f, 1.0f, 1.0f, 0.1f * color.a).ToColor();
        const Vector far = MathHelper::VectMult(n, outer);
        // The halo is even between the rope's edges and falls to nothing at the outer rim. It is
        // added to the background and drawn first, so the body covers its middle.
        const std::array<VertexPositionColor, 8> halo = {
            At(MathHelper::VectAdd(startCentre, far), 0),
            At(MathHelper::VectAdd(endCentre, far), 0),
            At(startPlus, glow),
            At(endPlus, glow),
            At(startMinus, glow),
            At(endMinus, glow),
            At(MathHelper::VectSub(startCentre, far), 0),
            At(MathHelper::VectSub(endCentre, far), 0),
        };
        Renderer::SetBlendFunc(BlendSrcAlpha, BlendOne);
        Renderer::DrawTriangleStrip(halo, static_cast<int>(halo.size()));
    }

    // Across a half width of 5 the strip is clear at 5, bright at 4 and solid at the centre, then
    // mirrored. The clear outermost unit is what smooths the edge.
    const std::array<VertexPositionColor, 10> body = {
        At(startPlus, 0),
        At(endPlus, 0),
        At(Toward(startPlus, startCentre, 1.0f), bright),
        At(Toward(endPlus, endCentre, 1.0f), bright),
        At(startCentre, solid),
        At(endCentre, solid),
        At(Toward(startMinus, startCentre, 1.0f), bright),
        At(Toward(endMinus, endCentre, 1.0f), bright),
        At(startMinus, 0),
        At(endMinus, 0),
    };
    Renderer::SetBlendFunc(BlendOne, BlendOneMinusSrcAlpha);
    Renderer::DrawTriangleStrip(body, static_cast<int>(body.size()));
}

bool Bungee::DrawChain(std::size_t first, std::size_t count) {
    Texture2D* texture = Framework::Visual::Image::FindTextureForResource("obj_fzw_chain");
    if (texture == nullptr || texture->quadsCount < 2) {
        return false;
    }
    // True here means handled: there is nothing to draw, and the striped fallback must not run.
    if (count < 2) {
        return true;
    }
    RopeDrawState& state = LevelContext::RopeDrawing();
    const float alpha = GetCutFadeAlpha();
    const int total = SampleCurve(first, count, 2);
    const int fit = std::min(total * 2, static_cast<int>(drawPts.size()));
    std::copy(state.samples.begin(), state.samples.begin() + fit, drawPts.begin());
    drawPtsCount = fit;

    auto quadSize = [texture](int quad) {
        const auto& rect = texture->quadRects[static_cast<std::size_t>(quad)];
        return Vector(rect.width, rect.height);
    };
    state.sprites.clear();
    for (int k = 0; k < total; ++k) {
        // The first link has no sample before it and stays upright; later ones follow the segment
        // that leads to them.
        const float angle = k == 0 ? 0.0f : GetChainAngle(Sample(k - 1), Sample(k));
        state.sprites.push_back(
            ChainSprite{0, angle, Sample(k), CreateCenteredRotatedQuad(Sample(k), quadSize(0), angle)});
    }
    // Edge-on links sit midway between face-on ones and are appended after them, so they are drawn
    // on top. Five rope points give 9 samples, hence 9 face-on and 8 edge-on links.
    for (int k = 0; k + 1 < total; ++k) {
        const Vector middle = MathHelper::VectMult(MathHelper::VectAdd(Sample(k), Sample(k + 1)), 0.5f);
        const float angle = GetChainAngle(Sample(k), Sample(k + 1));
        state.sprites.push_back(ChainSprite{1, angle, middle, CreateCenteredRotatedQuad(middle, quadSize(1), angle)});
    }

    const int sprites = static_cast<int>(state.sprites.size());
    // 16-bit indices address at most 16384 quads.
    const int drawn = std::min(sprites, 16384);
    state.spriteVertices.resize(static_cast<std::size_t>(drawn) * 4);
    state.spriteIndices.resize(static_cast<std::size_t>(drawn) * 6);
    const auto seed = static_cast<std::uint32_t>(ChainColorSeed());
    for (int i = 0; i < drawn; ++i) {
        const ChainSprite& sprite = state.sprites[static_cast<std::size_t>(i)];
        // The index counts within the piece, so a second piece starts again with the first tints.
        const std::uint32_t h = HashChainSprite(seed, i);
        RGBAColor tint(1.0f, 1.0f, 1.0f, 1.0f);
        // Odd hashes stay white; even ones choose a tint from the remaining bits: 10 gives 5 % 3 =
        // 2, the third tint.
        if (h % 2 == 0) {
            tint = ChainTints[(h / 2) % 3];
        }
        // Alpha is not multiplied into the colour here, unlike in the striped rope, which is why
        // the chain is blended with SrcAlpha.
        const std::uint32_t tinted = RGBAColor(tint.r, tint.g, tint.b, alpha).ToColor();
        const std::uint32_t white = RGBAColor(1.0f, 1.0f, 1.0f, alpha).ToColor();
        const auto& tex = texture->quads[static_cast<std::size_t>(sprite.quad)];
        const Quad3D& q = sprite.corners;
        auto* v = &state.spriteVertices[static_cast<std::size_t>(4 * i)];
        v[0] = VertexPositionColorTexture{q.tlX, q.tlY, 0.0f, tinted, tex.tlX, tex.tlY};
        v[1] = VertexPositionColorTexture{q.trX, q.trY, 0.0f, tinted, tex.trX, tex.trY};
        v[2] = VertexPositionColorTexture{q.blX, q.blY, 0.0f, tinted, tex.blX, tex.blY};
        // A face-on link keeps one corner white, so its tint fades out toward the bottom right.
        v[3] = VertexPositionColorTexture{q.brX, q.brY, 0.0f, sprite.quad == 0 ? white : tinted, tex.brX, tex.brY};
    }
    BuildQuadIndices(drawn, state.spriteIndices);
    Renderer::BindTexture(texture);
    Renderer::SetBlendFunc(BlendSrcAlpha, BlendOneMinusSrcAlpha);
    Renderer::DrawTriangleList(std::span<const VertexPositionColorTexture>(state.spriteVertices),
                               std::span<const std::uint16_t>(state.spriteIndices), drawn * 6);
    // Puts back the premultiplied blending that the striped rope uses.
    Renderer::SetBlendFunc(BlendOne, BlendOneMinusSrcAlpha);
    return true;
}

void Bungee::DrawChristmasLights(float alpha) {
    if (!ObjectServices::IsXmas() || drawPtsCount < 4 || !(alpha > 0.0f)) {
        return;
    }
    Texture2D* texture = Framework::Visual::Image::FindTextureForResource("christmas_lights");
    if (texture == nullptr || texture->quadsCount < 1) {
        return;
    }
    RopeDrawState& state = LevelContext::RopeDrawing();
    const float a = std::min(alpha, 1.0f);
    // Premultiplied white at the fade alpha; the colour is set back to opaque white at the end so
    // later drawing is not tinted.
    Renderer::SetColor(RGBAColor(a, a, a, a).ToColor());
    const int end = drawPtsCount - state.lightEndMargin;
    // Twelve floats are six points from light to light, and i must be even to land on an x. With
    // 50 floats, start 8 and no end margin, lights sit at 8, 20, 32 and 44.
    for (int i = std::max(state.lightStart, 0); i + 1 < end; i += LightSpacing) {
        const int number = state.lightIndex;
        // Numbers run on over both pieces, so the second one stops when the colour slots or the
        // fixed light count are used up.
        if (number >= static_cast<int>(lightColors.size()) || (lightCount != -1 && number >= lightCount)) {
            break;
        }
        // Colours are rolled while the count is still open; later draws reuse them, so the lights
        // do not change from frame to frame.
        if (lightCount == -1) {
            lightColors[static_cast<std::size_t>(number)] =
                static_cast<int>((state.looks.NextULong() >> 32) % static_cast<std::uint64_t>(texture->quadsCount));
        }
        // The modulo keeps a stored colour in range if the texture now has fewer quads than when
        // it was rolled.
        const int quad = lightColors[static_cast<std::size_t>(number)] % texture->quadsCount;
        const auto& rect = texture->quadRects[static_cast<std::size_t>(quad)];
        const Vector centre(drawPts[static_cast<std::size_t>(i)], drawPts[static_cast<std::size_t>(i + 1)]);
        texture->DrawQuadAtPoint(quad, Vector(centre.x - rect.width / 2.0f, centre.y - rect.height / 2.0f));
        state.lightIndex += 1;
        lightsDrawn_ += 1;
        // Overwritten by later lights, so the last one decides. A first piece of 50 floats with
        // its last light at 44 gives 44 + 12 + 0 - 50 + 2 = 8 as the next piece's start; without a
        // light it stays 0.
        state.lightCarry = (i + LightSpacing) + state.lightEndMargin - drawPtsCount + 2;
    }
    // The first piece drawn at Christmas fixes the count, also when it had no room for a light: a
    // rope first lit after its cut keeps lights on that piece only, and no later draw rolls new
    // colours.
    if (lightCount == -1) {
        lightCount = lightsDrawn_;
    }
    Renderer::SetColor(Renderer::OpaqueWhite);
}

} // namespace Vinesnap::GameMain
