#pragma once

#include <string_view>

namespace Vinesnap::Framework::Diagnostics {

// Severity of a log message, lowest first. A sink that is enabled for a level is enabled for
// every level above it.
enum class LogLevel {
    Trace = 0,
    Debug = 1,
    Information = 2,
    Warning = 3,
    Error = 4,
    Critical = 5,
};

// "Trace", "Debug", "Information", "Warning", "Error", "Critical"; "Unknown" for any other value.
std::string_view LogLevelName(LogLevel level);

} // namespace Vinesnap::Framework::Diagnostics
