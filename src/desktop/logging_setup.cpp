#include "desktop/logging_setup.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <algorithm>

namespace Vinesnap::Desktop {

using Framework::Diagnostics::LogLevel;

std::optional<LogLevel> LoggingSetup::ParseLevel(std::span<const std::string> args) {
    constexpr std::string_view Option = "--log-level";
    constexpr std::string_view Prefix = "--log-level=";
    std::optional<std::string> value;
    if (const auto found = std::find(args.begin(), args.end(), Option);
        found != args.end() && found + 1 != args.end()) {
        value = *(found + 1);
    } else if (const auto joined = std::find_if(args.begin(), args.end(),
                                                [&](const std::string& arg) { return arg.starts_with(Prefix); });
               joined != args.end()) {
        value = joined->substr(Prefix.size());
    }
    if (!value || value->empty()) {
        return std::nullopt;
    }
    const std::string word = Framework::Helpers::ToLowerAscii(*value);
    if (word == "trace") {
        return LogLevel::Trace;
    }
    if (word == "debug") {
        return LogLevel::Debug;
    }
    if (word == "info") {
        return LogLevel::Information;
    }
    if (word == "warn") {
        return LogLevel::Warning;
    }
    if (word == "error") {
        return LogLevel::Error;
    }
    throw Framework::Core::ArgumentError(
        "Unknown " + std::string(Option) + " '" + *value + "'. Expected trace, debug, info, warn or error.", "args");
}

} // namespace Vinesnap::Desktop
