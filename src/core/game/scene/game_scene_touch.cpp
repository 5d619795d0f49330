// Touch input: which object takes a press, a move or a release, in a fixed order; what none takes
// becomes a swipe that snips ropes.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/objects/water_element.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Preferences;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Camera2D;
using Framework::Visual::Image;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// Half the side of the square tested around a hook, not a radius: a gun answers in a square 150
// wide. The two half sizes below work the same way.
constexpr float GunReach = 75.0f;
constexpr float BubbleTouchHalfSize = 60.0f;
constexpr float StickerTouchHalfSize = 70.0f;
constexpr float StickerHoldSlack = 10.0f;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

// Builds the rectangle from its centre: centre (200, 100) with half 60 gives a corner at (140, 40)
// and sides of 120.
bool InSquare(const Vector& point, const Vector& centre, float half) {
    return MathHelper::PointInRect(point.x, point.y, centre.x - half, centre.y - half, 2.0f * half, 2.0f * half);
}

} // namespace

// Null also comes back when the entry for a valid slot is empty, so callers must test the result
// and not just the slot number.
PointerGestureState* GameScene::GestureOfSlot(int slot) const {
    // A slot outside 0 to 4 is ignored.
    return slot >= 0 && slot < TouchSlotCount ? TouchSlots[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Stages run in a fixed order and the first taker ends the press, so moving a stage changes which
// of two overlapping objects wins. Each path returns true, so the result does not tell the caller
// whether an object took the press.
bool GameScene::TouchDownXYIndex(float x, float y, int slot) {
    PointerGestureState* const slotGesture = GestureOfSlot(slot);
    if (slotGesture == nullptr) {
        return true;
    }
    PointerGestureState& gesture = *slotGesture;
    const Vector screen(x, y);
    const Vector world = Camera->ScreenToWorld(x, y);
    if (get_AcceptsVisualOnlyPointerInput()) {
        // Only the finger trail follows the pointer.
        gesture.Begin(screen, world);
        return true;
    }
    // Cleared ahead of the early returns below, so a press taken by something else cannot leave
    // the mascot armed from an earlier one.
    EasterEggTouchArmed = false;
    if (DismissEasterEgg()) {
        return true;
    }
    // A camera pan swallows the press. It can only ask for the pan to be skipped, and only while
    // the camera moves in constant speed mode.
    if (CameraPanActive) {
        if (Camera->speedMode == Camera2D::SpeedModeConstant) {
            CameraPanSkipRequested = true;
        }
        return true;
    }
    if (ObjectsTouch(ObjectTouchStage::DownBeforeSwipe, world, screen, slot)) {
        return true;
    }
    for (CandyBody* body : ActiveCandyBodies(4)) {
        // Passes the raw screen x and y because HandleBubbleTouchXY converts them itself; handing
        // it world would convert twice. This runs before gesture.Begin, so a press that pops a
        // bubble starts no swipe.
        if (body->Bubble != nullptr && HandleBubbleTouchXY(body, x, y)) {
            return true;
        }
    }

    // From here the press is followed as a swipe, even when an object takes it below.
    gesture.Begin(screen, world);
    if (ObjectsTouch(ObjectTouchStage::DownButtonsAndPumps, world, screen, slot)) {
        return true;
    }
    if (FireRopeGun(world)) {
        return true;
    }
    if (ObjectsTouch(ObjectTouchStage::DownTubesToGhosts, world, screen, slot)) {
        return true;
    }

    // A press on a mounted sticker leaves the loose ones alone; otherwise every loose sticker on a
    // rope sticks again shortly unless the pointer moves first.
    bool touchedMounted = false;
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        if (grab->mount != nullptr && grab->mount->IsMounted &&
            InSquare(world, grab->Position(), StickerTouchHalfSize)) {
            touchedMounted = true;
            break;
        }
    }
    if (!touchedMounted) {
        for (const std::unique_ptr<Grab>& grab : Grabs) {
            if (grab->mount != nullptr && !grab->mount->IsMounted && grab->Rope() != nullptr) {
                grab->mount->stickTimer = 0.0f;
            }
        }
    }
    // Each hook offers its wheel before its rail, and the first hook to accept keeps the slot.
    // Later moves and the release find it again by that slot number.
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        if (WheelControl* wheel = grab->Wheel();
            wheel != nullptr && wheel->TryBeginOperating(*grab, world.x, world.y, slot)) {
            return true;
        }
        if (RailMotion* rail = grab->Rail(); rail != nullptr && rail->TryBeginDrag(*grab, world.x, world.y, slot)) {
            return true;
        }
    }
    // Belts come after the hooks, so a hook lying on a belt gets the press first.
    if (ObjectsTouch(ObjectTouchStage::DownBelts, world, screen, slot)) {
        // A belt drag never snips.
        gesture.End();
        return true;
    }
    if (ClickToCut) {
        ClickCut(world);
    }
    // Reached only when no object above took the press, so a mascot behind a hook or button is not
    // armed.
    if (get_EasterEggMatchesTarget() && WorldInMascotDrawQuad(world)) {
        EasterEggTouchArmed = true;
    }
    return true;
}

// Fires at most one gun for each press: the first unfired one in Grabs order within reach. The
// target is the first candy only, and it must be whole, present, outside a lantern and not carried
// by a mouse.
bool GameScene::FireRopeGun(const Vector& world) {
    CandyContext* main = Candies.empty() ? nullptr : Candies.front().get();
    CandyBody* body = main != nullptr ? main->WholeBody() : nullptr;
    // The null test on body has to stay first: a non-null body also proves that main is not null,
    // which the other conditions rely on.
    if (body == nullptr || main->Lifecycle.Presence() != CandyPresence::Present ||
        main->Lifecycle.Attachments.InLantern || MouseCarries(main)) {
        return false;
    }
    if (Water != nullptr && body->Visual != nullptr) {
        // Deep down in the water, out of the level's rectangle, the candy cannot be shot at.
        const BaseElement& visual = *body->Visual;
        const float left = visual.drawX;
        const float top = visual.drawY;
        const float right = left + static_cast<float>(visual.width);
        const float bottom = top + static_cast<float>(visual.height);
        const bool inRectangle = right >= Water->x && Water->x + static_cast<float>(Water->width) >= left &&
                                 bottom >= 0.0f && MapHeight >= top;
        // The shot is refused only when both tests fail: the drawn box misses the rectangle and
        // the point is not above the surface. With Water->y at 600 and MapHeight at 800, a candy
        // drawn from 850 with its point at 870 is refused, while one with its point at 500 can be
        // shot at wherever it is drawn.
        if (!inRectangle && !(body->Point->pos.y < Water->y)) {
            return false;
        }
    }
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        GunSource* gun = grab->Gun();
        if (gun == nullptr || gun->fired || !InSquare(world, grab->Position(), GunReach)) {
            continue;
        }
        const Vector candy = body->Point->pos;
        gun->Fire(grab->Position(), candy, body->Main != nullptr ? body->Main->rotation : 0.0f);
        if (gun->cup != nullptr) {
            gun->cup->rotation = gun->launchAngle;
            gun->cup->PlayTimeline(0);
        }
        // The fired gun shows its empty base.
        gun->SetDisabled(false);
        std::unique_ptr<Bungee> rope = grab->MakeRopeTo(body->Point, GunSource::RopeLengthFor(grab->Position(), candy));
        // SetRope comes before Ropes.Add, since Add is given the rope that the hook now reports
        // through Rope().
        grab->SetRope(rope);
        Ropes.Add(grab->Rope(), grab.get());
        ObjectServices::PlaySound("gun");
        Preferences::IncrementIntForKey(Keys::PREFS_ROPES_SHOOT);
        return true;
    }
    return false;
}

// Objects already held by this slot get the move first. The swipe advances and cuts only if none
// of them wants it, so dragging a wheel, rail or belt does not snip ropes on the way.
bool GameScene::TouchMoveXYIndex(float x, float y, int slot) {
    PointerGestureState* const slotGesture = GestureOfSlot(slot);
    if (slotGesture == nullptr) {
        return true;
    }
    PointerGestureState& gesture = *slotGesture;
    const Vector screen(x, y);
    const Vector world = Camera->ScreenToWorld(x, y);
    Vector previous;
    if (get_AcceptsVisualOnlyPointerInput()) {
        // The trail follows; nothing is snipped.
        gesture.Move(screen, world, previous);
        return true;
    }
    if (CameraPanActive) {
        return true;
    }
    if (ObjectsTouch(ObjectTouchStage::MoveHeldObjects, world, screen, slot)) {
        return true;
    }
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        // The slot is compared, not the position, so a wheel keeps turning after the finger has
        // slid off it.
        if (WheelControl* wheel = grab->Wheel(); wheel != nullptr && wheel->operatingTouch == slot) {
            wheel->HandleRotate(*grab, world);
            return true;
        }
        if (RailMotion* rail = grab->Rail(); rail != nullptr && rail->DraggingTouch == slot) {
            rail->DragTo(*grab, world.x, world.y);
            grab->SyncRopeAnchor();
            grab->ReCalcCircle();
            return true;
        }
        // Measured before gesture.Move runs below, thus against the gesture's earlier point and in
        // screen units. From (100, 100) to (106, 108) the distance is 10, which is not above the
        // slack, so the countdown goes on; a move to (109, 112) gives 15 and sets the timer to -1,
        // which calls off the sticking that the press had started at 0.
        if (grab->mount != nullptr && !grab->mount->IsMounted && grab->Rope() != nullptr &&
            MathHelper::VectDistance(gesture.Current, screen) > StickerHoldSlack) {
            grab->mount->stickTimer = -1.0f;
        }
    }
    if (ObjectsTouch(ObjectTouchStage::MoveBelts, world, screen, slot)) {
        return true;
    }
    // The swipe cuts along the segment from the previous point to this one, and only when Move
    // reports that there is one to cut.
    if (gesture.Move(screen, world, previous)) {
        SwipeCut(gesture, previous, screen);
    }
    return true;
}

bool GameScene::TouchUpXYIndex(float x, float y, int slot) {
    // A pending switcher press lives until the next release of any slot; only its own slot's
    // release over the same switcher toggles the freeze.
    releasedSwitcher_ = PendingSwitcherPress && PendingSwitcherSlot == slot ? PendingSwitcher : nullptr;
    // The pending fields are reset before the slot is checked, so even a release with an invalid
    // slot ends a pending press.
    PendingSwitcherPress = false;
    PendingSwitcher = nullptr;
    PendingSwitcherSlot = -1;
    PointerGestureState* const slotGesture = GestureOfSlot(slot);
    if (slotGesture == nullptr) {
        return true;
    }
    PointerGestureState& gesture = *slotGesture;
    const Vector screen(x, y);
    const Vector world = Camera->ScreenToWorld(x, y);
    if (get_AcceptsVisualOnlyPointerInput()) {
        gesture.End();
        return true;
    }
    if (CameraPanActive) {
        return true;
    }
    gesture.End();
    // The released switcher is held in a field instead of an argument, so it must be set before
    // this stage and is cleared right after it, before the result is looked at.
    const bool taken = ObjectsTouch(ObjectTouchStage::UpHeldObjects, world, screen, slot);
    releasedSwitcher_ = nullptr;
    if (taken) {
        return true;
    }
    // The loop has no early exit: a release frees whatever the slot held and also kicks each
    // mounted sticker in reach that has an uncut rope, even if several are close together.
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        if (WheelControl* wheel = grab->Wheel(); wheel != nullptr && wheel->operatingTouch == slot) {
            wheel->operatingTouch = -1;
        }
        if (RailMotion* rail = grab->Rail(); rail != nullptr && rail->DraggingTouch == slot) {
            rail->DraggingTouch = -1;
        }
        Bungee* rope = grab->Rope();
        if (grab->mount != nullptr && grab->mount->IsMounted && rope != nullptr && !rope->IsCut() &&
            InSquare(world, grab->Position(), StickerTouchHalfSize)) {
            KickSuctionMount(*grab);
        }
    }
    ObjectsTouch(ObjectTouchStage::UpBelts, world, screen, slot);
    // Disarmed before the test, so one press gives at most one tap. The mascot reacts only if both
    // the press and the release land on it.
    if (EasterEggTouchArmed) {
        EasterEggTouchArmed = false;
        if (get_EasterEggMatchesTarget() && WorldInMascotDrawQuad(world)) {
            TapMascot(world);
        }
    }
    return true;
}

// The stain is made before Kick, while the mount can still report its alpha and the rope head is
// still at the wall. A missing picture only drops the mark; the kick, the sound and the counter go
// ahead.
void GameScene::KickSuctionMount(Grab& grab) {
    Bungee* rope = grab.Rope();
    float alpha = 0.0f;
    if (grab.mount->TakeStain(alpha)) {
        // The sticker leaves a fading mark on the wall.
        auto stain = std::make_unique<Image>();
        if (TryPicture(*stain, "obj_sticker", 0)) {
            stain->DoRestoreCutTransparency();
            if (rope != nullptr && rope->head != nullptr) {
                stain->x = rope->head->pos.x;
                stain->y = rope->head->pos.y;
            }
            // With a centred anchor, the rope head's position marks the middle of the picture and
            // not its corner.
            stain->anchor = Centre;
            stain->color.a = alpha;
            WorldOverlay->AddChild(std::move(stain));
        }
    }
    grab.mount->Kick(grab);
    grab.UpdateKickState();
    ObjectServices::PlaySound("sucker_drop");
    Preferences::IncrementIntForKey(Keys::PREFS_WALL_CLIMBER);
}

// Takes screen coordinates. The body is checked for null but its Bubble is not, so the caller has
// to test that first, as TouchDownXYIndex does.
bool GameScene::HandleBubbleTouchXY(CandyBody* body, float x, float y) {
    if (body == nullptr) {
        return false;
    }
    const Vector world = Camera->ScreenToWorld(x, y);
    if (!InSquare(world, body->Point->pos, BubbleTouchHalfSize)) {
        return false;
    }
    PopCandyBubble(body);
    RegisterBubblePopped();
    return true;
}

void GameScene::RegisterBubblePopped() {
    Preferences::IncrementIntForKey(Keys::PREFS_BUBBLES_POPPED);
}

// Ends the gestures only; objects held by a finger stay held. CancelTouchesForLevelEnd lets go of
// those as well.
void GameScene::EndActiveFingerTraces() {
    for (const std::unique_ptr<PointerGestureState>& slot : TouchSlots) {
        if (slot != nullptr) {
            slot->End();
        }
    }
}

// Lets go of objects directly instead of faking releases, so no sticker is kicked, no switcher
// toggled and no mascot tapped when a level ends. An index of -1 means that no finger holds the
// object.
void GameScene::CancelTouchesForLevelEnd() {
    EndActiveFingerTraces();
    if (ConveyorBelts != nullptr) {
        ConveyorBelts->CancelAllDrags();
    }
    for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
        spikes->rotateTouchIndex = -1;
        if (spikes->rotateButton != nullptr) {
            // The button is put back up by hand, or it could stay in its pressed state once its
            // touch has been forgotten.
            spikes->rotateButton->SetState(Framework::Visual::Button::StateUp);
        }
    }
    for (const std::unique_ptr<MechanicalHand>& hand : Hands) {
        hand->ReleaseRotateButtons();
    }
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        if (WheelControl* wheel = grab->Wheel()) {
            wheel->operatingTouch = -1;
        }
        if (RailMotion* rail = grab->Rail()) {
            rail->DraggingTouch = -1;
        }
    }
}

// The mascot.

bool GameScene::WorldInMascotDrawQuad(const Vector& world) const {
    // The target object may be absent, in which case no point counts as being on the mascot. The
    // point must already be in world coordinates.
    BaseElement* root = get_TargetObject();
    return root != nullptr && TargetGameObject(*root).PointInDrawQuad(world.x, world.y);
}

void GameScene::TapMascot(const Vector& world) {
    (void)world;
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        TryPlayFizzworkTapIdle();
    } else {
        EasterEgg->TryTrigger();
    }
}

} // namespace Vinesnap::GameMain
