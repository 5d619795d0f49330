// The last steps of play: mouths opening for a near candy and closing after it left, a mascot with
// an open mouth eating the candy that overlaps it, the win when every edible candy is eaten, the
// loss when a candy that matters leaves the screen, and the rope under the pointer highlighted in
// click-to-cut mode.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "core/game/objects/spikes.hpp"

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::Preferences;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Visual::BaseElement;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// Handed to both TryOpenMouth and AdvanceMouthClose, so opening and closing are measured against
// the same duration.
constexpr float MouthOpenSeconds = 1.0f;
// A press this near a turntable's handle takes the turntable.
constexpr float TurntableHandleReach = 90.0f;
// Compared with >=, so the tenth closing posts the achievement and so does each later one while
// the count stays at ten or more.
constexpr int MouthClosesForAchievement = 10;

} // namespace

// A mascot without a backend gets neither animation nor sound. An empty sound name plays the
// animation silently. The skin definition goes along with the sound name.
void GameScene::PlayMascot(TargetContext& target, TargetAnimationState state, std::string_view sound) {
    if (target.Backend == nullptr) {
        return;
    }
    target.Backend->Play(state);
    if (!sound.empty()) {
        Framework::Media::SoundMgr::PlayMawbitSound(sound, target.Backend->SkinDefinition());
    }
}

// On day levels the light-driven sleep state is not consulted at all. A mascot dozing after its
// meal therefore still counts as awake here, and it is the checks on Feeding that keep it from
// eating again.
bool GameScene::TargetAwake(const TargetContext& target) const {
    return !NightLevel || target.NightSleep.IsAwake();
}

// Refills the list that UpdateMouths reads for every mascot. UpdateMouths does not refill it, so
// this has to run first or mouths react to an older set of bodies.
void GameScene::CollectMouthViews() {
    mouthViews_.clear();
    for (CandyBody* body : ActiveCandyBodies(20)) {
        // A candy inside a lantern is left out, so it neither opens a mouth nor holds one open. A
        // body without an owner stays in the list.
        if (body->Owner != nullptr && body->Owner->Lifecycle.Attachments.InLantern) {
            continue;
        }
        mouthViews_.push_back(body->ToView());
    }
}

// Moves each mascot at most one step per call. The phases are tested with else-if, so a mouth that
// opens in this call is first considered for closing in the next one.
void GameScene::UpdateMouths() {
    const float distance = ActivePhysicsConstants::MouthOpenDistance();
    for (std::size_t i = 0; i < Targets.size(); ++i) {
        TargetContext& target = *Targets[i];
        if (target.RootElement == nullptr || !FlowState.CanReactToCandy(target.Feeding.IsFed())) {
            continue;
        }
        const Vector mouth(target.RootElement->x, target.RootElement->y);
        // A sleeping mascot is skipped before either phase is handled, so an open mouth makes no
        // progress towards closing from here until the mascot is awake again.
        if (!TargetAwake(target)) {
            continue;
        }
        if (target.Feeding.Phase() == TargetFeedingPhase::Waiting) {
            // The nearness test comes first because TryOpenMouth changes the feeding state. The
            // animation and sound follow only when that change was accepted.
            if (CandyDecisions::ShouldOpenMouth(mouth, mouthViews_, distance) &&
                target.Feeding.TryOpenMouth(MouthOpenSeconds)) {
                PlayMascot(target, TargetAnimationState::MouthOpening, "monster_open");
            }
        } else if (target.Feeding.Phase() == TargetFeedingPhase::MouthOpen) {
            const bool near = CandyDecisions::ShouldOpenMouth(mouth, mouthViews_, distance);
            // Runs on every update while the mouth is open, whether a candy is near or not,
            // because Feeding needs both the elapsed step and the nearness to decide when to
            // close.
            if (target.Feeding.AdvanceMouthClose(Step, near, MouthOpenSeconds)) {
                PlayMascot(target, TargetAnimationState::MouthClosing, "monster_close");
                // One count shared by all mascots: three closings by one and seven by another
                // reach the ten.
                ++MouthCloseCount;
                if (MouthCloseCount >= MouthClosesForAchievement) {
                    Scorer::PostAchievementName("mouth_closed", "Closed mouth");
                }
            }
        }
    }
}

// Returns true only when this call declared the win; eating a candy while others remain returns
// false. The opening guard asks CanReactToCandy as if for an unfed mascot, and each mascot's own
// fed state is asked about again inside the loop.
bool GameScene::EatCandiesAndTestWin() {
    if (!FlowState.CanTriggerOutcome() || !FlowState.CanReactToCandy(false)) {
        return false;
    }
    for (std::size_t i = 0; i < Targets.size(); ++i) {
        TargetContext& target = *Targets[i];
        // Only an open mouth eats, so a candy overlapping a waiting, chewing or sleeping mascot
        // stays in play. UpdateMouths has to have opened the mouth beforehand.
        if (target.RootElement == nullptr || !TargetAwake(target) ||
            !FlowState.CanReactToCandy(target.Feeding.IsFed()) ||
            target.Feeding.Phase() != TargetFeedingPhase::MouthOpen) {
            continue;
        }
        GameObject& mouth = TargetGameObject(*target.RootElement);
        mouth.CalculateTopLeft();
        // Retiring a body changes the active bodies this loop walks, so the loop must not go on
        // after a successful meal. The break below ensures that as well as the limit of one candy.
        for (CandyBody* body : ActiveCandyBodies(20)) {
            if (body->Owner == nullptr || !body->Owner->Capabilities.CanBeEaten || body->Visual == nullptr) {
                continue;
            }
            BaseElement* visual = body->Visual;
            // The visual is moved to the physics point and its corner recalculated before the
            // overlap test, so that the test uses where the body is now and not where it was last
            // placed.
            visual->x = body->Point->pos.x;
            visual->y = body->Point->pos.y;
            visual->CalculateTopLeft();
            // Overlap is tested before retiring, since retiring takes the body out of play. If the
            // retirement is refused, the body is not eaten and the next one is tried.
            if (!GameObject::ObjectsIntersect(static_cast<GameObject&>(*visual), mouth) ||
                !TryRetireCandyBody(body, CandyRemovalReason::Eaten)) {
                continue;
            }
            Tutorials->Fire(TutorialEvent::CandyEaten, body);
            visual->visible = false;
            // Chewing has to begin before SchedulePostEatSleep, which does nothing for a mascot in
            // another phase.
            target.Feeding.TryBeginChewing();
            PlayMascot(target, TargetAnimationState::Chewing, "monster_chewing");
            SchedulePostEatSleep(target);
            // One candy per mascot per update; the walk ends with it.
            break;
        }
    }
    // Rebuilt from all candies even when nothing was eaten in this call, so the win does not
    // depend on a meal having happened just now.
    outcomeViews_.clear();
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        outcomeViews_.push_back(candy->ToOutcomeView());
    }
    if (CandyDecisions::AllEaten(outcomeViews_)) {
        GameWon();
        return true;
    }
    return false;
}

bool GameScene::TestOffScreenLoss() {
    // A copy: retiring a body changes the candies' active bodies.
    ActiveCandyBodies(10).CopyTo(bodyScratch_);
    bool lost = false;
    for (CandyBody* body : bodyScratch_) {
        // The screen test guards the retirement, which has side effects. A body whose retirement
        // is refused does not count towards a loss.
        if (!PointOutOfScreen(*body->Point) || !TryRetireCandyBody(body, CandyRemovalReason::OffScreen)) {
            continue;
        }
        // A half that leaves always counts as a loss, whatever its owner's capabilities say. A
        // whole body counts only if its owner is marked so, and a whole body without an owner
        // never does.
        const bool half = body->Role != CandyBodyRole::Whole;
        lost = lost || half || (body->Owner != nullptr && body->Owner->Capabilities.CanLoseLevelWhenOffScreen);
    }
    // Bodies are already retired by now, so they leave play even when no outcome may be triggered;
    // only the counter and the loss are held back.
    if (!lost || !FlowState.CanTriggerOutcome()) {
        return false;
    }
    const std::int32_t candiesLost = Preferences::IncrementIntForKey(Keys::PREFS_CANDIES_LOST);
    // Counts losses and not bodies: two halves leaving in one call raise the counter once. The
    // test is for equality, so a count of 51 posts nothing.
    if (candiesLost == 50 || candiesLost == 200) {
        Scorer::PostAchievementName("candies_lost", "Candies lost");
    }
    GameLost();
    return true;
}

// When one of the opening conditions holds, the highlight is left as it stands. Past them it is
// rebuilt from nothing on each call.
void GameScene::UpdateClickToCutHover() {
    if (!ClickToCut || CameraPanActive || get_AcceptsVisualOnlyPointerInput()) {
        return;
    }
    // Comes before the control tests so that each early return below leaves no rope highlighted
    // from the previous update.
    ResetBungeeHighlight();
    // The pointer is in screen coordinates while the objects are in world coordinates, so every
    // test below uses w.
    const Vector w = Camera->ScreenToWorld(PointerPosition.x, PointerPosition.y);
    // Over a control: no rope is highlighted, so that a click there works the control alone.
    if (Gravity.IsInToggleTouchZone(w.x, w.y)) {
        return;
    }
    for (CandyBody* body : ActiveCandyBodies(4)) {
        // A square of 120 centred on the bubbled body: at (300, 200) it covers x from 240 to 360
        // and y from 140 to 260.
        if (body->Bubble != nullptr &&
            Framework::Core::MathHelper::PointInRect(w.x, w.y, body->Point->pos.x - 60.0f, body->Point->pos.y - 60.0f,
                                                     120.0f, 120.0f)) {
            return;
        }
    }
    for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
        if (spikes->rotateButton != nullptr && spikes->rotateButton->IsInTouchZoneXYforTouchDown(w.x, w.y, true)) {
            return;
        }
    }
    for (const std::unique_ptr<Pump>& pump : Pumps) {
        if (GameObject::PointInObject(w, *pump)) {
            return;
        }
    }
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        // A turntable already being turned blocks the highlight wherever the pointer is; otherwise
        // the pointer must be near one of the two handles.
        if (circle->IsLeftControllerActive() || circle->IsRightControllerActive() ||
            Framework::Core::MathHelper::VectDistance(w, circle->handlePointA) < TurntableHandleReach ||
            Framework::Core::MathHelper::VectDistance(w, circle->handlePointB) < TurntableHandleReach) {
            return;
        }
    }
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        if (grab->Wheel() != nullptr &&
            Framework::Core::MathHelper::PointInRect(w.x, w.y, grab->x - 110.0f, grab->y - 110.0f, 220.0f, 220.0f)) {
            return;
        }
        if (const RailMotion* rail = grab->Rail()) {
            // A rail being dragged blocks the highlight at any distance, since the pointer may run
            // ahead of the hook. With no drag (-1) only the 130 square round the hook does.
            if (rail->DraggingTouch != -1 ||
                Framework::Core::MathHelper::PointInRect(w.x, w.y, grab->x - 65.0f, grab->y - 65.0f, 130.0f, 130.0f)) {
                return;
            }
        }
    }
    Vector point;
    Grab* grab = nullptr;
    // The point and grab filled in by the search are not needed here; only the returned rope is
    // marked. A null result leaves every rope plain.
    if (Bungee* rope = GetNearestBungeeSegmentByBeziersPointsatXYgrab(point, w.x, w.y, grab)) {
        rope->highlighted = true;
    }
}

} // namespace Vinesnap::GameMain
