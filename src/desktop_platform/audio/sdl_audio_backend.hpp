#pragma once

#include "core/framework/media/audio_backend.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Audio {

class SdlMixerChannels;
class SdlMusicTrack;

// The game's sound on SDL2_mixer: one mixer on the default playback device (44,100 Hz, stereo,
// 32-bit float), effects decoded completely at load with a channel of their own per playing copy,
// and one music streamed from its file. The host opens it once with TryOpen and disposes it at
// shutdown; without it the game runs silent. Main thread only; SDL mixes on its own thread.
class SdlAudioBackend final : public Framework::Media::IAudioBackend {
public:
    // The back-end, or none with an "Audio unavailable: could not <step>: <SDL error>" warning in
    // "Media.Sound" when SDL audio or the playback device cannot be started. A mixer library that
    // cannot decode FLAC is taken with a warning of its own: the effects play, the music does not.
    static std::unique_ptr<SdlAudioBackend> TryOpen(const std::filesystem::path& contentRoot);

    // Starts the mixer library's decoders (Mix_Init) and answers the ones it started.
    using MixerInit = std::function<int(int flags)>;
    // Tests: a mixer library built without some decoders; none brings SDL_mixer's own back.
    static void set_MixerInit(MixerInit init);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // The file of a sound name (content-relative, either slash): the effect's ".wav"; music's
    // ".flac" when it exists or when there is no ".wav", else the ".wav".
    static std::filesystem::path ResolveAudioPath(const std::filesystem::path& root, std::string_view name, bool music);

    // Throws ObjectDisposedError after disposal, FileNotFoundError and InvalidDataError as the
    // effect loader does.
    std::unique_ptr<Framework::Media::ISoundEffect> LoadSound(std::string_view path) override;
    // The cached music of the name, else loaded (streamed) and cached. Throws as LoadSound does.
    Framework::Media::IMusicTrack& LoadMusic(std::string_view path) override;
    // Restarts the music from the beginning, looping forever or playing once. Throws
    // InvalidOperationError "Could not start music: ..." when the mixer refuses.
    void PlayMusic(Framework::Media::IMusicTrack& track, bool loop) override;
    void StopMusic() override;
    Framework::Media::AudioPlaybackState get_MusicState() const override;
    void PauseMusic() override;
    void ResumeMusic() override;

    int get_SampleRate() const { return sampleRate_; }
    const std::filesystem::path& get_ContentRoot() const { return contentRoot_; }
    // The channels lent to effects' instances (for tests and diagnostics).
    const SdlMixerChannels& Channels() const { return *channels_; }

    // Once: stops and frees every music, closes the mixer, releases the mixer library and SDL
    // audio. Effects made before stay safe to dispose afterwards.
    void Dispose();

private:
    explicit SdlAudioBackend(std::filesystem::path contentRoot);
    void ThrowIfDisposed() const;

    std::filesystem::path contentRoot_;
    std::map<std::string, std::unique_ptr<SdlMusicTrack>, std::less<>> musicCache_;
    std::shared_ptr<SdlMixerChannels> channels_;
    int sampleRate_ = 44100;
    bool musicStarted_ = false; // the music "track" exists from the first PlayMusic
    bool disposed_ = false;
};

} // namespace Vinesnap::Desktop::Audio
