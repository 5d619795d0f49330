/*
 * Answers the season questions by the month of Today(), which prefers a clock set by tests and
 * otherwise reads the system's local time.
 */
#include "core/game/seasonal/special_events.hpp"

#include <ctime>
#include <utility>

namespace Vinesnap::GameMain {
namespace {

std::function<LocalDateTime()>& TestClock() {
    static std::function<LocalDateTime()> clock;
    return clock;
}

LocalDateTime SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A failed conversion yields the default date, 1 January 1970, for which IsJanuary and IsXmas
    // answer true.
    if (localtime_r(&now, &local) == nullptr) {
        return {};
    }
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace

LocalDateTime SpecialEvents::Today() {
    const auto& clock = TestClock();
    return clock ? clock() : SystemLocalTime();
}

bool SpecialEvents::IsJanuary() {
    return Today().Month == 1;
}

bool SpecialEvents::IsXmas() {
    const int month = Today().Month;
    return month == 12 || month == 1;
}

bool SpecialEvents::IsHalloween() {
    return Today().Month == 10;
}

void SpecialEvents::SetClockForTesting(std::function<LocalDateTime()> clock) {
    TestClock() = std::move(clock);
}

} // namespace Vinesnap::GameMain
