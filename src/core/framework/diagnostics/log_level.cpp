/*
 * Maps a log severity to fixed text; the switch has no default, so a number cast to LogLevel that
 * matches no enumerator falls through to the last return.
 */
#include "core/framework/diagnostics/log_level.hpp"

namespace Vinesnap::Framework::Diagnostics {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Trace:
        return "Trace";
    case LogLevel::Debug:
        return "Debug";
    case LogLevel::Information:
        return "Information";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    case LogLevel::Critical:
        return "Critical";
    }
    return "Unknown";
}

} // namespace Vinesnap::Framework::Diagnostics
