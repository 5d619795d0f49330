// The rope and candy steps of the update: the hooks with their ropes, spiders, stickers and guns,
// hooks catching candies in reach, taut ropes turning their candies and the spin left after, the
// rope between two candies, the candy points, and the link and merge of a split candy's halves.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Preferences;
using Framework::Core::Rectangle;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Physics::ConstrainedPoint;
using Framework::Physics::ConstraintType;
using Framework::Visual::BaseElement;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// Steps the hooks with their ropes, and the candy bodies that hang from them. UpdateGrabs walks
// the hooks, lets each taut rope turn its candy through TurnCandyWithRope, and ends with
// UpdateResidualSpin, which keeps the other bodies turning. The three share turnedBodies_, the
// list of bodies already turned by a rope in this walk. For a split candy, UpdateSplitCandy takes
// the overlap as an argument, links the halves, shortens the link, and then calls
// CompleteSplitMerge, which moves velocity, bubbles and ropes over to the whole body.
constexpr float MaxResidualStep = 5.0f;
// Applied once per update, so the leftover spin halves in about 34 updates.
constexpr float ResidualDecay = 0.98f;
constexpr int SplitRelaxationPasses = 30;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

// Every candy body's picture is a game object (a candy, a half, an axe, a bomb or a bulb).
GameObject& AsGameObject(BaseElement& visual) {
    // The cast is unchecked, so a body whose picture is some other kind of element would give
    // undefined behaviour here.
    return static_cast<GameObject&>(visual);
}

// The rotation goes to Main where there is one and to Visual otherwise; the rope turn and the
// leftover spin must both use this choice, or they would turn different elements.
BaseElement* TurnedPicture(const CandyBody& body) {
    return body.Main != nullptr ? body.Main : body.Visual;
}

bool Contains(const std::vector<CandyBody*>& bodies, const CandyBody* body) {
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

// The comparisons include the edges, so boxes that merely touch count as meeting.
bool BoxesMeet(const Rectangle& a, const Rectangle& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

} // namespace

void GameScene::UpdateGrabs() {
    if (Grabs.empty()) {
        return;
    }
    // Starts afresh for every walk; TurnCandyWithRope fills it and UpdateResidualSpin reads it
    // after the last hook.
    turnedBodies_.clear();
    const CandyBody* main = Candies.empty() ? nullptr : Candies.front()->WholeBody();
    const Rectangle map(MapOriginX, MapOriginY, MapWidth, MapHeight);

    // By index over the count at the start: a spider's win may change the level under the walk.
    const std::size_t count = Grabs.size();
    for (std::size_t i = 0; i < count && i < Grabs.size(); ++i) {
        Grab& grab = *Grabs[i];
        grab.Update(Step, TimeFrozen);

        if (GunSource* gun = grab.Gun(); gun != nullptr && main != nullptr) {
            gun->TrackAim(grab.Position(), main->Point->pos);
            gun->TrackFiredCup(main->Point->pos, main->Visual != nullptr ? main->Visual->rotation : 0.0f);
        }
        // The rope's anchor follows the moved hook before the rope is stepped further down, so the
        // step works from the new position.
        if (grab.GetMover() != nullptr) {
            grab.SyncRopeAnchor();
            if (AutoRadiusSource* reach = grab.AutoRadius()) {
                reach->OnAnchorMoved(grab.Position());
            }
        }
        Bungee* rope = grab.Rope();
        // The order matters: TickSticking runs only for a hook with a rope while time is running,
        // and it runs before the map test, so the sticking time advances off the map too.
        if (rope != nullptr && !TimeFrozen && grab.mount != nullptr && grab.mount->TickSticking(Step) &&
            BoxesMeet(grab.WorldBox(), map)) {
            grab.mount->Remount(grab);
            grab.UpdateKickState();
            ObjectServices::PlaySound("sucker_land");
            Preferences::IncrementIntForKey(Keys::PREFS_WALL_CLIMBER);
        }
        SpiderRider* spider = grab.spider.get();
        // A spider that is not crawling sits on the hook, so its picture is carried along with it.
        if (spider != nullptr && spider->Image() != nullptr &&
            (spider->state == SpiderState::Idle || spider->state == SpiderState::Armed)) {
            spider->Image()->x = grab.x;
            spider->Image()->y = grab.y;
        }

        if (rope != nullptr) {
            const RopeAttachmentState state = grab.ropeAttachment.State();
            if (state != RopeAttachmentState::Intact && state != RopeAttachmentState::CutFading) {
                // Leaves the whole hook for this walk, so a rope in any other state neither turns
                // a candy nor lets the hook catch a new one.
                continue;
            }
            // While time is frozen, the uncut rope of a hook that is off its mount is not stepped
            // at all; other ropes are still stepped.
            const bool heldOffTheWall = TimeFrozen && grab.mount != nullptr && !grab.mount->IsMounted && !rope->IsCut();
            if (!heldOffTheWall) {
                ConstrainedPoint* tail = rope->parts.empty() ? nullptr : rope->parts.back();
                const CandyBody* tailBody = CandyBodyForPointOrNull(tail);
                // A hovering candy, and one the ants carry, keep their place through the rope's step.
                const bool carried = tailBody != nullptr && tailBody->Role == CandyBodyRole::Whole &&
                                     tailBody->Owner != nullptr &&
                                     tailBody->Owner->Lifecycle.Attachments.antSegment != nullptr;
                const bool kept = carried || (tailBody != nullptr && IsHoveringFlyingCandy(*tailBody));
                // The position is saved before the step and written back after it, because the
                // rope's update may move its last point. The rest of the rope still adapts to the
                // tail.
                const Vector place = kept ? tail->pos : Vector();
                rope->Update(RopePhysicsSpeed * Step, 1.0f);
                if (kept) {
                    tail->pos = place;
                }
            }
            if (spider != nullptr && (spider->state == SpiderState::Idle || spider->state == SpiderState::Armed ||
                                      spider->state == SpiderState::Crawling)) {
                const CandyBody* prey = CandyBodyForPointOrNull(rope->tail);
                // Only an active body is found for the tail.
                const bool grabbable =
                    prey != nullptr && prey->Owner != nullptr && prey->Owner->Capabilities.CanBeGrabbedBySpider;
                // Disarmed before its update, so the spider does not set off along a rope whose
                // tail holds nothing it may grab.
                if (spider->state == SpiderState::Armed && !grabbable) {
                    spider->Arm(false);
                }
                spider->Update(grab, Step);
                if (spider->finished && grabbable) {
                    SpiderWon(grab);
                    // The hooks after this one are not stepped this time.
                    break;
                }
            }
        }

        // The state is read again, since the steps above may have changed it. Only a hook with no
        // rope attachment looks for a candy.
        if (grab.ropeAttachment.State() == RopeAttachmentState::None) {
            if (AutoRadiusSource* reach = grab.AutoRadius(); reach != nullptr && reach->radius != -1.0f) {
                AutoAttachCandidates(grab, bodyScratch_);
                // The first body that can be attached wins, so the order set by
                // AutoAttachCandidates decides between several in reach.
                for (CandyBody* body : bodyScratch_) {
                    if (TryAutoAttachGrabToBody(grab, *body)) {
                        break;
                    }
                }
            }
        }
        // The rope is fetched anew because the hook may have caught a candy just above, in which
        // case the earlier pointer is still null.
        if (Bungee* held = grab.Rope()) {
            TurnCandyWithRope(*held);
        }
    }
    UpdateResidualSpin();
}

// Turns the candy by the change in the rope's direction since the rope became taut. On the first
// taut step the offset between picture and rope is stored: a picture at 10 degrees on a rope at 90
// gives -80. When the rope then reaches 95, the picture is set to 15 and the leftover spin to 5.
void GameScene::TurnCandyWithRope(Bungee& rope) {
    if (rope.parts.empty() || rope.head == nullptr) {
        return;
    }
    const ConstrainedPoint* last = rope.parts.back();
    CandyBody* body = nullptr;
    for (CandyBody* candidate : ActiveCandyBodies(5)) {
        // A body turned by an earlier rope in this walk is passed over, so two taut ropes do not
        // both turn one candy.
        if (candidate->Point == last && !Contains(turnedBodies_, candidate)) {
            body = candidate;
            break;
        }
    }
    if (rope.stretchLevel == 0 || rope.IsCut() || body == nullptr) {
        // Forgetting the capture makes the next taut step store a new offset; with the old one the
        // picture would jump.
        rope.rotationCaptured = false;
        return;
    }
    const Vector d = MathHelper::VectSub(rope.head->pos, last->pos);
    float angle = MathHelper::VectAngleNormalized(d) * 180.0f / std::numbers::pi_v<float>;
    BaseElement* picture = TurnedPicture(*body);
    const CandyContext* candy = body->Owner;
    if (candy == nullptr || !candy->Capabilities.CanRotateWithRopes || candy->IsFlying()) {
        body->ResidualRotation = 0.0f;
    } else if (picture != nullptr) {
        if (!rope.rotationCaptured) {
            rope.rotationOffset = picture->rotation - angle;
        }
        angle += rope.rotationOffset;
        // Must be taken before the picture is set, as it is the difference between the new
        // rotation and the old one.
        body->ResidualRotation = angle - picture->rotation;
        picture->rotation = angle;
    }
    turnedBodies_.push_back(body);
    rope.rotationCaptured = true;
}

void GameScene::UpdateResidualSpin() {
    for (CandyBody* body : ActiveCandyBodies(5)) {
        const CandyContext* candy = body->Owner;
        if (candy == nullptr || !candy->Capabilities.CanRotateWithRopes || candy->IsFlying()) {
            body->ResidualRotation = 0.0f;
            continue;
        }
        BaseElement* picture = TurnedPicture(*body);
        // A body turned by a rope in this walk, or held by a hand, keeps its leftover spin
        // undiminished, so it can go on turning once it is let go.
        if (picture == nullptr || Contains(turnedBodies_, body) || candy->Lifecycle.Attachments.Hand != nullptr) {
            continue;
        }
        picture->rotation += std::min(body->ResidualRotation, MaxResidualStep);
        // The stored value decays, not the limited turn: a leftover of 8 turns the picture by 5
        // and is kept as 7.84.
        body->ResidualRotation *= ResidualDecay;
    }
}

void GameScene::UpdateConnectorRope() {
    // A cut rope is still stepped while it has fading time left, and left alone after that.
    if (ConnectorRope != nullptr && (!ConnectorRope->IsCut() || ConnectorRope->fadeLeft != 0.0f)) {
        ConnectorRope->Update(RopePhysicsSpeed * Step, 1.0f);
    }
}

bool GameScene::SplitHalvesOverlap() const {
    if (Candies.empty()) {
        return false;
    }
    const SplitCandyState* split = Candies.front()->Lifecycle.Split();
    // Both halves have to be present, so a lost half cannot start a merge.
    if (split == nullptr || !split->first.IsPresent() || !split->second.IsPresent()) {
        return false;
    }
    BaseElement* a = split->first.Body() != nullptr ? split->first.Body()->Visual : nullptr;
    BaseElement* b = split->second.Body() != nullptr ? split->second.Body()->Visual : nullptr;
    return a != nullptr && b != nullptr && GameObject::ObjectsIntersect(AsGameObject(*a), AsGameObject(*b));
}

void GameScene::UpdateCandyPoints() {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const bool rocket = ActivePhysicsConstants::UseRocketPhysicsModel();
    for (CandyBody* body : ActiveCandyBodies(0)) {
        BaseElement* visual = body->Visual;
        // Stores where the picture was drawn before the point moves in this step. A picture whose
        // corner was never calculated is placed on its point first, since drawX and drawY would
        // otherwise hold no usable position.
        if (mobile && visual != nullptr) {
            GameObject& object = AsGameObject(*visual);
            if (!object.topLeftCalculated) {
                object.x = body->Point->pos.x;
                object.y = body->Point->pos.y;
                object.CalculateTopLeft();
                object.topLeftCalculated = true;
            }
            body->RocketCollisionDrawPosition = Vector(object.drawX, object.drawY);
        }
        const bool hovering = IsHoveringFlyingCandy(*body);
        if (!TimeFrozen && !hovering) {
            body->Point->Update(RopePhysicsSpeed * Step);
        }
        // This does not depend on TimeFrozen, so under the rocket model the constraints are still
        // satisfied while time stands still.
        if (rocket && !hovering) {
            body->Point->SatisfyConstraints();
        }
        if (visual == nullptr) {
            continue;
        }
        // The picture is placed after the point has moved, and its corner is calculated last, so
        // that it includes this step's position and update.
        visual->x = body->Point->pos.x;
        visual->y = body->Point->pos.y;
        if (body->Owner != nullptr && body->Owner->axe != nullptr) {
            // The axe turns its blade with its speed, not while time is frozen.
            body->Owner->axe->Update(Step, TimeFrozen);
        } else {
            visual->Update(Step);
        }
        visual->CalculateTopLeft();
    }
}

void GameScene::UpdateSplitCandy(bool overlap) {
    if (Candies.empty()) {
        return;
    }
    CandyContext& candy = *Candies.front();
    SplitCandyState* split = candy.Lifecycle.Split();
    if (split == nullptr || split->first.Body() == nullptr || split->second.Body() == nullptr) {
        return;
    }
    ConstrainedPoint* p1 = split->first.Body()->Point;
    ConstrainedPoint* p2 = split->second.Body()->Point;
    // State 1 means the link is closing. The overlap no longer matters then, as it is only used to
    // start a link.
    if (split->mergeState == 1) {
        // The two points are relaxed in turn, since satisfying one point's constraints can disturb
        // the other's.
        for (int pass = 0; pass < SplitRelaxationPasses; ++pass) {
            p1->SatisfyConstraints();
            p2->SatisfyConstraints();
        }
        // A link that starts closed (the halves on one spot) completes at once.
        const float speed = ActivePhysicsConstants::UseMobilePhysicsModel() ? 600.0f : 200.0f;
        if (split->TryAdvanceMerge(speed, Step)) {
            CompleteSplitMerge(candy, *split);
            // The merge has been handed on, so the link between the halves must not be adjusted
            // any more.
            return;
        }
        // Each half holds its own constraint to the other, so both rest lengths have to change
        // together, or the two would pull towards different distances.
        p1->ChangeRestLengthToFor(split->mergeDistance, p2);
        p2->ChangeRestLengthToFor(split->mergeDistance, p1);
    }
    if (split->first.IsPresent() && split->second.IsPresent() && split->mergeState != 1 && overlap) {
        const float distance = MathHelper::VectDistance(p1->pos, p2->pos);
        if (split->TryBeginMerge(distance)) {
            // The rest length is the present distance, so the new link starts without a jerk and
            // is shortened only by the following updates.
            p1->AddConstraintwithRestLengthofType(p2, distance, ConstraintType::MaxDistance);
            p2->AddConstraintwithRestLengthofType(p1, distance, ConstraintType::MaxDistance);
        }
    }
}

void GameScene::CompleteSplitMerge(CandyContext& candy, SplitCandyState& split) {
    // The three bodies are fetched before the lifecycle changes state, and everything below works
    // on these pointers. UpdateSplitCandy has already checked that both halves have a body.
    CandyBody* whole = candy.WholeBody();
    CandyBody* h1 = split.first.Body();
    CandyBody* h2 = split.second.Body();
    ObjectServices::PlaySound("candy_link");
    if (!candy.Lifecycle.TryCompleteMerge()) {
        return;
    }
    Preferences::IncrementIntForKey(Keys::PREFS_CANDIES_UNITED);

    // Has to come before the bubbles are taken over, because that step may park a new ghost
    // bubble, which this call would cancel.
    CancelParkedGhostBubble();
    TakeOverHalvesBubbles(*whole, *h1, *h2);
    whole->ResidualRotation = 0.0f;
    h1->ResidualRotation = 0.0f;
    h2->ResidualRotation = 0.0f;

    ConstrainedPoint* point = whole->Point;
    ConstrainedPoint* p1 = h1->Point;
    ConstrainedPoint* p2 = h2->Point;
    point->pos = p1->pos;
    if (whole->Visual != nullptr) {
        whole->Visual->x = point->pos.x;
        whole->Visual->y = point->pos.y;
        whole->Visual->CalculateTopLeft();
    }
    // The merged candy keeps the halves' mean velocity.
    const Vector s1 = MathHelper::VectSub(p1->pos, p1->prevPos);
    const Vector s2 = MathHelper::VectSub(p2->pos, p2->prevPos);
    // The velocity lives in the gap between pos and prevPos. If the halves moved by (4, 0) and (0,
    // 2), prevPos is set (2, 1) behind the new position.
    point->prevPos = MathHelper::VectSub(point->pos, MathHelper::VectMult(MathHelper::VectAdd(s1, s2), 0.5f));

    for (const std::unique_ptr<Grab>& grab : Grabs) {
        Bungee* rope = grab->Rope();
        // The size test protects the lookup of the tail's neighbour below: with fewer than two
        // points the unsigned index would wrap round.
        if (rope == nullptr || rope->cutLink == rope->PointCount() - 3 || rope->parts.size() < 2) {
            continue;
        }
        if (rope->tail != p1 && rope->tail != p2) {
            continue;
        }
        ConstrainedPoint* before = rope->parts[rope->parts.size() - 2];
        // The length is read from the half's point, so this must happen before ReplaceTail makes
        // the whole candy's point the tail.
        const float rest = static_cast<float>(Framework::Core::SaturatingToInt(rope->tail->RestLengthFor(before)));
        point->AddConstraintwithRestLengthofType(before, rest, ConstraintType::Distance);
        rope->ReplaceTail(point);
        // The offset was captured against the half's picture; clearing it makes the rope capture
        // the whole candy's rotation when it is next taut.
        rope->rotationOffset = 0.0f;
        rope->rotationCaptured = false;
    }

    auto effect = std::make_unique<Framework::Visual::Animation>();
    if (TryPicture(*effect, "candies/obj_candy_fx", -1)) {
        effect->anchor = Centre;
        if (whole->Visual != nullptr) {
            effect->x = whole->Visual->x;
            effect->y = whole->Visual->y;
        }
        // Five frames, 11 to 15, at a delay of 0.05 each, play once in 0.25.
        effect->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.05f, Framework::Visual::Timeline::LoopNone,
                                                                      5, 11, 15);
        if (Framework::Visual::Timeline* flash = effect->GetTimeline(0)) {
            flash->delegate = AniPool;
        }
        effect->PlayTimeline(0);
        // The pool takes ownership here, so the effect has to be set up and started before this
        // line.
        AniPool->AddChild(std::move(effect));
    }
}

// Chooses one bubble for the joined candy from those of its halves. If the first half wears a
// level bubble and the second a ghost's, the second is kept and InGhostBubble is set; with no
// bubble on either half, the result is null.
void GameScene::TakeOverHalvesBubbles(CandyBody& whole, CandyBody& first, CandyBody& second) {
    Bubble* u1 = first.Bubble;
    Bubble* u2 = second.Bubble;
    const bool g1 = GhostForBubble(u1) != nullptr;
    const bool g2 = GhostForBubble(u2) != nullptr;
    // A level bubble the joined candy does not keep stays taken: freed where the first half was, it
    // would take the joined candy straight back.
    Bubble* kept = nullptr;
    if (g1 && g2) {
        // Two ghosts' bubbles: the candy wears the first; the second waits with it, still its ghost's.
        kept = u1;
        ParkedGhost.emplace(whole, *u2);
    } else if (g1 || g2) {
        // A ghost's bubble is kept before a level bubble.
        kept = g1 ? u1 : u2;
    } else {
        kept = u1 != nullptr ? u1 : u2;
    }
    whole.Bubble = kept;
    whole.InGhostBubble = g1 || g2;
    if (whole.bubbleVisual != nullptr) {
        // At most one of the two bubble pictures shows, and neither does when no bubble was kept.
        whole.bubbleVisual->visible = kept != nullptr && !whole.InGhostBubble;
    }
    if (whole.ghostBubbleVisual != nullptr) {
        whole.ghostBubbleVisual->visible = kept != nullptr && whole.InGhostBubble;
    }
    // The halves let go last, after their bubbles were copied at the top, so that no bubble is
    // still tied to a half as well as to the whole candy.
    for (CandyBody* half : {&first, &second}) {
        half->Bubble = nullptr;
        half->InGhostBubble = false;
        for (BaseElement* image : {half->bubbleVisual, half->ghostBubbleVisual}) {
            if (image != nullptr) {
                image->visible = false;
            }
        }
    }
}

} // namespace Vinesnap::GameMain
