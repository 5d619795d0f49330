#pragma once

// One play of a level in which the player's moves are named by what they act on (the rope of a
// hook, a candy, a point of the level) and turned into pointer events at the tick they happen,
// from where things are at that tick. The events are kept, so that the play becomes a replay
// script that the harness plays bit for bit the same.

#include "core/framework/core/vector.hpp"
#include "core/game/scene/scene_replay.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::LevelLab {

enum class MoveKind {
    // A short swipe across the rope of a hook (or of the rope joining two candies).
    CutRope,
    CutConnector,
    // A press and a release at a level point, or on a candy where it is at that tick.
    TapPoint,
    TapCandy,
    // A swipe between two level points.
    Swipe,
    // A press held at a level point for some ticks, then released.
    Hold,
    // A press on a hook's wheel, dragged around it for a number of turns.
    Wind,
};

struct Move {
    MoveKind Kind = MoveKind::CutRope;
    int Tick = 0;
    // Hook or candy index.
    int Index = 0;
    // Level units.
    Framework::Core::Vector From;
    Framework::Core::Vector To;
    int HoldTicks = 0;
    float Turns = 0.0f;
};

struct StarForecast {
    Framework::Core::Vector Position; // design units
    float Timeout = 0.0f;
    bool Taken = false;
    int TakenAt = -1;
};

struct PlayResult {
    GameMain::ReplayResult Replay;
    // The pointer events the moves became, in the order they were applied.
    std::vector<GameMain::ReplayEvent> Events;
    // A move that did not do what it was asked (a swipe that cut nothing), with the reason.
    std::optional<std::string> Fault;
    // Stars the candies' boxes met on their way (from the level file's star elements), for levels
    // whose stars the scene does not collect.
    int ForecastStars = 0;
    std::vector<StarForecast> Stars;
    // Hooks (by index, at most 32) that held a rope at some tick: a reach that caught a candy shows.
    std::uint32_t HooksThatHeld = 0;
};

struct PlayOptions {
    int MaxTicks = 1500;
    // Print the state every so many ticks (0: never).
    int TraceEvery = 0;
    // Stop when the level is won or lost (the harness does).
    bool StopAtOutcome = true;
};

// Plays the moves (sorted by tick) on a freshly loaded level. Throws std::runtime_error when the
// level does not load.
PlayResult Play(const std::string& levelPath, std::vector<Move> moves, const PlayOptions& options);

// The moves read back from replay events are not needed: a script plays as it stands.
PlayResult PlayScript(const std::string& levelPath, const GameMain::ReplayScript& script, const PlayOptions& options);

// The script of a play: its events and an until line with the stars it won with.
std::string ScriptText(const PlayResult& result, const std::string& comment, int stars);

} // namespace Vinesnap::LevelLab
