/*
 * Registers a factory with the application, so the steps inside it run when a root is made and not
 * when Install is called.
 */
#include "core/game/flow/game_flow.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/mascot/mawbit_sound_resolver.hpp"

namespace Vinesnap::GameMain {

void GameFlow::Install() {
    Framework::Core::Application::set_RootControllerFactory([] {
        auto root = std::make_unique<GameRootController>();
        // Without a flow root the pack is none, whose save slot is 0.
        Framework::Core::Preferences::SetCurrentPackSource([] {
            // Looked up on each call instead of capturing root, so the source stays usable after
            // that root is destroyed.
            const GameRootController* current = GameRootController::Current();
            return current != nullptr ? current->CurrentPack : -1;
        });
        Framework::Media::SoundMgr::set_MawbitSoundResolver(&MawbitSoundResolver::ResolveSoundResource);
        return root;
    });
}

} // namespace Vinesnap::GameMain
