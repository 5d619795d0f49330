/*
 * Checks which seasons a date belongs to and that the date is read again on each question. Tests
 * replace the clock with a function, and TearDown passes an empty one to return to the system
 * clock. That clock is static, so a test that left its own behind would change the answers in the
 * next.
 */
#include <gtest/gtest.h>

#include "core/game/seasonal/special_events.hpp"

namespace Vinesnap::GameMain {
namespace {

class SpecialEventsTest : public ::testing::Test {
protected:
    void TearDown() override { SpecialEvents::SetClockForTesting({}); }
    void At(LocalDateTime when) {
        // The date is copied into the clock, which is called after this function has returned.
        SpecialEvents::SetClockForTesting([when] { return when; });
    }
};

struct CalendarCase {
    LocalDateTime When;
    bool January;
    bool Xmas;
    bool Halloween;
};

// The Xmas season covers December and January, so January is true for both questions. The cases
// sit on the first and last seconds of months, where a wrong comparison would show.
TEST_F(SpecialEventsTest, SeasonsFollowTheLocalMonth) {
    const CalendarCase cases[] = {
        {{2026, 10, 31, 23, 59, 59}, false, false, true}, {{2026, 11, 1, 0, 0, 0}, false, false, false},
        {{2026, 12, 24, 12, 0, 0}, false, true, false},   {{2026, 12, 31, 23, 59, 59}, false, true, false},
        {{2027, 1, 1, 0, 0, 0}, true, true, false},       {{2028, 2, 29, 12, 0, 0}, false, false, false},
        {{2027, 1, 31, 23, 59, 59}, true, true, false},   {{2027, 2, 1, 0, 0, 0}, false, false, false},
    };
    for (const auto& c : cases) {
        At(c.When);
        SCOPED_TRACE(testing::Message() << c.When.Year << "-" << c.When.Month << "-" << c.When.Day);
        EXPECT_EQ(SpecialEvents::IsJanuary(), c.January);
        EXPECT_EQ(SpecialEvents::IsXmas(), c.Xmas);
        EXPECT_EQ(SpecialEvents::IsHalloween(), c.Halloween);
    }
}

TEST_F(SpecialEventsTest, EveryCallReadsTheClockAnew) {
    int month = 10;
    // Captured by reference, so changing the month changes the answer without setting a new clock.
    SpecialEvents::SetClockForTesting([&month] { return LocalDateTime{2026, month, 15, 0, 0, 0}; });
    EXPECT_TRUE(SpecialEvents::IsHalloween());
    month = 12;
    EXPECT_FALSE(SpecialEvents::IsHalloween());
    EXPECT_TRUE(SpecialEvents::IsXmas());
}

TEST_F(SpecialEventsTest, NewYearsMidnightDuringARunTurnsJanuaryOnAndKeepsChristmas) {
    LocalDateTime now{2026, 12, 31, 23, 59, 59};
    SpecialEvents::SetClockForTesting([&now] { return now; });
    EXPECT_FALSE(SpecialEvents::IsJanuary());
    EXPECT_TRUE(SpecialEvents::IsXmas());
    now = {2027, 1, 1, 0, 0, 0};
    EXPECT_TRUE(SpecialEvents::IsJanuary());
    EXPECT_TRUE(SpecialEvents::IsXmas());
    EXPECT_EQ(SpecialEvents::Today().Year, 2027);
}

// The real date differs from run to run, so the test can check no more than ranges.
TEST_F(SpecialEventsTest, WithoutATestClockTheSystemDateIsAValidDate) {
    const LocalDateTime today = SpecialEvents::Today();
    EXPECT_GE(today.Year, 2020);
    EXPECT_GE(today.Month, 1);
    EXPECT_LE(today.Month, 12);
    EXPECT_GE(today.Day, 1);
    EXPECT_LE(today.Day, 31);
}

} // namespace
} // namespace Vinesnap::GameMain
