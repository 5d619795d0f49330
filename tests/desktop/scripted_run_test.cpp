/*
 * Checks how command-line options for a scripted run turn into plain values: a frame limit, a
 * screenshot path, a list of tap events and a list of device-loss frames. The tests call static
 * functions on an argument list, so no window or host is needed. Unusable frame limits quietly
 * become 0, while an unreadable tap or loss stops with an ArgumentError that quotes the text as it
 * was typed.
 */
#include "desktop/scripted_run.hpp"

#include "core/framework/core/argument_error.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace Vinesnap::Desktop {
namespace {

using Args = std::vector<std::string>;

TEST(ScriptedRunTest, FrameLimitIsAWholeNumberAboveZeroAfterTheFirstOption) {
    struct Case {
        Args args;
        int limit;
    };
    for (const Case& c : {
             // Outer blanks and a plus sign are accepted, so " +7 " gives 7. Zero, negative,
             // fractional, non-numeric and too large values all give 0, as does an option with no
             // value after it. Of two options the first one counts.
             Case{{"--sdl-frames", "60"}, 60},
             Case{{"--sdl-frames", " +7 "}, 7},
             Case{{"--sdl-frames", "0"}, 0},
             Case{{"--sdl-frames", "-3"}, 0},
             Case{{"--sdl-frames", "lots"}, 0},
             Case{{"--sdl-frames", "1.5"}, 0},
             Case{{"--sdl-frames", "9999999999"}, 0},
             Case{{"--sdl-frames"}, 0},
             Case{{"--sdl-frames", "5", "--sdl-frames", "9"}, 5},
             Case{{}, 0},
         }) {
        EXPECT_EQ(ScriptedRun::FrameLimit(c.args), c.limit) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(ScriptedRun::ScreenshotPath(Args{"--sdl-screenshot", "a.png", "--sdl-screenshot", "b.png"}), "a.png");
    EXPECT_EQ(ScriptedRun::ScreenshotPath(Args{"--sdl-screenshot"}), std::nullopt);
}

TEST(ScriptedRunTest, TapsBecomeMotionPressAndReleaseInFrameOrder) {
    const std::vector<ScheduledTapEvent> events =
        ScriptedRun::ScheduleTaps(Args{"--sdl-tap", "100:0.5,0.25", "--sdl-tap", "50:1,1", "--sdl-tap"});
    // Each tap gives a move one frame early, a press on its frame and a release six frames later:
    // 50 becomes 49, 50 and 56. The result is sorted by frame, although the tap at 100 was given
    // first, and the last option without a value adds nothing.
    const std::vector<ScheduledTapEvent> expected = {
        {49, 1, 1, false, false},        {50, 1, 1, true, true},         {56, 1, 1, true, false},
        {99, 0.5f, 0.25f, false, false}, {100, 0.5f, 0.25f, true, true}, {106, 0.5f, 0.25f, true, false},
    };
    EXPECT_EQ(events, expected);

    const auto zero = ScriptedRun::ScheduleTaps(Args{"--sdl-tap", "0:0.1,0.2"});
    EXPECT_EQ(zero.front().Frame, -1) << "a tap at frame 0 moves and presses before the first frame";
}

TEST(ScriptedRunTest, TapNearTheLimitOfA32BitFrameKeepsItsRelease) {
    const auto events = ScriptedRun::ScheduleTaps(Args{"--sdl-tap", "2147483646:0,0"});
    ASSERT_EQ(events.size(), 3u);
    // 2147483646 + 6 does not fit in 32 bits. A wrapped frame would be negative and would sort the
    // release ahead of its press.
    EXPECT_EQ(events[2].Frame, std::int64_t{2147483646} + 6);
    EXPECT_GT(events[2].Frame, events[1].Frame);
}

TEST(ScriptedRunTest, NumbersAreReadInTheInvariantFormWhateverTheLocale) {
    // A locale with a decimal comma changes nothing: the tap's own separators stay "," and ":".
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const auto events = ScriptedRun::ScheduleTaps(Args{"--sdl-tap", " 12 : 2.5e-1 , +.75 "});
    // The locale belongs to the whole process, so it is put back before the assertions, one of
    // which can leave the test early.
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].Frame, 12);
    EXPECT_FLOAT_EQ(events[1].X, 0.25f);
    EXPECT_FLOAT_EQ(events[1].Y, 0.75f);
}

TEST(ScriptedRunTest, MalformedTapsAndLossesStopTheStartUp) {
    // The frame must be a whole number and exactly two finite coordinates must follow.
    for (const char* tap : {"120:0.5", "120:0.5,0.25,1", "x:0.5,0.5", "1.5:0,0", "3:nan,0", "3:inf,0", "3:0,", ""}) {
        try {
            ScriptedRun::ScheduleTaps(Args{"--sdl-tap", tap});
            ADD_FAILURE() << tap;
        } catch (const Framework::Core::ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Could not read the tap '") + tap + "'; expected FRAME:X,Y.");
        }
    }
    for (const char* loss : {"-1", "ten", "2.0", ""}) {
        try {
            ScriptedRun::ScheduleLosses(Args{"--sdl-lose-device", loss});
            ADD_FAILURE() << loss;
        } catch (const Framework::Core::ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Could not read the loss frame '") + loss + "'.");
        }
    }
}

TEST(ScriptedRunTest, LossesAreQueuedAscending) {
    // Equal frames are kept, since each one stands for a loss of its own.
    EXPECT_EQ(ScriptedRun::ScheduleLosses(Args{"--sdl-lose-device", "10", "--sdl-lose-device", "3", "--sdl-lose-device",
                                               "3", "--sdl-lose-device", "0"}),
              (std::vector<std::int32_t>{0, 3, 3, 10}));
    EXPECT_TRUE(ScriptedRun::ScheduleLosses(Args{"--sdl-lose-device"}).empty()) << "the last argument is ignored";
}

} // namespace
} // namespace Vinesnap::Desktop
