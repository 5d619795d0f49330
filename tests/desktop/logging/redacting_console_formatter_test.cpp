/*
 * Pins down how a log entry looks on the console: redacted, with its level tag coloured when that
 * is allowed. Placing the colours, choosing by stream and reading the no-colour setting are static
 * functions with plain arguments, so tables check them without a terminal. The last test runs a
 * whole entry through Write, where a predicate given to the constructor makes the colour decision.
 */
#include "desktop/logging/redacting_console_formatter.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vinesnap::Desktop::Logging {
namespace {

using Framework::Diagnostics::LogLevel;

// This stamp is 33 characters long, the same width that the Write test expects before the first
// space.
const std::string Time = "2025-01-31T18:45:02.1234567+01:00";

TEST(RedactingConsoleFormatterTest, ColorLevelWrapsOnlyTheFirstTagInTheLevelsColours) {
    // Resets foreground, background and bold in this order; the lines are compared byte for byte,
    // so another order would fail.
    const std::string reset = "\x1b[39m\x1b[49m\x1b[22m";
    struct Case {
        LogLevel level;
        std::string line;
        std::string expected;
    };
    // The level picks both the tag to look for and its colours. When the line holds no tag of that
    // level, as with Warning against an [Information] line, it comes back unchanged. A value
    // outside the named levels is looked up as [Unknown] and gets the default foreground.
    const Case cases[] = {
        {LogLevel::Trace, Time + " [Trace] A m", Time + " \x1b[1m\x1b[37m[Trace]" + reset + " A m"},
        {LogLevel::Debug, Time + " [Debug] A m", Time + " \x1b[1m\x1b[37m[Debug]" + reset + " A m"},
        {LogLevel::Information, Time + " [Information] A m", Time + " \x1b[1m\x1b[32m[Information]" + reset + " A m"},
        {LogLevel::Critical, Time + " [Critical] A m", Time + " \x1b[1m\x1b[41m\x1b[37m[Critical]" + reset + " A m"},
        // A tag-like text inside the message stays plain.
        {LogLevel::Warning, Time + " [Warning] A said [Warning] twice",
         Time + " \x1b[1m\x1b[33m[Warning]" + reset + " A said [Warning] twice"},
        // The failure's lines follow uncoloured.
        {LogLevel::Error, Time + " [Error] A broke\r\nstd::runtime_error: [Error] inside",
         Time + " \x1b[1m\x1b[41m\x1b[30m[Error]" + reset + " A broke\r\nstd::runtime_error: [Error] inside"},
        {LogLevel::Warning, Time + " [Information] no warning tag", Time + " [Information] no warning tag"},
        {static_cast<LogLevel>(6), Time + " [Unknown] A m", Time + " \x1b[1m\x1b[39m[Unknown]" + reset + " A m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RedactingConsoleFormatter::ColorLevel(c.line, c.level), c.expected) << c.line;
    }
}

TEST(RedactingConsoleFormatterTest, ColourFollowsTheStreamOfTheLevelAndNoColorWins) {
    struct Case {
        LogLevel level;
        bool noColor;
        bool outputTerminal;
        bool errorTerminal;
        bool colored;
    };
    // Error and Critical depend on the standard error terminal, the lower levels on standard
    // output. So with output redirected and errors on a terminal, Warning stays plain while Error
    // is coloured. A no-colour request overrides both.
    const Case cases[] = {
        {LogLevel::Information, false, true, true, true},
        {LogLevel::Warning, false, false, true, false}, // standard output redirected to a file
        {LogLevel::Error, false, false, true, true},    // while standard error stays a terminal
        {LogLevel::Critical, false, false, true, true},
        {LogLevel::Error, false, true, false, false},
        {LogLevel::Debug, true, true, true, false},
        {LogLevel::Critical, true, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RedactingConsoleFormatter::ShouldColor(c.level, c.noColor, c.outputTerminal, c.errorTerminal),
                  c.colored)
            << static_cast<int>(c.level) << " no colour " << c.noColor << " out " << c.outputTerminal << " err "
            << c.errorTerminal;
    }
}

TEST(RedactingConsoleFormatterTest, NoColorCountsOnlyWhenSetAndNotEmpty) {
    EXPECT_TRUE(RedactingConsoleFormatter::NoColorRequested("1"));
    EXPECT_TRUE(RedactingConsoleFormatter::NoColorRequested("0")) << "any value that is not empty";
    EXPECT_FALSE(RedactingConsoleFormatter::NoColorRequested(""));
    EXPECT_FALSE(RedactingConsoleFormatter::NoColorRequested(nullptr));
}

TEST(RedactingConsoleFormatterTest, WriteGivesTheRedactedFileLineWithTheTagColouredAndALineEnd) {
    Framework::Diagnostics::LogEntry entry;
    entry.Level = LogLevel::Warning;
    entry.Category = "Content.Packs";
    entry.Message = "Missing pack in /home/Mallory/game";
    // The name is given in lower case and the message has Mallory, so this also shows that
    // redaction ignores case. The lambda replaces the terminal check.
    const RedactingConsoleFormatter colored([](LogLevel) { return true; }, {"mallory"});
    std::string out;
    colored.Write(entry, out);
    const std::string reset = "\x1b[39m\x1b[49m\x1b[22m";
    // Comparing just the ending leaves the time stamp out, since its value is not fixed here.
    EXPECT_THAT(out, ::testing::EndsWith(" \x1b[1m\x1b[33m[Warning]" + reset +
                                         " Content.Packs Missing pack in /home/[redactedUsername]/game\n"));
    EXPECT_EQ(out.find(' '), 33u) << "the time stamp comes first";

    const RedactingConsoleFormatter plain([](LogLevel) { return false; }, {"mallory"});
    // Emptied first, so that the search below cannot meet escape codes left by the coloured write.
    out.clear();
    plain.Write(entry, out);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
}

} // namespace
} // namespace Vinesnap::Desktop::Logging
