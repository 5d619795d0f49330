#pragma once

// The proof of the shipped levels: every level has a recorded solution in tests/data/levels/
// (a replay script named like its level file, "<pack>_<level>.replay"), and the solution played
// through the replay harness wins the level with the stars its until line states.

#include "core/game/scene/scene_replay.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {

struct LevelSolution {
    // "<pack>_<level>", the name of both files.
    std::string Name;
    int Pack = 0;
    int Level = 0;
    std::filesystem::path Script;
};

// The level files the shipped catalogue counts, by pack ("<pack>_<level>" without ".xml").
std::vector<std::vector<std::string>> ShippedLevels();

// The solutions in the folder, by pack and then level number.
std::vector<LevelSolution> FindLevelSolutions(const std::filesystem::path& folder);
std::filesystem::path LevelSolutionsFolder();

// How near a candy came to a star that it did not take: the gap between their boxes in screen
// design units (0 when they touch), the tick, and the centres of both boxes.
struct StarNearMiss {
    float Gap = 0.0f;
    int Tick = 0;
    float StarX = 0.0f;
    float StarY = 0.0f;
    float CandyX = 0.0f;
    float CandyY = 0.0f;
};

struct ProofRun {
    GameMain::ReplayResult Result;
    // PlayUntouched only: the nearest miss of the run, none when no star was left to pass.
    std::optional<StarNearMiss> NearestMiss;
    std::optional<GameMain::ReplayUntil> Until;
    // Empty when the solution proved its level; else one line saying which level, at which tick
    // the replay ended, with what outcome and stars, against what the solution wants.
    std::string Failure;
};

// Plays the script on a fresh headless scene of the level file (ticking and drawing each frame).
ProofRun ProveLevel(const std::string& name, const std::filesystem::path& level, const std::filesystem::path& script);

// Where a level's plainest win is recorded: "<pack>_<level>.plain.replay" beside its solution.
std::filesystem::path PlainWinScript(const std::string& name);

// Empty when the script, played like a solution, wins the level with the stars its until line
// states and those are at most two: the plainest win must leave the third star to better play.
// Else one line with the level's name: the script is missing or does not read, the replay does
// not end as it says, or it takes every star.
std::string PlainWinFailure(const std::string& name, const std::filesystem::path& level,
                            const std::filesystem::path& script);

// Plays the level with no input for that many ticks (fewer if it ends first): the stars the result
// holds were taken before the player did anything, and the nearest miss says how close the candy
// came to taking one more. Failure says only that the level does not load.
ProofRun PlayUntouched(const std::string& name, const std::filesystem::path& level, int ticks);

// What loading the level file and playing its first frame logs at Warning or above, one line each
// ("<level>: <category> <name>: <message>"); a level that does not load at all gives its reason.
std::vector<std::string> LevelLoadWarnings(const std::filesystem::path& level);

// Where the sanitizer build leaves each proven level's replay line for the release build to
// compare: <build>/level-proof/<name>.line.
std::filesystem::path ProofLinesFolder();

} // namespace Vinesnap::ContentTests
