/*
 * Exercises the state that decides how a level ends and that runs the restart fade. A table drives
 * the outcome transitions: each row starts from a fresh state, applies some setup steps and then
 * checks one operation by its return value and by the outcome left behind. The fade is tracked
 * beside the outcome, so a dim can run while the outcome is None or Winning, and it blocks new
 * outcomes until the picture brightens again. The remaining tests step the fade call by call and
 * check candy reactions and Reset.
 */
#include "core/game/scene/level_flow_state.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Operation = std::function<bool(LevelFlowState&)>;

// The outcome is compared after refused operations too, so a refusal has to leave it as it was.
struct TransitionCase {
    const char* name;
    std::vector<Operation> before;
    Operation operation;
    bool accepted;
    LevelOutcome outcome;
};

// Wrapping the member calls in one function type lets a row store them as setup steps or as the
// operation under test.
const Operation ScheduleLoss = [](LevelFlowState& s) { return s.TryScheduleLoss(); };
const Operation BeginWin = [](LevelFlowState& s) { return s.TryBeginWin(); };
const Operation BeginLoss = [](LevelFlowState& s) { return s.TryBeginLoss(); };
const Operation CompleteWin = [](LevelFlowState& s) { return s.CompleteWinTransition(); };
const Operation BeginDim = [](LevelFlowState& s) { return s.TryBeginRestartDim(); };

TEST(LevelFlowStateTest, FirstOutcomeWinsAndOnlyListedTransitionsAreTaken) {
    // A dim changes the outcome only from Losing, which becomes Restarting. From None or Winning
    // the outcome stays, and the running dim alone makes the later win, loss or completion fail.
    const std::vector<TransitionCase> cases = {
        {"loss scheduled", {}, ScheduleLoss, true, LevelOutcome::LossScheduled},
        {"win begins", {}, BeginWin, true, LevelOutcome::Winning},
        {"loss begins", {}, BeginLoss, true, LevelOutcome::Losing},
        {"no win after scheduled loss", {ScheduleLoss}, BeginWin, false, LevelOutcome::LossScheduled},
        {"loss after scheduled loss", {ScheduleLoss}, BeginLoss, true, LevelOutcome::Losing},
        {"no loss while winning", {BeginWin}, BeginLoss, false, LevelOutcome::Winning},
        {"no second win", {BeginWin}, BeginWin, false, LevelOutcome::Winning},
        {"win completes", {BeginWin}, CompleteWin, true, LevelOutcome::Won},
        {"nothing to complete", {}, CompleteWin, false, LevelOutcome::None},
        {"losing becomes restarting", {BeginLoss}, BeginDim, true, LevelOutcome::Restarting},
        {"dim while winning keeps winning", {BeginWin}, BeginDim, true, LevelOutcome::Winning},
        {"no win while dimming", {BeginDim}, BeginWin, false, LevelOutcome::None},
        {"no loss while dimming", {BeginDim}, BeginLoss, false, LevelOutcome::None},
        {"no completion while a restart runs", {BeginWin, BeginDim}, CompleteWin, false, LevelOutcome::Winning},
        {"second dim refused", {BeginDim}, BeginDim, false, LevelOutcome::None},
        {"nothing leaves won", {BeginWin, CompleteWin}, BeginLoss, false, LevelOutcome::Won},
    };
    for (const TransitionCase& c : cases) {
        LevelFlowState state;
        for (const Operation& step : c.before) {
            // Each setup step must be accepted, or the row would test its operation from the wrong
            // state.
            ASSERT_TRUE(step(state)) << c.name;
        }
        EXPECT_EQ(c.operation(state), c.accepted) << c.name;
        EXPECT_EQ(state.Outcome, c.outcome) << c.name;
    }
}

TEST(LevelFlowStateTest, RestartDimsTenStepsThenBrightensTen) {
    LevelFlowState state;
    // Without a restart, advancing time reports nothing and leaves the timer at zero.
    EXPECT_EQ(state.Advance(0.016f), RestartAdvance::None);
    EXPECT_EQ(state.RestartTimer, 0.0f);
    ASSERT_TRUE(state.TryBeginRestartDim());

    std::vector<int> reloads;
    std::vector<int> finishes;
    // Calls 1 to 10 dim and the tenth asks for the reload; calls 11 to 20 brighten and the
    // twentieth finishes. The five calls after that prove that neither result is reported again.
    for (int call = 1; call <= 25; ++call) {
        const RestartAdvance result = state.Advance(0.016f);
        if (result == RestartAdvance::ReloadNow) {
            reloads.push_back(call);
        } else if (result == RestartAdvance::Finished) {
            finishes.push_back(call);
        }
        if (call == 15) {
            // A win may begin while brightening in, never while dimming out.
            EXPECT_TRUE(state.CanTriggerOutcome());
        }
    }
    EXPECT_EQ(reloads, std::vector<int>{10});
    EXPECT_EQ(finishes, std::vector<int>{20});
    EXPECT_EQ(state.RestartPhase, LevelFlowState::NoRestart);
}

TEST(LevelFlowStateTest, ReactsToCandyOnlyWhileNothingIsDecidedAndTheMascotIsHungry) {
    LevelFlowState state;
    EXPECT_TRUE(state.CanReactToCandy(false));
    EXPECT_FALSE(state.CanReactToCandy(true));
    state.TryBeginRestartDim();
    // A dim blocks new outcomes but not the reaction to candy.
    EXPECT_TRUE(state.CanReactToCandy(false));
    // Clears the dim, so that the scheduled loss alone explains the refusal below.
    state.Reset();
    state.TryScheduleLoss();
    EXPECT_FALSE(state.CanReactToCandy(false));
}

TEST(LevelFlowStateTest, ResetLeavesAFreshState) {
    LevelFlowState state;
    // The win has to come first, since a running dim would refuse it. Together the two calls leave
    // both the outcome and the fade changed for Reset to clear.
    state.TryBeginWin();
    state.TryBeginRestartDim();
    state.Reset();
    EXPECT_TRUE(state.CanTriggerOutcome());
    EXPECT_EQ(state.RestartPhase, LevelFlowState::NoRestart);
    EXPECT_EQ(state.RestartTimer, 0.0f);
    EXPECT_EQ(state.Outcome, LevelOutcome::None);
}

} // namespace
} // namespace Vinesnap::GameMain
