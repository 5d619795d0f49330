#pragma once

#include "core/framework/diagnostics/log_message.hpp"

#include <string_view>

namespace Vinesnap::Desktop::Platform {

// Written once by every device when it has found its adapter (category "Sdl.Graphics").
struct GraphicsDeviceLog {
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view, std::string_view> Adapter{
        "Adapter", 451919668, Framework::Diagnostics::LogLevel::Information,
        "Adapter type={AdapterType} name={AdapterName} version={AdapterVersion}"};
};

} // namespace Vinesnap::Desktop::Platform
