#pragma once

#include "core/framework/media/video_player.hpp"

#include <memory>

namespace Vinesnap::Desktop::Media {

// What the host installs as the foundation's video-player factory
// (PlatformServices::set_VideoPlayerFactory(&DesktopVideoPlayerFactory::Create)).
class DesktopVideoPlayerFactory {
public:
    // A VideoPlayerFFmpeg with the default settings.
    static std::unique_ptr<Framework::Media::IVideoPlayer> Create();
};

} // namespace Vinesnap::Desktop::Media
