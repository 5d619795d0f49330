#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

enum class LevelOutcome : std::int32_t {
    // Being played: wins, losses and mouth reactions are allowed.
    None = 0,
    // A loss is announced and begins after a delay; no win can begin any more.
    LossScheduled = 1,
    // Every edible candy is eaten; the result waits before it is reported.
    Winning = 2,
    Losing = 3,
    // The result has been reported.
    Won = 4,
    // A restart began while losing.
    Restarting = 5,
};

enum class RestartAdvance : std::int32_t {
    None = 0,
    // The dim-out ended: reload the level now.
    ReloadNow = 1,
    // The fade-in ended.
    Finished = 2,
};

// The outcome of the running level and its two-phase restart fade (dim out, reload, brighten in).
// The scene owns one for its whole life and asks it before every win, loss, mouth reaction and
// restart; the first outcome to get through wins. Game thread only.
class LevelFlowState {
public:
    static constexpr std::int32_t NoRestart = -1;
    static constexpr std::int32_t DimmingOut = 0;
    static constexpr std::int32_t BrighteningIn = 1;
    // Seconds of each restart phase: ten fixed steps of 0.016 s.
    static constexpr float RestartPhaseSeconds = 0.15f;

    // Not while dimming out, and only once per attempt.
    bool CanTriggerOutcome() const { return RestartPhase != DimmingOut && Outcome == LevelOutcome::None; }
    bool CanReactToCandy(bool targetFed) const { return !targetFed && Outcome == LevelOutcome::None; }

    void Reset();
    bool TryScheduleLoss();
    bool TryBeginWin();
    bool TryBeginLoss();
    bool CompleteWinTransition();
    // Starts the dim-out unless a restart already runs; a loss in progress becomes a restart.
    bool TryBeginRestartDim();
    RestartAdvance Advance(float dt);

    std::int32_t RestartPhase = NoRestart;
    // Seconds left in the current restart phase.
    float RestartTimer = 0.0f;
    LevelOutcome Outcome = LevelOutcome::None;
};

} // namespace Vinesnap::GameMain
