#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// Messages of playtest mode, category "Playtest".
struct PlaytestLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using LogMessage = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr std::string_view Category = "Playtest";

    static constexpr LogMessage<std::string_view> SessionActiveMessage{
        "SessionActive", 1232370914, LogLevel::Information, "Playtest active for '{LevelPath}'"};
    static constexpr LogMessage<std::string_view> HandshakeMessage{"Handshake", 1232370915, LogLevel::Information,
                                                                   "Playtest handshake: {Line}"};

    // Once logging is set up in playtest mode: the level being played, then the line announced on
    // standard output.
    static void SessionActive(const Framework::Diagnostics::Logger& logger, std::string_view levelPath) {
        logger.Write(SessionActiveMessage, levelPath);
    }
    static void Handshake(const Framework::Diagnostics::Logger& logger, std::string_view line) {
        logger.Write(HandshakeMessage, line);
    }
};

} // namespace Vinesnap::GameMain
