// Time freeze: the pause switchers that toggle it, what stops with it (bubble frames, the loops of
// moving objects, rocket exhausts) and the candy points held still at the end of a frozen step.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/light_bulb.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/pause_switcher.hpp"
#include "core/game/objects/pause_switcher_waves.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/objects/split_candy_state.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Timeline;

// Neither loop looks at TimeFrozen, so a call made during a freeze still advances the switchers
// and the waves, including the wave fade that ToggleTimeFreeze starts.
void GameScene::UpdatePauseSwitchers() {
    for (const std::unique_ptr<PauseSwitcher>& switcher : PauseSwitchers) {
        switcher->Update(Step);
    }
    if (PauseWaves != nullptr) {
        PauseWaves->Update(Step);
    }
}

// Where two switchers overlap, the earlier one in PauseSwitchers wins. The pointer is borrowed:
// the list keeps ownership, and a point on no switcher gives null.
PauseSwitcher* GameScene::PauseSwitcherAt(float x, float y) const {
    for (const std::unique_ptr<PauseSwitcher>& switcher : PauseSwitchers) {
        if (Framework::Helpers::GameObject::PointInObject(Vector(x, y), *switcher)) {
            return switcher.get();
        }
    }
    return nullptr;
}

// The flag flips first because all that follows reads the new value: from false it becomes true,
// the pool stops updating, exhausts hide and the waves fade in. Bubble frames are not touched
// here; SyncBubbleAnimationsToFreeze brings them in line.
void GameScene::ToggleTimeFreeze(PauseSwitcher& switcher) {
    TimeFrozen = !TimeFrozen;
    // The effects under the candies stand still while time does.
    StaticAniPool->updateable = !TimeFrozen;
    for (const std::unique_ptr<Rocket>& rocket : Rockets) {
        rocket->SetExhaustHidden(TimeFrozen);
    }
    switcher.ShowFrozen(TimeFrozen);
    if (PauseWaves != nullptr) {
        if (TimeFrozen) {
            PauseWaves->FadeIn();
        } else {
            PauseWaves->FadeOut();
        }
    }
    if (TimeFrozen) {
        StopLoopingMoverSounds();
        ObjectServices::PlaySound("pause_down");
        Tutorials->Fire(TutorialEvent::TimeFreeze, nullptr);
    } else {
        RestartLoopingMoverSounds();
        ObjectServices::PlaySound("pause_up");
        Tutorials->Fire(TutorialEvent::TimeUnfreeze, nullptr);
    }
}

// Sets each state from TimeFrozen instead of flipping it, so repeated calls give the same result
// and a bubble that appears during a freeze is held at the next call.
void GameScene::SyncBubbleAnimationsToFreeze() {
    const bool updateable = !TimeFrozen;
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        SetBubbleAnimationsUpdateable(candy->WholeBody(), updateable);
        if (const SplitCandyState* split = candy->Lifecycle.Split()) {
            for (CandyBody* half : split->SurvivingBodies()) {
                SetBubbleAnimationsUpdateable(half, updateable);
            }
        }
        if (LightBulb* bulb = candy->LightBulb()) {
            if (bulb->bubble != nullptr) {
                bulb->bubble->updateable = updateable;
            }
            HoldGhostBubbleFrames(bulb->ghostBubble, TimeFrozen);
        }
    }
}

// Accepts a null body, so the caller can pass WholeBody() without a check. The ghost bubble takes
// the opposite flag: updateable false means hold true.
void GameScene::SetBubbleAnimationsUpdateable(CandyBody* body, bool updateable) {
    if (body == nullptr) {
        return;
    }
    if (body->bubbleVisual != nullptr) {
        body->bubbleVisual->updateable = updateable;
    }
    HoldGhostBubbleFrames(body->ghostBubbleVisual, !updateable);
}

void GameScene::HoldGhostBubbleFrames(BaseElement* image, bool hold) {
    if (image == nullptr) {
        return;
    }
    // Its clouds keep breathing; only its frames hold.
    image->updateable = true;
    Timeline* timeline = image->currentTimeline;
    if (timeline == nullptr) {
        return;
    }
    // Only a playing timeline is paused and only a paused one resumed, so a timeline in some other
    // state is not started by the end of a freeze.
    if (hold && timeline->state == Timeline::StatePlaying) {
        timeline->state = Timeline::StatePaused;
    } else if (!hold && timeline->state == Timeline::StatePaused) {
        timeline->PlayTimeline();
    }
}

void GameScene::StopLoopingMoverSounds() {
    StopFlyingCandyFlapSounds();
    for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
        spikes->sparkSound.Stop();
    }
    for (const std::unique_ptr<Rocket>& rocket : Rockets) {
        rocket->PauseFlySound();
    }
}

void GameScene::RestartLoopingMoverSounds() {
    RestartFlyingCandyFlapSounds();
    for (const std::unique_ptr<Spikes>& spikes : AllSpikes) {
        spikes->ResumeElectricLoop();
    }
    for (const std::unique_ptr<Rocket>& rocket : Rockets) {
        // A rocket sounds again only if a candy is bound to it. The IsPlaying test keeps a second
        // loop from starting and replacing the handle of the one still running.
        if (!rocket->flySound.IsPlaying() && RocketBoundCandy(rocket.get()) != nullptr) {
            rocket->flySound = ObjectServices::PlaySoundLooped("rocket_fly");
        }
    }
}

// Undoes the movement of the step: with prevPos (100, 200) and pos (103, 206), both end at (100,
// 200). The velocity, delta and acceleration step are cleared too, otherwise a point would carry
// motion gathered during the freeze into later steps.
void GameScene::HoldFrozenPoints() {
    for (CandyBody* body : ActiveCandyBodies()) {
        Framework::Physics::ConstrainedPoint& point = *body->Point;
        point.posDelta = Vector(0.0f, 0.0f);
        point.v = Vector(0.0f, 0.0f);
        point.accelStep = Vector(0.0f, 0.0f);
        point.pos = point.prevPos;
    }
}

} // namespace Vinesnap::GameMain
