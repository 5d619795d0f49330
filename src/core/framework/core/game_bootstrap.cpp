/*
 * Brings the game up in a fixed order: asset platform and audio backend first, then the
 * preferences, the runtime and the surface size, so that the later steps find the earlier ones in
 * place.
 */
#include "core/framework/core/game_bootstrap.hpp"

#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/asset_platform.hpp"

namespace Vinesnap::Framework::Core {

void GameBootstrap::Initialize(Platform::IAssetPlatform* assetPlatform, Media::IAudioBackend* audioBackend, int width,
                               int height, Language language, float pixelScale) {
    Platform::IAssetPlatform::Install(assetPlatform);
    Media::SoundMgr::set_AudioBackend(audioBackend);
    Preferences::LoadPreferences();
    GameLifecycle::InitRuntime(language);
    // Another state already reached is kept, not set back to started.
    if (GameLifecycle::get_State() == GameLifecycle::StateNotStarted) {
        GameLifecycle::set_State(GameLifecycle::StateStarted);
    }
    GameLifecycle::OnSurfaceChanged(width, height, pixelScale);
}

} // namespace Vinesnap::Framework::Core
