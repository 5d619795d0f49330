#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vinesnap::GameMain {

// What the scene asks a mascot to look like. The member names are also the keys of the skin
// manifest's "timelines" object.
enum class TargetAnimationState : std::int32_t {
    IdleLoop = 0,
    IdleVariationOne = 1,
    IdleVariationTwo = 2,
    IdleVariationThree = 3,
    Excited = 4,
    MouthOpening = 5,
    MouthClosing = 6,
    Chewing = 7,
    Sad = 8,
    IdleToSleep = 9,
    Sleeping = 10,
    Greeting = 11,
    GreetLeft = 12,
    GreetRight = 13,
    GreetUp = 14,
    GreetDown = 15,
};

inline constexpr int TargetAnimationStateCount = 16;

// The member name of a state ("IdleLoop"); empty for a value outside 0..15.
std::string_view TargetAnimationStateName(TargetAnimationState state);
// The state of a member name, compared exactly (case counts); none for any other text.
std::optional<TargetAnimationState> TargetAnimationStateFromName(std::string_view name);
// The state of a number 0..15; none outside.
std::optional<TargetAnimationState> TargetAnimationStateFromNumber(int number);

} // namespace Vinesnap::GameMain
