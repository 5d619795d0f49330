/*
 * Converts animation states to and from their names and numbers. All three functions rely on the
 * enum values running from 0 without gaps, so that a value doubles as an index into kNames.
 */
#include "core/game/mascot/target_animation_state.hpp"

#include <array>

namespace Vinesnap::GameMain {
namespace {

// The order must match the enum: swapping two entries would silently swap two states in both
// directions.
constexpr std::array<std::string_view, TargetAnimationStateCount> kNames = {
    "IdleLoop",  "IdleVariationOne", "IdleVariationTwo", "IdleVariationThree",
    "Excited",   "MouthOpening",     "MouthClosing",     "Chewing",
    "Sad",       "IdleToSleep",      "Sleeping",         "Greeting",
    "GreetLeft", "GreetRight",       "GreetUp",          "GreetDown",
};

} // namespace

std::string_view TargetAnimationStateName(TargetAnimationState state) {
    const auto index = static_cast<std::int32_t>(state);
    // The range is checked before the cast, since a negative value would become a huge index.
    return index >= 0 && index < TargetAnimationStateCount ? kNames[static_cast<std::size_t>(index)]
                                                           : std::string_view();
}

std::optional<TargetAnimationState> TargetAnimationStateFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<TargetAnimationState>(i);
        }
    }
    return std::nullopt;
}

std::optional<TargetAnimationState> TargetAnimationStateFromNumber(int number) {
    if (number < 0 || number >= TargetAnimationStateCount) {
        return std::nullopt;
    }
    return static_cast<TargetAnimationState>(number);
}

} // namespace Vinesnap::GameMain
