/*
 * Writes a plain text note to a logger at a level chosen at run time. Because a message definition
 * fixes its level, there is one constant for each level, alike in everything else, and Diagnostic
 * picks the matching one. The text is passed as the value for the {Message} placeholder, not as
 * the template itself.
 */
#include "desktop/startup_log.hpp"

namespace Vinesnap::Desktop {

namespace {

using Framework::Diagnostics::LogLevel;
using Framework::Diagnostics::LogMessage;

// One definition per level: a message's level is part of its definition.
constexpr LogMessage<std::string_view> TraceNote{"Diagnostic", 1358690334, LogLevel::Trace, "{Message}"};
constexpr LogMessage<std::string_view> DebugNote{"Diagnostic", 1358690334, LogLevel::Debug, "{Message}"};
constexpr LogMessage<std::string_view> InformationNote{"Diagnostic", 1358690334, LogLevel::Information, "{Message}"};
constexpr LogMessage<std::string_view> WarningNote{"Diagnostic", 1358690334, LogLevel::Warning, "{Message}"};
constexpr LogMessage<std::string_view> ErrorNote{"Diagnostic", 1358690334, LogLevel::Error, "{Message}"};
constexpr LogMessage<std::string_view> CriticalNote{"Diagnostic", 1358690334, LogLevel::Critical, "{Message}"};

} // namespace

// There is no default case: a value outside the six levels writes nothing. A new level needs both
// a constant and a case here.
void StartupLog::Diagnostic(const Framework::Diagnostics::Logger& logger, LogLevel level, std::string_view message) {
    switch (level) {
    case LogLevel::Trace:
        logger.Write(TraceNote, message);
        break;
    case LogLevel::Debug:
        logger.Write(DebugNote, message);
        break;
    case LogLevel::Information:
        logger.Write(InformationNote, message);
        break;
    case LogLevel::Warning:
        logger.Write(WarningNote, message);
        break;
    case LogLevel::Error:
        logger.Write(ErrorNote, message);
        break;
    case LogLevel::Critical:
        logger.Write(CriticalNote, message);
        break;
    }
}

} // namespace Vinesnap::Desktop
