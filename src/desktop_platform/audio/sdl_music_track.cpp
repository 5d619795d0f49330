/*
 * Frees a loaded music through the mixer and clears the pointer against a repeat.
 */
#include "desktop_platform/audio/sdl_music_track.hpp"

#include <SDL_mixer.h>

namespace Vinesnap::Desktop::Audio {

void SdlMusicTrack::Dispose() {
    if (music_ != nullptr) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
}

} // namespace Vinesnap::Desktop::Audio
