/*
 * Imitates a movie player by keeping two flags and a call log, and reports the end of a movie
 * through the handler when Stop, Finish or a failed Play asks for it.
 */
#include "support/fake_video_player.hpp"

namespace Vinesnap::Testing {

void FakeVideoPlayer::Play(std::string_view url, bool mute) {
    calls.push_back("Play " + std::string(url) + " mute=" + (mute ? "1" : "0"));
    if (unopenable.contains(std::string(url))) {
        // The handler runs inside Play, before it returns.
        RaiseFinished();
        return;
    }
    playing = true;
    paused = false;
}

void FakeVideoPlayer::Stop() {
    calls.push_back("Stop");
    if (playing) {
        // Cleared before the handler runs, so a handler that calls Stop does not raise the end
        // again.
        playing = false;
        RaiseFinished();
    }
}

void FakeVideoPlayer::Pause() {
    calls.push_back("Pause");
    paused = true;
}

void FakeVideoPlayer::Resume() {
    calls.push_back("Resume");
    paused = false;
}

void FakeVideoPlayer::Finish() {
    playing = false;
    RaiseFinished();
}

void FakeVideoPlayer::RaiseFinished() {
    if (finished_) {
        // Runs a copy, because the handler may replace finished_ while it is running.
        const std::function<void()> finished = finished_;
        finished();
    }
}

FakeVideoPlayerFactory::FakeVideoPlayerFactory()
    : previous_(Framework::Platform::PlatformServices::get_VideoPlayerFactory()) {
    Framework::Platform::PlatformServices::set_VideoPlayerFactory(
        [this]() -> std::unique_ptr<Framework::Media::IVideoPlayer> {
            auto player = std::make_unique<FakeVideoPlayer>();
            last_ = player.get();
            player->disposals = &disposals;
            return player;
        });
}

FakeVideoPlayerFactory::~FakeVideoPlayerFactory() {
    Framework::Platform::PlatformServices::set_VideoPlayerFactory(previous_);
}

} // namespace Vinesnap::Testing
