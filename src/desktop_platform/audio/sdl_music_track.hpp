#pragma once

#include "core/framework/media/audio_backend.hpp"

struct _Mix_Music;

namespace Vinesnap::Desktop::Audio {

// One loaded music, streamed from its file while it plays; the back-end caches it by name.
class SdlMusicTrack final : public Framework::Media::IMusicTrack {
public:
    // Takes the music over.
    explicit SdlMusicTrack(_Mix_Music* music) : music_(music) {}
    ~SdlMusicTrack() override { Dispose(); }
    SdlMusicTrack(const SdlMusicTrack&) = delete;
    SdlMusicTrack& operator=(const SdlMusicTrack&) = delete;

    _Mix_Music* Music() const { return music_; }
    // Frees the music once.
    void Dispose();

private:
    _Mix_Music* music_;
};

} // namespace Vinesnap::Desktop::Audio
