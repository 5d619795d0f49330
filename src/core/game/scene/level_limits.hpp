#pragma once

#include "core/game/objects/rope.hpp"
#include "core/game/objects/rope_source.hpp"

#include <cstdint>

namespace Vinesnap::GameMain {

// How much of a level file is believed. A level author's file may ask for anything; beyond these
// bounds a value is brought back into range (or the excess skipped) with one warning naming the
// element and the attribute, so that no file can make the game hang or fill memory.
struct LevelLimits {
    LevelLimits() = delete;

    // A larger file is refused before it is read.
    static constexpr std::uintmax_t MaxFileBytes = 16u * 1024u * 1024u;
    // Level-object elements (and candies) per level; the rest are skipped.
    static constexpr int MaxLevelObjects = 4096;
    // Arm segments of a mechanical hand (each one is built and stepped).
    static constexpr int MaxHandSegments = 32;
    // Points of one ant path, its origin included.
    static constexpr int MaxAntPathPoints = 1000;
    // Map size in design units: it sizes the water and the rows of background drawn.
    static constexpr float MaxMapWidth = 16.0f * 2560.0f;
    static constexpr float MaxMapHeight = 16.0f * 1440.0f;
    static constexpr float MinMapSize = 0.0f;
    // Pollen dots of all bee trails of a level (one every 44 units of path): a trail beyond it is
    // left undrawn.
    static constexpr int MaxPollenDots = 10000;
    // Positions and lengths in design units, either sign.
    static constexpr float MaxCoordinate = 1000000.0f;
    // Gravity components in design units per second squared, either sign.
    static constexpr float MaxGravity = 100000.0f;
    // A rope's length and a hook's catch radius, in design units.
    static constexpr float MaxRopeLength = Bungee::MaxLength;
    static constexpr float MaxCatchRadius = AutoRadiusSource::MaxRadius;
};

} // namespace Vinesnap::GameMain
