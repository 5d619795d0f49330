// Flying candies: a driven candy grows wings and follows its leader in formation until the wings
// break; it hovers where following would overstretch its rope, and bouncers push it off.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/candy_break_particles.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::Timeline;

namespace {

// The sheet holds the four wing frames as quads 0 to 3 and the wing body as quad 4, so WingFrames
// and WingBodyQuad must change together with the picture.
constexpr std::string_view WingsResource = "obj_candy_chronohop";
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float WingScale = 0.8f;
constexpr float WingFrameSeconds = 0.02f;
constexpr int WingFrames = 4;
constexpr int WingBodyQuad = 4;
// A rope may be asked to reach 10 percent past its nominal length before the candy hovers instead.
constexpr float RopeSlack = 1.1f;
constexpr float BouncerSquareHalf = 60.0f;
constexpr float PushDistance = 60.0f;
constexpr float WingBurstOffset = 45.0f;

// Tells whether the segment from a to b touches a square 120 wide centred on the point, which
// stands in for the candy's body.
bool SquareCrosses(const Vector& a, const Vector& b, const Vector& centre) {
    return MathHelper::LineInRect(a.x, a.y, b.x, b.y, centre.x - BouncerSquareHalf, centre.y - BouncerSquareHalf,
                                  2.0f * BouncerSquareHalf, 2.0f * BouncerSquareHalf);
}

} // namespace

// Turns each driven candy into a flyer that remembers its place relative to the leader. A candy at
// (300, 200) with its leader at (500, 250) keeps the offset (-200, -50). Candies without a leader,
// already split, or without a body or visual are passed over and get no flight.
void GameScene::InstallFlyingCandies() {
    for (CandyContext* candy : DrivenCandies) {
        CandyContext* leader = FlyingCandyLeaderFor(*candy);
        CandyBody* body = candy->WholeBody();
        if (leader == nullptr || candy->Lifecycle.Split() != nullptr || body == nullptr || body->Visual == nullptr) {
            continue;
        }
        auto flight = std::make_unique<CandyFlight>();
        flight->IsFlying = true;
        flight->leader = leader;
        flight->leaderOffset = MathHelper::VectSub(body->Point->pos, leader->WholeBody()->Point->pos);
        // This is null if the picture cannot be set up; the candy then still flies, only without
        // visible wings, so later users check the pointer.
        flight->wings = CreateFlyingCandyWings(*body->Visual);
        flight->wingSound = ObjectServices::PlaySoundLooped("synchro_idle");
        candy->Flight = std::move(flight);
    }
    // Cleared only after the loop, because FlyingCandyLeaderFor reads this list to rule out driven
    // candies as leaders.
    DrivenCandies.clear();
}

// Returns the first edible candy, in list order, that is neither the candy itself nor driven. All
// driven candies therefore share one leader, and a flyer does not follow another flyer. Null means
// there is nobody to follow.
CandyContext* GameScene::FlyingCandyLeaderFor(const CandyContext& candy) const {
    for (const std::unique_ptr<CandyContext>& other : Candies) {
        if (other.get() != &candy && other->Capabilities.CanBeEaten &&
            std::find(DrivenCandies.begin(), DrivenCandies.end(), other.get()) == DrivenCandies.end()) {
            return other.get();
        }
    }
    return nullptr;
}

// Builds the flapping wings with the wing body as their child and hangs them on the candy's
// visual. The visual owns them; the returned pointer is only borrowed and lasts as long as the
// visual keeps that child.
BaseElement* GameScene::CreateFlyingCandyWings(BaseElement& visual) {
    auto wings = std::make_unique<Framework::Visual::Animation>();
    if (!TryPicture(*wings, WingsResource, -1)) {
        return nullptr;
    }
    wings->DoRestoreCutTransparency();
    wings->anchor = Centre;
    wings->parentAnchor = Centre;
    wings->scaleX = WingScale;
    wings->scaleY = WingScale;
    // Four frames of 0.02 seconds each make one flap last 0.08 seconds, repeated without end.
    wings->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, WingFrameSeconds, Timeline::LoopReplay, WingFrames,
                                                                 0, WingFrames - 1);
    auto body = std::make_unique<Framework::Visual::Image>();
    if (TryPicture(*body, WingsResource, WingBodyQuad)) {
        body->anchor = Centre;
        body->parentAnchor = Centre;
        wings->AddChild(std::move(body));
    }
    wings->PlayTimeline(0);
    // Taken before the move, since the unique pointer is empty afterwards.
    BaseElement* kept = wings.get();
    visual.AddChild(std::move(wings));
    return kept;
}

// Puts each flyer at its leader's position plus the stored offset, directly rather than by force.
// When it may not follow, it stays where it is, and most of those cases retake the offset, so that
// following resumes from the new place without a jump.
void GameScene::StepFlyingCandies() {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        CandyFlight* flight = candy->Flight.get();
        if (flight == nullptr || !flight->IsFlying) {
            continue;
        }
        // Hovering is decided afresh on each step; only the branches below set it again.
        flight->hovering = false;
        if (candy->Lifecycle.Presence() != CandyPresence::Present) {
            // While following is interrupted the candy's previous position goes stale, so the next
            // successful move must reset it.
            flight->needsResync = true;
            continue;
        }
        CandyContext* leader = flight->leader;
        ConstrainedPoint& point = *candy->WholeBody()->Point;
        if (leader == nullptr || leader->Lifecycle.Presence() != CandyPresence::Present) {
            // Without its leader the candy hovers and keeps the offset it had.
            flight->hovering = true;
            flight->needsResync = true;
            continue;
        }
        const Vector leaderAt = leader->WholeBody()->Point->pos;
        if (leader->Lifecycle.Attachments.InLantern || MouseCarries(leader)) {
            flight->hovering = true;
            flight->needsResync = true;
            // Retaking the offset makes the leader's position plus the offset equal the candy's
            // own place. If the leader is carried off, the formation takes its new shape instead
            // of pulling the candy back.
            flight->leaderOffset = MathHelper::VectSub(point.pos, leaderAt);
            continue;
        }
        const Vector target = MathHelper::VectAdd(leaderAt, flight->leaderOffset);
        if (FlyingCandyRopeWouldOverstretch(&point, target)) {
            flight->hovering = true;
            flight->needsResync = true;
            flight->leaderOffset = MathHelper::VectSub(point.pos, leaderAt);
            continue;
        }
        if (PointIntersectsBouncer(target)) {
            // A bouncer in the way changes the formation.
            flight->leaderOffset = MathHelper::VectSub(point.pos, leaderAt);
            // Unlike the cases above, this sets neither hovering nor resync: the candy only misses
            // this one move and tries again with the new offset on the next step.
            continue;
        }
        if (flight->needsResync) {
            flight->needsResync = false;
            // With both positions equal, the first move after a pause does not look like a sudden
            // burst of speed to the physics. On ordinary steps the previous position is left
            // alone, so the motion taken from the leader counts.
            point.prevPos = target;
        }
        point.pos = target;
    }
}

// Checks only uncut ropes whose last part is this candy's point, and measures from the rope's head
// to the target. With 5 points there are 4 links, so the limit is 4 * 105 * 1.1 = 462, or 396 with
// the mobile model's 90. One rope that is too short is enough.
bool GameScene::FlyingCandyRopeWouldOverstretch(const ConstrainedPoint* point, const Vector& target) const {
    const float link = ActivePhysicsConstants::UseMobilePhysicsModel() ? 90.0f : 105.0f;
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        const Bungee* rope = grab->Rope();
        if (rope == nullptr || rope->cutLink != -1 || rope->head == nullptr || rope->parts.empty() ||
            rope->parts.back() != point) {
            continue;
        }
        if (MathHelper::VectDistance(rope->head->pos, target) >
            static_cast<float>(rope->PointCount() - 1) * link * RopeSlack) {
            return true;
        }
    }
    return false;
}

// Tests the target place, not the candy's present one, against the top and bottom edges; the short
// sides of a bouncer are not tested.
bool GameScene::PointIntersectsBouncer(const Vector& target) const {
    for (const std::unique_ptr<Bouncer>& bouncer : Bouncers) {
        if (SquareCrosses(bouncer->topLeft, bouncer->topRight, target) ||
            SquareCrosses(bouncer->bottomLeft, bouncer->bottomRight, target)) {
            return true;
        }
    }
    return false;
}

bool GameScene::IsHoveringFlyingCandy(const CandyBody& body) const {
    return body.Role == CandyBodyRole::Whole && body.Owner != nullptr && body.Owner->Flight != nullptr &&
           body.Owner->Flight->hovering;
}

// Moves present flyers off the bouncer edges they touch. The point is changed in place, so after a
// push the next bouncer is tested against the new position.
void GameScene::PushFlyingCandiesOutOfBouncers(float dt) {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (!candy->IsFlying() || candy->Lifecycle.Presence() != CandyPresence::Present) {
            continue;
        }
        ConstrainedPoint& point = *candy->WholeBody()->Point;
        for (const std::unique_ptr<Bouncer>& bouncer : Bouncers) {
            // Each flying candy steps every bouncer once more.
            bouncer->Update(dt, TimeFrozen);
            // Read after the update, so the angle belongs to the same step as the edges tested
            // below.
            const float turn = bouncer->angleRadians;
            // The top edge is tried first and the bottom only if the top is not touched, so one
            // bouncer pushes a candy at most once per call. The normals point up and down at angle
            // 0 and turn with the bouncer.
            if (SquareCrosses(bouncer->topLeft, bouncer->topRight, point.pos)) {
                PushOffBouncerEdge(point, bouncer->topLeft, bouncer->topRight,
                                   MathHelper::VectRotate(Vector(0.0f, -1.0f), turn));
            } else if (SquareCrosses(bouncer->bottomLeft, bouncer->bottomRight, point.pos)) {
                PushOffBouncerEdge(point, bouncer->bottomLeft, bouncer->bottomRight,
                                   MathHelper::VectRotate(Vector(0.0f, 1.0f), turn));
            }
        }
    }
}

// Drops a perpendicular from the point to the edge and sets the point 60 away from its foot. For
// an edge from (0, 0) to (200, 0), a point at (50, -20) and an upward normal, t is 10000 / 40000 =
// 0.25, the foot is (50, 0) and the result is (50, -60).
void GameScene::PushOffBouncerEdge(ConstrainedPoint& point, const Vector& a, const Vector& b, const Vector& normal) {
    const Vector edge = MathHelper::VectSub(b, a);
    const Vector toPoint = MathHelper::VectSub(point.pos, a);
    const float along = MathHelper::VectDot(edge, toPoint);
    const float t = along / MathHelper::VectDot(edge, edge);
    // The foot falls beyond one of the edge's ends, so the point is not over the edge and is left
    // alone.
    if (t > 1.0f || along < 0.0f) {
        return;
    }
    const Vector foot = MathHelper::VectAdd(a, MathHelper::VectMult(edge, t));
    const Vector away = MathHelper::VectSub(point.pos, foot);
    const float length = MathHelper::VectLength(away);
    // A point exactly on the edge gives no direction to push in, and the division below would be
    // by zero.
    if (length == 0.0f) {
        return;
    }
    // The size of each component comes from the offset but its sign from the normal. A candy that
    // has sunk through the edge, at (50, 20) in the example, is thus still put on the outer side,
    // at (50, -60).
    const float sx = normal.x < 0.0f ? -1.0f : 1.0f;
    const float sy = normal.y < 0.0f ? -1.0f : 1.0f;
    point.pos = MathHelper::VectAdd(
        foot,
        MathHelper::VectMult(Vector(sx * std::fabs(away.x) / length, sy * std::fabs(away.y) / length), PushDistance));
    // Equal positions leave no motion that would carry the candy straight back into the bouncer.
    point.prevPos = point.pos;
}

// Ends the flight: silences and hides the wings and, if asked, throws two bursts. The rest happens
// only when TryBreak succeeds, so a refused break has no sound or effect.
void GameScene::BreakFlyingCandyWings(CandyContext* candy, bool withEffect) {
    if (candy == nullptr || candy->Flight == nullptr || !candy->Flight->TryBreak()) {
        return;
    }
    CandyFlight& flight = *candy->Flight;
    flight.wingSound.Stop();
    if (flight.wings != nullptr) {
        // The wings are only hidden, not removed: the visual still owns them and the flight still
        // points to them.
        flight.wings->visible = false;
    }
    CandyBody& body = *candy->WholeBody();
    ConstrainedPoint& point = *body.Point;
    if (withEffect) {
        ObjectServices::PlaySound("wings_bomb");
        // The bursts start where the candy is drawn; without a visual the physics point serves
        // instead.
        const Vector at = body.Visual != nullptr ? Vector(body.Visual->x, body.Visual->y) : point.pos;
        // A fifth of the sideways speed goes to both bursts, so 500 becomes 100. They start 45 to
        // the left and to the right of the candy, and 45 above it, at mirrored angles.
        const float speed = point.v.x / 5.0f;
        SpawnWingsBreak(at.x - WingBurstOffset, at.y - WingBurstOffset, -135.0f, speed);
        SpawnWingsBreak(at.x + WingBurstOffset, at.y - WingBurstOffset, -45.0f, speed);
    }
    // A candy attached to a rocket loses its remaining speed, acceleration and step, so nothing
    // left from the flight adds to the ride.
    if (candy->Lifecycle.Attachments.Rocket != nullptr) {
        point.v = Vector(0.0f, 0.0f);
        point.a = Vector(0.0f, 0.0f);
        point.posDelta = Vector(0.0f, 0.0f);
        point.prevPos = point.pos;
    }
}

void GameScene::BreakAllFlyingCandyWings(bool withEffect) {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        BreakFlyingCandyWings(candy.get(), withEffect);
    }
}

// Builds one burst and hands it to the animation pool, which owns it from then on. If the picture
// cannot be set up there is no burst, and the wings break without it.
void GameScene::SpawnWingsBreak(float x, float y, float angle, float speed) {
    auto image = std::make_unique<Framework::Visual::Image>();
    if (!TryPicture(*image, WingsResource, -1)) {
        return;
    }
    auto burst = std::make_unique<WingsBreak>();
    // The burst keeps its picture as a hidden child.
    Framework::Visual::Image* picture = image.get();
    picture->visible = false;
    burst->AddChild(std::move(image));
    burst->Init(picture, angle, speed);
    Framework::Visual::AnimationsPool* pool = AniPool;
    // The pool pointer is captured by value rather than the scene, so the finished burst reports
    // to the pool without going through the scene.
    burst->onFinished = [pool](Framework::Visual::Particles* system) { pool->ParticlesFinished(system); };
    burst->x = x;
    burst->y = y;
    burst->StartSystem(WingsBreak::WingCount);
    AniPool->AddChild(std::move(burst));
}

// Copies the freeze state into the wings, so they stop flapping while time stands still. The flag
// is copied, not watched, so this must run again whenever TimeFrozen changes.
void GameScene::SyncFlyingCandyWingsToFreeze() {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (candy->IsFlying() && candy->Flight->wings != nullptr) {
            candy->Flight->wings->updateable = !TimeFrozen;
        }
    }
}

// Silences the loops without ending the flights, so RestartFlyingCandyFlapSounds can bring them
// back.
void GameScene::StopFlyingCandyFlapSounds() {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (candy->Flight != nullptr) {
            candy->Flight->wingSound.Stop();
        }
    }
}

void GameScene::RestartFlyingCandyFlapSounds() {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        // Only candies still flying get their sound back, and one that already plays is left
        // alone, so a second call does not start another loop.
        if (candy->IsFlying() && !candy->Flight->wingSound.IsPlaying()) {
            candy->Flight->wingSound = ObjectServices::PlaySoundLooped("synchro_idle");
        }
    }
}

} // namespace Vinesnap::GameMain
