/*
 * Turns the time and stars of a won level into a score, and narrows that record to the values sent
 * as its payload.
 */
#include "core/game/scene/level_result.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::SaturatingToInt;

LevelResult LevelResultCalculator::Calculate(float seconds, std::int32_t stars) {
    LevelResult result;
    result.Seconds = seconds;
    result.Stars = stars;
    // Stars beyond what an int holds in thousands saturate rather than overflow.
    result.StarBonus = SaturatingToInt(static_cast<double>(stars) * 1000.0);
    // At 12.5 seconds with 3 stars, 17.5 remain, giving 1750 + 3000 = 4750. From 30 seconds on, or
    // for NaN, the comparison fails and the bonus is 0.
    const float remaining = 30.0f - seconds;
    result.TimeBonus = remaining > 0.0f ? remaining * 100.0f : 0.0f;
    const float total = static_cast<float>(result.StarBonus) + result.TimeBonus;
    result.Score = SaturatingToInt(std::ceil(total));
    return result;
}

LevelResultRpcPayload LevelResultRpcPayload::From(const LevelResult& result) {
    LevelResultRpcPayload payload;
    payload.Stars = result.Stars;
    payload.Score = result.Score;
    payload.Seconds = SaturatingToInt(result.Seconds);
    return payload;
}

} // namespace Vinesnap::GameMain
