#pragma once

#include <array>
#include <string_view>

namespace Vinesnap::GameMain {

// The narrator of the Fizzwork menu theme: a line when a level is first started, one on about half
// of the wins chosen by the stars, and now and then one when the player restarts. Silent in the
// classic theme. Every line goes through the sound manager's voice, which plays nothing while the
// voice preference is off or another line still plays, so no line ever interrupts another. Random
// choices come from the shared generator. Main thread only.
class FizzworkVoice {
public:
    FizzworkVoice() = delete;

    static constexpr std::array<std::string_view, 3> StartLines{"voice_start_01", "voice_start_02", "voice_start_03"};
    static constexpr std::array<std::string_view, 2> FailLines{"voice_fail_01", "voice_fail_02"};

    // Flips "PREFS_FZW_VOICE_ON": switching off stops the line playing now, switching on plays
    // "voice_start_03" to confirm it (in either theme).
    static void Toggle();
    // A level started for the first time (not a restart).
    static void LevelStarted();
    // Stars above 3 count as 3, below 0 as 0.
    static void LevelWon(int stars);
    // The moment a restart's fade begins.
    static void LevelRestarting();
};

} // namespace Vinesnap::GameMain
