/*
 * Converts unlock states to and from text through one name table whose positions equal the enum
 * values, so the order of the names must follow the enum.
 */
#include "core/common/unlocked_state.hpp"

#include <array>
#include <charconv>

namespace Vinesnap::GameMain {

namespace {

constexpr std::array<std::string_view, 4> Names = {"LOCKED", "UNLOCKED", "JUSTUNLOCKED", "JUSTUNLOCKEDWITHCHEAT"};

} // namespace

std::string_view UnlockedStateName(UNLOCKEDSTATE state) {
    const int index = static_cast<int>(state);
    if (index < 0 || index >= static_cast<int>(Names.size())) {
        return {};
    }
    return Names[static_cast<std::size_t>(index)];
}

std::optional<UNLOCKEDSTATE> ParseUnlockedState(std::string_view text) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (text == Names[i]) {
            return static_cast<UNLOCKEDSTATE>(i);
        }
    }
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // The whole text must be a number from 0 to 3: "2" gives JUSTUNLOCKED, while "2x" stops before
    // the end, "4" and "-1" are out of range, and an overflowing number sets ec.
    if (text.empty() || ec != std::errc() || ptr != end || number < 0 || number >= static_cast<int>(Names.size())) {
        return std::nullopt;
    }
    return static_cast<UNLOCKEDSTATE>(number);
}

} // namespace Vinesnap::GameMain
