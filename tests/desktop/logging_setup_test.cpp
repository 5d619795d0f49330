#include "desktop/logging_setup.hpp"

#include "core/framework/core/argument_error.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Vinesnap::Desktop {
namespace {

using Framework::Diagnostics::LogLevel;

std::optional<LogLevel> LevelOf(std::vector<std::string> args) {
    return LoggingSetup::ParseLevel(args);
}

TEST(LoggingSetupTest, LogLevelOption) {
    struct Case {
        std::vector<std::string> args;
        std::optional<LogLevel> level;
    };
    for (const Case& c : {Case{{}, std::nullopt}, Case{{"--log-level", "DEBUG"}, LogLevel::Debug},
                          Case{{"--log-level=warn"}, LogLevel::Warning}, Case{{"--log-level="}, std::nullopt},
                          Case{{"--log-level"}, std::nullopt}, Case{{"--log-level=trace"}, LogLevel::Trace},
                          Case{{"--log-level", "error", "--log-level=trace"}, LogLevel::Error},
                          Case{{"--log-level", "info"}, LogLevel::Information}}) {
        EXPECT_EQ(LevelOf(c.args), c.level) << (c.args.empty() ? "none" : c.args[0]);
    }
}

TEST(LoggingSetupTest, UnknownLevelNamesTheValue) {
    for (const std::string value : {"verbose", "warning", "critical", "none"}) {
        try {
            LevelOf({"--log-level", value});
            ADD_FAILURE() << value << " was accepted";
        } catch (const Framework::Core::ArgumentError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Unknown --log-level '" + value + "'. Expected trace, debug, info, warn or error.");
        }
    }
}

} // namespace
} // namespace Vinesnap::Desktop
