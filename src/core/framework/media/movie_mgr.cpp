/*
 * Passes movie requests to one video player and reports the end of a movie to one listener.
 * PlayURL remembers the address and starts the player; the player later calls back into
 * OnPlaybackFinished, which hands that address to the listener. The player exists from
 * construction until Dispose, and afterwards the requests reach nothing. A process-wide list of
 * live managers lets a listener's destructor clear itself from each manager that still points to
 * it.
 */
#include "core/framework/media/movie_mgr.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/type_name.hpp"
#include "core/framework/media/video_player_none.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <algorithm>
#include <vector>

namespace Vinesnap::Framework::Media {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct MovieMgrLog {
    static constexpr LogMessage<std::string_view, bool, std::string_view> PlayRequested{
        "PlayRequested", 1, LogLevel::Debug, "Play {Url}, mute={Mute}, listener={Listener}"};
    static constexpr LogMessage<std::string_view> StopRequested{"StopRequested", 2, LogLevel::Debug, "Stop {Url}"};
    static constexpr LogMessage<bool, bool> PauseRequested{
        "PauseRequested", 3, LogLevel::Debug, "Pause requested: playing={Playing}, alreadyPaused={Paused}"};
    static constexpr LogMessage<bool, bool> ResumeRequested{"ResumeRequested", 4, LogLevel::Debug,
                                                            "Resume requested: playing={Playing}, paused={Paused}"};
    static constexpr LogMessage<std::string_view, std::string_view> Finished{"Finished", 5, LogLevel::Debug,
                                                                             "Finished {Url}; notifying {Listener}"};
    static constexpr LogMessage<std::string_view> FinishedUnobserved{
        "FinishedUnobserved", 6, LogLevel::Warning,
        "Finished {Url} with no listener; nothing will leave the movie view"};
};

Diagnostics::Logger MovieLogger() {
    return Log::For("Media.Movie");
}

// Every live manager, so that a listener that goes away can be forgotten by all of them. Never
// destroyed: a manager still alive when the process exits (from an X error, say) is destroyed with
// the other statics, in no order, and still takes itself off the list.
std::vector<MovieMgr*>& LiveManagers() {
    static auto* managers = new std::vector<MovieMgr*>();
    return *managers;
}

// The null test must come first: typeid on a dereferenced null pointer throws. For a real listener
// typeid answers the most derived class, not the interface.
std::string ListenerName(const IMovieMgrDelegate* listener) {
    return listener != nullptr ? Diagnostics::TypeName(typeid(*listener)) : std::string("nobody");
}

} // namespace

// The derived part of the listener is already gone here, so ForgetListener may compare the address
// but must not call the object.
IMovieMgrDelegate::~IMovieMgrDelegate() {
    MovieMgr::ForgetListener(this);
}

MovieMgr::MovieMgr() {
    if (const auto& factory = Platform::PlatformServices::get_VideoPlayerFactory()) {
        player_ = factory();
    }
    realPlayer_ = player_ != nullptr;
    if (!player_) {
        player_ = std::make_unique<VideoPlayerNone>();
    }
    // The callback holds a bare this, so Dispose has to take it off the player before the manager
    // goes away.
    player_->set_PlaybackFinished([this] { OnPlaybackFinished(); });
    LiveManagers().push_back(this);
}

MovieMgr::~MovieMgr() {
    Dispose(true);
    std::erase(LiveManagers(), this);
}

// The player is moved out first, so a call that comes back into the manager during the teardown
// finds none. The callback is cleared before the player's Dispose, so that an ending reported from
// there notifies nobody. A second call finds player_ empty and skips the block.
void MovieMgr::Dispose(bool disposing) {
    if (disposing && player_) {
        std::unique_ptr<IVideoPlayer> player = std::move(player_);
        player->set_PlaybackFinished(nullptr);
        player->Dispose();
    }
    FrameworkTypes::Dispose(disposing);
}

void MovieMgr::ForgetListener(const IMovieMgrDelegate* listener) {
    for (MovieMgr* manager : LiveManagers()) {
        if (manager->listener_ == listener) {
            manager->listener_ = nullptr;
        }
    }
}

// The address is stored before Play, so an ending reported from within Play already names this
// movie.
void MovieMgr::PlayURL(std::string_view url, bool mute) {
    MovieLogger().Write(MovieMgrLog::PlayRequested, url, mute, ListenerName(listener_));
    url_ = std::string(url);
    if (player_) {
        player_->Play(url, mute);
    }
}

void MovieMgr::Stop() {
    if (!player_ || !player_->get_IsPlaying()) {
        return;
    }
    MovieLogger().Write(MovieMgrLog::StopRequested, url_);
    player_->Stop();
}

void MovieMgr::Pause() {
    if (!player_) {
        return;
    }
    MovieLogger().Write(MovieMgrLog::PauseRequested, player_->get_IsPlaying(), player_->get_IsPaused());
    player_->Pause();
}

void MovieMgr::Resume() {
    if (!player_) {
        return;
    }
    MovieLogger().Write(MovieMgrLog::ResumeRequested, player_->get_IsPlaying(), player_->get_IsPaused());
    player_->Resume();
}

void MovieMgr::OnPlaybackFinished() {
    if (listener_ == nullptr) {
        MovieLogger().Write(MovieMgrLog::FinishedUnobserved, url_);
        return;
    }
    MovieLogger().Write(MovieMgrLog::Finished, url_, ListenerName(listener_));
    // A copy: the listener may start the next movie, which changes the address.
    const std::string url = url_;
    listener_->MoviePlaybackFinished(url);
}

} // namespace Vinesnap::Framework::Media
