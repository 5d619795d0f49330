// Ant trails in play: a candy touching a trail is picked up and carried along its segments until
// it leaves the trail's end, the player taps it or a hand takes it.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/game/objects/ant_candy_interaction.hpp"
#include "core/game/objects/ant_conveyor_logic.hpp"
#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/ants_path_segment.hpp"
#include "core/game/objects/object_services.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;

namespace {

constexpr float CarryCooldown = 0.3f;
constexpr float CarryStartTime = 0.01f;
// The cooldown is advanced by this fixed amount per update and not by the frame's dt, so a
// CarryCooldown of 0.3 stands for about 30 updates.
constexpr float CooldownStep = 0.01f;
constexpr float FollowSnapDistance = 2.0f;
constexpr float TouchHalfSize = 30.0f;
constexpr float BrakeShare = 0.7f;
constexpr float BrakeStep = 0.01f;

} // namespace

// Paths move on before any candy is looked at, so candies meet the segments in their state for
// this step. The paths are updated even when there are no segments to ride on.
void GameScene::UpdateAntConveyor() {
    if (AntPaths.empty()) {
        return;
    }
    for (const std::unique_ptr<AntsPath>& path : AntPaths) {
        path->Update(Step);
    }
    if (AntSegments.empty()) {
        return;
    }
    for (CandyBody* body : ActiveCandyBodies(16)) {
        if (body->Owner != nullptr && body->Owner->Capabilities.CanAttachAnts) {
            UpdateAntConveyorForCandy(*body->Owner, Step);
        }
    }
}

// The order matters: the running carry advances first, then the touch lock and the cooldown, then
// the candy may leave its segment, and only a candy without a segment looks for a new one. Leaving
// one segment and joining the next can thus happen in a single call.
void GameScene::UpdateAntConveyorForCandy(CandyContext& candy, float dt) {
    CandyAttachments& ants = candy.Lifecycle.Attachments;
    ConstrainedPoint& point = *candy.WholeBody()->Point;
    if (ants.antSegment != nullptr) {
        ants.AdvanceAntCarry(dt, ants.antSegment->velocity);
    }
    if (ants.antReleasedByTouch) {
        bool over = false;
        for (const AntsPathSegment* segment : AntSegments) {
            over = over || segment->ContainsPoint(point.pos, true);
        }
        // Stopped by the player, the candy stays off the ants until it is off every trail.
        ants.antReleasedByTouch = over;
    }
    ants.AdvanceAntCooldown(CooldownStep);
    // A candy may be picked up by the wide test while still outside the narrow zone. Until the
    // easing time is over it is being drawn onto the trail, so being outside does not yet count as
    // leaving.
    if (AntsPathSegment* carrying = ants.antSegment; carrying != nullptr &&
                                                     ants.antCarryTime > AntConveyorLogic::EaseSeconds &&
                                                     !carrying->ContainsPoint(point.pos, false)) {
        bool handedOn = false;
        // This only finds out whether another segment is within reach, which decides on the brake
        // and the drop sound. The actual joining is left to the search below.
        for (const AntsPathSegment* segment : AntSegments) {
            handedOn = handedOn || (segment != carrying && segment->ContainsPoint(point.pos, true));
        }
        // The segment is cleared before gravity is worked out, so that the answer is for a candy
        // off the ants. The touch handler and DetachCandyFromConveyor keep the same order.
        ants.antSegment = nullptr;
        ants.antReleasedByTouch = false;
        point.disableGravity = IsCandyGravitySuppressed(&candy);
        if (!handedOn) {
            ApplyConveyorBrake(&candy);
            ObjectServices::PlaySound("ants_drop_candy");
        }
    }
    if (ants.antSegment != nullptr) {
        return;
    }
    // All segments get the narrow test before one gets the wide test. Where trails meet, a segment
    // the candy really lies on wins over a neighbour that is merely close, whatever their order in
    // the list.
    for (bool wide : {false, true}) {
        for (AntsPathSegment* segment : AntSegments) {
            if (TryStartAntInteraction(segment, &candy, wide)) {
                return;
            }
        }
    }
}

bool GameScene::TryStartAntInteraction(AntsPathSegment* segment, CandyContext* candy, bool wide) {
    if (segment == nullptr || candy == nullptr || !candy->IsAntAttachable()) {
        return false;
    }
    CandyBody* body = candy->WholeBody();
    ConstrainedPoint* point = body != nullptr ? body->Point : nullptr;
    CandyAttachments& ants = candy->Lifecycle.Attachments;
    // A missing point is passed as false, and the position test is skipped for it. The code below
    // uses the point without another check and so relies on a refusal here.
    if (!AntCandyInteraction::CanAttach(
            point != nullptr, segment->enabled, ants.antReleasedByTouch, ants.lastAntSegment == segment,
            point != nullptr && segment->ContainsPoint(point->pos, wide), ants.Hand != nullptr, ants.InLantern,
            candy->Lifecycle.Presence() == CandyPresence::Hidden, MouseCarries(candy))) {
        return false;
    }
    // Has to be read before BeginAntCarry receives the new segment, or the first pick-up could not
    // be told from a hand-over.
    const bool handOver = ants.lastAntSegment != nullptr;
    const Vector onTrail =
        AntsPathSegment::GetPointOnSegmentFromPointtoPointnearestToPoint(segment->start, segment->end, point->pos);
    // The carry starts at the nearest spot of the segment, moved on by a hundredth of its
    // velocity: at 100 units per second that is 1 unit ahead.
    ants.BeginAntCarry(segment, MathHelper::VectAdd(onTrail, MathHelper::VectMult(segment->velocity, CarryStartTime)),
                       CarryCooldown, CarryStartTime);
    BreakFlyingCandyWings(candy, true);
    point->disableGravity = IsCandyGravitySuppressed(candy);
    // From one segment to the next the ants hand the candy on in silence.
    if (!handOver) {
        ObjectServices::PlaySound("ants_take_candy");
    }
    PopCandyBubble(body);
    // Extra weight is dropped together with the snails on the point; a candy of weight 1 or less
    // skips both.
    if (point->Weight() > 1.0f) {
        point->SetWeight(1.0f);
        DetachSnailsForPoint(point);
    }
    return true;
}

// A pass of its own over the candies, drawing each carried one towards the position its carry has
// reached. Only pos is written, not prevPos, and a rocket on the candy is put at the same place so
// that the two do not drift apart.
void GameScene::ApplyAntCarryToCandyPosition() {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        const CandyAttachments& ants = candy->Lifecycle.Attachments;
        if (ants.antSegment == nullptr || candy->WholeBody() == nullptr) {
            continue;
        }
        ConstrainedPoint& point = *candy->WholeBody()->Point;
        point.pos = AntConveyorLogic::ComputeCarrierFollowPosition(point.pos, ants.antCarryPos, ants.antCarryTime,
                                                                   FollowSnapDistance);
        if (ants.Rocket != nullptr) {
            ants.Rocket->point->pos = point.pos;
        }
    }
}

// Takes screen coordinates and compares them in world space. Returns true only if the touch took a
// candy off the ants, false if nothing was changed.
bool GameScene::HandleConveyorTouchConstrainedPointXY(ConstrainedPoint* point, float x, float y) {
    CandyContext* candy = CandyForPointOrNull(point);
    if (point == nullptr || candy == nullptr || candy->Lifecycle.Attachments.antSegment == nullptr) {
        return false;
    }
    const Vector world = Camera->ScreenToWorld(x, y);
    if (!AntConveyorLogic::IsPointInCarrierTouchZone(world, point->pos, TouchHalfSize)) {
        return false;
    }
    // Without this flag the next update would pick the candy up again, since it still lies on the
    // trail.
    candy->Lifecycle.Attachments.antReleasedByTouch = true;
    ApplyConveyorBrake(candy);
    candy->Lifecycle.Attachments.antSegment = nullptr;
    ObjectServices::PlaySound("ants_drop_candy");
    point->disableGravity = IsCandyGravitySuppressed(candy);
    return true;
}

void GameScene::ApplyConveyorBrake(CandyContext* candy) {
    if (candy == nullptr || candy->WholeBody() == nullptr) {
        return;
    }
    ConstrainedPoint& point = *candy->WholeBody()->Point;
    // Works against sideways motion only: a v.x of 100 gives an impulse of -70, while falling or
    // rising is left as it is.
    point.ApplyImpulseDelta(Vector(-BrakeShare * point.v.x, 0.0f), BrakeStep);
}

void GameScene::DetachCandyFromConveyor(CandyContext* candy) {
    if (candy == nullptr) {
        return;
    }
    // Remembered before the reset wipes the ant state, since only a candy that was really being
    // carried makes a sound and needs its gravity worked out again.
    const bool carried = candy->Lifecycle.Attachments.antSegment != nullptr;
    candy->Lifecycle.Attachments.ResetAnts();
    if (carried) {
        ObjectServices::PlaySound("ants_drop_candy");
        candy->WholeBody()->Point->disableGravity = IsCandyGravitySuppressed(candy);
    }
}

} // namespace Vinesnap::GameMain
