/*
 * Keeps a level's outcome and its restart fade as two linked state machines. The Try methods
 * change state only when the current one allows it and return whether they did, so repeated calls
 * are harmless. Advance then runs the fade.
 */
#include "core/game/scene/level_flow_state.hpp"

#include "core/framework/helpers/mover.hpp"

namespace Vinesnap::GameMain {

void LevelFlowState::Reset() {
    RestartPhase = NoRestart;
    RestartTimer = 0.0f;
    Outcome = LevelOutcome::None;
}

bool LevelFlowState::TryScheduleLoss() {
    if (!CanTriggerOutcome()) {
        return false;
    }
    Outcome = LevelOutcome::LossScheduled;
    return true;
}

bool LevelFlowState::TryBeginWin() {
    if (!CanTriggerOutcome()) {
        return false;
    }
    Outcome = LevelOutcome::Winning;
    return true;
}

bool LevelFlowState::TryBeginLoss() {
    // A scheduled loss may still become a real one; any other outcome already set blocks it.
    if (RestartPhase == DimmingOut || (Outcome != LevelOutcome::None && Outcome != LevelOutcome::LossScheduled)) {
        return false;
    }
    Outcome = LevelOutcome::Losing;
    return true;
}

bool LevelFlowState::CompleteWinTransition() {
    if (RestartPhase != NoRestart || Outcome != LevelOutcome::Winning) {
        return false;
    }
    Outcome = LevelOutcome::Won;
    return true;
}

bool LevelFlowState::TryBeginRestartDim() {
    if (RestartPhase != NoRestart) {
        return false;
    }
    // Only a loss in progress changes here; other outcomes keep their value through the dim.
    if (Outcome == LevelOutcome::Losing) {
        Outcome = LevelOutcome::Restarting;
    }
    RestartPhase = DimmingOut;
    RestartTimer = RestartPhaseSeconds;
    return true;
}

RestartAdvance LevelFlowState::Advance(float dt) {
    if (RestartPhase == NoRestart) {
        return RestartAdvance::None;
    }
    // Counts down by dt. ReloadNow comes once, between the two phases, so the level is swapped
    // while dimmed; Finished comes one full phase later.
    Framework::Helpers::Mover::MoveVariableToTarget(RestartTimer, 0.0f, 1.0f, dt);
    if (RestartTimer > 0.0f) {
        return RestartAdvance::None;
    }
    if (RestartPhase == BrighteningIn) {
        RestartPhase = NoRestart;
        return RestartAdvance::Finished;
    }
    RestartPhase = BrighteningIn;
    RestartTimer = RestartPhaseSeconds;
    return RestartAdvance::ReloadNow;
}

} // namespace Vinesnap::GameMain
