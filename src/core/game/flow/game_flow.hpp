#pragma once

namespace Vinesnap::GameMain {

// Installs the game flow into the foundation: the runtime then makes a GameRootController as its
// root, and every runtime that does also answers the preferences' current pack from it and plays
// mascot sounds through the skins' sound resolver. Disposing the runtime clears both seams.
class GameFlow {
public:
    GameFlow() = delete;

    static void Install();
};

} // namespace Vinesnap::GameMain
