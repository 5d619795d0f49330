/*
 * Hands the values of each playtest event to the log under one category, in the order of the
 * placeholders in its message.
 */
#include "core/game/scene/playtest_log.hpp"

namespace Vinesnap::GameMain {

using Framework::Diagnostics::Log;

void PlaytestLog::SessionActive(std::string_view levelPath) {
    Log::For(Category).Write(SessionActiveMessage, levelPath);
}

void PlaytestLog::Handshake(std::string_view line) {
    Log::For(Category).Write(HandshakeMessage, line);
}

// The reload kind is logged as text, matching the message's string_view argument.
void PlaytestLog::LevelChanged(CustomLevelReloadKind kind, int resourceCount) {
    Log::For(Category).Write(LevelChangedMessage, ToString(kind), resourceCount);
}

void PlaytestLog::LevelRejected(std::string_view reason) {
    Log::For(Category).Write(LevelRejectedMessage, reason);
}

} // namespace Vinesnap::GameMain
