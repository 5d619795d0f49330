// Socks that send a candy to their twin and rockets that bind, reel in and push a candy.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/game/objects/candy_transport_session.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/sock.hpp"

#include <cmath>
#include <numbers>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Helpers::Mover;
using Framework::Physics::ConstrainedPoint;
using Framework::Physics::ConstraintType;
using Framework::Visual::BaseElement;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float SockReopenSeconds = 0.8f;
constexpr float SockExitDelay = 0.1f;
// Constraints are solved by repetition: each pass brings rope and rocket links closer to
// agreement, so fewer passes would leave them visibly stretched.
constexpr int RocketRelaxPasses = 30;

// Main wins over Visual, and the result is null when the body has neither. Bind and update must
// read the same picture, since the rocket angle is a difference between its rotations.
BaseElement* TurnedPicture(const CandyBody& body) {
    return body.Main != nullptr ? body.Main : body.Visual;
}

// The last two arguments are sizes, not corners: a centre of (100, 100) with half 20 gives a
// square from (80, 80) that is 40 wide and high.
bool LineCrossesSquare(const Vector& a, const Vector& b, const Vector& centre, float half) {
    return MathHelper::LineInRect(a.x, a.y, b.x, b.y, centre.x - half, centre.y - half, 2.0f * half, 2.0f * half);
}

} // namespace

// Socks.

void GameScene::UpdateSocks() {
    const float half = ActivePhysicsConstants::SockCatchHalfSize();
    for (std::size_t i = 0; i < Socks.size(); ++i) {
        Sock& sock = *Socks[i];
        // Runs in frozen time too, with the flag passed on; the countdown and the catching below
        // stop.
        static_cast<GameObject&>(sock).Update(Step, TimeFrozen);
        if (TimeFrozen) {
            continue;
        }
        // The cooldown falls by one per second, so 0.8 takes 0.8 seconds, and the sock opens in
        // the step that reaches 0.
        if (Mover::MoveVariableToTarget(sock.cooldown, 0.0f, 1.0f, Step)) {
            sock.state = Sock::StateReady;
        }
        // Taken once before the bodies are tested, so a state change made for one candy does not
        // shut out another that enters in the same step.
        const bool ready = sock.state == Sock::StateReady;
        // Also for a sock a belt carries, which moves it without its path.
        sock.UpdateRotation();
        // Turning the movement back by the rotation of the sock lets one sign test serve for all
        // angles. For a sock at 180 degrees, a movement of (0, -3) becomes (0, 3) and counts as
        // entering; standing still counts too.
        const float turn = -sock.rotation * DegreesToRadians;
        bool touched = false;
        for (CandyBody* body : ActiveCandyBodies(17)) {
            CandyContext* candy = body->Owner;
            if (candy == nullptr || !candy->Capabilities.CanEnterTransport) {
                continue;
            }
            ConstrainedPoint& point = *body->Point;
            bool entering = false;
            // Only a candy moving into the opening counts.
            if (MathHelper::VectRotate(point.posDelta, turn).y >= 0.0f) {
                entering = LineCrossesSquare(sock.topStart, sock.topEnd, point.pos, half) ||
                           LineCrossesSquare(sock.bottomStart, sock.bottomEnd, point.pos, half);
            }
            // Recorded even when the sock is closed, because a candy still in the opening holds
            // back the countdown started after this loop.
            touched = touched || entering;
            if (!ready || !entering || !candy->Lifecycle.CanEnterTransport()) {
                continue;
            }
            // The first other sock of the same group is the exit. Without one the candy simply
            // passes by.
            Sock* exit = nullptr;
            for (const std::unique_ptr<Sock>& other : Socks) {
                if (other.get() != &sock && other->group == sock.group) {
                    exit = other.get();
                    break;
                }
            }
            if (exit == nullptr) {
                continue;
            }
            // The speed is read here, before hiding and releasing the candy can alter its point.
            const float speed = ActivePhysicsConstants::SockSpeedKoeff() * MathHelper::VectLength(point.v);
            const CandyTransportSession transport = CandyTransportSession::ForSock(
                candy, exit, ActivePhysicsConstants::SockTeleportSpeedMultiplier() * speed);
            CandyAttachmentSnapshot detached;
            // This is the point of no return: until it succeeds, neither sock, rope nor attachment
            // has been touched.
            if (!candy->Lifecycle.TryHide(transport, detached)) {
                continue;
            }
            Tutorials->Fire(TutorialEvent::SockCatch, body);
            // The exit is closed for the cooldown, so the candy that comes out of it is not caught
            // again at once.
            exit->state = Sock::StateSentCandy;
            exit->cooldown = SockReopenSeconds;
            if (candy->IsFlying()) {
                sock.state = Sock::StateTookFlyingCandy;
            }
            ReleaseRopesForPoint(&point);
            ReleaseTransportAttachments(&detached, &point);
            // The rocket stays bound during the trip and is merely hidden, as
            // ReleaseTransportAttachments does not end it.
            if (Rocket* rocket = candy->Lifecycle.Attachments.Rocket) {
                rocket->visible = false;
            }
            if (sock.teleportAnimation != nullptr) {
                sock.teleportAnimation->PlayTimeline(0);
                sock.teleportAnimation->visible = true;
            }
            ObjectServices::PlaySound(ObjectServices::IsXmas() ? "teleport_xmas" : "teleport");
            // The session is captured by value, since the local is gone when the call runs 0.1
            // seconds later.
            ScheduleForAttempt([this, transport] { Selector_teleport(transport); }, SockExitDelay);
        }
        // Exact: the countdown lands on 0. A sock opens again 0.8 s after the last candy left it.
        if (!ready && !touched && sock.cooldown == 0.0f) {
            sock.cooldown = SockReopenSeconds;
        }
    }
}

// Rockets.

void GameScene::UpdateRockets() {
    for (std::size_t i = 0; i < Rockets.size(); ++i) {
        UpdateRocket(*Rockets[i]);
    }
}

// One step of a rocket. It first finds the candy bound to it, then updates its own motion. In
// frozen time it just keeps to the candy. Otherwise a reeling rocket shortens its link until it
// can fly, and a flying one steers, pushes the candy and burns its time. A rocket that is idle at
// the end looks for a candy to bind.
void GameScene::UpdateRocket(Rocket& rocket) {
    CandyContext* candy = RocketBoundCandy(&rocket);
    CandyBody* whole = candy != nullptr ? candy->WholeBody() : nullptr;
    ConstrainedPoint* point = whole != nullptr ? whole->Point : nullptr;
    const BaseElement* picture = whole != nullptr ? TurnedPicture(*whole) : nullptr;
    const float pictureTurn = picture != nullptr ? picture->rotation : 0.0f;
    const bool bound =
        point != nullptr && (rocket.state == Rocket::StateReeling || rocket.state == Rocket::StateFlying);
    const bool carried = MouseCarries(candy);
    if (bound && carried) {
        // Setting both positions moves the rocket without giving it speed, because the solver
        // derives motion from their difference.
        rocket.point->pos = point->pos;
        rocket.point->prevPos = point->pos;
    }
    rocket.Update(Step, TimeFrozen);
    rocket.UpdateRotation();

    if (TimeFrozen) {
        if (bound) {
            if (rocket.state == Rocket::StateFlying) {
                rocket.point->pos = point->pos;
                rocket.point->prevPos = point->pos;
            }
            // The same angle as in a running step, with the offset added after the wrap for a
            // flying rocket alone.
            rocket.rotation = MathHelper::AngleTo0_360(rocket.baseAngle + pictureTurn - rocket.candyAngleAtBind) +
                              (rocket.state == Rocket::StateFlying ? rocket.angleOffset : 0.0f);
            rocket.UpdateRotation();
        }
        return;
    }

    float reel = 0.0f;
    if (bound) {
        point->disableGravity = true;
        // Measured before the passes below move the points, so reeling goes on from the distance
        // at the start of the step.
        reel = MathHelper::VectDistance(point->pos, rocket.point->pos);
        // A candy carried by a mouse is placed by the mouse, and the solver must not pull it away.
        if (!carried && (rocket.state == Rocket::StateReeling || ActivePhysicsConstants::RocketRelaxDuringFlight())) {
            for (int pass = 0; pass < RocketRelaxPasses; ++pass) {
                point->SatisfyConstraints();
                rocket.point->SatisfyConstraints();
            }
        }
        // The rocket turns by as much as the candy has turned since the bind. With a base of 350,
        // a picture at 30 and 10 at the bind, 370 wraps to 10.
        rocket.rotation = MathHelper::AngleTo0_360(rocket.baseAngle + pictureTurn - rocket.candyAngleAtBind);
        if (rocket.state == Rocket::StateFlying) {
            whole->ResidualRotation = 0.0f;
            bool aligned = false;
            const bool free = !ActivePhysicsConstants::RocketRopeAlignRequiresFreeCandy() ||
                              candy->Lifecycle.Attachments.Hand == nullptr;
            for (const std::unique_ptr<Grab>& grab : Grabs) {
                const Bungee* rope = grab->Rope();
                // Counts a rope that is uncut, ends at this candy and is stretched; a slack rope
                // does not steer the rocket.
                if (rope != nullptr && !rope->IsCut() && !rope->parts.empty() && rope->parts.back() == point &&
                    rope->stretchLevel > 0 && free) {
                    AlignRocketAngleToRope(rocket, *rope, Step);
                    aligned = true;
                }
            }
            if (ConnectorRope != nullptr && !ConnectorRope->IsCut() && ConnectorRope->head != nullptr &&
                !ConnectorRope->parts.empty()) {
                const float span = MathHelper::VectDistance(ConnectorRope->head->pos, ConnectorRope->parts.back()->pos);
                const int slack =
                    Framework::Core::SaturatingToInt(std::fabs(span - static_cast<float>(ConnectorRope->GetLength())));
                // The connector counts as taut while its span is within a quarter of its length.
                // For length 200 the limit is 50: a span of 160 differs by 40 and aligns, one of
                // 140 differs by 60 and does not.
                if (slack < (ConnectorRope->GetLength() >> 2)) {
                    AlignRocketAngleToRope(rocket, *ConnectorRope, Step);
                    aligned = true;
                }
            }
            // The rotation is rebuilt from the base angle in each step, so adding the offset here
            // does not pile up.
            rocket.rotation += rocket.angleOffset;
            rocket.UpdateRotation();
            if (!carried) {
                point->ApplyImpulseDelta(rocket.Thrust(aligned), Step);
            }
            point->gravity = Vector(0.0f, 0.0f);
            rocket.point->pos = point->pos;
            if (rocket.AdvanceBurnTime(Step)) {
                ExhaustRocketForCandy(candy);
                // Gravity was switched off at the start of this step, so it is worked out again
                // once the rocket has let go.
                point->disableGravity = IsCandyGravitySuppressed(candy);
            }
        } else {
            const bool held = ActivePhysicsConstants::RocketBindsDirectlyToFlightWhenHeld() &&
                              candy->Lifecycle.Attachments.Hand != nullptr;
            // A candy bound where the rocket is has nothing to reel in: it flies at once.
            if (held || !(reel > 0.0f) ||
                Mover::MoveVariableToTarget(reel, 0.0f, ActivePhysicsConstants::RocketReelSpeed(), Step)) {
                rocket.state = Rocket::StateFlying;
                if (ActivePhysicsConstants::RocketBindClearsCandyVelocity()) {
                    point->v = Vector(0.0f, 0.0f);
                    point->accelStep = Vector(0.0f, 0.0f);
                    point->gravity = Vector(0.0f, 0.0f);
                    // Clearing v alone would not stop the candy, as the gap between the two
                    // positions also carries its speed.
                    point->prevPos = point->pos;
                }
            } else {
                // The link is a maximum distance, so a shorter rest length makes the next passes
                // draw candy and rocket together.
                rocket.point->ChangeRestLengthToFor(reel, point);
            }
        }
    }
    if (rocket.state != Rocket::StateIdle) {
        return;
    }
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    for (CandyBody* body : ActiveCandyBodies(15)) {
        const CandyContext* owner = body->Owner;
        if (owner == nullptr || !owner->Capabilities.CanBindRocket || body->Visual == nullptr) {
            continue;
        }
        // The cast is unchecked: the Visual of a body that can bind a rocket has to be a
        // GameObject.
        const auto& visual = static_cast<const GameObject&>(*body->Visual);
        // The mobile model tests against a draw position stored in the body, the classic one
        // against the current place of the picture.
        const bool hit =
            mobile ? GameObject::ObjectsIntersectRotatedWithUnrotatedAt(
                         rocket, visual, body->RocketCollisionDrawPosition.x, body->RocketCollisionDrawPosition.y)
                   : GameObject::ObjectsIntersectRotatedWithUnrotated(rocket, visual);
        if (RocketBind::ShouldBind(rocket.state == Rocket::StateIdle, true, owner->Lifecycle.Attachments.InLantern,
                                   hit)) {
            BindRocket(rocket, *body);
            break;
        }
    }
}

// Needs a body with an owner and a point, as both are used without a test. The order matters: the
// gravity flag is read before it is set, and an older rocket is let go before this one is
// attached.
void GameScene::BindRocket(Rocket& rocket, CandyBody& body) {
    CandyContext& candy = *body.Owner;
    ConstrainedPoint& point = *body.Point;
    if (ActivePhysicsConstants::RocketBindPopsCandyBubble()) {
        PopCandyBubble(&body);
    }
    // Without its mover the rocket leaves its path and follows the candy from here on.
    rocket.SetMover(nullptr);
    rocket.baseAngle = rocket.rotation;
    float length = 0.0f;
    int state = Rocket::StateReeling;
    if (ActivePhysicsConstants::RocketBindsDirectlyToFlightWhenHeld() &&
        RocketBindPath::UsesDirectFlyPath(candy.Lifecycle.Attachments.Hand != nullptr, MouseCarries(&candy))) {
        // The rocket jumps to the candy and the link gets length 0, so there is no reeling phase.
        rocket.point->pos = point.pos;
        state = Rocket::StateFlying;
    } else {
        length = MathHelper::VectDistance(point.pos, rocket.point->pos);
    }
    rocket.point->AddConstraintwithRestLengthofType(&point, length, ConstraintType::MaxDistance);
    rocket.state = state;
    body.ResidualRotation = 0.0f;
    if (ActivePhysicsConstants::RocketBindClearsCandyVelocity()) {
        // A candy whose gravity was already off keeps its v here, yet its previous position is
        // reset either way.
        if (!point.disableGravity) {
            point.v = Vector(0.0f, 0.0f);
            point.accelStep = Vector(0.0f, 0.0f);
            point.gravity = Vector(0.0f, 0.0f);
        }
        point.prevPos = point.pos;
    } else {
        // The candy keeps half of its speed, or a fifth while it falls.
        const Vector step = MathHelper::VectSub(point.pos, point.prevPos);
        // For a step of 10 from 100 to 110, dividing by 2 moves the previous position to 105 and
        // leaves 5; dividing by 1.25 moves it to 108 and leaves 2.
        const float share = point.disableGravity ? 2.0f : 1.25f;
        point.prevPos = MathHelper::VectAdd(point.prevPos, Vector(step.x / share, step.y / share));
    }
    point.disableGravity = true;
    // Done while the attachment still names the old rocket, which the next line overwrites.
    if (candy.Lifecycle.Attachments.Rocket != nullptr && candy.Lifecycle.Attachments.Rocket != &rocket) {
        ExhaustRocketForCandy(&candy);
    }
    candy.Lifecycle.Attachments.BindRocket(&rocket);
    // Its sounds, its exhaust in the effects under the candies (which let it go when it is spent)
    // and its flame.
    rocket.Ignite(*StaticAniPool);
    const BaseElement* picture = TurnedPicture(body);
    // Falls back to 0 without a picture, as UpdateRocket does, so the difference between the two
    // stays 0.
    rocket.candyAngleAtBind = picture != nullptr ? picture->rotation : 0.0f;
    Framework::Core::Preferences::IncrementIntForKey(Keys::PREFS_ROCKETS);
}

} // namespace Vinesnap::GameMain
