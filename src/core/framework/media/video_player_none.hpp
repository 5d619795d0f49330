#pragma once

#include "core/framework/media/video_player.hpp"

namespace Vinesnap::Framework::Media {

// The player of runs without movies: every movie ends the moment it is asked to play, so that the
// game flow never waits for a movie it cannot show.
class VideoPlayerNone final : public IVideoPlayer {
public:
    void set_PlaybackFinished(std::function<void()> handler) override { finished_ = std::move(handler); }
    void Play(std::string_view url, bool mute) override;
    void Start() override {}
    void Update() override {}
    void Stop() override {}
    void Pause() override { paused_ = true; }
    void Resume() override { paused_ = false; }
    bool get_IsPlaying() const override { return false; }
    bool get_IsPaused() const override { return paused_; }
    bool IsTextureReady() const override { return false; }
    IVideoFrameTexture* GetTexture() override { return nullptr; }
    void Dispose() override {}

private:
    std::function<void()> finished_;
    bool paused_ = false;
};

} // namespace Vinesnap::Framework::Media
