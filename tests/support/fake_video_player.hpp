#pragma once

// A movie player for tests: it shows nothing, records every call, and ends a movie when the test
// says so (or at once for a movie it "cannot open").
//
//   FakeVideoPlayerFactory movies;           // installed as the video-player factory
//   MovieMgr manager;                        // makes its player through it
//   manager.PlayURL("intro", false);
//   movies.Last()->Finish();                 // the movie ends: the listener hears it

#include "core/framework/media/video_player.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <set>
#include <string>
#include <vector>

namespace Vinesnap::Testing {

class FakeVideoPlayer final : public Framework::Media::IVideoPlayer {
public:
    void set_PlaybackFinished(std::function<void()> handler) override { finished_ = std::move(handler); }
    void Play(std::string_view url, bool mute) override;
    void Start() override { calls.push_back("Start"); }
    void Update() override { calls.push_back("Update"); }
    void Stop() override;
    void Pause() override;
    void Resume() override;
    bool get_IsPlaying() const override { return playing; }
    bool get_IsPaused() const override { return paused; }
    bool IsTextureReady() const override { return false; }
    Framework::Media::IVideoFrameTexture* GetTexture() override { return nullptr; }
    void Dispose() override {
        calls.push_back("Dispose");
        if (disposals != nullptr) {
            ++*disposals;
        }
    }

    // The open movie ends by itself.
    void Finish();
    bool HasHandler() const { return static_cast<bool>(finished_); }

    std::vector<std::string> calls; // "Play intro mute=1", "Stop", "Pause", ...
    std::set<std::string> unopenable;
    bool playing = false;
    bool paused = false;
    int* disposals = nullptr; // counted here as well, for players already gone

private:
    void RaiseFinished();

    std::function<void()> finished_;
};

// Installs a factory that makes FakeVideoPlayers; the previous factory comes back on destruction.
class FakeVideoPlayerFactory {
public:
    FakeVideoPlayerFactory();
    ~FakeVideoPlayerFactory();
    FakeVideoPlayerFactory(const FakeVideoPlayerFactory&) = delete;
    FakeVideoPlayerFactory& operator=(const FakeVideoPlayerFactory&) = delete;

    // The player made last; none before the first. It belongs to the movie manager that asked.
    FakeVideoPlayer* Last() const { return last_; }
    // Players of this factory that were disposed.
    int disposals = 0;

private:
    Framework::Platform::PlatformServices::VideoPlayerFactoryFunction previous_;
    FakeVideoPlayer* last_ = nullptr;
};

} // namespace Vinesnap::Testing
