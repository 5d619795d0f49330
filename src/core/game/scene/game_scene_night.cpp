// Night levels: mascots doze in the dark and wake near a light bulb, stars light up near one, and
// the level is lost when the last bulb is gone. On day levels with several skin mascots, one that
// has eaten falls asleep two seconds later and snores.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/mascot/flash_xml_target_animation_backend.hpp"
#include "core/game/objects/candy_collision.hpp"
#include "core/game/objects/light_bulb.hpp"
#include "core/game/objects/star.hpp"

#include <array>
#include <cmath>
#include <string_view>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;

namespace {

// Pulse delay for a classic mascot that has a backend; other kinds supply their own through the
// backend.
constexpr float ClassicSleepPulseDelay = 0.35f;
// Share of the element's height measured from its top. UpdateNightTargetAwake turns it into an
// offset from the middle.
constexpr float SleepPivotShare = 0.90208334f;
constexpr float SnoreSeconds = 4.0f;
constexpr float BreathingPivotY = 86.0f;
constexpr std::array<std::string_view, 3> Snores = {"monster_sleep01", "monster_sleep02", "monster_sleep03"};

// A mascot without a backend counts as classic, so its scale and pivot are still handled by this
// code.
bool IsClassic(const TargetContext& target) {
    return target.Backend == nullptr || target.Backend->Kind() == TargetAnimationBackendKind::Original;
}

} // namespace

// True while an edible candy is active or merely hidden, as during travel. Once the last one is
// eaten it turns false, which stops both the loss for missing bulbs and the dozing of mascots.
bool GameScene::AnyNightCandyBodyPresent() const {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (candy->Capabilities.CanBeEaten &&
            (!candy->Lifecycle.ActiveBodies().empty() || candy->Lifecycle.Presence() == CandyPresence::Hidden)) {
            return true;
        }
    }
    return false;
}

// Handles contacts for all bulbs first and departures second, so a bulb is tested against the
// screen after its contacts have been resolved.
void GameScene::UpdateLightEmitterPhysics() {
    bool anyBulb = false;
    for (const std::unique_ptr<CandyContext>& bulb : Candies) {
        if (!bulb->IsLightEmitter || bulb->Lifecycle.Presence() != CandyPresence::Present) {
            continue;
        }
        // Whole candies meet a bulb through the candies' own collisions; halves meet it here.
        ConstrainedPoint& light = *bulb->WholeBody()->Point;
        // A distance set on the bulb itself takes precedence over the shared default.
        const float contact =
            bulb->hasContactDistance ? bulb->contactDistance : LightBulbVisualFactory::ContactDistance;
        for (CandyBody* body : ActiveCandyBodies(11)) {
            if (body->Role != CandyBodyRole::Whole) {
                CandyCollision::HandleCandyIntersection(light, *body->Point, contact);
            }
        }
    }
    for (const std::unique_ptr<CandyContext>& bulb : Candies) {
        if (!bulb->IsLightEmitter) {
            continue;
        }
        if (bulb->Lifecycle.Presence() == CandyPresence::Present && PointOutOfScreen(*bulb->WholeBody()->Point)) {
            TryRetireCandyBody(bulb->WholeBody(), CandyRemovalReason::OffScreen);
        }
        // Read after the possible retirement above, so a bulb that leaves now is already judged by
        // its new state in this call.
        const CandyPresence presence = bulb->Lifecycle.Presence();
        // A hidden bulb still counts as remaining, so the level is not lost while the bulb is only
        // out of sight.
        anyBulb = anyBulb || presence == CandyPresence::Present || presence == CandyPresence::Hidden;
    }
    // Bulbs are retired on day levels too, but only a night level is lost through it, and only
    // while an edible candy is still in play.
    if (NightLevel && !anyBulb && FlowState.CanTriggerOutcome() && AnyNightCandyBodyPresent()) {
        GameLost();
    }
}

// Each star is judged afresh on every call and told either result, so it goes dark again when the
// bulb moves away. One present bulb in range is enough; a hidden bulb lights nothing.
void GameScene::UpdateNightStarLighting() {
    if (!NightLevel) {
        return;
    }
    for (const std::unique_ptr<Star>& star : Stars) {
        bool lit = false;
        for (const std::unique_ptr<CandyContext>& bulb : Candies) {
            if (bulb->IsLightEmitter && bulb->Lifecycle.Presence() == CandyPresence::Present &&
                LightProximity::IsWithinLight(Vector(star->x, star->y), bulb->WholeBody()->Point->pos,
                                              bulb->lightRadius)) {
                lit = true;
                break;
            }
        }
        star->SetLitState(lit);
    }
}

// For each mascot the light is found first, then sleep or waking is decided, then overlays,
// breathing and snoring follow from that decision. Moving the later steps ahead would show the
// previous update's state.
void GameScene::UpdateNightTargetPresentation(float dt) {
    if (!NightLevel) {
        return;
    }
    const bool candyInPlay = AnyNightCandyBodyPresent();
    for (const std::unique_ptr<TargetContext>& owned : Targets) {
        TargetContext& target = *owned;
        Framework::Visual::BaseElement* element = target.RootElement;
        if (element == nullptr) {
            continue;
        }
        const TargetFeedingPhase phase = target.Feeding.Phase();
        // A mascot that is chewing or asleep after its meal is outside the light-driven sleep, and
        // so is every mascot once the level has an outcome.
        const bool active = FlowState.Outcome == LevelOutcome::None && phase != TargetFeedingPhase::Chewing &&
                            phase != TargetFeedingPhase::AsleepAfterEating;
        bool lit = false;
        for (const std::unique_ptr<CandyContext>& bulb : Candies) {
            if (bulb->IsLightEmitter && bulb->Lifecycle.Presence() == CandyPresence::Present &&
                LightProximity::IsWithinLight(Vector(element->x, element->y), bulb->WholeBody()->Point->pos,
                                              bulb->lightRadius)) {
                lit = true;
                break;
            }
        }
        // With no edible candy in play the sleep state is not observed any more and stays as it
        // last was.
        if (active && candyInPlay) {
            UpdateNightTargetAwake(target, lit);
        }
        // Evaluated after UpdateNightTargetAwake, so a mascot woken in this call loses its overlay
        // at once.
        const bool sleepy = active && candyInPlay && !target.NightSleep.IsAwake();
        // Being asleep is not enough: the overlay waits until the backend is really playing the
        // sleeping animation.
        const bool wanted =
            sleepy && target.Backend != nullptr && target.Backend->IsPlaying(TargetAnimationState::Sleeping);
        SetNightSleepVisibility(target, wanted);
        if (wanted) {
            UpdateMascotSleepOverlays(target, dt);
        }
        if (!sleepy) {
            continue;
        }
        // Read before the pulse advances, so the breathing below uses the time slept up to the
        // previous update.
        const float slept = target.NightSleep.SleepingTime();
        target.NightSleep.AdvancePulse(dt);
        if (target.NightSleep.State() == NightSleepPhase::Asleep && target.Backend != nullptr &&
            target.Backend->Kind() == TargetAnimationBackendKind::Original &&
            target.Backend->IsPlaying(TargetAnimationState::Sleeping)) {
            // The classic mascot breathes in its sleep.
            const float breath = 0.95f + 0.1f * (std::sin(2.0f * slept) + 1.0f) / 2.0f;
            element->rotationCenterY = BreathingPivotY;
            element->scaleX = target.BaseScaleX;
            element->scaleY = breath * target.BaseScaleY;
        }
        RunSnoreTimer(target, dt);
    }
}

// Feeds the light to NightSleep and acts only on the change it reports. Animations therefore start
// at the moment of waking or falling asleep and are not restarted on every update.
void GameScene::UpdateNightTargetAwake(TargetContext& target, bool lit) {
    Framework::Visual::BaseElement* element = target.RootElement;
    float delay = 0.0f;
    if (target.Backend != nullptr) {
        delay = IsClassic(target) ? ClassicSleepPulseDelay : target.Backend->GetSleepPulseDelaySeconds();
    }
    const float h = element != nullptr ? static_cast<float>(element->height) : 0.0f;
    // Converts the share from the top into an offset from the middle. For a height of 200 this is
    // about 180.4 - 100 = 80.4; without an element the height and the pivot are 0.
    const float pivot = h * SleepPivotShare - h * 0.5f;
    const NightSleepChange change = target.NightSleep.ObserveAwake(lit, delay, pivot);
    if (change == NightSleepChange::Woke) {
        // Undoes the breathing scale and its pivot; otherwise a mascot woken in mid-breath would
        // stay stretched or squashed.
        if (IsClassic(target) && element != nullptr) {
            element->scaleX = target.BaseScaleX;
            element->scaleY = target.BaseScaleY;
            element->rotationCenterX = 0.0f;
            element->rotationCenterY = 0.0f;
        }
        if (target.Backend != nullptr) {
            target.Backend->SetSleepOverlayVisible(false);
            target.Backend->Play(TargetAnimationState::Excited);
        }
    } else if (change == NightSleepChange::FellAsleep && AnyNightCandyBodyPresent()) {
        if (target.Backend != nullptr) {
            target.Backend->SetSleepOverlayVisible(false);
            target.Backend->Play(TargetAnimationState::Sleeping);
        }
        if (IsClassic(target) && element != nullptr) {
            element->rotationCenterY = target.NightSleep.Pivot();
        }
    }
}

// The wish goes through NightSleep, along with whether this is sleep after a meal. The backend is
// told only when NightSleep answers true.
void GameScene::SetNightSleepVisibility(TargetContext& target, bool visible) {
    const bool postEat = target.Feeding.Phase() == TargetFeedingPhase::AsleepAfterEating;
    if (target.NightSleep.SetOverlayVisible(visible, postEat) && target.Backend != nullptr) {
        target.Backend->SetSleepOverlayVisible(visible);
    }
}

void GameScene::UpdateMascotSleepOverlays(TargetContext& target, float dt) {
    if (target.Backend == nullptr || target.RootElement == nullptr) {
        return;
    }
    target.Backend->UpdateSleepOverlays(dt);
    // The overlay is given the mascot's position on each update, so it keeps to a mascot that
    // moves.
    target.Backend->SyncSleepOverlayPosition(target.RootElement->x, target.RootElement->y);
}

// Adds up time and snores once more than four seconds have gathered; exactly 4.0 does not yet
// snore. From 3.99 a step of 0.02 gives 4.01, so it snores and restarts from 0, dropping the extra
// 0.01. A negative step counts as zero.
void GameScene::RunSnoreTimer(TargetContext& target, float dt) {
    const float timer = target.NightSleep.SnoreTimer() + std::max(dt, 0.0f);
    if (timer <= SnoreSeconds) {
        target.NightSleep.SetSnoreTimer(timer);
        return;
    }
    target.NightSleep.SetSnoreTimer(0.0f);
    Framework::Media::SoundMgr::PlayRandomMawbitSound(
        target.Backend != nullptr ? target.Backend->SkinDefinition() : nullptr, Snores);
}

// Must be called while the mascot is chewing. Single-mascot levels, night levels and mascots of
// another backend kind are left out.
void GameScene::SchedulePostEatSleep(TargetContext& target) {
    if (target.Feeding.Phase() != TargetFeedingPhase::Chewing || Targets.size() <= 1 || NightLevel ||
        target.Backend == nullptr || target.Backend->Kind() != TargetAnimationBackendKind::FlashXml) {
        return;
    }
    // The delayed call keeps a plain pointer to an object that Targets owns, so the mascot must
    // stay alive until the call has run or been dropped.
    TargetContext* sleeper = &target;
    ScheduleForAttempt([this, sleeper] { Selector_startPostEatSleep(sleeper); }, PostEatSleepDelay);
}

// Repeats the conditions from scheduling, since things may change during the delay, and also gives
// up if the level has an outcome by now. The check of the backend's kind is what permits the
// static_cast further down.
void GameScene::Selector_startPostEatSleep(TargetContext* target) {
    if (target == nullptr || FlowState.Outcome != LevelOutcome::None || Targets.size() <= 1 || NightLevel ||
        target->Backend == nullptr || target->Backend->Kind() != TargetAnimationBackendKind::FlashXml) {
        return;
    }
    // This moves the feeding phase to sleep; if it is refused, neither presentation nor animation
    // is touched.
    if (!target->Feeding.TryFallAsleep()) {
        return;
    }
    target->NightSleep.StartPostEatPresentation(SnoreSeconds);
    // Hidden for now, because UpdatePostEatSleep shows the overlay once the sleeping animation is
    // reported as playing.
    target->Backend->SetSleepOverlayVisible(false);
    // A fed mascot nods off through the whole idle-to-sleep transition, untrimmed.
    static_cast<FlashXmlTargetAnimationBackend&>(*target->Backend).Play(TargetAnimationState::Sleeping, false);
}

// The day-level counterpart of UpdateNightTargetPresentation. It leaves night levels alone so that
// the two do not both drive the same overlay and snore timer.
void GameScene::UpdatePostEatSleep(float dt) {
    if (NightLevel) {
        return;
    }
    for (const std::unique_ptr<TargetContext>& owned : Targets) {
        TargetContext& target = *owned;
        if (target.Feeding.Phase() != TargetFeedingPhase::AsleepAfterEating || target.RootElement == nullptr) {
            continue;
        }
        const bool wanted = target.Backend != nullptr && target.Backend->IsPlaying(TargetAnimationState::Sleeping);
        SetNightSleepVisibility(target, wanted);
        // Snoring waits for the sleeping animation here, while on night levels the timer runs for
        // any mascot that is asleep by light.
        if (wanted) {
            UpdateMascotSleepOverlays(target, dt);
            RunSnoreTimer(target, dt);
        }
    }
}

} // namespace Vinesnap::GameMain
