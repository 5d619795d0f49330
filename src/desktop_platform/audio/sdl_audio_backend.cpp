/*
 * Plays the game's sound through SDL_mixer. TryOpen starts SDL's audio subsystem, the mixer
 * library and the playback device in that order, and Dispose releases them in reverse after
 * letting go of the music and channels. LoadSound makes a new effect on each call, while LoadMusic
 * keeps its tracks in a cache owned by the back-end. PlayMusic sets the flag without which
 * stopping, pausing, resuming and state queries leave the mixer alone. All back-ends share one
 * counted use of the mixer library.
 */
#include "desktop_platform/audio/sdl_audio_backend.hpp"

#include "canvas/canvas_errors.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "desktop_platform/audio/sdl_effect_file.hpp"
#include "desktop_platform/audio/sdl_mixer_channels.hpp"
#include "desktop_platform/audio/sdl_music_track.hpp"
#include "desktop_platform/audio/sdl_sound_effect.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace Vinesnap::Desktop::Audio {

using Framework::Core::FileNotFoundError;
using Framework::Core::InvalidDataError;
using Framework::Core::InvalidOperationError;
using Framework::Diagnostics::Log;
using Framework::Diagnostics::LogLevel;
using Framework::Diagnostics::LogMessage;
using Framework::Media::AudioPlaybackState;
using Framework::Media::IMusicTrack;
using Framework::Media::ISoundEffect;
using Rendering::Canvas::ObjectDisposedError;

namespace {

struct SdlAudioBackendLog {
    static constexpr LogMessage<std::string_view, std::string_view> Unavailable{
        "Unavailable", 632575319, LogLevel::Warning, "Audio unavailable: could not {Step}: {Reason}"};
    static constexpr LogMessage<std::string_view> NoFlac{"NoFlac", 632575320, LogLevel::Warning,
                                                         "Audio without FLAC: {Reason}; the music stays silent, "
                                                         "sound effects play"};
};

// SDL keeps only its latest error text, so this must run before any clean-up call that could
// replace it.
void ReportUnavailable(std::string_view step) {
    Log::For("Media.Sound").Write(SdlAudioBackendLog::Unavailable, step, std::string_view(SDL_GetError()));
}

// The mixer library stays initialised while any back-end is open.
std::mutex libraryLock;
// Guarded by libraryLock, as is mixerInit: the first user initialises the library and the last one
// quits it.
int libraryCount = 0;
SdlAudioBackend::MixerInit mixerInit;

void AcquireLibrary() {
    const std::lock_guard lock(libraryLock);
    if (libraryCount > 0) {
        ++libraryCount;
        return;
    }
    // The music is FLAC, every effect WAV: a mixer without FLAC still plays the effects, and each
    // music then fails to load on its own (the sound manager logs it).
    const int started = mixerInit ? mixerInit(MIX_INIT_FLAC) : Mix_Init(MIX_INIT_FLAC);
    // The answer is a bit mask of decoders, so only FLAC's bit is tested.
    if ((started & MIX_INIT_FLAC) == 0) {
        Log::For("Media.Sound").Write(SdlAudioBackendLog::NoFlac, std::string_view(SDL_GetError()));
    }
    // Counted even without FLAC, so that the matching ReleaseLibrary still reaches Mix_Quit.
    libraryCount = 1;
}

void ReleaseLibrary() {
    const std::lock_guard lock(libraryLock);
    if (libraryCount > 0 && --libraryCount == 0) {
        Mix_Quit();
    }
}

bool FileExists(const std::filesystem::path& path) {
    // The error_code overload does not throw for a path that cannot be examined; such a path
    // counts as missing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::TryOpen(const std::filesystem::path& contentRoot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ReportUnavailable("start SDL audio");
        return nullptr;
    }
    AcquireLibrary();
    // The null name picks the default device. With 0 allowed changes SDL converts to whatever the
    // hardware wants, so the mixer keeps the format asked for here. A buffer of 1024 frames lasts
    // about 23 ms at 44,100 Hz.
    if (Mix_OpenAudioDevice(kEffectSampleRate, AUDIO_F32LSB, 2, 1024, nullptr, 0) != 0) {
        ReportUnavailable("open the default playback device");
        // Undoes the two earlier steps in reverse; the failure is reported first, while its error
        // text is still current.
        ReleaseLibrary();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(contentRoot));
    return backend;
}

void SdlAudioBackend::set_MixerInit(MixerInit init) {
    const std::lock_guard lock(libraryLock);
    mixerInit = std::move(init);
}

SdlAudioBackend::SdlAudioBackend(std::filesystem::path contentRoot)
    : contentRoot_(std::move(contentRoot)), channels_(std::make_shared<SdlMixerChannels>()) {}

SdlAudioBackend::~SdlAudioBackend() {
    Dispose();
}

void SdlAudioBackend::ThrowIfDisposed() const {
    if (disposed_) {
        throw ObjectDisposedError("SdlAudioBackend");
    }
}

std::filesystem::path SdlAudioBackend::ResolveAudioPath(const std::filesystem::path& root, std::string_view name,
                                                        bool music) {
    std::string relative(name);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::filesystem::path base = root / std::filesystem::path(relative).make_preferred();
    if (!music) {
        // The extension is appended, not replaced: "step.1" becomes "step.1.wav", where
        // replace_extension would give "step.wav".
        return base += ".wav";
    }
    std::filesystem::path flac = base;
    flac += ".flac";
    std::filesystem::path wav = std::move(base);
    wav += ".wav";
    // With neither file present the answer is the .flac path, which is then the one named in
    // LoadMusic's error.
    return FileExists(flac) || !FileExists(wav) ? flac : wav;
}

std::unique_ptr<ISoundEffect> SdlAudioBackend::LoadSound(std::string_view path) {
    ThrowIfDisposed();
    Mix_Chunk* chunk = LoadEffectChunk(ResolveAudioPath(contentRoot_, path, false));
    return std::make_unique<SdlSoundEffect>(chunk, channels_);
}

IMusicTrack& SdlAudioBackend::LoadMusic(std::string_view path) {
    ThrowIfDisposed();
    // The key is the name exactly as given, so "a/b" and "a\b" make two entries for one file.
    if (const auto cached = musicCache_.find(path); cached != musicCache_.end()) {
        return *cached->second;
    }
    const std::filesystem::path file = ResolveAudioPath(contentRoot_, path, true);
    // Checked before opening, so a missing file is reported as FileNotFoundError and not as
    // unreadable data.
    if (!FileExists(file)) {
        throw FileNotFoundError("Audio file not found: " + file.string(), file.string());
    }
    SDL_RWops* io = SDL_RWFromFile(file.c_str(), "rb");
    if (io == nullptr) {
        throw InvalidDataError("Could not open audio '" + file.string() + "': " + SDL_GetError());
    }
    Mix_Music* music = Mix_LoadMUS_RW(io, 1); // streams from the file, which it closes with the music
    if (music == nullptr) {
        throw InvalidDataError("Could not load audio '" + file.string() + "': " + Mix_GetError());
    }
    auto track = std::make_unique<SdlMusicTrack>(music);
    // Taken before the pointer moves into the cache; the track itself keeps its address there.
    SdlMusicTrack& loaded = *track;
    musicCache_.emplace(std::string(path), std::move(track));
    return loaded;
}

void SdlAudioBackend::PlayMusic(IMusicTrack& track, bool loop) {
    ThrowIfDisposed();
    // Any IMusicTrack can be passed in, so the cast refuses one of another kind, and a track with
    // no music behind it is refused too.
    auto* music = dynamic_cast<SdlMusicTrack*>(&track);
    if (music == nullptr || music->Music() == nullptr) {
        throw std::invalid_argument("The music was not loaded by this back-end. (Parameter 'music')");
    }
    // Set before the mixer is asked, so stop and pause calls reach the mixer even if this start
    // fails.
    musicStarted_ = true;
    Mix_HaltMusic();
    // The mixer plays once for a count of 0 or 1.
    if (Mix_PlayMusic(music->Music(), loop ? -1 : 1) != 0) {
        throw InvalidOperationError(std::string("Could not start music: ") + Mix_GetError());
    }
}

void SdlAudioBackend::StopMusic() {
    if (musicStarted_ && !disposed_) {
        Mix_HaltMusic();
    }
}

AudioPlaybackState SdlAudioBackend::get_MusicState() const {
    // Paused music also counts as playing, so paused is asked among the playing ones.
    if (!musicStarted_ || disposed_ || Mix_PlayingMusic() == 0) {
        return AudioPlaybackState::Stopped;
    }
    return Mix_PausedMusic() != 0 ? AudioPlaybackState::Paused : AudioPlaybackState::Playing;
}

void SdlAudioBackend::PauseMusic() {
    if (musicStarted_ && !disposed_) {
        Mix_PauseMusic();
    }
}

void SdlAudioBackend::ResumeMusic() {
    if (musicStarted_ && !disposed_) {
        Mix_ResumeMusic();
    }
}

void SdlAudioBackend::Dispose() {
    if (disposed_) {
        return;
    }
    // Set first, so a second call, including the destructor's, returns without releasing anything
    // twice.
    disposed_ = true;
    if (musicStarted_) {
        Mix_HaltMusic();
    }
    for (auto& [name, track] : musicCache_) {
        track->Dispose();
    }
    // Destroys the tracks, so references returned by LoadMusic must not be used from here on.
    musicCache_.clear();
    channels_->Close();
    Mix_CloseAudio();
    ReleaseLibrary();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace Vinesnap::Desktop::Audio
