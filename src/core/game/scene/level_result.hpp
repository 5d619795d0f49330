#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

// The record of a won level, copied by value from the scene to the game controller and the
// results overlay.
struct LevelResult {
    // Level time at the win.
    float Seconds = 0.0f;
    // 0 to 3.
    std::int32_t Stars = 0;
    // Stars x 1000.
    std::int32_t StarBonus = 0;
    // max(0, 30 - Seconds) x 100.
    float TimeBonus = 0.0f;
    // StarBonus + TimeBonus, rounded up.
    std::int32_t Score = 0;
};

// The scoring rule.
class LevelResultCalculator {
public:
    LevelResultCalculator() = delete;

    // In 32-bit floats; the score saturates at the int range (NaN gives 0).
    static LevelResult Calculate(float seconds, std::int32_t stars);
};

// What the rich-presence service is told of a won level.
struct LevelResultRpcPayload {
    std::int32_t Stars = 0;
    std::int32_t Score = 0;
    // Whole seconds, truncated (saturating, NaN 0).
    std::int32_t Seconds = 0;

    static LevelResultRpcPayload From(const LevelResult& result);
};

// An achievement hook that does nothing: the scene calls it at statistics milestones.
class Scorer {
public:
    Scorer() = delete;

    static void PostAchievementName(const char* achievementId, const char* achievementName) {
        (void)achievementId;
        (void)achievementName;
    }
};

} // namespace Vinesnap::GameMain
