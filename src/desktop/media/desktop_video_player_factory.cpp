/*
 * Makes a separate VideoPlayerFFmpeg on each call and hands its ownership to the caller.
 */
#include "desktop/media/desktop_video_player_factory.hpp"

#include "desktop/media/video_player_ffmpeg.hpp"

namespace Vinesnap::Desktop::Media {

std::unique_ptr<Framework::Media::IVideoPlayer> DesktopVideoPlayerFactory::Create() {
    return std::make_unique<VideoPlayerFFmpeg>();
}

} // namespace Vinesnap::Desktop::Media
