// The level objects' turns in a press, a move and a release: switches, water, mice, rockets,
// snails, buttons, pumps, tubes, hands, carried candies, lanterns, turntables, ghosts and belts,
// in the order the touch chain gives them.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/button.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/lantern.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_segment.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/objects/steam_tube.hpp"
#include "core/game/objects/water_element.hpp"

#include <limits>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Button;

namespace {

// The test in ObjectsTouchDownBeforeSwipe is strict, so a press exactly 90 away from a rocket's
// position does not reach it.
constexpr float RocketReach = 90.0f;
constexpr float SnailTouchHalfSize = 30.0f;
constexpr float ClawReach = 51.0f;
constexpr float PressSlack = 10.0f;
constexpr float LanternRevealDelay = 0.1f;

// The square is built from its top left corner with sides of twice the half size. With half 30
// around (100, 200) it starts at (70, 170) and is 60 wide and 60 high.
bool InSquare(const Vector& point, const Vector& centre, float half) {
    return MathHelper::PointInRect(point.x, point.y, centre.x - half, centre.y - half, 2.0f * half, 2.0f * half);
}

// Visits the buttons in hand and segment order and skips segments without one. There is no early
// stop, so one button reacting does not keep the event from the rest.
template <class Visit> void ForEachHandButton(const std::vector<std::unique_ptr<MechanicalHand>>& hands, Visit visit) {
    for (const std::unique_ptr<MechanicalHand>& hand : hands) {
        for (MechanicalHandSegment* segment : hand->segments) {
            if (segment->rotateButton != nullptr) {
                visit(*segment->rotateButton);
            }
        }
    }
}

} // namespace

// A true result means an object took the touch; false lets the chain go on to its next stage. The
// caller picks the stage, so the order between stages is not decided here.
bool GameScene::ObjectsTouch(ObjectTouchStage stage, const Vector& world, const Vector& screen, int slot) {
    switch (stage) {
    case ObjectTouchStage::DownBeforeSwipe:
        return ObjectsTouchDownBeforeSwipe(world, slot);
    case ObjectTouchStage::DownButtonsAndPumps:
        for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
            Button* button = spikes->rotateButton;
            // An index of -1 means that no finger holds the button. While one does, a second
            // finger cannot take the spikes over, and the search goes on with the next spikes.
            if (button == nullptr || spikes->rotateTouchIndex != -1) {
                continue;
            }
            // The spikes turn when the button is released over it.
            if (button->state == Button::StateUp && button->IsInTouchZoneXYforTouchDown(world.x, world.y, true)) {
                button->SetState(Button::StateDown);
                spikes->rotateTouchIndex = slot;
                return true;
            }
        }
        for (std::size_t i = 0, count = Pumps.size(); i < count && i < Pumps.size(); ++i) {
            if (Framework::Helpers::GameObject::PointInObject(world, *Pumps[i])) {
                // The slot goes along with the request because ObjectsTouchMove compares slots
                // with fireTouchIndex to call off the puff of a press that wanders.
                Pumps[i]->RequestPuff(slot);
                return true;
            }
        }
        return false;
    case ObjectTouchStage::DownTubesToGhosts:
        return ObjectsTouchDownTubesToGhosts(world, screen, slot);
    case ObjectTouchStage::DownBelts:
        return ConveyorBelts != nullptr && ConveyorBelts->OnPointerDown(world.x, world.y, slot);
    case ObjectTouchStage::MoveHeldObjects:
        return ObjectsTouchMove(world, screen, slot);
    case ObjectTouchStage::MoveBelts:
        return ConveyorBelts != nullptr && ConveyorBelts->OnPointerMove(world.x, world.y, slot);
    case ObjectTouchStage::UpHeldObjects:
        return ObjectsTouchUp(world, slot);
    case ObjectTouchStage::UpBelts:
        // The belts hear the release, but their answer does not count: this stage returns false
        // whether or not there are belts.
        if (ConveyorBelts != nullptr) {
            ConveyorBelts->OnPointerUp(world.x, world.y, slot);
        }
        return false;
    }
    return false;
}

// Gravity, the time freeze switch and water only note the press and let it go on, so it still
// reaches the mice, rockets and snails below. Among those the first to take it ends the search.
bool GameScene::ObjectsTouchDownBeforeSwipe(const Vector& world, int slot) {
    // The gravity and the time freeze switch at the release.
    if (Gravity.IsInToggleTouchZone(world.x, world.y)) {
        // Remembering the slot ties the toggle to this finger: ObjectsTouchUp switches gravity
        // when the same slot is released inside the zone.
        Gravity.touchIndex = slot;
    }
    if (PauseSwitcher* switcher = PauseSwitcherAt(world.x, world.y)) {
        PendingSwitcherPress = true;
        PendingSwitcher = switcher;
        PendingSwitcherSlot = slot;
    }
    if (Water != nullptr) {
        Water->AddParticlesAtXY(world.x, world.y);
    }
    // HandleClick fills this in when the click frees a candy. It stays null otherwise, which is
    // why the candy is looked up before the point is used.
    ConstrainedPoint* released = nullptr;
    if (MiceManager != nullptr && MiceManager->HandleClick(world.x, world.y, released)) {
        if (CandyContext* candy = CandyForPointOrNull(released)) {
            // The flag is worked out anew instead of simply cleared, so gravity stays off if
            // something else still suppresses it for this candy.
            released->disableGravity = IsCandyGravitySuppressed(candy);
        }
        return true;
    }
    for (const std::unique_ptr<Rocket>& rocket : Rockets) {
        // The distance test stands first so that TryTakeTouch, which may claim the slot, is not
        // called on a rocket out of reach. A rocket that refuses leaves the press to the next one.
        if (MathHelper::VectDistance(world, Vector(rocket->x, rocket->y)) < RocketReach &&
            rocket->TryTakeTouch(world.x, world.y, slot)) {
            return true;
        }
    }
    if (!Snails.empty()) {
        for (CandyBody* body : ActiveCandyBodies(19)) {
            ConstrainedPoint& point = *body->Point;
            // A weight of 1 is the candy's own, so there is nothing to shake off. The negated
            // comparison also skips a weight that is not a number.
            if (!InSquare(world, point.pos, SnailTouchHalfSize) || !(point.Weight() > 1.0f)) {
                continue;
            }
            // A tap shakes one snail's weight off; back at its own weight every snail lets go.
            float weight = point.Weight();
            // ShakeOff changes the local copy, so the new weight has to be written back through
            // SetWeight, and that happens before the snails are detached.
            const bool free = SnailWeight::ShakeOff(weight);
            point.SetWeight(weight);
            if (free) {
                DetachSnailsForPoint(&point);
            }
            return true;
        }
    }
    return false;
}

// The order of the blocks is the priority where objects overlap: steam tubes, bamboo tubes, hands,
// candies on belts, lanterns, then ghosts. Moving a block changes which object wins a shared
// press.
bool GameScene::ObjectsTouchDownTubesToGhosts(const Vector& world, const Vector& screen, int slot) {
    // During a time freeze the steam tubes are passed over, and the press goes on to whatever lies
    // below them.
    if (!TimeFrozen) {
        for (const std::unique_ptr<SteamTube>& tube : SteamTubes) {
            if (tube->OnTouchDownXY(world.x, world.y)) {
                Tutorials->Fire(TutorialEvent::SteamBurst, nullptr);
                return true;
            }
        }
    }
    // Just the nearest tube is offered the press. If it refuses, no farther tube is tried. At
    // equal distances the earlier tube in the list stays chosen, because the comparison is strict.
    BambooTube* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const std::unique_ptr<BambooTube>& tube : BambooTubes) {
        const float distance = MathHelper::VectDistance(world, tube->Position());
        if (nearest == nullptr || distance < best) {
            nearest = tube.get();
            best = distance;
        }
    }
    if (nearest != nullptr && nearest->HandleBambooTouchWithIndex(world, slot)) {
        return true;
    }
    bool turned = false;
    for (const std::unique_ptr<MechanicalHand>& hand : Hands) {
        if (hand->state == MechanicalHand::StateHolding &&
            MathHelper::VectDistance(world, hand->ClawPosition()) < ClawReach) {
            // A tap on the claw lets the candy go.
            CandyContext* held = HandHeldCandy(hand.get());
            // If no candy is on record for this hand, the scene's own candy point is dropped
            // instead.
            ConstrainedPoint* point = held != nullptr ? held->WholeBody()->Point : get_CandyPoint();
            hand->DropHeldPoint(point);
            // The link is cleared only while it still names this hand, so an attachment to another
            // hand survives.
            if (held != nullptr && held->Lifecycle.Attachments.Hand == hand.get()) {
                held->Lifecycle.Attachments.Hand = nullptr;
            }
            return true;
        }
        // One segment of each hand may turn.
        turned = hand->TryRotateAt(world.x, world.y) || turned;
    }
    if (turned) {
        return true;
    }
    for (CandyBody* body : ActiveCandyBodies()) {
        // This test takes the screen position, unlike its neighbours, which work in world
        // coordinates.
        if (HandleConveyorTouchConstrainedPointXY(body->Point, screen.x, screen.y)) {
            return true;
        }
    }
    for (Lantern* lantern : Lanterns.lanterns) {
        ConstrainedPoint* released = nullptr;
        if (lantern->OnTouchDown(world.x, world.y, released)) {
            // The point is captured by value because the local variable is gone when the call runs
            // 0.1 seconds later.
            ScheduleForAttempt([this, released] { Selector_revealCandyFromLantern(released); }, LanternRevealDelay);
            return true;
        }
    }
    // A press on a turntable never ends the chain.
    PressTurntable(world, slot);
    for (std::size_t i = 0; i < Ghosts.size(); ++i) {
        if (Ghosts[i]->OnTouchDownXY(world.x, world.y)) {
            return true;
        }
    }
    return false;
}

// A held rocket ends the move at once. Pumps, bamboo tubes and hand buttons let it go on, so
// without a rocket the result is the turntable's alone.
bool GameScene::ObjectsTouchMove(const Vector& world, const Vector& screen, int slot) {
    for (const std::unique_ptr<Rocket>& rocket : Rockets) {
        if (rocket->touchIndex == slot) {
            // There is no distance test here: once a rocket holds the slot, it follows the finger
            // however far that goes.
            rocket->HandleRotate(world);
            return true;
        }
    }
    if (const PointerGestureState* gesture = GestureOfSlot(slot)) {
        for (const std::unique_ptr<Pump>& pump : Pumps) {
            // A press that wanders off is no tap.
            if (pump->fireTouchIndex == slot && pump->fireDelay != 0.0f &&
                MathHelper::VectDistance(gesture->Current, screen) > PressSlack) {
                // Zero is the value for no waiting puff, which the test above skips. The slack is
                // strict: a shift of (6, 8) measures exactly 10 and keeps the puff, while (8, 8)
                // measures about 11.3 and cancels it.
                pump->fireDelay = 0.0f;
            }
        }
    }
    for (const std::unique_ptr<BambooTube>& tube : BambooTubes) {
        if (tube->touchIndex == slot) {
            tube->HandleBambooRotate(world);
        }
    }
    ForEachHandButton(Hands, [&world](Button& button) { button.OnTouchMoveXY(world.x, world.y); });
    return TurnTurntable(world, slot);
}

bool GameScene::ObjectsTouchUp(const Vector& world, int slot) {
    for (const std::unique_ptr<Rocket>& rocket : Rockets) {
        if (rocket->touchIndex == slot) {
            // A drag snaps to a multiple of 45 degrees; a tap turns by 45.
            rocket->ReleaseTouch();
            return true;
        }
    }
    if (Gravity.touchIndex == slot) {
        // The slot is freed wherever the finger comes up, but gravity toggles only inside the
        // zone, so sliding off calls the toggle off.
        Gravity.touchIndex = -1;
        if (Gravity.IsInToggleTouchZone(world.x, world.y)) {
            OnButtonPressed(0);
        }
    }
    // The switch under the finger must be the one that was pressed; sliding onto another switch
    // toggles neither.
    if (releasedSwitcher_ != nullptr && PauseSwitcherAt(world.x, world.y) == releasedSwitcher_) {
        ToggleTimeFreeze(*releasedSwitcher_);
    }
    releasedSwitcher_ = nullptr;
    for (const std::unique_ptr<BambooTube>& tube : BambooTubes) {
        if (tube->touchIndex == slot) {
            tube->HandleBambooCancel();
            return true;
        }
    }
    ForEachHandButton(Hands, [&world](Button& button) { button.OnTouchUpXY(world.x, world.y); });
    for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
        if (spikes->rotateTouchIndex != slot) {
            continue;
        }
        // The slot is freed before the button is asked, so the spikes can be pressed again even if
        // this release misses the button.
        spikes->rotateTouchIndex = -1;
        // Released over the button it fires, and the button turns the spikes of its group.
        if (spikes->rotateButton != nullptr && spikes->rotateButton->OnTouchUpXY(world.x, world.y)) {
            return true;
        }
    }
    ReleaseTurntables(slot);
    return false;
}

void GameScene::CancelPendingRocketTaps() {
    for (const std::unique_ptr<Rocket>& rocket : Rockets) {
        // A rocket already being rotated keeps its finger. The others forget theirs, so the later
        // release finds no match in ObjectsTouchUp and does not turn them by 45 degrees.
        if (!rocket->isRotating) {
            rocket->touchIndex = -1;
        }
    }
}

} // namespace Vinesnap::GameMain
