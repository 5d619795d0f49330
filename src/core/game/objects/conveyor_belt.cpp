/*
 * Moves items along a straight strip, spaces them out and takes the player's drags. Work in the
 * belt's frame goes through ToLocalSpace and VecToWorldSpace, and nearly every displacement ends
 * in MoveBoundObjects, which updates position, scale and world point together and then tells the
 * owner through movedHandler. Pointer calls on a manual belt only set the shift and move the items
 * at once; Update does the coasting, aligning, centring and spacing afterwards. InitializeBelt
 * must run before the belt is used, since it sets the geometry and builds the pictures.
 */
#include "core/game/objects/conveyor_belt.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/transporter_item_rules.hpp"
#include "core/game/objects/transporter_movement.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr float Pi = 3.14159265f;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr std::int8_t TopCentre = BaseElement::AnchorTop | BaseElement::AnchorHCenter;
constexpr std::int8_t BottomCentre = BaseElement::AnchorBottom | BaseElement::AnchorHCenter;
constexpr std::int8_t LeftMiddle = BaseElement::AnchorLeft | BaseElement::AnchorVCenter;
constexpr std::int8_t RightMiddle = BaseElement::AnchorRight | BaseElement::AnchorVCenter;
constexpr std::int8_t BottomRight = BaseElement::AnchorBottom | BaseElement::AnchorRight;
constexpr std::int8_t BottomLeft = BaseElement::AnchorBottom | BaseElement::AnchorLeft;
constexpr std::int8_t TopLeft = BaseElement::AnchorTop | BaseElement::AnchorLeft;
constexpr std::int8_t TopRight = BaseElement::AnchorTop | BaseElement::AnchorRight;

// The function is held in a local static, so it is constructed on first use and can be set at any
// point of start-up.
std::function<double()>& Clock() {
    static std::function<double()> clock;
    return clock;
}

// Width over the piece's own width, 1 for a piece without one.
float Fit(float extent, const Image& piece) {
    return piece.width > 0 ? extent / static_cast<float>(piece.width) : 1.0f;
}

float FitHeight(float extent, const Image& piece) {
    return piece.height > 0 ? extent / static_cast<float>(piece.height) : 1.0f;
}

} // namespace

ConveyorBelt::ConveyorBelt() {
    anchor = LeftMiddle;
    parentAnchor = AnchorAbsolute;
}

ConveyorBelt::~ConveyorBelt() = default;

void ConveyorBelt::SetMonotonicClock(std::function<double()> seconds) {
    Clock() = std::move(seconds);
}

double ConveyorBelt::MonotonicSeconds() {
    if (Clock()) {
        return Clock()();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sets geometry and mode first, because BuildVisuals reads the length, width, speed and manual
// flag. The element's width runs along the belt and its height across it, both rounded up to whole
// units.
void ConveyorBelt::InitializeBelt(int /*index*/, float x, float y, float length, float width, float angle, bool manual,
                                  float speed) {
    dragTouchIndex = -1;
    this->x = x;
    this->y = y;
    this->length = length;
    beltWidth = width;
    this->width = Framework::Core::SaturatingToInt(std::ceil(length));
    height = Framework::Core::SaturatingToInt(std::ceil(width));
    // The sign is turned because a positive belt angle is counter-clockwise, while the element's
    // rotation runs the other way on a y-down screen.
    rotation = -angle;
    isManual = manual;
    angleRadians = angle * Pi / 180.0f;
    cosAngle = std::cos(angleRadians);
    negSinAngle = -std::sin(angleRadians);
    this->speed = speed;
    // The belt turns about its start end, not about the element's middle.
    rotationCenterX = -length / 2.0f;
    rotationCenterY = 0.0f;
    std::vector<int> ids;
    // The ids are collected first, since removing a child during the walk would change the
    // collection being walked.
    ForEachChildByAscendingId([this, &ids](BaseElement& child) { ids.push_back(GetChildId(&child)); });
    for (const int id : ids) {
        RemoveChildWithID(id);
    }
    // The old strip picture went with the removed children, so the pointer must not outlive them;
    // BuildVisuals sets a new one.
    visual = nullptr;
    BuildVisuals();
}

// Turns (u, v) by the angle with y flipped. At 0 degrees a positive v points up the screen; at 90
// degrees u = 10, v = 0 gives a point 10 units above the start.
Vector ConveyorBelt::VecToWorldSpace(float u, float v) const {
    const float sinAngle = -negSinAngle;
    return Vector(x + u * cosAngle - v * sinAngle, y - u * sinAngle - v * cosAngle);
}

// The exact inverse of VecToWorldSpace, which holds because the cached sine and cosine belong to
// the same angle. Changing angleRadians alone has no effect on either conversion.
Vector ConveyorBelt::ToLocalSpace(const Vector& world) const {
    const float dx = world.x - x;
    const float dy = world.y - y;
    return Vector(dx * cosAngle + dy * negSinAngle, dx * negSinAngle - dy * cosAngle);
}

// For a belt 200 long and 60 wide, a circle of radius 10 touches when u is within -10 to 210 and v
// within -40 to 40, limits included.
bool ConveyorBelt::CollidesWithCircle(const Vector& centre, float r) const {
    const Vector local = ToLocalSpace(centre);
    if (local.x < -r || local.x > length + r) {
        return false;
    }
    return -beltWidth / 2.0f - r <= local.y && local.y <= beltWidth / 2.0f + r;
}

// Binding an item twice does nothing. The position is taken from the bind point only after
// WillBind, so a change the item makes there is counted. The offset across the belt is kept here
// and worked off later by Update.
void ConveyorBelt::BindObject(ITransporterItem& item) {
    if (std::find(items.begin(), items.end(), &item) != items.end()) {
        return;
    }
    items.push_back(&item);
    if (ITransporterBindAware* aware = item.AsBindAware()) {
        aware->WillBind();
    }
    item.SetIsDrawnByTransporter(true);
    item.SetPositionOnTransporter(ToLocalSpace(item.BindPoint()).x);
    const float p = item.PositionOnTransporter();
    const bool startHalf = p < length / 2.0f;
    // The distance to the nearer end is negative only outside the strip. With length 200, p = -5
    // is put at 18 and p = 207 at 182, while p = 3 stays where it is.
    const float d = startHalf ? p : length - p;
    if (d < 0.0f) {
        // Beyond an end: onto the margin, on the centre line.
        const float placed = startHalf ? endMargin : length - endMargin;
        item.SetPositionOnTransporter(placed);
        item.SetBindPoint(VecToWorldSpace(placed, 0.0f));
    }
    // The newcomer may stand too close to another item, so spacing has to run again.
    isSettled = false;
}

// Shifts every riding item and rebuilds its scale and bind point from the new position. A positive
// shift lowers u. A shift of 0 is useful too: it carries positions written by PushObject over to
// the screen.
void ConveyorBelt::MoveBoundObjects(float shift) {
    if (visual != nullptr) {
        visual->Move(shift);
    }
    // By index: a handler called below may change this list.
    for (std::size_t i = 0; i < items.size(); ++i) {
        ITransporterItem& item = *items[i];
        Grab* hook = TransporterItemRules::AsHook(item);
        // A hook that does not ride the platform stays in the list but is neither moved nor
        // scaled.
        if (hook != nullptr && !TransporterItemRules::RidesPlatform(*hook)) {
            continue;
        }
        // Read before the position changes: only the offset across the belt is used below, so a
        // move along the belt does not pull the item to the centre line.
        const Vector local = ToLocalSpace(item.BindPoint());
        const TransporterMovementResult r =
            TransporterMovement::Move(item.PositionOnTransporter(), shift, length, endMargin);
        item.SetPositionOnTransporter(r.Position);
        // An item that came round lands among others at the opposite end, so the spacing must be
        // checked again.
        if (r.Wraps != 0) {
            ObjectServices::PlaySound("transporter_drop");
            isSettled = false;
        }
        const float radius = item.CollisionRadius();
        const float maxScale = item.MaxScale();
        const float minScale = item.MinScale();
        if (r.DistanceToEnd >= radius * maxScale) {
            item.SetTransporterScale(maxScale);
            ApplyItemScale(item, maxScale);
            item.SetBindPoint(VecToWorldSpace(r.Position, local.y));
        } else {
            // Linear from minScale at the end to maxScale at a distance of radius times maxScale.
            // With radius 20 and scales 0.2 to 1, a distance of 10 gives 10 * 0.8 / 20 + 0.2 =
            // 0.6, and the item is shown 12 from the end.
            const float s = r.DistanceToEnd * (maxScale - minScale) / (radius * maxScale) + minScale;
            item.SetTransporterScale(s);
            ApplyItemScale(item, s);
            // Shown at s R from the nearer end, so that it seems to go under the belt there.
            const float t = r.Side == 0 ? s * radius : length - s * radius;
            item.SetBindPoint(VecToWorldSpace(t, local.y));
        }
        // The wrap is reported only after scale and bind point are set, so the handlers see the
        // item already at its new place.
        if (r.Wraps != 0) {
            if (hook != nullptr && hookWrappedHandler && TransporterItemRules::HoldsPreAttachedRope(*hook)) {
                hookWrappedHandler(*hook);
            }
            if (ITransporterSideSwitchAware* aware = item.AsSideSwitchAware()) {
                aware->DidMoveToOtherSide();
            }
        }
    }
    // Called last because the owner may bind further items to this belt in reply, which appends to
    // the list walked above.
    if (movedHandler) {
        movedHandler(*this);
    }
}

void ConveyorBelt::ApplyItemScale(ITransporterItem& item, float scale) {
    if (item.AsScaleAware() != nullptr) {
        // A steam tube scales as a whole: its body, valve and puffs are children drawn in its
        // transform. A hook keeps its own scale and scales its two pictures.
        if (item.Kind() == LevelObjectKind::SteamTube) {
            if (BaseElement* tube = item.AsElement()) {
                tube->scaleX = scale;
                tube->scaleY = scale;
            }
        } else if (Grab* hook = TransporterItemRules::AsHook(item)) {
            for (Image* part : {hook->backImage, hook->frontImage}) {
                if (part != nullptr) {
                    part->scaleX = scale;
                    part->scaleY = scale;
                }
            }
        }
        // Other scale-aware kinds get no element scale here; they only receive the value through
        // SetTransporterScale.
        return;
    }
    if (BaseElement* element = item.AsElement()) {
        element->scaleX = scale;
        element->scaleY = scale;
    }
}

// The order matters: own motion first, then centring, spacing, and at most one alignment step. On
// a manual belt the shift comes from the last pointer event or the previous coasting step, and
// isMoving is judged before this update reduces it.
void ConveyorBelt::Update(float dt) {
    BaseElement::Update(dt);
    if (!isManual) {
        shift = dt * speed;
        MoveBoundObjects(shift);
    }
    isMoving = std::fabs(shift) > MovingShift;
    if (isManual && isMoving) {
        clickDistance += std::fabs(shift);
        // Sounds once the summed shift reaches 45 and drops the excess: with a shift of 10 per
        // update, the fifth update plays at 50 and counting restarts from 0.
        if (clickDistance >= ClickDistance) {
            PlayManualMoveSound();
            clickDistance = 0.0f;
        }
    }
    // Only a released belt coasts. A shift of 12 becomes 9, 6.75, 5.06, 3.80 and 2.85, each moving
    // the items; the next update finds it at or below 3, stops and looks for an overhang. The
    // decay is per update, not per second.
    if (isManual && dragTouchIndex == -1) {
        if (std::fabs(shift) <= MovingShift) {
            shift = 0.0f;
            if (!alignPending) {
                StartAlignmentIfNeeded();
            }
        } else {
            shift *= CoastingDecay;
            MoveBoundObjects(shift);
        }
    }
    // Items slide onto the centre line.
    for (std::size_t i = 0; i < items.size(); ++i) {
        ITransporterItem& item = *items[i];
        const Vector local = ToLocalSpace(item.BindPoint());
        if (std::fabs(local.y) > 0.01f) {
            // Takes a fifth off the offset in each update and snaps to 0 within 2 units: 10
            // becomes 8, then 6.4, and so on. The shown u is kept, so an item drawn shrunk near an
            // end does not jump.
            const float v = std::fabs(local.y) <= 2.0f ? 0.0f : 0.8f * local.y;
            item.SetBindPoint(VecToWorldSpace(local.x, v));
        }
    }
    DistributeObjects(dt);
    // One step per update, 4 units at 60 updates a second. Clearing the flag makes the next update
    // search again, so alignment goes on until no item overhangs. The shift stays 0, so this does
    // not count as moving.
    if (alignPending) {
        MoveBoundObjects(static_cast<float>(alignDirection) * AlignmentSpeed * dt);
        alignPending = false;
    }
}

// Takes one pointer at a time, and only within the exact strip. A hit stops any coasting, and its
// time ranks this belt among overlapping ones. A miss also clears a pending alignment, which the
// next update of a resting belt looks for again.
bool ConveyorBelt::OnPointerDown(float x, float y, int touchIndex) {
    if (!isManual || dragTouchIndex != -1) {
        return false;
    }
    alignPending = false;
    const Vector local = ToLocalSpace(Vector(x, y));
    const bool hit =
        0.0f <= local.x && local.x <= length && -beltWidth / 2.0f <= local.y && local.y <= beltWidth / 2.0f;
    if (!hit) {
        return false;
    }
    dragTouchIndex = touchIndex;
    lastDragLocal = local;
    shift = 0.0f;
    lastTouchTime = MonotonicSeconds();
    return true;
}

bool ConveyorBelt::OnPointerMove(float x, float y, int touchIndex) {
    if (!isManual || dragTouchIndex == -1 || touchIndex != dragTouchIndex) {
        return false;
    }
    const Vector local = ToLocalSpace(Vector(x, y));
    // Old minus new, because a positive shift lowers u: a finger going from 50 to 60 gives -10,
    // and the items follow it.
    shift = lastDragLocal.x - local.x;
    MoveBoundObjects(shift);
    lastDragLocal = local;
    return true;
}

bool ConveyorBelt::OnPointerUp(float x, float y, int touchIndex) {
    if (!isManual || dragTouchIndex == -1 || touchIndex != dragTouchIndex) {
        return false;
    }
    dragTouchIndex = -1;
    // What is left since the last move becomes the coasting speed, and no item is moved here. A
    // release exactly at the last move's point gives 0, so the belt rests at once.
    shift = lastDragLocal.x - ToLocalSpace(Vector(x, y)).x;
    if (std::fabs(shift) <= MovingShift) {
        shift = 0.0f;
        if (!alignPending) {
            StartAlignmentIfNeeded();
        }
    }
    return true;
}

// Items stay where they are. With the index at -1, later moves and the release of that pointer are
// refused, and the next update may still align the belt.
void ConveyorBelt::CancelDrag() {
    if (!isManual) {
        return;
    }
    dragTouchIndex = -1;
    shift = 0.0f;
    clickDistance = 0.0f;
    isMoving = false;
    alignPending = false;
}

void ConveyorBelt::PlayManualMoveSound() {
    ObjectServices::PlayRandomSound(
        {"transporter_click1", "transporter_click2", "transporter_click3", "transporter_click4"});
}

// Looks for the item closest to an end among those whose centre is nearer to it than their radius.
// With length 200 and radius 20, an item at 190 is 10 from the far end and gives direction 1,
// which brings it inward. An empty belt leaves nothing pending.
void ConveyorBelt::StartAlignmentIfNeeded() {
    alignPending = false;
    float best = std::numeric_limits<float>::max();
    bool farHalf = false;
    for (const ITransporterItem* item : items) {
        const float p = item->PositionOnTransporter();
        const bool far = p >= length / 2.0f;
        const float d = far ? length - p : p;
        if (d < item->CollisionRadius() && d < best) {
            alignPending = true;
            best = d;
            farHalf = far;
        }
    }
    if (alignPending) {
        // A positive shift moves an item back from the far end.
        alignDirection = farHalf ? 1 : -1;
    }
}

// Pushes apart each pair closer than both radii plus the gap. The flag is set first and cleared by
// any pair still too close, so the pair loop is skipped once a pass finds none.
void ConveyorBelt::DistributeObjects(float dt) {
    if (isSettled || items.size() < 2) {
        return;
    }
    isSettled = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            ITransporterItem& a = *items[i];
            ITransporterItem& b = *items[j];
            const float pi = a.PositionOnTransporter();
            const float pj = b.PositionOnTransporter();
            const float need = a.CollisionRadius() + b.CollisionRadius() + ItemGap;
            const float delta = pi - pj;
            const float gap = std::fabs(delta);
            // A shortfall under 1 unit is accepted, otherwise the ever smaller pushes would keep
            // the belt unsettled.
            if (std::fabs(need - gap) >= 1.0f && need > gap) {
                // Two items at the same spot have no direction between them, so the first is sent
                // toward the far end.
                const float dir = gap <= 0.0001f ? 1.0f : delta / gap;
                const float push = (need - gap) * dir * dt;
                // Radii of 20 need 46 units. At 100 and 110 the shortfall is 36, so with dt =
                // 0.016 each moves 5.76, to 94.24 and 115.76. Positions are read anew for each
                // pair, so later pairs see these pushes.
                PushObject(a, pi, 10.0f * push);
                PushObject(b, pj, -10.0f * push);
                isSettled = false;
            }
        }
    }
    if (!isSettled) {
        // PushObject wrote only positions; this brings bind points and scales into line with them.
        MoveBoundObjects(0.0f);
    }
}

// Keeps a pushed item strictly between the margins, so spacing cannot carry it past an end. With
// length 200, a push of -10 from 25 would give 15 and is set to 18; the end is chosen by the half
// the item was in before.
void ConveyorBelt::PushObject(ITransporterItem& item, float position, float delta) {
    const float q = position + delta;
    if (endMargin < q && q < length - endMargin) {
        item.SetPositionOnTransporter(q);
    } else {
        item.SetPositionOnTransporter(length * 0.5f > position ? endMargin : length - endMargin);
    }
}

std::unique_ptr<Image> ConveyorBelt::CreatePiece(int quad, std::int8_t alignment) {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource("obj_conveyor");
    if (texture == nullptr) {
        return nullptr;
    }
    auto piece = std::make_unique<Image>();
    piece->InitWithTexture(texture);
    piece->SetDrawQuad(quad);
    piece->anchor = alignment;
    piece->parentAnchor = alignment;
    return piece;
}

// Builds the strip upright, width across and height along the belt, in a holder turned by 90
// degrees. Each piece is scaled to the belt's size, and pieces whose atlas is absent are left out,
// while the moving surface is still made.
void ConveyorBelt::BuildVisuals() {
    endMargin = EndMargin;
    const int wide = Framework::Core::SaturatingToInt(std::ceil(beltWidth));
    const int tall = Framework::Core::SaturatingToInt(std::ceil(length));
    const float w = static_cast<float>(wide);
    const float h = static_cast<float>(tall);
    // Its height runs along the belt.
    auto holder = std::make_unique<BaseElement>();
    holder->width = wide;
    holder->height = tall;
    holder->anchor = Centre;
    holder->parentAnchor = Centre;
    holder->rotation = 90.0f;

    const auto add = [&holder](std::unique_ptr<Image> piece, float yOffset, float xScale, float yScale) {
        if (piece == nullptr) {
            return;
        }
        piece->y = yOffset;
        piece->scaleX = xScale;
        piece->scaleY = yScale;
        holder->AddChild(std::move(piece));
    };
    const auto piece = [](int quad, std::int8_t alignment) { return CreatePiece(quad, alignment); };

    if (auto bed = piece(2, Centre)) {
        const float xs = Fit(w - 10.0f, *bed);
        const float ys = FitHeight(h, *bed);
        add(std::move(bed), 0.0f, xs, ys);
    }
    for (const auto& [alignment, offset] : {std::pair{BottomCentre, 18.0f}, std::pair{TopCentre, -18.0f}}) {
        if (auto roller = piece(0, alignment)) {
            const float xs = Fit(0.6f * w, *roller);
            add(std::move(roller), offset, xs, 1.0f);
        }
    }
    for (const auto& [alignment, xScale] : {std::pair{LeftMiddle, -1.0f}, std::pair{RightMiddle, 1.0f}}) {
        if (auto side = piece(3, alignment)) {
            const float ys = FitHeight(h - 36.0f, *side);
            add(std::move(side), 0.0f, xScale, ys);
        }
    }
    struct Corner {
        std::int8_t alignment;
        float offset;
        float xScale;
        float yScale;
    };
    for (const Corner& corner : {Corner{BottomRight, 18.0f, 1.0f, 1.0f}, Corner{BottomLeft, 18.0f, -1.0f, 1.0f},
                                 Corner{TopLeft, -18.0f, -1.0f, -1.0f}, Corner{TopRight, -18.0f, 1.0f, -1.0f}}) {
        add(piece(1, corner.alignment), corner.offset, corner.xScale, corner.yScale);
    }
    // A manual belt shows no direction. An automatic one with speed 0 counts as -1.
    const int direction = isManual ? 0 : (speed > 0.0f ? 1 : -1);
    auto surface = std::make_unique<ConveyorBeltVisual>(0.8f * w, h, direction);
    surface->anchor = TopCentre;
    surface->parentAnchor = TopCentre;
    // The raw pointer is taken before ownership passes to the holder, since the unique pointer is
    // empty after the move.
    visual = surface.get();
    holder->AddChild(std::move(surface));
    for (const auto& [alignment, yScale] : {std::pair{BottomCentre, 1.0f}, std::pair{TopCentre, -1.0f}}) {
        if (auto lip = piece(6, alignment)) {
            const float xs = Fit(0.8f * w, *lip);
            add(std::move(lip), 0.0f, xs, yScale);
        }
    }
    AddChild(std::move(holder));
}

// Drops the borrowed items and the callbacks before the base disposal, so nothing here can still
// reach the scene or the belt set.
void ConveyorBelt::Dispose(bool disposing) {
    if (disposing) {
        items.clear();
        visual = nullptr;
        movedHandler = nullptr;
        hookWrappedHandler = nullptr;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
