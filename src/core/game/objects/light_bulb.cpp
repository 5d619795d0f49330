/*
 * Builds and draws a glowing jar that takes part in the game as a candy. The factory creates the
 * bulb around a physics point, gives the point to a candy body and links body, context and bulb
 * together. Drawing first derives visibility from the context's lifecycle, then paints the glow
 * and the jar in two separate passes. The bulb's point, context and part fields are plain pointers
 * to things owned elsewhere, so their owners must outlive their use.
 */
#include "core/game/objects/light_bulb.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/bubble_animation_factory.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <exception>
#include <utility>

namespace Vinesnap::GameMain {

using Framework::Core::Renderer;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Platform::BlendingFactor;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.LightBulb";
constexpr std::string_view Atlas = "obj_lighter";
constexpr float FireflyFrameSeconds = 0.05f;
// BaseElement blending modes.
constexpr int PremultipliedBlending = 1;
constexpr int AdditiveBlending = 2;

// Returns null for a part that could not be made, and the bulb goes on without it; later code
// checks each part for null. The pointer is read before the move empties the unique_ptr.
template <class T> T* AddPart(BaseElement& bulb, std::unique_ptr<T> part) {
    T* added = part.get();
    if (part != nullptr) {
        CentreOnParent(*part);
        bulb.AddChild(std::move(part));
    }
    return added;
}

void DrawIfShown(BaseElement* part) {
    if (part != nullptr && part->visible) {
        part->Draw();
    }
}

} // namespace

LightBulb::LightBulb() = default;

LightBulb::~LightBulb() = default;

// Only a missing atlas makes this fail. It returns false before any field is set here, and the
// bulb should then be discarded, as the factory does.
bool LightBulb::InitWithLitRadiusPointNumber(float radius, ConstrainedPoint* bulbPoint, std::string number) {
    try {
        InitWithTexture(Image::TextureForResource(Atlas));
    } catch (const std::exception&) {
        LogMissingObjectPicture(LogCategory, Atlas, JarBackQuad);
        return false;
    }
    litRadius = radius;
    point = bulbPoint;
    bulbNumber = std::move(number);
    // Sized as the jar; the bulb draws its parts, never a quad of its own.
    const Vector jar = Image::GetQuadSize(*texture, JarBackQuad);
    width = Framework::Core::SaturatingToInt(jar.x);
    height = Framework::Core::SaturatingToInt(jar.y);
    boundingBox = Framework::Core::Rectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    anchor = AnchorHCenter | AnchorVCenter;
    scaleX = 1.0f;
    scaleY = 1.0f;

    if ((glow = AddPart(*this, MakeObjectPicture<Image>(LogCategory, Atlas, GlowQuad))) != nullptr) {
        glow->color = Framework::Core::RGBAColor(1.0f, 1.0f, 1.0f, 0.6f);
        glow->blendingMode = AdditiveBlending;
    }
    // Both jar halves get the same treatment, and the pointers to the member fields let one loop
    // fill them.
    for (auto [quad, part] : {std::pair{JarBackQuad, &jarBack}, std::pair{JarFrontQuad, &jarFront}}) {
        if ((*part = AddPart(*this, MakeObjectPicture<Image>(LogCategory, Atlas, quad))) != nullptr) {
            (*part)->DoRestoreCutTransparency();
            (*part)->blendingMode = PremultipliedBlending;
        }
    }
    if ((firefly = AddPart(*this, MakeObjectPicture<Animation>(LogCategory, Atlas, FirstFireflyQuad))) != nullptr) {
        firefly->blendingMode = PremultipliedBlending;
        // The frame range includes both ends, hence the + 1 in the count.
        firefly->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
            FireflyTimeline, FireflyFrameSeconds, Timeline::LoopReplay, LastFireflyQuad - FirstFireflyQuad + 1,
            FirstFireflyQuad, LastFireflyQuad);
        firefly->PlayTimeline(FireflyTimeline);
    }
    bubble = AddPart(*this, BubbleAnimationFactory::CreateBubble());
    ghostBubble = AddPart<Animation>(*this, BubbleAnimationFactory::CreateGhostBubble());

    // The glow is scaled and the bulb placed here, so both are right before the first frame.
    ApplyGlowScale();
    SyncToConstraint();
    return true;
}

void LightBulb::ApplyGlowScale() {
    if (glow != nullptr && glow->width > 0) {
        // The picture is drawn three times the lit radius wide: a radius of 100 and a glow 300
        // wide give 200 / 300 × 1.5 = 1. The width check above prevents a division by zero.
        const float scale = litRadius * 2.0f / static_cast<float>(glow->width) * 1.5f;
        glow->scaleX = scale;
        glow->scaleY = scale;
    }
}

// Copies the position one way, from the physics point to the picture. Without a point the bulb
// stays where it is, but its top left corner is still recalculated.
void LightBulb::SyncToConstraint() {
    if (point != nullptr) {
        x = point->pos.x;
        y = point->pos.y;
    }
    CalculateTopLeft();
}

// Sets the visibility flags of the bulb and both bubbles from the context. A bulb without a
// context counts as visible; with one, it must be present and not in transport.
void LightBulb::PrepareToDraw() {
    const CandyBody* body = context != nullptr ? context->WholeBody() : nullptr;
    visible = context == nullptr ||
              (context->Lifecycle.Presence() == CandyPresence::Present && !context->Lifecycle.Transport().has_value());
    // The ghost bubble takes precedence, so the two bubbles never show together.
    const bool inBubble = body != nullptr && body->Bubble != nullptr && !body->InGhostBubble;
    const bool inGhostBubble = body != nullptr && body->InGhostBubble;
    if (bubble != nullptr) {
        bubble->visible = visible && inBubble;
    }
    if (ghostBubble != nullptr) {
        ghostBubble->visible = visible && inGhostBubble;
    }
}

// Applies the bulb's transform, draws just the parts the caller names and then undoes transform
// and colour. This is what lets one pass draw the glow and another the jar.
template <class DrawParts> void LightBulb::DrawInTransform(DrawParts&& drawParts) {
    PreDraw();
    drawParts();
    RestoreTransformations();
    RestoreColor();
}

void LightBulb::Draw() {
    PrepareToDraw();
    if (visible) {
        DrawLight();
        DrawBottleAndFirefly();
    }
}

void LightBulb::DrawLight() {
    // Each pass refreshes visibility itself, so it works the same when called directly as it does
    // from Draw.
    PrepareToDraw();
    if (!visible) {
        return;
    }
    DrawInTransform([this] { DrawIfShown(glow); });
    // The glow blends additively; this sets premultiplied blending again for what is drawn next.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
}

void LightBulb::DrawBottleAndFirefly() {
    PrepareToDraw();
    if (!visible) {
        return;
    }
    DrawInTransform([this] {
        // Drawn back to front: the firefly lies over both jar halves, and a bubble covers
        // everything.
        DrawIfShown(jarBack);
        DrawIfShown(jarFront);
        DrawIfShown(firefly);
        DrawIfShown(bubble);
        DrawIfShown(ghostBubble);
    });
}

void LightBulb::Update(float dt) {
    PrepareToDraw();
    GameObject::Update(dt);
}

void LightBulb::Dispose(bool disposing) {
    if (disposing) {
        glow = nullptr;
        jarBack = nullptr;
        jarFront = nullptr;
        firefly = nullptr;
        bubble = nullptr;
        ghostBubble = nullptr;
        point = nullptr;
        context = nullptr;
    }
    GameObject::Dispose(disposing);
}

// Returns an empty pair when the point is null or the bulb cannot be initialised; in the second
// case the point passed in is destroyed too.
LightBulbWithContext LightBulbVisualFactory::Create(float litRadius, std::unique_ptr<ConstrainedPoint> point,
                                                    std::string number) {
    if (point == nullptr) {
        return {};
    }
    auto bulb = std::make_unique<LightBulb>();
    // The number is passed as a copy because the context takes the original further down.
    if (!bulb->InitWithLitRadiusPointNumber(litRadius, point.get(), number)) {
        return {};
    }
    // Moving the unique_ptr does not move the point itself, so the address the bulb stored stays
    // valid while the body lives.
    auto body = std::make_unique<CandyBody>(std::move(point));
    // The bulb is both the visual and the main element of its body, since it draws all its parts
    // itself.
    body->Visual = bulb.get();
    body->Main = bulb.get();
    body->bubbleVisual = bulb->bubble;
    body->ghostBubbleVisual = bulb->ghostBubble;
    auto context = std::make_unique<CandyContext>(std::move(body), bulb.get());
    context->Capabilities = CandyCapabilities::LightBulb();
    context->lightNumber = std::move(number);
    context->lightRadius = litRadius;
    context->IsLightEmitter = true;
    context->hasContactDistance = true;
    context->contactDistance = ContactDistance;
    // Completes the link back. Until now the bulb had no context and counted as always visible.
    bulb->context = context.get();
    return {std::move(bulb), std::move(context)};
}

bool LightProximity::IsWithinLight(const Vector& position, const Vector& light, float radius) {
    const float dx = position.x - light.x;
    const float dy = position.y - light.y;
    // Compares squares to avoid a root. The edge is outside: an offset of 3 and 4 with radius 5
    // gives 25 < 25, which is false, and a zero radius lights nothing.
    return dx * dx + dy * dy < radius * radius;
}

} // namespace Vinesnap::GameMain
