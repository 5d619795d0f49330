/*
 * Assembles a hook from interchangeable parts, gives it pictures to match, and steps and draws it
 * together with its rope. InstallAxis comes first, because the picture builders choose by rope
 * source, motion, mount and wheel; the hook's position must be set by then too, since the gun's
 * cup and the rail are placed in world coordinates. MakeRopeTo builds a rope and SetRope offers it
 * to the slot. Each frame Update moves the parts, DrawBack paints what lies behind the ropes, and
 * Draw paints the rope between the hook's pictures. Pictures belong to the element tree, and the
 * parts hold plain pointers that may be null.
 */
#include "core/game/objects/hook.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/horizontally_tiled_image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/level_context.hpp"

#include <algorithm>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Rectangle;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::Mover;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::HorizontallyTiledImage;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;

namespace {

struct HookLog {
    // The two template types are the types of the arguments that LogMissing passes, in the same
    // order: the resource, then the quad.
    static constexpr Diagnostics::LogMessage<std::string_view, int> PartMissing{
        "PartMissing", 1, Diagnostics::LogLevel::Warning,
        "Hook picture '{Resource}' quad {Quad} could not be made; the hook goes without it"};
};

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float RadiansToDegrees = 180.0f / 3.14159265f;
constexpr int BlendPremultiplied = 1;
// Timeline 0 of the cup is its frame animation, so the two fades take the next ids.
constexpr int CupFallTimeline = 1;
constexpr int CupDropTimeline = 2;
constexpr float CupFadeSeconds = 0.3f;

void LogMissing(std::string_view resource, int quad) {
    Diagnostics::Log::For("Game.Hook").Write(HookLog::PartMissing, resource, quad);
}

// A picture of the resource, or none (logged) when it cannot be made.
template <class T> std::unique_ptr<T> MakePicture(std::string_view resource, int quad) {
    // A failed load ends here as a null pointer, and the half-made picture is freed on the way
    // out. Callers therefore test for null instead of catching, and a hook can work with some of
    // its pictures absent.
    try {
        auto picture = std::make_unique<T>();
        Image::InitializeFromResource(picture.get(), resource, quad);
        return picture;
    } catch (const std::exception&) {
        LogMissing(resource, quad);
        return nullptr;
    }
}

void Centred(BaseElement& element) {
    element.anchor = Centre;
    element.parentAnchor = Centre;
}

// The cup fades out in 0.3 s; on a cut it keeps riding on the candy meanwhile, when its candy is
// released it stays where it is.
void AddCupFade(Animation& cup, int id) {
    auto fade = std::make_unique<Timeline>(2, Timeline::LoopNone);
    fade->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0.0f));
    // All four channels fall together, not alpha alone: halfway, at 0.15 s, the colour is (0.5,
    // 0.5, 0.5, 0.5).
    fade->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, CupFadeSeconds));
    cup.AddTimelinewithID(std::move(fade), id);
}

} // namespace

Grab::Grab() = default;

Grab::~Grab() = default;

// Moves the four parts in, replacing the earlier ones. Pointers to gun, rail and wheel pictures
// are stored inside these parts, so installing another axis after the pictures are made would lose
// the pointers while the pictures stay children of the hook.
void Grab::InstallAxis(GrabAxis axis) {
    ropeSource = std::move(axis.ropeSource);
    anchorMotion = std::move(axis.anchorMotion);
    mount = std::move(axis.mount);
    wheel = std::move(axis.wheel);
}

Image* Grab::AddPart(std::string_view resource, int quad, bool restoreCutTransparency, BaseElement* parent) {
    std::unique_ptr<Image> picture = MakePicture<Image>(resource, quad);
    if (picture == nullptr) {
        return nullptr;
    }
    Centred(*picture);
    // Parts start hidden because Draw and DrawBack call them by name, each at its own depth around
    // the rope. Only the wheel's handles have this flag switched later.
    picture->visible = false;
    if (restoreCutTransparency) {
        picture->DoRestoreCutTransparency();
    }
    // The address is read before the move empties the owner; it stays good for as long as the
    // parent keeps the child.
    Image* kept = picture.get();
    (parent != nullptr ? parent : this)->AddChild(std::move(picture));
    return kept;
}

void Grab::SetSpider() {
    std::unique_ptr<Animation> picture = MakePicture<Animation>("obj_spider", 0);
    if (picture != nullptr) {
        picture->x = x;
        picture->y = y;
        picture->anchor = Centre;
        picture->visible = false;
        // Timeline 0 runs once through the seven frames 0 to 6; timeline 1, added below, repeats
        // the four frames 7 to 10. The switch at the end leads from the first into the second.
        picture->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Timeline::LoopNone, 7, 0, 6);
        // The sixth frame is held 0.4 s before the last one.
        if (Timeline* activation = picture->GetTimeline(0)) {
            // Index 6 is touched only when the track has more than six key frames.
            if (auto* track = activation->GetTrack(Framework::Visual::Track::TrackAction);
                track != nullptr && track->keyFramesCount > 6) {
                track->keyFrames[6].time = 0.4f;
                track->UpdateRange();
            }
        }
        picture->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.1f, Timeline::LoopReplay, 4, 7, 10);
        picture->SwitchToAnimationatEndOfAnimationDelay(1, 0, 0.05f);
    }
    Animation* shown = picture.get();
    if (picture != nullptr) {
        AddChild(std::move(picture));
    }
    // The rider is made even when the picture is missing, and then holds a null picture.
    spider = std::make_unique<SpiderRider>(shown);
}

void Grab::SetBee() {
    std::unique_ptr<Image> picture = MakePicture<Image>("obj_bee", 1);
    if (picture == nullptr) {
        return;
    }
    picture->blendingMode = BlendPremultiplied;
    picture->scaleX = 0.77f;
    picture->scaleY = 0.77f;
    picture->parentAnchor = Centre;

    // The offset of quad 0 serves as the point by which the bee hangs on the hook. When it is zero
    // and the texture does have quad offsets, the point is worked out from the body, quad 1: its
    // middle plus 6 across and its bottom edge plus 4 down. With offset (10, 20) and size (40, 30)
    // that gives (36, 54).
    Vector hanging = Image::GetQuadOffset("obj_bee", 0);
    const Framework::Visual::Texture2D* texture = picture->texture;
    if (hanging.x == 0.0f && hanging.y == 0.0f && texture != nullptr && !texture->quadOffsets.empty()) {
        const Vector offset = Image::GetQuadOffset("obj_bee", 1);
        const Vector size = Image::GetQuadSize("obj_bee", 1);
        hanging = Vector(offset.x + size.x / 2.0f + 6.0f, offset.y + size.y + 4.0f);
    }
    // Shifting the picture back by the hanging point puts that point on the hook. The rotation
    // centre counts from the picture's middle, so half the size is taken off: at a width of 100, a
    // hanging x of 36 becomes -14. The tilt set in Update then turns the bee about the hook.
    picture->x = -hanging.x;
    picture->y = -hanging.y;
    picture->rotationCenterX = hanging.x - static_cast<float>(picture->width) / 2.0f;
    picture->rotationCenterY = hanging.y - static_cast<float>(picture->height) / 2.0f;

    if (std::unique_ptr<Animation> wings = MakePicture<Animation>("obj_bee", 2)) {
        wings->anchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;
        wings->parentAnchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;
        wings->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.03f, Timeline::LoopPingPong, 3, 2, 4);
        // A paused timeline resumes where it stands: the wings start at a random frame.
        if (Timeline* flap = wings->GetTimeline(0)) {
            // The range 0 to 2 covers the three key frames made from quads 2 to 4.
            flap->JumpToTrackKeyFrame(Framework::Visual::Track::TrackAction, MathHelper::RND_RANGE(0, 2));
        }
        wings->PlayTimeline(0);
        // As a child of the body, the wings move and tilt with it.
        picture->AddChild(std::move(wings));
    }
    bee = picture.get();
    AddChild(std::move(picture));
}

void Grab::CreateAxisVisuals() {
    // A gun brings its own set of pictures and returns early, so backImage, frontImage and the
    // wheel's pictures are not made for it.
    if (GunSource* gun = Gun()) {
        gun->baseImage = AddPart("obj_gun", 0, true);
        gun->barrelImage = AddPart("obj_gun", 1, true);
        gun->frontImage = AddPart("obj_gun", 2, true);
        if (std::unique_ptr<Animation> cup = MakePicture<Animation>("obj_gun", 4)) {
            // The cup rides on the candy in world coordinates.
            cup->anchor = Centre;
            cup->parentAnchor = BaseElement::AnchorAbsolute;
            cup->x = x;
            cup->y = y;
            cup->visible = false;
            // Animated by the hook once fired, not by the element tree.
            cup->updateable = false;
            cup->DoRestoreCutTransparency();
            cup->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.1f, Timeline::LoopNone, 7, 4, 10);
            AddCupFade(*cup, CupFallTimeline);
            AddCupFade(*cup, CupDropTimeline);
            // Update and Draw reach the cup through the gun, so the pointer is stored before
            // ownership passes to the hook.
            gun->cup = cup.get();
            AddChild(std::move(cup));
        }
        return;
    }

    if (mount != nullptr) {
        backImage = AddPart("obj_sticker", 3, true);
        frontImage = AddPart("obj_sticker", 4, true);
        // Sets the quads by the mount's state straight away, and also moves the hook to its rope's
        // head if it already has a rope.
        UpdateKickState();
    } else if (std::holds_alternative<PreAttachedSource>(ropeSource)) {
        const std::string texture = GetHookTextureResource();
        // The plain texture holds two looks, each a back quad followed by its front: the draw
        // gives 0 or 2, hence the pairs 0 and 1 or 2 and 3. The chain texture uses 0 and 1. Which
        // texture is used depends on the rope attached now; with none it is the plain one.
        const int back = texture == "obj_hook" ? 2 * MathHelper::RND_RANGE(0, 1) : 0;
        backImage = AddPart(texture, back, true);
        frontImage = AddPart(texture, back + 1, false);
    } else if (IsChainAnchor()) {
        backImage = AddPart("obj_hook_auto_chain", 0, true);
        frontImage = AddPart("obj_hook_auto_chain", 1, false);
    } else {
        backImage = AddPart("obj_hook", 4, true);
        frontImage = AddPart("obj_hook", 5, false);
    }

    if (wheel != nullptr) {
        wheel->wheelImage = AddPart("obj_hook", 11, false);
        wheel->arm = AddPart("obj_hook", 12, false);
        // The handles are made only when there is an arm, since AddPart reads a null parent as the
        // hook itself.
        if (wheel->arm != nullptr) {
            wheel->arm->childsInheritTransform = false;
            wheel->operatedHandle = AddPart("obj_hook", 13, false, wheel->arm);
            wheel->idleHandle = AddPart("obj_hook", 14, false, wheel->arm);
        }
    }
}

void Grab::CreateRailVisuals() {
    RailMotion* rail = Rail();
    if (rail == nullptr) {
        return;
    }
    // Both caps are made up front, and Draw picks one by whether the rail is being dragged.
    rail->idleCap = AddPart("obj_hook", 10, false);
    rail->draggedCap = AddPart("obj_hook", 9, false);
    for (Image* cap : {rail->idleCap, rail->draggedCap}) {
        if (cap != nullptr && rail->moveVertical) {
            cap->rotation = 90.0f;
        }
    }

    std::unique_ptr<HorizontallyTiledImage> track = MakePicture<HorizontallyTiledImage>("obj_hook", -1);
    if (track == nullptr) {
        return;
    }
    track->SetTileHorizontallyLeftCenterRight(6, 8, 7);
    // The track is longer than the travel by 142, to leave room for its end pieces: a travel of
    // 200 gives a width of 342.
    track->width = Framework::Core::SaturatingToInt(rail->moveLength + 142.0f);
    track->anchor = BaseElement::AnchorLeft | BaseElement::AnchorVCenter;
    // World coordinates keep the track in place while the hook slides along it, which is why the
    // hook's present x and y are added below.
    track->parentAnchor = BaseElement::AnchorAbsolute;
    track->visible = false;
    track->x = -74.0f;
    // Puts the pivot 74 in from the left end, again counted from the middle: a width of 342 gives
    // 74 - 171 = -97. Since x starts at -74, the pivot falls on the hook's position before the
    // offset is applied, and a vertical rail turns about the start of the travel.
    track->rotationCenterX = 74.0f - static_cast<float>(track->width / 2);
    if (rail->moveVertical) {
        track->rotation = 90.0f;
        track->y = -rail->moveOffset;
    } else {
        // The offset moves the track back to where the travel begins. For a hook at x 300 with an
        // offset of 50, the left end lands at 300 - 74 - 50 = 176 and the travel starts at 250.
        track->x -= rail->moveOffset;
    }
    track->x += x;
    track->y += y;
    rail->railImage = track.get();
    BaseElement* holder = rail->idleCap != nullptr ? static_cast<BaseElement*>(rail->idleCap) : this;
    holder->AddChild(std::move(track));
}

// The rope is only built here, and the hook does not hold it until SetRope is called. No head is
// passed in; the rope's own head is then pinned where it stands. Without a point, the tail is laid
// at the hook's position.
std::unique_ptr<Bungee> Grab::MakeRopeTo(ConstrainedPoint* point, float length) const {
    auto rope = std::make_unique<Bungee>();
    // Reading the position through the point is allowed only when there is one.
    const Vector target = point != nullptr ? point->pos : Position();
    rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, x, y, point, target.x, target.y, length);
    rope->head->pin = rope->head->pos;
    if (IsChainAnchor()) {
        rope->chain = true;
        rope->axeOnly = true;
    }
    return rope;
}

void Grab::SetRope(std::unique_ptr<Bungee>& rope) {
    ropeAttachment.TryAttach(rope);
    if (spider != nullptr) {
        spider->Arm(true);
    }
}

void Grab::Update(float dt, bool hold) {
    if (bee != nullptr) {
        // Set before Update runs, because the tilt there also checks this flag: a held bee stops
        // both its own animation and its leaning.
        bee->updateable = !hold;
    }
    holdMover = hold;
    Update(dt);
}

void Grab::Update(float dt) {
    // The base class goes first, so that the steps below work with this frame's position and not
    // the last one's.
    GameObject::Update(dt);

    if (AutoRadiusSource* reach = AutoRadius()) {
        reach->Update(dt);
    } else if (GunSource* gun = Gun(); gun != nullptr && gun->fired && gun->cup != nullptr) {
        // The cup is kept out of the tree's updates, so this call is what advances its timelines,
        // and only after the shot.
        gun->cup->Update(dt);
    }

    // A belt moves the hook through SetBindPoint, which leaves the rope alone, so the rope's head
    // is brought along here on every step.
    if (IsDrawnByTransporter) {
        SyncRopeAnchor();
    }

    if (bee != nullptr && bee->updateable && mover != nullptr && mover->pointCount > 0) {
        // The check for at least one point matters here: std::clamp needs a lower bound no greater
        // than the upper one, and an empty path would make the upper bound -1.
        const std::size_t target = static_cast<std::size_t>(std::clamp(mover->target, 0, mover->pointCount - 1));
        const float dx = mover->path[target].x - mover->pos.x;
        // The bee leans towards its next path point, but stays level when that is within 15 units
        // sideways. With the mover at 70, a target at 100 gives a tilt of 10 and a target at 80
        // gives 0.
        const float tilt = dx > 15.0f ? 10.0f : (dx < -15.0f ? -10.0f : 0.0f);
        Mover::MoveVariableToTarget(bee->rotation, tilt, 60.0f, dt);
    }

    if (wheel != nullptr) {
        wheel->UpdateArmScale(*this);
    }
}

void Grab::SyncRopeAnchor() {
    if (Bungee* rope = Rope(); rope != nullptr && rope->head != nullptr) {
        // Position and pin change together; with the pin left behind, the head would be held to
        // the old place.
        rope->head->pos = Position();
        rope->head->pin = Position();
    }
}

void Grab::ReCalcCircle() {
    if (AutoRadiusSource* reach = AutoRadius()) {
        reach->OnAnchorMoved(Position());
    }
}

void Grab::UpdateKickState() {
    // A hook without a mount counts as mounted.
    const bool mounted = mount == nullptr || mount->IsMounted;
    if (backImage != nullptr) {
        backImage->SetDrawQuad(mounted ? 3 : 1);
    }
    if (frontImage != nullptr) {
        frontImage->SetDrawQuad(mounted ? 4 : 2);
    }
    if (Bungee* rope = Rope(); rope != nullptr && rope->head != nullptr) {
        // Here the hook follows the rope, the reverse of SyncRopeAnchor: a hook that has come
        // loose goes where the rope's head goes.
        x = rope->head->pos.x;
        y = rope->head->pos.y;
    }
}

std::optional<Rectangle> Grab::CutExclusionZone() const {
    if (wheel != nullptr) {
        // The wheel is tested first, so its larger square wins if both apply. A wheel hook at
        // (300, 200) gives a corner at (190, 90) and sides of 220; a gun there gives (285, 185)
        // and sides of 30.
        const float h = WheelCutExclusionHalfSize;
        return Rectangle(x - h, y - h, 2.0f * h, 2.0f * h);
    }
    if (std::holds_alternative<GunSource>(ropeSource)) {
        const float h = GunCutExclusionHalfSize;
        return Rectangle(x - h, y - h, 2.0f * h, 2.0f * h);
    }
    return std::nullopt;
}

void Grab::OnRopeCut(bool released) {
    if (spider != nullptr && spider->ShouldBustOnRopeCut()) {
        spider->state = SpiderState::Busted;
    }
    if (GunSource* gun = Gun()) {
        gun->OnRopeCut(released);
    }
}

std::string Grab::GetHookTextureResource() const {
    const Bungee* rope = Rope();
    return rope != nullptr && rope->chain ? "obj_hook_chain" : "obj_hook";
}

float Grab::GetRotateAngleForStartEndCenter(const Vector& start, const Vector& end, const Vector& center) {
    // Subtracts the two directions seen from the centre: a start at 30 degrees and an end at 75
    // give 45. Each angle is normalised before the subtraction, so the result can jump by a full
    // turn when one of them passes the point where the angle wraps.
    return (MathHelper::VectAngleNormalized(MathHelper::VectSub(end, center)) -
            MathHelper::VectAngleNormalized(MathHelper::VectSub(start, center))) *
           RadiansToDegrees;
}

void Grab::SetBindPoint(const Vector& point) {
    x = point.x;
    y = point.y;
    // The circle's points are stored at fixed places, so they have to be moved along with the
    // hook.
    ReCalcCircle();
}

void Grab::DidMoveToOtherSide() {
    // A cut rope is left where it is.
    if (Bungee* rope = Rope(); rope != nullptr && !rope->IsCut()) {
        rope->MoveAnchor(Position());
    }
}

void Grab::DrawGrabCircle(const RGBAColor& color) {
    const AutoRadiusSource* reach = AutoRadius();
    if (reach == nullptr || reach->pointCount < 2) {
        return;
    }
    // Two points make a dash, and an odd last point is left over: 17 points give 8 dashes and 64
    // vertices. Each point is two floats, so dash 3 reads floats 12 to 15 and fills vertices 24 to
    // 31.
    const int dashes = reach->pointCount / 2;
    const std::span<Framework::Core::VertexPositionColor> cache = GetGrabCircleVertexCache(dashes * 8);
    const auto& points = reach->circlePoints;
    for (int i = 0; i < dashes; ++i) {
        const std::size_t p = static_cast<std::size_t>(4 * i);
        const auto line = Framework::Visual::DrawHelper::BuildAntialiasedLineVertices(
            points[p], points[p + 1], points[p + 2], points[p + 3], 1.5f, color);
        // The limit of 8 keeps a longer line from spilling into the next dash's vertices.
        std::copy(line.begin(), line.begin() + std::min<std::size_t>(8, line.size()),
                  cache.begin() + static_cast<std::ptrdiff_t>(8 * i));
    }
    // The count is passed explicitly because the shared cache may be longer than this circle needs
    // and still hold another hook's vertices at its end.
    Renderer::DrawTriangleStrip(cache, dashes * 8);
}

// Returns the whole cache, not just n vertices, and treats a negative n as 0. Growing can move the
// storage, so a span must not be kept across another call.
std::span<Framework::Core::VertexPositionColor> Grab::GetGrabCircleVertexCache(int n) {
    std::vector<Framework::Core::VertexPositionColor>& cache = LevelContext::RopeDrawing().reachCircleVertices;
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, n));
    if (cache.size() < wanted) {
        cache.resize(wanted);
    }
    return cache;
}

void Grab::DrawBack() {
    if (IsInvisible()) {
        return;
    }
    // A loose mount may shift the hook here, so this has to precede CalculateTopLeft.
    if (mount != nullptr && !mount->IsMounted) {
        mount->SyncBackPosition(*this);
    }
    // The back pictures are placed from the hook's drawn corner, which may have moved since the
    // last frame (a loose sticker just moved it).
    CalculateTopLeft();
    if (std::holds_alternative<GunSource>(ropeSource)) {
        return;
    }
    // On a rail the track replaces the back picture, even if the track could not be made.
    if (RailMotion* rail = Rail()) {
        if (rail->railImage != nullptr) {
            rail->railImage->Draw();
        }
    } else if (backImage != nullptr) {
        backImage->Draw();
    }
    const AutoRadiusSource* reach = AutoRadius();
    // The circle's vertices carry position and colour only, so texturing is off while it is drawn;
    // white and texturing are set again for the pictures that follow.
    Renderer::Disable(Renderer::StateTexturing);
    if (reach != nullptr && reach->ShouldDrawCircle()) {
        DrawGrabCircle(RGBAColor(0.2f, 0.5f, 0.9f, reach->circleAlpha));
    }
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateTexturing);
}

void Grab::Draw() {
    if (IsInvisible()) {
        return;
    }
    if (mount != nullptr && !mount->IsMounted) {
        mount->SyncFrontPosition(*this);
    }
    PreDraw();
    Renderer::Enable(Renderer::StateTexturing);
    if (wheel != nullptr) {
        // A touch of -1 means that nobody is turning the wheel. The handles are only switched
        // here; they appear with the arm, their parent, near the end.
        const bool operated = wheel->operatingTouch != -1;
        if (wheel->operatedHandle != nullptr) {
            wheel->operatedHandle->visible = operated;
        }
        if (wheel->idleHandle != nullptr) {
            wheel->idleHandle->visible = !operated;
        }
        if (wheel->wheelImage != nullptr) {
            // The wheel picture needs its own blend pair, and the other pair is set right after it
            // so that the rest is not affected.
            Renderer::SetBlendFunc(1, 771);
            wheel->wheelImage->Draw();
            Renderer::SetBlendFunc(770, 771);
        }
    }
    GunSource* gun = Gun();
    if (gun != nullptr) {
        if (gun->baseImage != nullptr) {
            gun->baseImage->Draw();
        }
        // The barrel disappears once the gun has fired, while the base and the front stay.
        if (!gun->fired && gun->barrelImage != nullptr) {
            gun->barrelImage->Draw();
        }
    }
    Renderer::Disable(Renderer::StateTexturing);
    // Drawn in the middle, so that the rope covers the wheel and the gun's base but passes under
    // the front pictures, the cap and the arm.
    if (Bungee* rope = Rope()) {
        rope->Draw();
    }
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateTexturing);
    if (gun != nullptr && gun->frontImage != nullptr) {
        gun->frontImage->Draw();
    }
    if (RailMotion* rail = Rail()) {
        Image* cap = rail->DraggingTouch == -1 ? rail->idleCap : rail->draggedCap;
        if (cap != nullptr) {
            cap->Draw();
        }
    } else if (gun == nullptr && frontImage != nullptr) {
        // Reached only without a rail and without a gun, each of which has its own front.
        frontImage->Draw();
    }
    if (wheel != nullptr && wheel->arm != nullptr) {
        wheel->arm->Draw();
    }
    // The bee has no call of its own above: it was left visible, unlike the parts, and comes with
    // the hook's children.
    PostDraw();
}

void Grab::Dispose(bool disposing) {
    if (disposing) {
        // Done before the base class disposes of the element tree, since the spider's rider and
        // the bee pointer both refer to pictures that are children of this hook.
        ropeAttachment.Release();
        bee = nullptr;
        spider.reset();
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
