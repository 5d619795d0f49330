#pragma once

#include <functional>

namespace Vinesnap::GameMain {

// A local calendar date and time, as the computer's clock shows it.
struct LocalDateTime {
    int Year = 1970;
    int Month = 1; // 1 to 12
    int Day = 1;   // 1 to 31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

// The date questions behind every seasonal look (Christmas lights, Halloween bats, snowfall...).
// There is no setting that switches a season: the answers follow the computer's local calendar,
// read anew at every call, so they change when the month does, also during a run.
class SpecialEvents {
public:
    SpecialEvents() = delete;

    static LocalDateTime Today();
    static bool IsJanuary();
    // December or January.
    static bool IsXmas();
    static bool IsHalloween();

    // Tests (and nothing else) pin the date with a clock of their own; an empty function gives
    // the system's local time back. Not thread-safe against concurrent reads: set it before the
    // code under test runs.
    static void SetClockForTesting(std::function<LocalDateTime()> clock);
};

} // namespace Vinesnap::GameMain
