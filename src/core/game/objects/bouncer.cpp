/*
 * Builds a bouncer bar with its spring animation, keeps its collision edges in step with its
 * position, and remembers which points are in contact. Whatever changes x, y or rotation must be
 * followed by UpdateRotation, or the edges stay at the old place. In each contact step the calls
 * run BeginContactStep, then Touched for the points on the bar, then EndContactStep, which drops
 * the latches left unmarked.
 */
#include "core/game/objects/bouncer.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/barrier_collision.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <algorithm>
#include <exception>
#include <memory>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view Atlas = "obj_bouncer";
constexpr int BounceFrames = 5;
constexpr float BounceFrameSeconds = 0.04f;
constexpr float DegreesToRadians = 3.14159265f / 180.0f;

} // namespace

Bouncer::Bouncer() = default;

Bouncer::~Bouncer() = default;

Bouncer* Bouncer::InitWithPosXYWidthAndAngle(float px, float py, int size, float angle) {
    // Other sizes are refused before anything is loaded or changed.
    if (size != 1 && size != 2) {
        return nullptr;
    }
    try {
        InitWithTexture(Image::TextureForResource(Atlas));
    } catch (const std::exception&) {
        LogMissingObjectPicture("Game.Bouncer", Atlas, size == 2 ? 5 : 0);
        return nullptr;
    }
    restQuad = size == 2 ? 5 : 0;
    isWide = size == 2;
    SetDrawQuad(restQuad);
    rotation = angle;
    x = px;
    y = py;
    UpdateRotation();

    // The bar springs through its frames and comes back to rest.
    auto bounce = std::make_unique<Timeline>(BounceFrames + 1);
    // The wide bar shows quads 5 to 9 and then 5 again. The first key has no delay and the other
    // five 0.04 s each, 0.2 s in all; the closing key is why the timeline has room for
    // BounceFrames + 1.
    for (int frame = 0; frame < BounceFrames; ++frame) {
        bounce->AddKeyFrame(KeyFrame::MakeSingleAction(this, "ACTION_SET_DRAWQUAD", restQuad + frame, 0,
                                                       frame == 0 ? 0.0f : BounceFrameSeconds));
    }
    bounce->AddKeyFrame(KeyFrame::MakeSingleAction(this, "ACTION_SET_DRAWQUAD", restQuad, 0, BounceFrameSeconds));
    AddTimeline(std::move(bounce));
    return this;
}

void Bouncer::UpdateRotation() {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float w = ActivePhysicsConstants::BouncerCollisionWidth(isWide);
    // ForBar takes this as the half gap, so the two edges lie 30 apart in the mobile model and 10
    // apart otherwise.
    const float h = mobile ? 15.0f : 5.0f;
    angleRadians = rotation * DegreesToRadians;
    const BarrierLines edges = BarrierLines::ForBar(Vector(x, y), w, h, angleRadians);
    topLeft = edges.line1Start;
    topRight = edges.line1End;
    bottomLeft = edges.line2Start;
    bottomRight = edges.line2End;
}

void Bouncer::Update(float dt) {
    GameObject::Update(dt);
    // Without a mover the edges are left alone here; a belt moves the bar through SetBindPoint,
    // which rebuilds them itself.
    if (mover != nullptr) {
        UpdateRotation();
    }
}

void Bouncer::SetBindPoint(const Vector& point) {
    const float dx = point.x - x;
    const float dy = point.y - y;
    // The limit is a move of 0.001 units. A skipped move leaves x and y as they were, so tiny
    // shifts are measured from the same place and take effect once they add up.
    if (dx * dx + dy * dy < MinBindMoveSquared) {
        return;
    }
    x = point.x;
    y = point.y;
    UpdateRotation();
}

bool Bouncer::IsLatched(const Framework::Physics::ConstrainedPoint* point) const {
    return std::any_of(latches_.begin(), latches_.end(), [point](const ContactLatch& l) { return l.point == point; });
}

void Bouncer::Latch(const Framework::Physics::ConstrainedPoint* point) {
    if (!IsLatched(point)) {
        // A new latch starts as touched, so an EndContactStep later in the same step keeps it. The
        // check above allows one entry per point.
        latches_.push_back(ContactLatch{point, true});
    }
}

void Bouncer::BeginContactStep() {
    for (ContactLatch& latch : latches_) {
        latch.touched = false;
    }
}

void Bouncer::Touched(const Framework::Physics::ConstrainedPoint* point) {
    // A point that is not latched is ignored here; only Latch adds entries.
    for (ContactLatch& latch : latches_) {
        if (latch.point == point) {
            latch.touched = true;
        }
    }
}

void Bouncer::EndContactStep() {
    latches_.erase(std::remove_if(latches_.begin(), latches_.end(), [](const ContactLatch& l) { return !l.touched; }),
                   latches_.end());
}

} // namespace Vinesnap::GameMain
