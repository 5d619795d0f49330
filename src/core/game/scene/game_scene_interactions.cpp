// The scene's shared object interactions: the sock and tube exits, rocket exhaustion and the turn
// toward a rope, what lets a candy go (mice, snails, hands), bubbles popping, ghosts taking their
// bubbles back, spike groups and the gravity switch.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/candy_transport_session.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/lantern_capture.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/sock.hpp"
#include "core/game/objects/spikes.hpp"

#include <cmath>
#include <numbers>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;

namespace {

constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float RadiansToDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
// A candy leaves a sock this far above it: 24 mobile, 16 classic.
constexpr float MobileSockExit = 24.0f;
constexpr float ClassicSockExit = 16.0f;
constexpr float RocketAlignSpeed = 90.0f;
constexpr int PopFirstQuad = 18;
constexpr int PopLastQuad = 29;
constexpr float PopFrameSeconds = 0.05f;

BaseElement* TurnedPicture(const CandyBody& body) {
    // Main is preferred where it exists. The result can still be null, so callers test it before
    // reading or setting a rotation.
    return body.Main != nullptr ? body.Main : body.Visual;
}

} // namespace

// Exits.

void GameScene::Teleport(const CandyTransportSession& transport) {
    CandyContext* candy = transport.candy;
    // Completing the transport is the gate: if the lifecycle does not accept this session, the
    // candy is left where it is and nothing is thrown out.
    if (candy == nullptr || !candy->Lifecycle.TryCompleteTransport(transport)) {
        return;
    }
    CandyBody& body = *candy->WholeBody();
    ConstrainedPoint& point = *body.Point;
    Rocket* rocket = candy->Lifecycle.Attachments.Rocket;
    if (transport.kind != CandyTransportKind::Tube) {
        Sock* exit = transport.sock;
        if (exit == nullptr) {
            return;
        }
        if (exit->teleportAnimation != nullptr) {
            exit->teleportAnimation->PlayTimeline(0);
            exit->teleportAnimation->visible = true;
        }
        const float theta = exit->rotation * DegreesToRadians;
        const float above = ActivePhysicsConstants::UseMobilePhysicsModel() ? MobileSockExit : ClassicSockExit;
        // The offset is turned together with the sock. At rotation 0 the mobile candy appears 24
        // above it, at (0, -24); at 90 the offset becomes (24, 0). The speed below uses the same
        // direction, so the candy flies straight away from the opening.
        point.pos = MathHelper::VectAdd(Vector(exit->x, exit->y), MathHelper::VectRotate(Vector(0.0f, -above), theta));
        point.v = MathHelper::VectMult(MathHelper::VectRotate(Vector(0.0f, -1.0f), theta), transport.speed);
        // The step distance and previous position are made to agree with the speed: at 600 a
        // second the candy covers 10 in a sixtieth, so prevPos lies 10 behind. Without this the
        // next step would work from the motion it had before the sock.
        point.posDelta = MathHelper::VectMult(point.v, 1.0f / 60.0f);
        point.prevPos = MathHelper::VectSub(point.pos, point.posDelta);
        // A rocket bound to the candy leaves with the same place and motion, or the two would be
        // apart on the next step.
        if (rocket != nullptr) {
            rocket->visible = true;
            rocket->point->pos = point.pos;
            rocket->point->prevPos = point.prevPos;
            rocket->point->v = point.v;
            rocket->point->posDelta = point.posDelta;
            rocket->rotation = 90.0f + exit->rotation;
            rocket->baseAngle = rocket->rotation;
            const BaseElement* picture = TurnedPicture(body);
            // The picture's present rotation becomes the new reference and the offset starts at 0,
            // so angles from before the trip do not carry over to the rocket.
            rocket->candyAngleAtBind = picture != nullptr ? picture->rotation : 0.0f;
            rocket->angleOffset = 0.0f;
            rocket->UpdateRotation();
        }
    } else {
        BambooTube* tube = transport.tube;
        if (tube == nullptr) {
            return;
        }
        RestoreCandyProperties(candy);
        tube->ThrowCandy(&point);
        tube->ThrowParticlesOut(StaticAniPool);
        if (body.Visual != nullptr) {
            body.Visual->PlayTimeline(2);
        }
        if (rocket != nullptr) {
            rocket->visible = true;
            // This vector runs from the exit hole back to the tube, so the rocket's angle faces
            // against the way out. The sock branch gets the same effect with its 90 added to the
            // rotation.
            const Vector out = MathHelper::VectSub(tube->Position(), tube->exitHole);
            rocket->rotation = MathHelper::VectAngleNormalized(out) * RadiansToDegrees;
            rocket->baseAngle = rocket->rotation;
            rocket->candyAngleAtBind = 0.0f;
            // The picture is set to 0 to match the 0 just stored as its angle at binding; changing
            // one without the other would leave a false turn between candy and rocket.
            if (BaseElement* picture = TurnedPicture(body)) {
                picture->rotation = 0.0f;
            }
            rocket->angleOffset = 0.0f;
            rocket->UpdateRotation();
            rocket->point->pos = point.pos;
            rocket->point->prevPos = point.pos;
            // Here the rocket's point starts at rest on the candy, unlike the sock exit, where it
            // takes over the candy's speed.
            rocket->point->v = Vector(0.0f, 0.0f);
            rocket->point->posDelta = Vector(0.0f, 0.0f);
        }
    }
    // Both exits end here, so gravity is decided afresh from the candy's state after the trip and
    // not from what held before it.
    point.disableGravity = IsCandyGravitySuppressed(candy);
}

void GameScene::Selector_revealCandyFromLantern(const ConstrainedPoint* point) {
    if (point == nullptr) {
        return;
    }
    LanternRelease::RestoreReleasedCandy(Candies, point);
}

// Rockets.

void GameScene::ExhaustRocketForCandy(CandyContext* candy) {
    // A null candy and a candy without a rocket both end as a null rocket. The local pointer is
    // also what keeps the rocket within reach while the attachment is released.
    Rocket* rocket = candy != nullptr ? candy->Lifecycle.Attachments.Rocket : nullptr;
    if (rocket == nullptr) {
        return;
    }
    rocket->state = Rocket::StateSpent;
    rocket->StopAnimation();
    candy->Lifecycle.Attachments.TryReleaseRocket(rocket);
}

// Turns the rocket gradually until it stands at right angles to the rope. Only angleOffset
// changes; the base rotation stays as it is.
void GameScene::AlignRocketAngleToRope(Rocket& rocket, const Bungee& rope, float dt) {
    if (rope.head == nullptr || rope.parts.empty()) {
        return;
    }
    const Vector d = MathHelper::VectSub(rope.head->pos, rope.parts.back()->pos);
    rocket.angleOffset = std::fmod(rocket.angleOffset, 360.0f);
    // fmod keeps the sign, so negative values need a full turn added: -30 becomes 330, while 750
    // has already become 30.
    if (rocket.angleOffset < 0.0f) {
        rocket.angleOffset += 360.0f;
    }
    float best = rocket.angleOffset;
    float bestDistance = 0.0f;
    bool first = true;
    // A rope has two perpendiculars, one to each side: for d = (10, 0) they are (0, 10) and (0,
    // -10). The one needing the smaller turn from the present offset wins, and a tie keeps the
    // first.
    for (const Vector& perpendicular : {Vector(-d.y, d.x), Vector(d.y, -d.x)}) {
        const float direction = MathHelper::VectAngleNormalized(perpendicular) * RadiansToDegrees;
        // The offset is relative to the rocket's rotation, so that is taken off first: a direction
        // of 90 with a rotation of 30 asks for an offset of 60.
        const float candidate = NearestAngleTofrom(rocket.angleOffset, direction - rocket.rotation);
        const float distance = MinAngleBetweenAandB(rocket.angleOffset, candidate);
        if (first || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
            first = false;
        }
    }
    // The speed is 90 a second, which makes 1.5 for a step of one sixtieth.
    Framework::Helpers::Mover::MoveVariableToTarget(rocket.angleOffset, best, RocketAlignSpeed, dt);
}

// What lets a candy go.

void GameScene::ShutDownMice() {
    if (MiceManager == nullptr) {
        return;
    }
    Mouse* active = MiceManager->ActiveMouse();
    // The carried point is read before ShutDown, while the active mouse still has its record of
    // it. Gravity is worked out afterwards, when the mouse no longer counts as a carrier.
    ConstrainedPoint* carried = nullptr;
    if (active != nullptr && active->carried.has_value()) {
        carried = active->carried->point;
    }
    MiceManager->ShutDown();
    if (CandyContext* candy = CandyForPointOrNull(carried)) {
        candy->WholeBody()->Point->disableGravity = IsCandyGravitySuppressed(candy);
    }
}

void GameScene::DropMouseCandyForPoint(const ConstrainedPoint* point) {
    // Other candies are unaffected: the mouse drops its load only if it is exactly this point.
    if (MiceManager == nullptr || point == nullptr || !MiceManager->CarriesCandy(point)) {
        return;
    }
    MiceManager->ForceDropCandy();
    if (CandyContext* candy = CandyForPointOrNull(point)) {
        candy->WholeBody()->Point->disableGravity = IsCandyGravitySuppressed(candy);
    }
}

void GameScene::DetachSnailsForPoint(const ConstrainedPoint* point) {
    if (point == nullptr) {
        return;
    }
    // Counts down with an unsigned index: the test sees the value before it is lowered, so an
    // empty list ends at once and the body runs from size - 1 to 0.
    for (std::size_t i = Snails.size(); i-- > 0;) {
        Snail* snail = Snails[i].get();
        if (snail != nullptr && snail->state == Snail::StateRiding && snail->AttachedPoint() == point) {
            snail->Detach();
        }
    }
}

void GameScene::DropSnailsOfPoint(ConstrainedPoint& point) {
    // The snails are counted before they are detached, because afterwards there would be none left
    // to count and their weight would stay on the point.
    const int snails = ActiveSnailCountForPoint(&point);
    DetachSnailsForPoint(&point);
    if (snails > 0) {
        point.SetWeight(SnailWeight::AfterDetaching(point.Weight(), snails));
    }
}

void GameScene::DetachHandsForPoint(const ConstrainedPoint* point) {
    if (point == nullptr) {
        return;
    }
    for (const std::unique_ptr<MechanicalHand>& hand : Hands) {
        if (hand == nullptr || hand->state != MechanicalHand::StateHolding) {
            continue;
        }
        CandyContext* held = HandHeldCandy(hand.get());
        // If no candy is recorded for a holding hand, the main candy's point is taken as the one
        // it holds.
        const ConstrainedPoint* heldPoint = held != nullptr ? held->WholeBody()->Point : get_CandyPoint();
        if (heldPoint != point) {
            continue;
        }
        hand->DropHeldPoint(const_cast<ConstrainedPoint*>(point));
        // The candy's side of the link is cleared along with the hand's. Otherwise UpdateHands
        // would go on finding a hand in the candy's attachments that no longer holds it.
        if (held != nullptr) {
            held->Lifecycle.Attachments.Hand = nullptr;
        }
    }
}

// Bubbles.

void GameScene::PopCandyBubble(CandyBody* body) {
    if (body == nullptr || body->Bubble == nullptr) {
        return;
    }
    // The pop appears where the picture is drawn, and at the physics point only when there is no
    // picture.
    const Vector at = body->Visual != nullptr ? Vector(body->Visual->x, body->Visual->y) : body->Point->pos;
    PopCandyBubbleAt(body, at);
}

void GameScene::PopCandyBubbleAt(CandyBody* body, const Vector& position) {
    // The test is repeated here because UpdateHands calls this method directly, often for a candy
    // without a bubble.
    if (body == nullptr || body->Bubble == nullptr) {
        return;
    }
    Bubble* bubble = body->Bubble;
    // The ghost, the level bubble and the tutorial are all served while body->Bubble is still set;
    // the links are cleared only after that.
    ReleaseGhostForBubble(bubble);
    ReleasePendingSecondGhostBubbleForBody(body);
    ReleaseLevelBubble(bubble);
    Tutorials->Fire(TutorialEvent::BubblePop, body);
    body->Bubble = nullptr;
    body->InGhostBubble = false;
    // Either picture may be null, and both are hidden whichever kind of bubble the candy had.
    for (BaseElement* image : {body->bubbleVisual, body->ghostBubbleVisual}) {
        if (image != nullptr) {
            image->visible = false;
        }
    }
    PopBubbleAtXY(position.x, position.y);
}

void GameScene::PopBubbleAtXY(float x, float y) {
    // The sound comes before the picture is tried, so a pop whose picture cannot be had is still
    // heard.
    ObjectServices::PlaySound("bubble_break");
    auto pop = std::make_unique<Framework::Visual::Animation>();
    if (!TryPicture(*pop, "obj_bubble", PopFirstQuad)) {
        return;
    }
    pop->DoRestoreCutTransparency();
    pop->anchor = Centre;
    pop->x = x;
    pop->y = y;
    // Quads 18 to 29 make 29 - 18 + 1 = 12 frames, which at 0.05 seconds each last 0.6 seconds.
    pop->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
        0, PopFrameSeconds, Framework::Visual::Timeline::LoopNone, PopLastQuad - PopFirstQuad + 1, PopFirstQuad,
        PopLastQuad);
    if (Framework::Visual::Timeline* timeline = pop->GetTimeline(0)) {
        timeline->delegate = AniPool;
    }
    // Playing comes before AddChild because pop is empty once it has been moved into the pool.
    pop->PlayTimeline(0);
    AniPool->AddChild(std::move(pop));
}

void GameScene::ReleaseGhostForBubble(Bubble* bubble) {
    if (Ghost* ghost = GhostForBubble(bubble)) {
        ghost->ReleaseBubble(*bubble);
    }
}

void GameScene::ReleaseLevelBubble(Bubble* bubble) {
    // Where it floated it is a bubble again, without its shine.
    if (bubble != nullptr && bubble->Kind() == LevelObjectKind::Bubble) {
        bubble->isCaptured = false;
    }
}

// Switches.

void GameScene::RotateAllSpikesWithID(int id) {
    for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
        // All bars with this id turn in the same call, including the one whose callback started
        // it.
        if (spikes->toggleId == id) {
            spikes->RotateSpikes();
        }
    }
}

void GameScene::OnButtonPressed(int buttonId) {
    (void)buttonId;
    // Whatever button was pressed, gravity flips. The toggle comes first, so the sound below is
    // chosen by the new state: switching to inverted plays "gravity_on".
    Gravity.Toggle();
    Tutorials->Fire(TutorialEvent::GravityFlip, nullptr);
    (void)ObjectServices::PlaySoundTracked(Gravity.IsInverted() ? "gravity_on" : "gravity_off");
}

} // namespace Vinesnap::GameMain
