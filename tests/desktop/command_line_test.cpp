/*
 * Checks how a list of arguments becomes a result holding the menu style, the level path, the
 * headless flag and an error text. Bad input is reported in the result's error rather than thrown,
 * and the fields are compared row by row against tables of expected values.
 */
#include "desktop/command_line.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace Vinesnap::Desktop {
namespace {

using GameMain::MenuStyle;

// Resolves against the current directory, as the expected results do, so the tables hold wherever
// the tests are started.
std::string Absolute(const std::string& path) {
    return std::filesystem::absolute(path).string();
}

CommandLineResult ParseOf(std::vector<std::string> args) {
    return CommandLine::Parse(args);
}

const std::string MenuError = "--menu expects \"classic\" or \"fizzwork\".";
const std::string LevelError = "--level requires a path to a level XML file.";

TEST(CommandLineTest, NoArgumentsAskForNothing) {
    const CommandLineResult result = ParseOf({});
    EXPECT_FALSE(result.Headless);
    EXPECT_FALSE(result.LevelRequested);
    EXPECT_FALSE(result.LevelPath.has_value());
    EXPECT_FALSE(result.Error.has_value());
    EXPECT_EQ(result.Menu, MenuStyle::Classic);
}

TEST(CommandLineTest, MenuOption) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> error;
        MenuStyle menu;
    };
    // The style name ignores case, and the first --menu counts when there are two. After an error
    // the style stays Classic. The word following --menu is taken as its value even if it looks
    // like an option.
    for (const Case& c :
         {Case{{"--menu", "FizzWork"}, std::nullopt, MenuStyle::Fizzwork},
          Case{{"--menu", "classic", "--menu", "fizzwork"}, std::nullopt, MenuStyle::Classic},
          Case{{"--menu"}, MenuError, MenuStyle::Classic}, Case{{"--menu", "modern"}, MenuError, MenuStyle::Classic},
          Case{{"--menu", "--level", "a.xml"}, MenuError, MenuStyle::Classic}}) {
        const CommandLineResult result = ParseOf(c.args);
        EXPECT_EQ(result.Error, c.error) << c.args[0] << " " << c.args.size();
        EXPECT_EQ(result.Menu, c.menu) << c.args.size();
    }
}

TEST(CommandLineTest, MenuErrorIsReportedBeforeAnyLevelOption) {
    const CommandLineResult result = ParseOf({"--menu", "bogus", "--level", "a.xml"});
    EXPECT_EQ(result.Error, MenuError);
    // The valid --level after the bad menu value leaves no trace in the result.
    EXPECT_FALSE(result.LevelRequested);
    EXPECT_FALSE(result.LevelPath.has_value());
}

TEST(CommandLineTest, LevelOptionAndBareLevelPaths) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> path;
        std::optional<std::string> error;
        bool requested;
    };
    // A --level value beats a bare path even when it comes later. Among bare arguments the first
    // one ending in .xml, in either case, is used, unless it starts with a dash.
    for (const Case& c : {
             Case{{"--level", "a.xml", "b.xml"}, Absolute("a.xml"), std::nullopt, true},
             Case{{"b.XML"}, Absolute("b.XML"), std::nullopt, true},
             Case{{"-b.xml"}, std::nullopt, std::nullopt, false},
             Case{{".xml"}, Absolute(".xml"), std::nullopt, true},
             Case{{"a.xml", "b.xml"}, Absolute("a.xml"), std::nullopt, true},
             Case{{"b.xml", "--level", "a.xml"}, Absolute("a.xml"), std::nullopt, true},
             Case{{"level.txt"}, std::nullopt, std::nullopt, false},
             Case{{"--level"}, std::nullopt, LevelError, true},
             Case{{"--level", "   "}, std::nullopt, LevelError, true},
             Case{{"--level", "--headless"}, Absolute("--headless"), std::nullopt, true},
         }) {
        const CommandLineResult result = ParseOf(c.args);
        const std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(result.LevelPath, c.path) << label;
        EXPECT_EQ(result.Error, c.error) << label;
        // A missing or blank path still counts as a request, so the request flag and the error are
        // set together.
        EXPECT_EQ(result.LevelRequested, c.requested) << label;
    }
}

// The one word serves twice, as the value of --level and as the headless switch.
TEST(CommandLineTest, LevelPathNamedHeadlessAlsoMakesTheRunHeadless) {
    const CommandLineResult result = ParseOf({"--level", "--headless"});
    EXPECT_TRUE(result.Headless);
}

} // namespace
} // namespace Vinesnap::Desktop
