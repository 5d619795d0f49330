#pragma once

#include "core/framework/media/video_player.hpp"
#include "desktop/media/decode_session.hpp"
#include "desktop/media/ffmpeg_libraries.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vinesnap::Rendering::Canvas {
class CanvasVideoFrameTexture;
}

namespace Vinesnap::Desktop::Audio {
class SdlPcmStream;
}

namespace Vinesnap::Desktop::Media {

// The desktop movie player: demultiplexes and decodes an MP4 of the content's "video_hd" folder
// with FFmpeg on a thread of its own ("FFmpegDecode"), paces the frames by a wall clock, converts
// them to RGBA for a frame texture the host draws, and plays the soundtrack through an SDL PCM
// stream. A movie completes only when its picture has ended and all its sound has played out.
// Every movie that cannot play ends at once with PlaybackFinished, so the game never waits for
// one. All public calls, and PlaybackFinished, on the main thread.
class VideoPlayerFFmpeg final : public Framework::Media::IVideoPlayer {
public:
    struct Options {
        // Whether a movie file exists; the plain file test by default.
        std::function<bool(const std::filesystem::path&)> fileExists = {};
        // Where FFmpeg comes from; FfmpegLibraries::System by default.
        FfmpegLibraries::Resolver libraries = {};
        // How long a stopping decoding thread is waited for before it is abandoned.
        std::chrono::milliseconds stopTimeout{5000};
        // Called at every pass of the decoding loop (tests hold a thread with it).
        DecodeSession::PassHook decodePassHook = {};
    };

    VideoPlayerFFmpeg();
    explicit VideoPlayerFFmpeg(Options options);
    ~VideoPlayerFFmpeg() override;
    VideoPlayerFFmpeg(const VideoPlayerFFmpeg&) = delete;
    VideoPlayerFFmpeg& operator=(const VideoPlayerFFmpeg&) = delete;

    // Safe from any thread; the handler is called on the main thread, and may call Play again.
    void set_PlaybackFinished(std::function<void()> handler) override;

    // Opens the movie "video_hd/<name>.mp4" of the content folder and prepares it; Start begins
    // it. A movie that cannot be opened raises PlaybackFinished before Play returns.
    void Play(std::string_view name, bool mute) override;
    // Once after a successful Play: starts the clock, the sound and the decoding thread (the clock
    // and the decoding stay stopped when the movie was paused before it started).
    void Start() override;
    // Every frame: feeds the sound and completes a movie whose picture and sound have ended.
    void Update() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    // A movie is open and the player still usable.
    bool get_IsPlaying() const override { return session_ != nullptr && !abandoned_; }
    bool get_IsPaused() const override { return paused_; }
    // True once a frame was decoded, or 500 ms into a movie whose first frame is late (it shows
    // black).
    bool IsTextureReady() const override;
    // The frame texture, refreshed with the newest frame; none without a render back-end.
    Framework::Media::IVideoFrameTexture* GetTexture() override;
    void Dispose() override;

    bool HasPlaybackFinished() const { return session_ != nullptr && session_->HasPlaybackFinished(); }
    bool IsDecodingThreadAbandoned() const { return abandoned_; }
    bool AreLibrariesLoaded() const { return librariesLoaded_; }

    // For diagnostics and benchmarks.
    int get_FramesDecoded() const { return session_ != nullptr ? session_->FramesDecoded() : 0; }
    double get_ClockSeconds() const { return session_ != nullptr ? session_->Clock().ElapsedSeconds() : 0.0; }
    std::size_t get_PendingAudioBuffers() const;
    std::int64_t get_OutputQueuedFrames() const;
    bool HasSoundOutput() const { return output_ != nullptr; }

private:
    bool InitializeFfmpeg(const std::string& path);
    bool PrepareOutputs();
    void EnsureTexture(int width, int height);
    void Cleanup();
    void ReleaseMainThreadParts();
    void ReportStalledCompletion();
    void RaisePlaybackFinished();

    // The soundtrack half (video_player_ffmpeg_soundtrack.cpp).
    bool InitializeAudio();
    void DrainAudioQueue();
    void FinishAudioInput();
    bool IsAudioPlaybackDrained() const;
    void CleanupAudio();

    std::function<bool(const std::filesystem::path&)> fileExists_;
    std::chrono::milliseconds stopTimeout_;
    DecodeSession::PassHook decodePassHook_;
    bool librariesLoaded_ = false;

    mutable std::mutex handlerLock_;
    std::function<void()> playbackFinished_;

    std::shared_ptr<DecodeSession> session_; // shared with the decoding thread
    std::thread thread_;
    std::unique_ptr<Rendering::Canvas::CanvasVideoFrameTexture> texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;

    std::unique_ptr<Audio::SdlPcmStream> output_;
    std::vector<std::uint8_t> feedBuffer_; // the buffer being handed to the output
    bool inputFinished_ = false;

    bool disposed_ = false;
    bool paused_ = false;
    bool startPending_ = false;
    bool mute_ = false;
    bool abandoned_ = false;
    std::optional<std::chrono::steady_clock::time_point> stallStart_;
    bool stallReported_ = false;
};

} // namespace Vinesnap::Desktop::Media
