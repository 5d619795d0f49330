/*
 * Pairs each playtest event with a typed message constant and a static function that writes it, so
 * callers supply values and never format text or name the category themselves. The class holds
 * only constants and static functions and cannot be constructed.
 */
#pragma once

#include "core/framework/diagnostics/log.hpp"
#include "core/game/scene/custom_level_reload_decision.hpp"

#include <string_view>

namespace Vinesnap::GameMain {

// What playtest mode writes to the log, category "Playtest".
class PlaytestLog {
public:
    PlaytestLog() = delete;

    static constexpr std::string_view Category = "Playtest";

    static constexpr Framework::Diagnostics::LogMessage<std::string_view> SessionActiveMessage{
        "SessionActive", 1, Framework::Diagnostics::LogLevel::Information, "Playtest active for '{LevelPath}'"};
    static constexpr Framework::Diagnostics::LogMessage<std::string_view> HandshakeMessage{
        "Handshake", 2, Framework::Diagnostics::LogLevel::Information, "Playtest handshake: {Line}"};
    // The type arguments match the placeholders in order, Kind then ResourceCount; a change to
    // either must be carried through to the Write call.
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, int> LevelChangedMessage{
        "LevelChanged", 3, Framework::Diagnostics::LogLevel::Information,
        "Playtest level changed; {Kind} reload, {ResourceCount} resources required"};
    // The only message here at Warning level; the others are Information.
    static constexpr Framework::Diagnostics::LogMessage<std::string_view> LevelRejectedMessage{
        "LevelRejected", 4, Framework::Diagnostics::LogLevel::Warning, "Playtest level rejected: {Reason}"};

    static void SessionActive(std::string_view levelPath);
    static void Handshake(std::string_view line);
    static void LevelChanged(CustomLevelReloadKind kind, int resourceCount);
    static void LevelRejected(std::string_view reason);
};

} // namespace Vinesnap::GameMain
