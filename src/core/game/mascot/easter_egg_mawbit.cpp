/*
 * Draws an animated vector face over a dimmed rectangle. A trigger meshes the art if needed, picks
 * a placement and starts the animation; each draw then reads the animation's current frame, which
 * the caller has to advance separately. Colours are premultiplied by their alpha to suit the blend
 * function. Tinted vertices and edge fringes are kept between draws and remade when the alpha or
 * the fringe width changes.
 */
#include "core/game/mascot/easter_egg_mawbit.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/game/mascot/easter_egg_mawbit_art.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Platform::BlendingFactor;

namespace {

// NaN equals nothing, itself included, so the first face drawn after a trigger is sure to rebuild.
constexpr float kNotDrawn = std::numeric_limits<float>::quiet_NaN();
constexpr float kDimAlpha = 0.6f;
constexpr float kFringeScreenWidth = 2.5f;
// Where the face stands in the design frame before its placement moves it, and its width at
// full size (245.5 art units at scale 6).
constexpr float kFaceLeft = 750;
constexpr float kFaceWidth = 1473;
// Two triangles sharing the diagonal between corners 1 (top right) and 2 (bottom left).
constexpr std::uint16_t kDimIndices[] = {0, 1, 2, 1, 3, 2};

// Scales the colour channels along with the alpha: the blend adds the source at factor One, so
// fading the alpha alone would leave the colours at full strength.
RGBAColor Faded(const RGBAColor& fill, float alpha) {
    return RGBAColor(fill.r * alpha, fill.g * alpha, fill.b * alpha, fill.a * alpha);
}

} // namespace

EasterEggMawbit::EasterEggMawbit(Framework::Core::SeededRandom random)
    : random_(random), lastFringeWidth_(kNotDrawn), lastAlpha_(kNotDrawn) {}

bool EasterEggMawbit::TryTrigger() {
    // A failed try uses up a random number too, so later placements depend on how many tries came
    // before.
    if (static_cast<float>(random_.NextDouble()) >= TriggerChance) {
        return false;
    }
    Trigger();
    return true;
}

void EasterEggMawbit::Trigger() {
    EnsureMeshes();
    lastFringeWidth_ = kNotDrawn;
    lastAlpha_ = kNotDrawn;
    placement_ = static_cast<float>(random_.NextDouble());
    animation_.Start();
}

void EasterEggMawbit::EnsureMeshes() {
    if (!layers_.empty()) {
        return;
    }
    for (const EasterEggMawbitArt::Layer& art : EasterEggMawbitArt::Layers()) {
        LayerMesh layer;
        layer.Flattened = Framework::Visual::VectorPath::Flatten(art.Commands, FlattenTolerance);
        layer.Mesh = Framework::Visual::VectorPathMesh::Build(layer.Flattened, art.Fill);
        // Sized to the mesh here because DrawFace writes the tinted copies by vertex index.
        layer.Tinted.resize(layer.Mesh.Vertices.size());
        layers_.push_back(std::move(layer));
    }
}

void EasterEggMawbit::Draw(const Framework::Core::Rectangle& bounds) {
    const EasterEggMawbitFrame& frame = animation_.Frame();
    // The negated comparison turns away a NaN alpha as well as zero.
    if (!animation_.IsRunning() || !(frame.Alpha > 0)) {
        return;
    }
    Renderer::Enable(Renderer::StateBlending);
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    Renderer::Disable(Renderer::StateTexturing);
    Renderer::SetColor(Renderer::OpaqueWhite);

    const std::uint32_t dim = RGBAColor(0, 0, 0, kDimAlpha * frame.Alpha).ToColor();
    const float left = bounds.x, top = bounds.y, right = bounds.x + bounds.width, bottom = bounds.y + bounds.height;
    dim_ = {{{left, top, 0, dim}, {right, top, 0, dim}, {left, bottom, 0, dim}, {right, bottom, 0, dim}}};
    Renderer::DrawTriangleList(dim_, kDimIndices, 6);

    if (frame.FaceVisible && !layers_.empty()) {
        DrawFace(bounds, frame);
    }
    Renderer::Enable(Renderer::StateTexturing);
}

void EasterEggMawbit::DrawFace(const Framework::Core::Rectangle& bounds, const EasterEggMawbitFrame& frame) {
    const float g = std::min(bounds.width / DesignWidth, bounds.height / DesignHeight);
    // The design frame is centred across the bounds and rests on their bottom edge: bounds of 1280
    // x 1440 give g = 0.5 and a 1280 x 720 frame starting at y 720.
    const float originX = bounds.x + (bounds.width - DesignWidth * g) / 2;
    const float originY = bounds.y + bounds.height - DesignHeight * g;
    float h = 0;
    // Bounds without area give a g of 0, which must not be divided by.
    if (g > 0) {
        // Keeps the whole face within the visible width, wherever the placement puts it.
        const float leftmost = (bounds.x - originX) / g - kFaceLeft;
        const float rightmost = (bounds.x + bounds.width - originX) / g - kFaceWidth - kFaceLeft;
        // With bounds of 2560 x 1440 the shift runs from -750 to 337, and a placement of 0.5 gives
        // -206.5.
        h = leftmost > rightmost ? (leftmost + rightmost) / 2 : leftmost + (rightmost - leftmost) * placement_;
    }
    Renderer::PushMatrix();
    Renderer::Translate(originX, originY);
    Renderer::Scale(g, g);
    // Applied outside the face's own scale, so these offsets are design units and do not grow with
    // the face.
    Renderer::Translate(h + frame.FaceX, frame.FaceY);
    Renderer::Scale(frame.ScaleX, frame.ScaleY);

    // Dividing by the scale keeps the fringe equally wide on screen: at scale 6 and g = 0.5 it is
    // 2.5 / 3, about 0.83 art units. ScaleY is left out, so the squash alone causes no rebuild.
    const float fringeWidth = kFringeScreenWidth / std::max(0.0001f, frame.ScaleX * g);
    const bool rebuild = !(fringeWidth == lastFringeWidth_) || !(frame.Alpha == lastAlpha_);
    if (rebuild) {
        lastFringeWidth_ = fringeWidth;
        lastAlpha_ = frame.Alpha;
        ++fringeRebuilds_;
    }
    const auto& art = EasterEggMawbitArt::Layers();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        LayerMesh& layer = layers_[i];
        if (rebuild) {
            const RGBAColor colour = Faded(art[i].Fill, frame.Alpha);
            const std::uint32_t packed = colour.ToColor();
            for (std::size_t v = 0; v < layer.Tinted.size(); ++v) {
                const auto& source = layer.Mesh.Vertices[v];
                layer.Tinted[v] = {source.x, source.y, source.z, packed};
            }
            layer.Fringe.Rebuild(layer.Flattened, colour, fringeWidth);
        }
        const bool pupil = i >= 4;
        // The eye offset is applied inside the face's scale, so it is in art units; the inner push
        // keeps it from moving anything but this pupil.
        if (pupil) {
            Renderer::PushMatrix();
            Renderer::Translate(frame.EyeOffset, 0);
        }
        Renderer::DrawTriangleList(layer.Tinted, layer.Mesh.Indices, layer.Mesh.IndexCount);
        // Each fringe follows its own fill, so the next layer covers it where they overlap.
        Renderer::DrawTriangleList(layer.Fringe.Vertices, layer.Fringe.Indices, layer.Fringe.IndexCount);
        if (pupil) {
            Renderer::PopMatrix();
        }
    }
    Renderer::PopMatrix();
}

} // namespace Vinesnap::GameMain
