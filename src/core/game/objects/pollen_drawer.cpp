/*
 * Scatters small pulsing dots along the straight segments of a bee's path and draws them in a
 * single batch. Filling a segment adds its dots one at a time. A dot has the same index in pollens
 * and in the drawer's quads, and four entries in colors, so these arrays must stay in step with
 * count. Update moves sizes and alphas and rewrites quads and colors from them; Draw then turns
 * the first count slots into vertices. After disposal the drawer is null, which makes adding and
 * drawing return at once and Update stop after its base step.
 */
#include "core/game/objects/pollen_drawer.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/hook.hpp"

#include <algorithm>
#include <array>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Quad2D;
using Framework::Core::Quad3D;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::Mover;
using Framework::Platform::BlendingFactor;
using Framework::Visual::Image;
using Framework::Visual::ImageMultiDrawer;
namespace Diagnostics = Framework::Diagnostics;

namespace {

struct PollenLog {
    static constexpr Diagnostics::LogMessage<> DotPictureMissing{
        "DotPictureMissing", 1, Diagnostics::LogLevel::Warning,
        "The pollen dot picture could not be made; bee paths are drawn without dots"};
};

constexpr int DotQuad = 5;
// Picked by a random index from 0 to 4, so a change of length must be matched in
// AddPollenAtparentIndex. With an even draw, 0.3 and 0.5 come up twice as often as 0.6.
constexpr std::array<float, 5> BaseScales = {0.3f, 0.3f, 0.5f, 0.5f, 0.6f};

} // namespace

PollenDrawer::PollenDrawer() {
    std::unique_ptr<Image> dot;
    try {
        dot = std::make_unique<Image>();
        Image::InitializeFromResource(dot.get(), DotResource, DotQuad);
    } catch (const std::exception&) {
        Diagnostics::Log::For("Game.Pollen").Write(PollenLog::DotPictureMissing);
        dot.reset();
    }
    // The size is read before the picture moves into the drawer. Without a picture both sizes stay
    // 0, so PlaceDot makes quads of no area and the rest of the class needs no special case.
    if (dot != nullptr) {
        dotWidth = 1.5f * static_cast<float>(dot->width);
        dotHeight = 1.5f * static_cast<float>(dot->height);
    }
    drawer = std::make_unique<ImageMultiDrawer>();
    drawer->InitWithImageandCapacity(std::move(dot), InitialCapacity);
    pollens.resize(static_cast<std::size_t>(InitialCapacity));
    colors.resize(static_cast<std::size_t>(InitialCapacity) * 4);
}

PollenDrawer::~PollenDrawer() = default;

void PollenDrawer::FillWithPolenFromPathIndexToPathIndexGrab(int from, int to, const Grab& hook) {
    const Framework::Helpers::Mover* mover = hook.GetMover();
    if (mover == nullptr || from < 0 || to < 0 || from >= mover->pointCount || to >= mover->pointCount) {
        return;
    }
    const Vector a = mover->path[static_cast<std::size_t>(from)];
    const Vector b = mover->path[static_cast<std::size_t>(to)];
    const Vector along = MathHelper::VectSub(b, a);
    const float length = MathHelper::VectLength(along);
    // A segment of no length has no direction: it gets its start dot only.
    const Vector direction = length > 0.0f ? MathHelper::VectMult(along, 1.0f / length) : Vector(0.0f, 0.0f);
    // The quotient is cut to a whole number and the loop below runs from 0 through dots: a segment
    // of 100 units gives 100 / 44 = 2, hence dots at 0, 44 and 88.
    const int dots = length > 0.0f ? Framework::Core::SaturatingToInt(length / DotSpacing) : 0;
    for (int i = 0; i <= dots; ++i) {
        Vector point = MathHelper::VectAdd(a, MathHelper::VectMult(direction, DotSpacing * static_cast<float>(i)));
        // A shift of up to 2 units on each axis keeps the dots from standing in an exact row.
        point.x += static_cast<float>(RND_RANGE(-2, 2));
        point.y += static_cast<float>(RND_RANGE(-2, 2));
        AddPollenAtparentIndex(point, from);
    }
}

void PollenDrawer::AddPollenAtparentIndex(const Vector& point, int parentIndex) {
    if (drawer == nullptr) {
        return;
    }
    float sx = BaseScales[static_cast<std::size_t>(RND_RANGE(0, 4))];
    float sy = sx;
    const bool stretchY = RND_RANGE(0, 1) == 0;
    const float stretch = RND_RANGE(0, 1) == 0 ? 1.1f : 1.0f;
    if (stretchY) {
        sy *= stretch;
    } else {
        sx *= stretch;
    }
    // What the larger axis lacks to reach 1; added to both axes it gives the peak size. A base of
    // 0.5 stretched on y has sx 0.5, sy 0.55 and m 0.45, so it peaks at 0.95 by 1.
    const float m = std::min(1.0f - sx, 1.0f - sy);
    // One random share sets the starting size and alpha together. With r = 0.5 the dot above
    // starts at 0.475 by 0.5 with alpha 0.65. A small r starts it below its base size, and its
    // first leg then grows towards that size.
    const float r = static_cast<float>(Arc4random()) / 4294967295.0f;

    // Doubles the slots, from 200 to 400 and so on, before the reference below is taken, because
    // resizing a vector can move its elements.
    if (count >= capacity) {
        capacity = std::max(capacity * 2, count + 1);
        pollens.resize(static_cast<std::size_t>(capacity));
        colors.resize(static_cast<std::size_t>(capacity) * 4);
    }
    Pollen& dot = pollens[static_cast<std::size_t>(count)];
    dot.parentIndex = parentIndex;
    dot.position = point;
    dot.scaleX = (m + sx) * r;
    dot.scaleY = (m + sy) * r;
    // The Next values hold the far end of the pulse, the Target values the end it heads for first.
    // Update swaps the two on arrival.
    dot.scaleXNext = m + sx;
    dot.scaleYNext = m + sy;
    dot.scaleXTarget = sx;
    dot.scaleYTarget = sy;
    dot.alpha = 0.7f * r + 0.3f;
    dot.alphaNext = 1.0f;
    dot.alphaTarget = 0.3f;

    const Framework::Visual::Texture2D* texture = drawer->image != nullptr ? drawer->image->texture : nullptr;
    const Quad2D coordinates =
        texture != nullptr && texture->HasQuad(DotQuad) ? texture->quads[DotQuad] : Quad2D(0.0f, 0.0f, 1.0f, 1.0f);
    // The quad starts without width or height, so a new dot covers nothing until Update places it.
    drawer->SetTextureQuadatVertexQuadatIndex(coordinates, Quad3D::MakeQuad3D(point.x, point.y, 0.0f, 0.0f, 0.0f),
                                              count);
    for (std::size_t c = 0; c < 4; ++c) {
        colors[static_cast<std::size_t>(count) * 4 + c] = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    count += 1;
}

void PollenDrawer::Update(float dt) {
    BaseElement::Update(dt);
    if (drawer == nullptr) {
        return;
    }
    drawer->Update(dt);
    for (int i = 0; i < count; ++i) {
        Pollen& dot = pollens[static_cast<std::size_t>(i)];
        // Size and alpha move at 1 unit per second and turn round on arrival. A full alpha leg
        // from 0.3 to 1 takes 0.7 s, while an unstretched 0.5 dot needs 0.5 s for its size, so the
        // two pulses drift apart.
        if (Mover::MoveVariableToTarget(dot.scaleX, dot.scaleXTarget, 1.0f, dt)) {
            std::swap(dot.scaleXTarget, dot.scaleXNext);
        }
        if (Mover::MoveVariableToTarget(dot.scaleY, dot.scaleYTarget, 1.0f, dt)) {
            std::swap(dot.scaleYTarget, dot.scaleYNext);
        }
        PlaceDot(i);
        if (Mover::MoveVariableToTarget(dot.alpha, dot.alphaTarget, 1.0f, dt)) {
            std::swap(dot.alphaTarget, dot.alphaNext);
        }
        for (std::size_t c = 0; c < 4; ++c) {
            colors[static_cast<std::size_t>(i) * 4 + c] = RGBAColor(dot.alpha, dot.alpha, dot.alpha, dot.alpha);
        }
    }
}

// Steps back half the size from the position, so the dot stays centred while it pulses. The drawer
// must exist; Update checks that before it calls this.
void PollenDrawer::PlaceDot(int index) {
    const Pollen& dot = pollens[static_cast<std::size_t>(index)];
    const float w = dotWidth * dot.scaleX;
    const float h = dotHeight * dot.scaleY;
    drawer->vertices[static_cast<std::size_t>(index)] =
        Quad3D::MakeQuad3D(dot.position.x - w / 2.0f, dot.position.y - h / 2.0f, 0.0f, w, h);
}

void PollenDrawer::Draw() {
    if (count == 0 || drawer == nullptr) {
        return;
    }
    PreDraw();
    // Additive blending makes overlapping dots brighten each other. The premultiplied mode is set
    // again after the draw, so later elements do not inherit this one.
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::One);
    Renderer::Enable(Renderer::StateTexturing);
    Renderer::BindTexture(drawer->image != nullptr ? drawer->image->texture : nullptr);
    // A dot takes four vertices and six indices for its two triangles. The buffer can be longer
    // than asked for, so the draw call below is cut to 4 * count.
    const auto buffer = GetVertexBuffer(4 * count);
    Renderer::FillTexturedColoredVertices(drawer->vertices, drawer->texCoordinates, colors, buffer, count);
    Renderer::DrawTriangleList(std::span<const Framework::Core::VertexPositionColorTexture>(
                                   buffer.data(), 4 * static_cast<std::size_t>(count)),
                               drawer->indices, 6 * count);
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    PostDraw();
}

// Keeps the largest size reached, which spares an allocation per frame. The returned span covers
// the whole buffer and becomes invalid when a later call grows it; a negative n counts as 0.
std::span<Framework::Core::VertexPositionColorTexture> PollenDrawer::GetVertexBuffer(int n) {
    const auto wanted = static_cast<std::size_t>(std::max(n, 0));
    if (vertexBuffer_.size() < wanted) {
        vertexBuffer_.resize(wanted);
    }
    return vertexBuffer_;
}

void PollenDrawer::Dispose(bool disposing) {
    if (disposing) {
        pollens.clear();
        colors.clear();
        vertexBuffer_.clear();
        // Goes to 0 together with the vectors, so that no loop over the dots reaches into emptied
        // storage.
        count = 0;
        if (drawer != nullptr) {
            drawer->Dispose();
        }
        drawer.reset();
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
