#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string_view>

namespace Vinesnap::Desktop {

// Notes taken before logging existed (the preference store's), logged once it does.
struct StartupLog {
    using LogLevel = Framework::Diagnostics::LogLevel;

    StartupLog() = delete;

    // "Diagnostic" entry with the message as its text, at the caller's level.
    static void Diagnostic(const Framework::Diagnostics::Logger& logger, LogLevel level, std::string_view message);
};

} // namespace Vinesnap::Desktop
