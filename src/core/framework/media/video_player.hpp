#pragma once

#include <functional>
#include <string_view>

namespace Vinesnap::Framework::Media {

// The texture that holds the current frame of a playing movie; the host draws it.
class IVideoFrameTexture {
public:
    virtual ~IVideoFrameTexture() = default;
    virtual int get_Width() const = 0;
    virtual int get_Height() const = 0;
};

// Full-screen movie playback. The host's video-player factory makes the real player; the
// foundation stands in VideoPlayerNone without one. Every call is made on the game thread, and the
// player raises its finished event there too (from Play, Update or Stop), because the listener
// changes screens.
class IVideoPlayer {
public:
    virtual ~IVideoPlayer() = default;

    // Raised once when a movie has ended, was stopped, or failed to open. An empty handler
    // unsubscribes.
    virtual void set_PlaybackFinished(std::function<void()> handler) = 0;

    // Opens a movie by content-relative name and prepares it; mute plays it without its
    // soundtrack. A movie that cannot be opened raises the finished event at once.
    virtual void Play(std::string_view url, bool mute) = 0;
    // Begins playback of a prepared movie; only the first call after Play has an effect.
    virtual void Start() = 0;
    // Per-frame pump: notices the end of the movie, releases it and raises the finished event.
    virtual void Update() = 0;
    // Ends the open movie (raising the finished event).
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;

    // A movie is open and has not ended.
    virtual bool get_IsPlaying() const = 0;
    virtual bool get_IsPaused() const = 0;
    virtual bool IsTextureReady() const = 0;
    // The current frame, or none.
    virtual IVideoFrameTexture* GetTexture() = 0;

    // Releases everything; the player is not used afterwards.
    virtual void Dispose() = 0;
};

} // namespace Vinesnap::Framework::Media
