#pragma once

namespace Vinesnap::GameMain {

enum class GameControllerInputKind {
    Back = 0,         // Escape or the back action
    EnsurePaused = 1, // the host asks the game to pause (focus lost, device recovered)
    PauseButton = 2,  // the HUD's pause button
};

enum class GameControllerCommand {
    None = 0,
    OpenPause = 1,
    Resume = 2,
    Leave = 3,
};

// What an input does in the game screen, from the overlay mode (0 play, 1 pause, 2 results), the
// scene's restart phase (-1: no restart fade runs) and whether the menu may be reached (not in
// playtest mode). Keeps no state.
class GameControllerInput {
public:
    GameControllerInput() = delete;

    static GameControllerCommand Resolve(int kind, int overlayMode, int restartPhase, bool menuAllowed);
};

} // namespace Vinesnap::GameMain
