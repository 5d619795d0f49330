#include "core/framework/media/video_player_none.hpp"

namespace Vinesnap::Framework::Media {

void VideoPlayerNone::Play(std::string_view, bool) {
    if (finished_) {
        // A copy: the handler may unsubscribe while it runs.
        const std::function<void()> finished = finished_;
        finished();
    }
}

} // namespace Vinesnap::Framework::Media
