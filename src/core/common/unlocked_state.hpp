#pragma once

#include <optional>
#include <string_view>

namespace Vinesnap::GameMain {

// The unlock state of one level as the save slots keep it.
enum class UNLOCKEDSTATE : int {
    LOCKED = 0,
    UNLOCKED = 1,
    JUSTUNLOCKED = 2,
    JUSTUNLOCKEDWITHCHEAT = 3,
};

// "LOCKED", "UNLOCKED", "JUSTUNLOCKED", "JUSTUNLOCKEDWITHCHEAT"; empty for any other value.
std::string_view UnlockedStateName(UNLOCKEDSTATE state);

// The state named by its member name (exact case) or by its number in plain decimal; nothing for
// any other text, including numbers that name no state.
std::optional<UNLOCKEDSTATE> ParseUnlockedState(std::string_view text);

} // namespace Vinesnap::GameMain
