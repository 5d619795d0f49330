/*
 * Builds a hazard out of pictures, keeps them on a physics point, and wraps the result in a candy
 * context. A derived class makes its pictures with AddPart, lists their drawing order with
 * SetDrawnParts and calls FinishParts, which takes in the overlays; MakeCandy passes those
 * overlays on, so it has to come later. From then on SyncToConstraint copies the point's position
 * to the hazard, while SetBindPoint writes to both. The pictures are owned as children, and the
 * pointers kept beside them only look.
 */
#include "core/game/objects/hanging_hazard.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/candy_context.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr int BlendPremultiplied = 1;

} // namespace

HangingHazard::HangingHazard(ConstrainedPoint* hazardPoint, std::optional<std::string> hazardNumber)
    : point(hazardPoint), number(std::move(hazardNumber).value_or(std::string())) {}

HangingHazard::~HangingHazard() = default;

Image* HangingHazard::AddPart(std::string_view atlas, int quad) {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(atlas);
    // Callers may pass the null on: FinishParts accepts a null first picture, and Draw skips null
    // entries.
    if (texture == nullptr) {
        return nullptr;
    }
    auto part = std::make_unique<Image>();
    part->InitWithTexture(texture);
    part->SetDrawQuad(quad);
    part->anchor = Centre;
    part->parentAnchor = Centre;
    part->blendingMode = BlendPremultiplied;
    Image* kept = part.get();
    AddChild(std::move(part));
    return kept;
}

void HangingHazard::FinishParts(HazardOverlays overlays, const Image* first) {
    // The plain pointers are taken first, because the moves into AddChild below leave both
    // overlays empty.
    bubble = overlays.bubble.get();
    ghostBubble = overlays.ghostBubble.get();
    for (auto* overlay : {&overlays.bubble, &overlays.ghostBubble}) {
        if (*overlay != nullptr) {
            AddChild(std::move(*overlay));
        }
    }
    // Without a first picture the hazard keeps the size it already had, and the box is built from
    // that. A picture of 80 by 60 gives a box from (0, 0) with width 80 and height 60.
    if (first != nullptr) {
        width = first->width;
        height = first->height;
    }
    anchor = Centre;
    parentAnchor = Centre;
    boundingBox = Framework::Core::Rectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    rotatedBox = Framework::Core::Quad2D(0.0f, 0.0f, boundingBox.width, boundingBox.height);
    SyncToConstraint();
}

void HangingHazard::SetDrawnParts(std::initializer_list<BaseElement*> parts) {
    std::size_t i = 0;
    for (BaseElement* part : parts) {
        // Entries past MaxParts are dropped, so a fourth picture would stay a child but not be
        // drawn.
        if (i < MaxParts) {
            drawnParts_[i++] = part;
        }
    }
}

void HangingHazard::SyncToConstraint() {
    if (point != nullptr) {
        x = point->pos.x;
        y = point->pos.y;
    }
    CalculateTopLeft();
}

void HangingHazard::Draw() {
    if (!visible) {
        return;
    }
    PreDraw();
    for (BaseElement* part : drawnParts_) {
        if (part != nullptr && part->visible) {
            part->Draw();
        }
    }
    for (BaseElement* overlay : {bubble, ghostBubble}) {
        if (overlay != nullptr && overlay->visible) {
            overlay->Draw();
        }
    }
    // The pictures are children too and have just been drawn, so only the transform and colour are
    // put back here.
    RestoreTransformations();
    RestoreColor();
}

void HangingHazard::SetBindPoint(const Vector& bind) {
    x = bind.x;
    y = bind.y;
    if (point != nullptr) {
        point->pos = bind;
    }
}

std::unique_ptr<CandyContext> HangingHazard::MakeCandy(std::unique_ptr<ConstrainedPoint> body, float contactDistance) {
    auto whole = std::make_unique<CandyBody>(std::move(body));
    whole->Visual = this;
    whole->Main = this;
    // Copied as they stand now: before FinishParts both would still be null.
    whole->bubbleVisual = bubble;
    whole->ghostBubbleVisual = ghostBubble;
    auto candy = std::make_unique<CandyContext>(std::move(whole));
    candy->Capabilities = CandyCapabilities::HazardBody();
    candy->hasContactDistance = true;
    candy->contactDistance = contactDistance;
    return candy;
}

void HangingHazard::Dispose(bool disposing) {
    // These pointers own nothing, so they are only cleared, ahead of the base class's own
    // disposal.
    if (disposing) {
        point = nullptr;
        bubble = nullptr;
        ghostBubble = nullptr;
        drawnParts_ = {};
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
