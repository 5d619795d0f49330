#pragma once

#include "core/framework/framework_types.hpp"
#include "core/framework/media/movie_mgr_delegate.hpp"
#include "core/framework/media/video_player.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Media {

// Plays full-screen movies through the player the host's video-player factory makes (or
// VideoPlayerNone) and tells its one listener when a movie has ended. One manager exists
// (Application::SharedMovieMgr). Game thread only.
class MovieMgr : public FrameworkTypes {
public:
    // Makes the player once: the factory's, or VideoPlayerNone when there is no factory or it
    // yields none.
    MovieMgr();
    ~MovieMgr() override;
    using FrameworkTypes::Dispose;

    // The screen that plays movies sets itself; none: nobody listens.
    void set_Listener(IMovieMgrDelegate* listener) { listener_ = listener; }
    IMovieMgrDelegate* get_Listener() const { return listener_; }

    void PlayURL(std::string_view url, bool mute);
    // Only while a movie is open and unfinished.
    void Stop();
    void Pause();
    void Resume();

    // None once disposed.
    IVideoPlayer* get_Player() const { return player_.get(); }
    // True when the player came from the host's factory (not the stand-in).
    bool HasRealPlayer() const { return realPlayer_; }
    const std::string& get_CurrentUrl() const { return url_; }

    // Forgets the listener in every live manager that has it; a listener calls it when it goes away.
    static void ForgetListener(const IMovieMgrDelegate* listener);

protected:
    void Dispose(bool disposing) override;

private:
    void OnPlaybackFinished();

    std::unique_ptr<IVideoPlayer> player_;
    std::string url_;
    IMovieMgrDelegate* listener_ = nullptr;
    bool realPlayer_ = false;
};

} // namespace Vinesnap::Framework::Media
