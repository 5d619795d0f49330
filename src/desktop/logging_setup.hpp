#pragma once

#include "core/framework/diagnostics/log_level.hpp"

#include <optional>
#include <span>
#include <string>

namespace Vinesnap::Desktop {

// The log set-up of a windowed run: the minimum level from "--log-level".
class LoggingSetup {
public:
    LoggingSetup() = delete;

    // "--log-level" followed by a value, else the first "--log-level=<value>"; none without a value
    // (the default, Information, applies). Throws Framework::Core::ArgumentError "Unknown
    // --log-level '<value>'. Expected trace, debug, info, warn or error." for any other word.
    static std::optional<Framework::Diagnostics::LogLevel> ParseLevel(std::span<const std::string> args);
};

} // namespace Vinesnap::Desktop
