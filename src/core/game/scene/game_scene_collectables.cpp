// Stars that time out or are picked up, bubbles that take candies, ghosts, lanterns that swallow a
// candy, turntables that take hooks and bubbles along, and mice that grab a candy.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/conveyor_belt.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/lantern.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "core/game/objects/star.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Visual::BaseElement;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
// A count, not an index: the vanish animation runs frames 0 to 12, and 13 frames of 0.05 s last
// about 0.65 s.
constexpr int StarDisappearFrames = 13;
constexpr float StarDisappearFrameSeconds = 0.05f;
// UpdateBubbles picks one of these two reaches per step, depending on whether the mobile physics
// model is in use.
constexpr float MobileBubbleReach = 90.0f;
constexpr float ClassicBubbleReach = 85.0f;
// A ghost's bubble this near a belt lies on it: the single-precision value just above 51.
constexpr float GhostBubbleBeltRadius = 51.000004f;
// The slack is added to the turntable's radius. On a turntable of radius 100 a hook rides up to a
// distance of 115 and a bubble up to 130, both limits included.
constexpr float HookRideSlack = 15.0f;
constexpr float BubbleRideSlack = 30.0f;
constexpr float LanternSwallowSeconds = 0.1f;
// Shorter than the 0.1 s swallow timeline, so the capture is due to complete while the picture is
// still shrinking into the lantern.
constexpr float LanternCaptureDelay = 0.05f;
constexpr float CandyScale = 0.71f;
constexpr float SwallowedScale = 0.3f;

// The cast is unchecked, so a caller may pass only visuals that really are GameObjects.
// UpdateStars relies on this for the candy pictures it tests against a star.
GameObject& AsGameObject(BaseElement& visual) {
    return static_cast<GameObject&>(visual);
}

// A hook with a mount leaves the answer to the mount; its own anchorMotion counts only when it has
// none.
bool HookCanRide(const Grab& grab) {
    return grab.mount != nullptr ? grab.mount->FollowsPlatform() : CanBind(grab.anchorMotion);
}

// Brings the turntable's list in line with the wanted state and changes nothing if it already
// matches. UpdateRotatedCircles calls it for each pair on each step, so the search keeps an object
// from being listed twice. Objects are compared by address and not owned. A turntable without a
// list is left alone.
void SetCarried(RotatedCircle& circle, GameObject& object, bool carried) {
    if (circle.containedObjects == nullptr) {
        return;
    }
    RotatedCircle::ContainedObjects& objects = *circle.containedObjects;
    const auto found = std::find(objects.begin(), objects.end(), &object);
    if (carried && found == objects.end()) {
        objects.push_back(&object);
    } else if (!carried && found != objects.end()) {
        objects.erase(found);
    }
}

} // namespace

// Stars.

void GameScene::UpdateStars() {
    // Both paths that erase a star return at once, so the index never runs on over a shifted list.
    // The stars behind the erased one get their Update on the next step.
    for (std::size_t i = 0; i < Stars.size(); ++i) {
        Star& star = *Stars[i];
        star.Update(Step);
        // Exact: the countdown lands on 0 when it runs out.
        if (star.timeout > 0.0f && star.timeLeft == 0.0f) {
            // The belts are told while the star is still alive and still in the scene's list.
            if (ConveyorBelts != nullptr) {
                ConveyorBelts->Remove(star);
            }
            // Ownership moves to a local first. Erasing the slot directly would destroy the star
            // before its vanish timeline could play.
            std::unique_ptr<Star> gone = std::move(Stars[i]);
            Stars.erase(Stars.begin() + static_cast<std::ptrdiff_t>(i));
            if (gone->timerImage != nullptr) {
                gone->timerImage->PlayTimeline(Star::TimerFadeTimeline);
            }
            if (Timeline* vanish = gone->GetTimeline(Star::VanishTimeline)) {
                // The pool lets the star go once it has vanished.
                vanish->delegate = AniPool;
                gone->PlayTimeline(Star::VanishTimeline);
                AniPool->AddChild(std::move(gone));
            } else {
                // Without a vanish timeline there is nothing to wait for: the star is disposed
                // here and freed when the local pointer goes out of scope.
                gone->Dispose();
            }
            return;
        }
        // Tested after the timeout, so an unlit star still updates and can run out in a night
        // level; it just cannot be collected.
        if (NightLevel && !star.isLit) {
            continue;
        }
        CandyBody* taker = nullptr;
        // The first body that qualifies takes the star. If two candies overlap it on the same
        // step, the order of ActiveCandyBodies decides.
        for (CandyBody* body : ActiveCandyBodies(6)) {
            // The Owner and Visual checks must come before the intersection test, which
            // dereferences the visual.
            if (body->Owner != nullptr && body->Owner->Capabilities.CanCollectStars && body->Visual != nullptr &&
                GameObject::ObjectsIntersect(AsGameObject(*body->Visual), star)) {
                taker = body;
                break;
            }
        }
        if (taker == nullptr) {
            continue;
        }
        CollectStar(i, *taker);
        // At most one star a step.
        return;
    }
}

// Removes the star at index, so the index must be in range and the caller must not go on using it
// afterwards. StarsCollected is raised early because the presence, the HUD slot and the sound all
// work from the new count. Counts of 2 and 3 have sounds of their own; any other count plays
// star_1.
void GameScene::CollectStar(std::size_t index, CandyBody& taker) {
    Star& star = *Stars[index];
    if (taker.fxVisual != nullptr) {
        taker.fxVisual->PlayTimeline(1);
    }
    Tutorials->Fire(TutorialEvent::StarCollected, &taker);
    ++StarsCollected;
    if (Framework::Platform::IRichPresence* presence = Framework::Platform::PlatformServices::get_Presence()) {
        presence->SetLevelPresence(root_.CurrentPack, root_.CurrentLevel, StarsCollected, false,
                                   LevelNameKey.value_or(""), std::nullopt, std::nullopt);
    }
    // The count is turned into a slot: the third star plays HudStars[2]. The range check lets the
    // count exceed the number of HUD stars without reading past the end, and an empty slot is
    // skipped.
    if (StarsCollected >= 1 && static_cast<std::size_t>(StarsCollected) <= HudStars.size()) {
        if (Framework::Visual::Animation* hud = HudStars[static_cast<std::size_t>(StarsCollected - 1)]) {
            hud->PlayTimeline(0);
        }
    }
    auto vanish = std::make_unique<Framework::Visual::Animation>();
    // The effect is optional. If the picture cannot be set up, the star is still removed, counted
    // and heard.
    if (TryPicture(*vanish, "obj_star_disappear", 0)) {
        vanish->DoRestoreCutTransparency();
        vanish->x = star.x;
        vanish->y = star.y;
        vanish->anchor = Centre;
        vanish->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, StarDisappearFrameSeconds, Timeline::LoopNone,
                                                                      StarDisappearFrames, 0, StarDisappearFrames - 1);
        if (Timeline* timeline = vanish->GetTimeline(0)) {
            // The delegate is set before the timeline starts, so that the pool hears of its end
            // and can drop the effect.
            timeline->delegate = AniPool;
        }
        vanish->PlayTimeline(0);
        AniPool->AddChild(std::move(vanish));
    }
    if (ConveyorBelts != nullptr) {
        ConveyorBelts->Remove(star);
    }
    std::unique_ptr<Star> gone = std::move(Stars[index]);
    Stars.erase(Stars.begin() + static_cast<std::ptrdiff_t>(index));
    // The local pointer keeps the star alive for Dispose and frees it at the end of the method;
    // the star reference must not be used after that.
    gone->Dispose();
    (void)ObjectServices::PlaySoundTracked(StarsCollected == 2 ? "star_2" : StarsCollected == 3 ? "star_3" : "star_1");
    // Only mascots in their idle loop get excited, so another animation is not interrupted. While
    // time is frozen none of them reacts.
    if (!TimeFrozen) {
        for (const std::unique_ptr<TargetContext>& target : Targets) {
            if (target->Backend != nullptr && target->Backend->IsPlaying(TargetAnimationState::IdleLoop)) {
                PlayMascot(*target, TargetAnimationState::Excited, "monster_excited");
            }
        }
    }
}

// Bubbles and ghosts.

void GameScene::UpdateBubbles() {
    const float reach = ActivePhysicsConstants::UseMobilePhysicsModel() ? MobileBubbleReach : ClassicBubbleReach;
    for (std::size_t i = 0; i < Bubbles.size(); ++i) {
        Bubble& bubble = *Bubbles[i];
        bubble.Update(Step);
        if (!bubble.isCaptured) {
            // Tested before the structure checks below, so a bubble held by a structure can still
            // capture a candy.
            for (CandyBody* body : ActiveCandyBodies(4)) {
                const BaseElement* visual = body->Visual;
                // The reach is measured from the drawn position where there is a picture, and from
                // the physics point otherwise.
                const Vector at = visual != nullptr ? Vector(visual->x, visual->y) : body->Point->pos;
                if (BubbleCapture::Captures(at, Vector(bubble.x, bubble.y), reach)) {
                    CaptureInBubble(*body, bubble);
                    // One capture a step; the bubbles after this one wait for the next step.
                    return;
                }
            }
        }
        // The flag is only ever set in this method, never cleared, so once a bubble is held the
        // searches below are skipped for it.
        if (bubble.isHeldByStructure) {
            continue;
        }
        for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
            // Strictly inside the radius, without the slack used for riding. With a radius of 100,
            // a bubble at distance 120 is carried by the turntable but not marked here.
            if (MathHelper::VectDistance(Vector(bubble.x, bubble.y), Vector(circle->x, circle->y)) < circle->radius) {
                bubble.isHeldByStructure = true;
                break;
            }
        }
        if (!bubble.isHeldByStructure && bubble.Kind() == LevelObjectKind::GhostBubble && ConveyorBelts != nullptr) {
            for (const std::unique_ptr<ConveyorBelt>& belt : ConveyorBelts->belts) {
                if (belt->CollidesWithCircle(Vector(bubble.x, bubble.y), GhostBubbleBeltRadius)) {
                    bubble.isHeldByStructure = true;
                    break;
                }
            }
        }
    }
}

// Puts the body into the bubble. A different bubble that already holds the body is dealt with
// first, while body.Bubble still names it: it is popped, and if it belonged to a ghost, that ghost
// goes back to Idle. Capture by the same bubble again skips that part.
void GameScene::CaptureInBubble(CandyBody& body, Bubble& bubble) {
    if (Bubble* previous = body.Bubble; previous != nullptr && previous != &bubble) {
        PopBubbleAtXY(bubble.x, bubble.y);
        if (Ghost* ghost = GhostForBubble(previous)) {
            ghost->ResetToForm(GhostForm::Idle);
        }
        ReleasePendingSecondGhostBubbleForBody(&body);
    }
    const bool ghostly = GhostForBubble(&bubble) != nullptr;
    body.Bubble = &bubble;
    body.InGhostBubble = ghostly;
    const bool bulb = body.Owner != nullptr && body.Owner->LightBulb() != nullptr;
    if (!bulb) {
        // A light bulb shows the overlay of its holder itself.
        if (body.bubbleVisual != nullptr) {
            // The ordinary overlay is hidden only if a ghost overlay exists to replace it. A
            // ghostly capture without a ghost picture therefore still shows the ordinary one.
            body.bubbleVisual->visible = !(ghostly && body.ghostBubbleVisual != nullptr);
        }
        if (body.ghostBubbleVisual != nullptr) {
            body.ghostBubbleVisual->visible = ghostly;
        }
    }
    ObjectServices::PlaySound("bubble");
    // The bubble stays in the Bubbles list; this flag keeps UpdateBubbles from offering it to
    // another candy. Its own overlay child goes, as the holder's overlay takes over.
    bubble.isCaptured = true;
    bubble.RemoveChildWithID(Bubble::OverlayChildId);
    if (ConveyorBelts != nullptr) {
        ConveyorBelts->Remove(bubble);
    }
    Tutorials->Fire(TutorialEvent::BubbleCapture, &body);
}

void GameScene::UpdateGhosts() {
    // By index: a ghost's step may hand forms to the scene's lists, never to this one.
    for (std::size_t i = 0; i < Ghosts.size(); ++i) {
        Ghosts[i]->Update(Step);
    }
}

// Lanterns.

void GameScene::UpdateLanterns() {
    const float range = LanternCapture::CaptureRange();
    for (std::size_t i = 0; i < Lanterns.lanterns.size(); ++i) {
        Lantern& lantern = *Lanterns.lanterns[i];
        // Read before the lantern's Update, so the capture test further down uses the state the
        // lantern had at the start of the step.
        const bool empty = lantern.state != Lantern::StateLit;
        // A lantern that holds the candy keeps moving while time is frozen.
        static_cast<GameObject&>(lantern).Update(Step, TimeFrozen && empty);
        // Asked anew for each lantern, so a capture by an earlier lantern in this pass can be
        // taken into account by the later ones.
        const bool anyInLantern = AnyCandyInLantern();
        if (TimeFrozen) {
            continue;
        }
        for (CandyBody* body : ActiveCandyBodies(14)) {
            const CandyContext* candy = body->Owner;
            // CaptureInLantern dereferences the owner without a check, so bodies without one must
            // be filtered out here.
            if (candy == nullptr || !candy->Capabilities.CanEnterLantern) {
                continue;
            }
            const bool near = MathHelper::VectDistance(body->Point->pos, Vector(lantern.x, lantern.y)) < range;
            if (LanternCapture::ShouldCapture(empty, anyInLantern, true, candy->Lifecycle.Attachments.InLantern,
                                              near)) {
                CaptureInLantern(*body, lantern);
                // A lantern takes at most one candy per step.
                break;
            }
        }
    }
}

// Expects a body with an owner and a point. The attachment state changes first and yields a
// snapshot, from which the old attachments are then released. Next come the picture's swallow
// animation and the release of ropes, snails and bubble. The capture itself is completed later by
// a scheduled call.
void GameScene::CaptureInLantern(CandyBody& body, Lantern& lantern) {
    CandyContext& candy = *body.Owner;
    Framework::Physics::ConstrainedPoint& point = *body.Point;
    const CandyAttachmentSnapshot detached = candy.Lifecycle.Attachments.CaptureInLantern();
    BreakFlyingCandyWings(&candy, true);
    ReleaseLanternCaptureAttachments(&detached, &point);

    if (BaseElement* visual = body.Visual) {
        // The children now follow the picture's transform. The separate parts are set back to
        // scale 1 so that their own scale does not multiply with the shrink; a part that is the
        // picture itself is skipped.
        visual->childsInheritTransform = true;
        for (BaseElement* part : {body.Main, body.secondVisual}) {
            if (part != nullptr && part != visual) {
                part->scaleX = 1.0f;
                part->scaleY = 1.0f;
            }
        }
        // Slot 0 is about to receive the swallow timeline, so whatever runs from that slot is
        // stopped first. A timeline from another slot is not stopped here.
        if (visual->currentTimeline != nullptr && visual->currentTimeline == visual->GetTimeline(0)) {
            visual->currentTimeline->Stop();
        }
        // Three tracks run side by side for 0.1 s: the position moves to the lantern, the scale
        // falls from 0.71 to 0.3 and the colour fades to fully transparent.
        auto swallow = std::make_unique<Timeline>(2, Timeline::LoopNone);
        swallow->AddKeyFrame(KeyFrame::MakePos(visual->x, visual->y, KeyFrame::TransitionLinear, 0.0f));
        swallow->AddKeyFrame(
            KeyFrame::MakePos(lantern.x, lantern.y, KeyFrame::TransitionLinear, LanternSwallowSeconds));
        swallow->AddKeyFrame(KeyFrame::MakeScale(CandyScale, CandyScale, KeyFrame::TransitionLinear, 0.0f));
        swallow->AddKeyFrame(
            KeyFrame::MakeScale(SwallowedScale, SwallowedScale, KeyFrame::TransitionLinear, LanternSwallowSeconds));
        swallow->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0.0f));
        swallow->AddKeyFrame(
            KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, LanternSwallowSeconds));
        visual->AddTimelinewithID(std::move(swallow), 0);
        visual->PlayTimeline(0);
    }

    ReleaseRopesForPoint(&point);
    DropSnailsOfPoint(point);
    PopCandyBubble(&body);

    // Replaces and frees any capture still pending. The scheduled call of the old one may still
    // come, which is why the serial is raised along with it.
    PendingCapture = std::make_unique<PendingLanternCapture>(&point, &lantern);
    const PendingLanternCapture* capture = PendingCapture.get();
    const std::uint64_t serial = ++pendingCaptureSerial_;
    ScheduleForAttempt(
        [this, capture, serial] {
            // A newer capture may stand where a cancelled one stood.
            if (serial == pendingCaptureSerial_) {
                CompletePendingLanternCapture(capture);
            }
        },
        LanternCaptureDelay);
    Tutorials->Fire(TutorialEvent::LanternCatch, &body);
}

// Turntables.

void GameScene::UpdateRotatedCircles() {
    RotatedCircle* retired = nullptr;
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        const Vector centre(circle->x, circle->y);
        // The lists are refreshed before the turntable updates, so it works with the hooks and
        // bubbles in reach on this step. Objects that have moved out of reach are dropped by the
        // same call. Ghost hooks and ghost bubbles never ride.
        for (const std::unique_ptr<Grab>& grab : Grabs) {
            const bool rides = HookCanRide(*grab) && grab->Kind() != LevelObjectKind::GhostHook &&
                               MathHelper::VectDistance(grab->Position(), centre) <= HookRideSlack + circle->radius;
            SetCarried(*circle, *grab, rides);
        }
        for (const std::unique_ptr<Bubble>& bubble : Bubbles) {
            const bool rides =
                bubble->Kind() != LevelObjectKind::GhostBubble &&
                MathHelper::VectDistance(Vector(bubble->x, bubble->y), centre) <= BubbleRideSlack + circle->radius;
            SetCarried(*circle, *bubble, rides);
        }
        circle->Update(Step);
        // Only noted here: RemoveTurntable erases from RotatedCircles, which would invalidate the
        // running loop.
        if (circle->isRetired) {
            retired = circle.get();
        }
    }
    // One a step, the last that asked.
    if (retired != nullptr) {
        RemoveTurntable(*retired);
    }
}

// Clears the pointers that hooks, bubbles and pumps hold to the turntable before it is destroyed;
// otherwise they would dangle. The reference passed in is dead after the call. A new kind of
// object that points to a turntable needs a loop of its own here.
void GameScene::RemoveTurntable(RotatedCircle& circle) {
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        if (grab->boundCircle == &circle) {
            grab->boundCircle = nullptr;
        }
    }
    for (const std::unique_ptr<Bubble>& bubble : Bubbles) {
        if (bubble->boundCircle == &circle) {
            bubble->boundCircle = nullptr;
        }
    }
    for (const std::unique_ptr<Pump>& pump : Pumps) {
        if (pump->turningCircle == &circle) {
            pump->turningCircle = nullptr;
        }
    }
    const auto found = std::find_if(RotatedCircles.begin(), RotatedCircles.end(),
                                    [&circle](const auto& item) { return item.get() == &circle; });
    if (found != RotatedCircles.end()) {
        // The turntable is moved out before its slot is erased, so it is still alive for Dispose.
        std::unique_ptr<RotatedCircle> gone = std::move(*found);
        RotatedCircles.erase(found);
        gone->Dispose();
    }
}

// Mice.

void GameScene::UpdateMice() {
    if (MiceManager == nullptr) {
        return;
    }
    MiceManager->Update(Step);
    for (CandyBody* body : ActiveCandyBodies(13)) {
        CandyContext* candy = body->Owner;
        if (candy == nullptr || candy->Lifecycle.Attachments.InLantern || !candy->Capabilities.CanBeGrabbedByMouse) {
            continue;
        }
        // Only the active mouse can grab, and its state is read again for each candidate, after
        // the manager's update.
        if (MouseGrab::ShouldGrab(MiceManager->ActiveMouseHasCandy(), true,
                                  MiceManager->IsActiveMouseInRange(body->Point->pos))) {
            MiceManager->GrabWithActiveMouse(body->Point, body->Visual);
            // The grab may not have taken hold, so the manager is asked whether it carries the
            // point before the wings are broken and the tutorial event fires.
            if (MiceManager->CarriesCandy(body->Point)) {
                BreakFlyingCandyWings(candy, true);
                Tutorials->Fire(TutorialEvent::MouseGrab, body);
            }
            // One attempt per step, whether or not it succeeded.
            break;
        }
    }
}

} // namespace Vinesnap::GameMain
