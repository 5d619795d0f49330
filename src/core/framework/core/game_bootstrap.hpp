#pragma once

#include "core/framework/language.hpp"

namespace Vinesnap::Framework::Platform {
class IAssetPlatform;
}
namespace Vinesnap::Framework::Media {
class IAudioBackend;
}

namespace Vinesnap::Framework::Core {

// How the host starts the game, once per run.
class GameBootstrap {
public:
    GameBootstrap() = delete;

    // Installs the asset platform and the audio back-end (none: silent; both stay owned by the
    // caller and must outlive the runtime), loads the preferences, starts the runtime, marks
    // drawing as started and applies the surface size.
    static void Initialize(Platform::IAssetPlatform* assetPlatform, Media::IAudioBackend* audioBackend, int width,
                           int height, Language language, float pixelScale);
};

} // namespace Vinesnap::Framework::Core
