/*
 * Builds a sock from its level element and keeps the geometry that the scene's catch and the
 * conveyor belt read. Set-up adds the band and puff children, places the body, then turns it and
 * works out the catch lines. Those lines and the belt's hold point both rest on angleRadians,
 * which UpdateRotation derives from rotation, so it has to run after every turn. The child
 * pointers are borrowed from the child list and stay null when their atlas is not found.
 */
#include "core/game/objects/sock.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/sock_art.hpp"
#include "core/game/objects/sock_band_palette.hpp"

#include <array>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::Timeline;

namespace {

constexpr float Pi = 3.14159265f;
constexpr float SockScale = 0.7f;
constexpr std::int8_t TopCentre = BaseElement::AnchorTop | BaseElement::AnchorHCenter;
constexpr std::int8_t TopLeft = BaseElement::AnchorTop | BaseElement::AnchorLeft;

} // namespace

Sock::Sock() = default;

Sock::~Sock() = default;

void Sock::SetUpFromLevel(int levelGroup, const Vector& position, const pugi::xml_node& element) {
    group = levelGroup;
    const std::string texture = SockArt::TextureFor(group, ObjectServices::IsXmas());
    Framework::Visual::Texture2D* art = Image::FindTextureForResource(texture);
    if (art != nullptr) {
        InitWithTexture(art);
    }
    transporterScale = 1.0f;
    // The parity of the group picks the band's quads just as it picks the body's below: group 2
    // gets quads 0 and 1, group 3 gets 2 and 3.
    if (group > 1) {
        CreateBand(group & 1, SockBandPalette::Instance().ColorForGroup(group));
    }
    CreateAnimations(texture);

    scaleX = SockScale;
    scaleY = SockScale;
    DoRestoreCutTransparency();
    x = position.x;
    y = position.y;
    anchor = TopCentre;
    if (art != nullptr) {
        SetDrawQuad(group >= 0 ? (group & 1) : 0);
    }
    // The element turns about its middle plus this offset; taken once the drawn size is known.
    rotationCenterX = 0.0f;
    // A height of 100 gives 85 - 50 = 35, below the middle; a height of 200 gives -15, above it.
    rotationCenterY = PivotBelowTop - static_cast<float>(height >> 1);
    state = StateReady;

    ParseMover(element);
    // The quarter turn goes on after ParseMover, and both mover angles get it too, so that path
    // and body stay in step. UpdateRotation comes last because it reads the final rotation and
    // position.
    rotation += 90.0f;
    if (Framework::Helpers::Mover* path = GetMover()) {
        path->angle += 90.0f;
        path->initialAngle += 90.0f;
    }
    UpdateRotation();
}

void Sock::CreateAnimations(const std::string& texture) {
    textureName = texture;
    Framework::Visual::Texture2D* art = Image::FindTextureForResource(texture);
    if (art == nullptr) {
        return;
    }
    auto puff = std::make_unique<Animation>();
    puff->InitWithTexture(art);
    puff->anchor = BaseElement::AnchorBottom | BaseElement::AnchorHCenter;
    puff->parentAnchor = TopCentre;
    puff->x = 0.0f;
    puff->y = 270.0f;
    // These follow the first frame, so the puff shows 2, 3, 4, 4: the last frame is held for two
    // delays.
    static constexpr std::array<int, 3> LaterFrames{3, 4, 4};
    puff->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Timeline::LoopNone, 4, 2, 4, LaterFrames);
    puff->DoRestoreCutTransparency();
    puff->visible = false;
    teleportAnimation = puff.get();
    AddChild(std::move(puff));
}

void Sock::CreateBand(int k, const RGBAColor& color) {
    bandBase = AddBandLayer(2 * k);
    bandTint = AddBandLayer(2 * k + 1);
    if (bandTint != nullptr) {
        bandTint->color = color;
        bandTint->drawWithFullColor = true;
    }
}

Image* Sock::AddBandLayer(int quad) {
    Framework::Visual::Texture2D* art = Image::FindTextureForResource("obj_hat_maskable");
    if (art == nullptr) {
        return nullptr;
    }
    auto layer = std::make_unique<Image>();
    layer->InitWithTexture(art);
    layer->SetDrawQuad(quad);
    layer->anchor = TopLeft;
    layer->parentAnchor = TopLeft;
    layer->DoRestoreCutTransparency();
    Image* kept = layer.get();
    AddChild(std::move(layer));
    return kept;
}

// Before the turn about (x, y), each line reaches w to either side of x + dx, and the second lies
// h below the first. Without the mobile model, x = 100 gives lines from 10 to 150, 15 apart.
void Sock::UpdateRotation() {
    const bool mobile = Framework::ActivePhysicsConstants::UseMobilePhysicsModel();
    const float w = mobile ? 45.0f : 70.0f;
    const float dx = mobile ? 0.0f : -20.0f;
    const float h = mobile ? 3.0f : 15.0f;
    angleRadians = rotation * Pi / 180.0f;
    const auto turned = [this](float px, float py) {
        return MathHelper::VectRotateAround(Vector(px, py), angleRadians, x, y);
    };
    topStart = turned(x - w + dx, y);
    topEnd = turned(x + w + dx, y);
    bottomStart = turned(x - w + dx, y + h);
    bottomEnd = turned(x + w + dx, y + h);
}

void Sock::Update(float dt) {
    GameObject::Update(dt);
    // Only a sock with a mover gets fresh lines here, after the base update; code that moves or
    // turns another sock has to call UpdateRotation itself.
    if (GetMover() != nullptr) {
        UpdateRotation();
    }
}

void Sock::Draw() {
    // A puff that has no timeline or has run out is hidden here, so whoever plays it must start
    // its timeline as well as make it visible.
    if (teleportAnimation != nullptr && (teleportAnimation->currentTimeline == nullptr ||
                                         teleportAnimation->currentTimeline->state == Timeline::StateStopped)) {
        teleportAnimation->visible = false;
    }
    GameObject::Draw();
}

// At the scale of 0.7 the unturned offset is (-6.3, 52.5); it shrinks with the sock.
Vector Sock::BindOffset() const {
    return MathHelper::VectRotate(Vector(-9.0f * scaleX, 75.0f * scaleY), angleRadians);
}

Vector Sock::BindPoint() const {
    return MathHelper::VectAdd(Vector(x, y), BindOffset());
}

// Undoes BindPoint exactly as long as scale and angle stay the same between the two calls.
void Sock::SetBindPoint(const Vector& point) {
    const Vector placed = MathHelper::VectSub(point, BindOffset());
    x = placed.x;
    y = placed.y;
}

void Sock::Dispose(bool disposing) {
    if (disposing) {
        teleportAnimation = nullptr;
        bandBase = nullptr;
        bandTint = nullptr;
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
