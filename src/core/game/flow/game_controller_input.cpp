/*
 * Maps an input and the screen's state to one command: a running restart fade answers first, then
 * the overlay mode decides.
 */
#include "core/game/flow/game_controller_input.hpp"

namespace Vinesnap::GameMain {

GameControllerCommand GameControllerInput::Resolve(int kind, int overlayMode, int restartPhase, bool menuAllowed) {
    // Tested ahead of the mode, so during a restart fade even Back gives None.
    if (restartPhase != -1) {
        return GameControllerCommand::None;
    }
    switch (overlayMode) {
    case 0:
        return GameControllerCommand::OpenPause;
    case 1:
        // Kind 2, the pause button, gives None here, while kinds 0 and 1 close the menu.
        return kind == static_cast<int>(GameControllerInputKind::Back) ||
                       kind == static_cast<int>(GameControllerInputKind::EnsurePaused)
                   ? GameControllerCommand::Resume
                   : GameControllerCommand::None;
    case 2:
        return kind == static_cast<int>(GameControllerInputKind::Back) && menuAllowed ? GameControllerCommand::Leave
                                                                                      : GameControllerCommand::None;
    default:
        return GameControllerCommand::None;
    }
}

} // namespace Vinesnap::GameMain
