// The per-frame update: the phase the scene is in (easter egg, intro pan, professor hand, play),
// normal play in its fixed order of steps, and the restart flow that always ends an update.

#include "core/game/scene/game_scene.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/active_physics_constants.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/pollen_drawer.hpp"
#include "core/game/objects/rope.hpp"

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Visual::BaseElement;
using Framework::Visual::Camera2D;

void GameScene::Update(float dt) {
    // Every update is one world step, whatever the caller passed.
    (void)dt;
    EasterEgg->Animation().Update(EasterEggStep);
    if (EasterEgg->Animation().IsRunning()) {
        // Nothing of the level moves, not even a restart fade.
        return;
    }
    if (Camera->speedMode == Camera2D::SpeedModeConstant) {
        // The intro pan: only the camera moves.
        UpdateCameraTracking(Step);
    } else if (ProfessorHandActive) {
        BaseElement::Update(Step);
        Dispatcher->Update(Step);
        UpdateCameraTracking(Step);
        StretchProfessorHandSleeve();
    } else if (!UpdateNormalPlay()) {
        // A break, a spike hit, a win or a loss ended the update; the restart flow waits.
        return;
    }
    AdvanceRestartFlow(Step);
}

bool GameScene::UpdateNormalPlay() {
    // The scene's layers and effect pools, and the candies flying into a mouth.
    BaseElement::Update(Step);
    for (std::size_t i = 0; i < effectVisuals_.size(); ++i) {
        if (effectVisuals_[i] != nullptr) {
            effectVisuals_[i]->Update(Step);
        }
    }
    // A picture whose flight ended said so during its update.
    std::erase(effectVisuals_, nullptr);
    UpdatePauseSwitchers();
    SyncBubbleAnimationsToFreeze();
    SyncFlyingCandyWingsToFreeze();
    UpdateTargetOverlays();
    Dispatcher->Update(Step);
    PollenTrails->Update(Step);
    UpdatePointerGestureVisuals(Step);
    Gravity.UpdateEarthAnimations(Step);
    WorldOverlay->Update(Step);
    UpdateWaterSurface();
    UpdateCameraTracking(Step);

    UpdateGrabs();
    UpdateConnectorRope();
    const bool overlap = SplitHalvesOverlap();
    StepFlyingCandies();
    UpdateCandyPoints();
    if (ActivePhysicsConstants::UseRocketPhysicsModel() && ConnectorRope != nullptr) {
        if (ConnectorRope->head != nullptr) {
            ConnectorRope->head->SatisfyConstraints();
        }
        if (ConnectorRope->tail != nullptr) {
            ConnectorRope->tail->SatisfyConstraints();
        }
    }
    ResolveCandyCollisions(Step);
    UpdateSplitCandy(overlap);
    if (!TimeFrozen) {
        UpdateTargets();
    }
    UpdateLightEmitterPhysics();
    UpdateNightStarLighting();
    UpdateConveyorBelts();
    if (!TimeFrozen) {
        UpdateAntConveyor();
    }

    UpdateStars();
    UpdateBubbles();
    UpdateGhosts();
    Tutorials->Update(Step);
    UpdatePumps();
    UpdateBambooTubes();
    UpdateHands(Step);
    if (!TimeFrozen) {
        UpdateSteamTubes();
    }
    UpdateLanterns();
    UpdateRotatedCircles();
    if (!TimeFrozen) {
        UpdateMice();
    }
    UpdateSocks();
    UpdateRockets();

    CutAxeOnlyChainsWithAxes();
    if (BreakCandyTouchedByAxes()) {
        return false;
    }
    DetonateBombsOnContact(Step);
    if (UpdateSpikes()) {
        return false;
    }
    UpdateBouncers();
    PushFlyingCandiesOutOfBouncers(Step);
    UpdateWater();
    UpdateSnails();
    ApplyBubbleLift();
    ApplyRocketDamping();
    ApplyAntCarryToCandyPosition();

    CollectMouthViews();
    if (!TimeFrozen) {
        UpdateMouths();
        if (EatCandiesAndTestWin()) {
            return false;
        }
    }
    if (TestOffScreenLoss()) {
        return false;
    }
    UpdateClickToCutHover();
    if (TimeFrozen) {
        HoldFrozenPoints();
    }
    return true;
}

void GameScene::UpdateConveyorBelts() {
    if (ConveyorBelts != nullptr) {
        // While time is frozen only the belts the player drags move.
        ConveyorBelts->Update(Step, TimeFrozen);
    }
}

void GameScene::UpdateTargetOverlays() {
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        BaseElement* root = target->RootElement;
        if (root == nullptr || target->Backend == nullptr) {
            continue;
        }
        if (!TimeFrozen) {
            target->Backend->UpdateAdditionalOverlays(Step);
        }
        target->Backend->SyncAdditionalOverlayPosition(root->x, root->y);
    }
}

void GameScene::UpdateTargets() {
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        if (target->RootElement != nullptr) {
            target->RootElement->Update(Step);
        }
    }
    UpdateNightTargetPresentation(Step);
    UpdatePostEatSleep(Step);
}

} // namespace Vinesnap::GameMain
