// What pushes or swallows a candy: a tapped pump's gust, a bouncer's kick, the column of a steam
// tube and a bamboo tube that swallows a candy and throws it out of its other opening.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/candy_transport_session.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/steam_tube.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

// Needed for steam tubes only, whose rotation is held in degrees; pumps and bouncers supply
// angleRadians and are used as they are.
constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float MobileMinimumBounce = 900.0f;
constexpr float ClassicMinimumBounce = 840.0f;
// Multiplies the distance a body moved between prevPos and pos. The minimum therefore takes over
// below 21 units in the classic model (840 / 40) and below 22.5 in the mobile one (900 / 40).
constexpr float BounceSpeedPerStep = 40.0f;
// Longer than TubeSwallowSeconds, so the shrinking picture has finished before Selector_teleport
// runs. Keep it so when changing either value.
constexpr float TubeExitDelay = 0.15f;
constexpr float TubeSwallowSeconds = 0.1f;
constexpr float TubeSwallowShare = 0.3f;
constexpr int TubeSwallowTimeline = 1;

bool Mobile() {
    return ActivePhysicsConstants::UseMobilePhysicsModel();
}

float Truncated(float value) {
    return std::trunc(value);
}

} // namespace

// Pumps.

void GameScene::UpdatePumps() {
    for (std::size_t i = 0; i < Pumps.size(); ++i) {
        Pump& pump = *Pumps[i];
        pump.Update(Step);
        if (pump.AdvanceFireDelay(Step)) {
            OperatePump(pump);
        }
    }
}

// The gust reaches candies even while TimeFrozen is set; the rope heads further down are left
// alone until time runs again.
void GameScene::OperatePump(Pump& pump) {
    // The puff's frames, one of the pump sounds and the dust burst, which the pool lets go.
    pump.Fire(*AniPool);
    Tutorials->Fire(TutorialEvent::PumpFire, nullptr);
    for (CandyBody* body : ActiveCandyBodies(2)) {
        if (body->Visual != nullptr) {
            HandlePumpFlowPtSkin(pump, *body->Point, static_cast<const GameObject&>(*body->Visual));
        }
    }
    if (TimeFrozen) {
        return;
    }
    // A grab takes part only if it has a mount and that mount is not mounted. The grab's own box
    // decides whether the gust hits, but the impulse goes to the head of its rope.
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        Bungee* rope = grab->Rope();
        if (rope != nullptr && rope->head != nullptr && grab->mount != nullptr && !grab->mount->IsMounted) {
            HandlePumpFlowPtSkin(pump, *rope->head, *grab);
        }
    }
}

// The object says where the body is and how big it is, while the point takes the impulse; the
// caller must pass a pair that belongs together. A coarse square around the pump is tested first,
// then the exact column in the pump's own frame.
void GameScene::HandlePumpFlowPtSkin(const Pump& pump, ConstrainedPoint& point, const GameObject& object) {
    const float reach = Pump::GustRange();
    const float px = pump.x;
    const float py = pump.y;
    if (!GameObject::RectInObject(px - reach, py - reach, px + reach, py + reach, object)) {
        return;
    }
    const float turn = pump.angleRadians;
    Vector o(object.x, object.y);
    if (turn != 0.0f) {
        // Into the pump's frame, where the gust blows straight up.
        o = MathHelper::VectRotateAround(o, -turn, px, py);
    }
    const float pw = pump.boundingBox.width;
    const float ph = pump.boundingBox.height;
    // Only the mobile model looks at the size of the body itself. The classic one gives each body
    // the pump's own width and height, so a large and a small body at the same place are hit
    // alike.
    const float w = Mobile() ? object.boundingBox.width : pw;
    const float h = Mobile() ? object.boundingBox.height : ph;
    // In the pump's frame the body's centre must lie above the pump, and its box must overlap the
    // column sideways and within reach. With pump and body both 60 wide, centres up to 60 apart
    // sideways still count.
    if (!(py > o.y && px + pw / 2.0f >= o.x - w / 2.0f && o.x + w / 2.0f >= px - pw / 2.0f && py >= o.y - h / 2.0f &&
          o.y + h / 2.0f >= py - reach)) {
        return;
    }
    // Strongest at the nozzle, nothing at the end of its reach. A body whose box only reaches into
    // the gust from beyond it is not pushed (the plain formula would pull it towards the pump).
    const float strength = std::max(0.0f, reach - (py - o.y));
    // Negative y is the blowing direction before the turn. With a reach of 200, a body 50 above
    // the pump has strength 150 and gets (0, -300), which is then turned to the pump's angle.
    const Vector impulse = MathHelper::VectRotate(Vector(0.0f, -2.0f * strength), turn);
    point.ApplyImpulseDelta(impulse, Step);
}

// Bouncers.

void GameScene::HandleBouncePtDelta(Bouncer& bouncer, ConstrainedPoint& point, float dt) {
    // One contact bounces once: the body's latch stays set while it touches the bar.
    if (bouncer.IsLatched(&point)) {
        return;
    }
    const float minimum = Mobile() ? MobileMinimumBounce : ClassicMinimumBounce;
    // Speed grows with the distance covered in the last step: 30 units give 1200, while 10 units
    // give 400 and are raised to the minimum of the model in use.
    const float speed =
        std::max(BounceSpeedPerStep * MathHelper::VectLength(MathHelper::VectSub(point.prevPos, point.pos)), minimum);
    const float turn = bouncer.angleRadians;
    const Vector centre(bouncer.x, bouncer.y);
    // Turning by the negative angle lays the bar flat, so y alone tells the sides apart. The
    // previous position is used because the current one may already be past the bar.
    const Vector previous = MathHelper::VectRotateAround(point.prevPos, -turn, centre.x, centre.y);
    // A body exactly level with the bar counts as being on the side of larger y.
    const float side = previous.y >= centre.y ? 1.0f : -1.0f;
    // At angle 0 this is (0, 1), pointing down. A candy coming from above has side -1, so its
    // impulse points back up.
    const Vector normal(-MathHelper::FmSin(turn), MathHelper::FmCos(turn));
    const Vector impulse = MathHelper::VectMult(normal, side * speed);
    // Whatever the candy moved across the bar is taken away; the kick decides the rest.
    const Vector position = MathHelper::VectRotateAround(point.pos, -turn, centre.x, centre.y);
    // Previous x with current y leaves only the motion along the bar. In the bar's frame, a move
    // from (10, -8) to (14, -2) becomes one from (10, -2) to (14, -2): 4 along, 0 across.
    const Vector flattened(previous.x, position.y);
    // Apart from rounding, pos returns to where it was; it is prevPos that changes, and with it
    // the motion the point carries on.
    point.pos = MathHelper::VectRotateAround(position, turn, centre.x, centre.y);
    point.prevPos = MathHelper::VectRotateAround(flattened, turn, centre.x, centre.y);
    point.ApplyImpulseDelta(impulse, dt);
    // The latch makes the test at the top refuse this point on the following calls.
    // OperateSteamTube clears it early for bodies inside its steam.
    bouncer.Latch(&point);
    bouncer.PlayTimeline(0);
    ObjectServices::PlaySound("bouncer");
}

// Steam tubes.

void GameScene::UpdateSteamTubes() {
    for (std::size_t i = 0; i < SteamTubes.size(); ++i) {
        SteamTube& tube = *SteamTubes[i];
        // Its element, its own delayed calls and the clock of its wobble.
        tube.Update(Step);
        OperateSteamTube(tube, Step);
    }
}

// Position and velocity are turned into the tube's frame, where steam rises along negative y. The
// impulse is put together there from a sideways part, a damping of the rise and a lift, then
// turned back into the world.
void GameScene::OperateSteamTube(SteamTube& tube, float dt) {
    const float s = tube.scale;
    const float degrees = tube.rotation;
    const float alpha = degrees * DegreesToRadians;
    const float height = tube.GetCurrentHeightModulated();
    // The column is 10 * s wide and begins 17.5 * s above the tube's origin. With s = 1, height =
    // 100 and the tube at y = 500, it spans y 399 to 482.5.
    const float left = tube.x - 5.0f * s;
    const float right = tube.x + 5.0f * s;
    const float top = tube.y - height - s;
    const float bottom = tube.y - 17.5f * s;
    const bool mobile = Mobile();
    const bool inverted = Gravity.IsInverted();
    // The comparison is exact, so a tube at 360 degrees is not upright. Only the classic model
    // also accepts 180 degrees, and only while gravity is inverted.
    const bool upright = mobile ? degrees == 0.0f : (degrees == 0.0f && !inverted) || (degrees == 180.0f && inverted);
    for (CandyBody* body : ActiveCandyBodies(3)) {
        ConstrainedPoint& point = *body->Point;
        const Vector b = MathHelper::VectRotateAround(point.pos, -alpha, tube.x, tube.y);
        const Vector v = MathHelper::VectRotate(point.v, -alpha);
        const float d = 17.5f * s;
        // The body counts as 17.5 * s to each side, but only half of that towards the column's
        // lower end. In the example above, b.y may lie between 381.5 and 491.25, and b.x up to
        // 22.5 from the axis.
        if (!(right >= b.x - d && left <= b.x + d && bottom >= b.y - d / 2.0f && top <= b.y + d)) {
            continue;
        }
        // Steam lets every bouncer bounce again.
        for (const std::unique_ptr<Bouncer>& bouncer : Bouncers) {
            bouncer->ClearLatches();
        }
        float damping = 5.0f;
        float hx = 0.0f;
        if (upright) {
            // More than 2.5 * s off the axis, the body is drawn back by a quarter of the offset,
            // less a fifth of its sideways speed: at rest 10 units left of it, hx is 2.5. Closer
            // in, a slow drift is countered in full and a faster one by a fifth, so the body
            // settles instead of swinging.
            if (std::fabs(tube.x - b.x) > 0.25f * 10.0f * s) {
                hx = 0.25f * (tube.x - b.x) - v.x / damping;
            } else if (std::fabs(v.x) < (mobile ? 3.0f : 1.0f)) {
                hx = -v.x;
            } else {
                hx = -v.x / damping;
            }
        }
        // Heavier bodies get less lift. The models differ in how scale counts: at s = 4 and weight
        // 1 the lift is -128 in the mobile model and -64 in the classic one.
        float lift = mobile ? -32.0f * s / point.Weight() : -32.0f * std::sqrt(s) / point.Weight();
        if (!upright) {
            // A tilted tube hardly damps the motion along its column and, with hx left at 0, does
            // not centre the body. Its lift is also cut, to a half or a quarter depending on model
            // and angle.
            damping = 75.0f;
            if (mobile) {
                lift *= degrees == 180.0f ? 0.5f : 0.25f;
            } else {
                lift *= degrees == 90.0f || degrees == 270.0f ? 0.25f : 0.5f;
            }
        }
        Vector impulse(hx, -v.y / damping + lift);
        const float above = tube.y - b.y;
        const float column = height + 17.5f * s;
        // Past the column the whole impulse fades instead of stopping dead. One unit beyond it
        // leaves about 0.14 in the classic model and 0.51 in the mobile one. The box test above
        // admits bodies only up to s beyond this edge.
        if (above > column) {
            impulse = MathHelper::VectMult(impulse, std::exp((above - column) * (mobile ? -2.0f / 3.0f : -2.0f)));
        }
        point.ApplyImpulseDelta(MathHelper::VectRotate(impulse, alpha), dt);
    }
}

// Bamboo tubes.

void GameScene::UpdateBambooTubes() {
    for (std::size_t i = 0; i < BambooTubes.size(); ++i) {
        BambooTube& tube = *BambooTubes[i];
        // Frozen time stops the catching only; the tube itself is still updated below.
        if (!TimeFrozen) {
            for (CandyBody* body : ActiveCandyBodies(17)) {
                CandyContext* candy = body->Owner;
                if (candy == nullptr || !candy->Capabilities.CanEnterTransport) {
                    continue;
                }
                // Only a flying candy carries the memory of its last tube. Once it is away from
                // the holes the memory is dropped, and the same tube may catch it again in this
                // very pass.
                CandyFlight* flight = candy->IsFlying() ? candy->Flight.get() : nullptr;
                if (flight != nullptr && flight->lastTube == &tube) {
                    // A flying candy the tube threw out is not caught again at the same hole.
                    if (tube.IsNearAHole(*body->Point)) {
                        continue;
                    }
                    flight->lastTube = nullptr;
                }
                if (tube.TryCatchCandy(body->Point) && candy->Lifecycle.CanEnterTransport()) {
                    if (flight != nullptr) {
                        flight->lastTube = &tube;
                    }
                    OperateBambooTube(&tube, candy);
                    ObjectServices::PlaySound("bamboo_chutes");
                }
            }
        }
        tube.Update(Step);
    }
}

// Hiding the candy comes first, and if that is refused nothing else has been touched. The snapshot
// filled by TryHide then tells ReleaseTransportAttachments what the candy was holding.
void GameScene::OperateBambooTube(BambooTube* tube, CandyContext* candy) {
    if (tube == nullptr || candy == nullptr || candy->Lifecycle.Presence() != CandyPresence::Present) {
        return;
    }
    const CandyTransportSession transport = CandyTransportSession::ForTube(candy, tube);
    CandyAttachmentSnapshot detached;
    if (!candy->Lifecycle.TryHide(transport, detached)) {
        return;
    }
    CandyBody& body = *candy->WholeBody();
    ConstrainedPoint& point = *body.Point;
    Tutorials->Fire(TutorialEvent::PipeEnter, &body);
    ReleaseRopesForPoint(&point);
    ReleaseTransportAttachments(&detached, &point);
    if (Rocket* rocket = candy->Lifecycle.Attachments.Rocket) {
        rocket->visible = false;
    }
    // The transport is captured by value because this call has long returned when the exit runs.
    // Scheduling before the check for a picture lets a candy without one come out as well.
    ScheduleForAttempt([this, transport] { Selector_teleport(transport); }, TubeExitDelay);
    point.disableGravity = true;
    // The parts are built with a scale of 0.71 of their own. Once they inherit the picture's
    // transform, that would count twice and draw them at about 0.5, so their own scale goes to 1.
    for (BaseElement* part : candy->TransformChildVisuals()) {
        part->scaleX = 1.0f;
        part->scaleY = 1.0f;
    }
    BaseElement* visual = body.Visual;
    if (visual == nullptr) {
        return;
    }
    // The parts shrink with the picture until the exit restores them.
    visual->childsInheritTransform = true;
    // A swallow that is still current is stopped before a new timeline is stored under the same
    // number.
    if (visual->currentTimeline != nullptr && visual->currentTimeline == visual->GetTimeline(TubeSwallowTimeline)) {
        visual->currentTimeline->Stop();
    }
    const Vector from(Truncated(visual->x), Truncated(visual->y));
    // The picture goes only part of the way to the tube while it shrinks: from x = 100 with the
    // tube at 200 it ends at 130. Fractions are cut towards zero at both ends.
    const Vector to(Truncated(visual->x + (tube->x - visual->x) * TubeSwallowShare),
                    Truncated(visual->y + (tube->y - visual->y) * TubeSwallowShare));
    auto swallow = std::make_unique<Timeline>(2, Timeline::LoopNone);
    swallow->AddKeyFrame(KeyFrame::MakePos(from.x, from.y, KeyFrame::TransitionImmediate, 0.0f));
    swallow->AddKeyFrame(KeyFrame::MakePos(to.x, to.y, KeyFrame::TransitionLinear, TubeSwallowSeconds));
    swallow->AddKeyFrame(KeyFrame::MakeScale(visual->scaleX, visual->scaleY, KeyFrame::TransitionLinear, 0.0f));
    swallow->AddKeyFrame(KeyFrame::MakeScale(0.0f, 0.0f, KeyFrame::TransitionLinear, TubeSwallowSeconds));
    swallow->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0.0f));
    swallow->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, TubeSwallowSeconds));
    swallow->delegate = this;
    visual->AddTimelinewithID(std::move(swallow), TubeSwallowTimeline);
    visual->PlayTimeline(TubeSwallowTimeline);
    // Out of play, the picture is stepped and drawn with the world effects while it goes in.
    if (std::find(effectVisuals_.begin(), effectVisuals_.end(), visual) == effectVisuals_.end()) {
        // The list borrows the pointer, so the picture must stay alive while it is listed. The
        // search above keeps a second swallow from listing it twice.
        effectVisuals_.push_back(visual);
    }
}

} // namespace Vinesnap::GameMain
