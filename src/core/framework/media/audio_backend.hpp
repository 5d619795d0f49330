#pragma once

#include <memory>
#include <string_view>

namespace Vinesnap::Framework::Media {

enum class AudioPlaybackState {
    Playing = 0,
    Paused = 1,
    Stopped = 2,
};

// One playing (or playable) copy of a sound effect, on a mixer track of its own. Every operation
// acts only while the instance still has its track; after Dispose they do nothing.
class ISoundInstance {
public:
    virtual ~ISoundInstance() = default;

    // Set before Play: a looped instance plays until stopped.
    virtual void set_IsLooped(bool looped) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    // Stopped once the sound has played out.
    virtual AudioPlaybackState get_State() const = 0;
    // Releases the track; may throw when the device refuses.
    virtual void Dispose() = 0;
};

// A decoded sound effect. The sound manager owns it and the instances it makes.
class ISoundEffect {
public:
    virtual ~ISoundEffect() = default;

    // Throws when no track can be had.
    virtual std::unique_ptr<ISoundInstance> CreateInstance() = 0;
    // Stops and detaches the instances still alive, then releases the audio.
    virtual void Dispose() = 0;
};

// One loaded music; the back-end keeps it for the whole run.
class IMusicTrack {
public:
    virtual ~IMusicTrack() = default;
};

// The audio device as the sound manager uses it. The host owns the one back-end; without one the
// game runs silent. Paths are content-relative without an extension ("sounds/sfx/tap",
// "sounds/menu_music"); the back-end picks the file type.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // A new effect decoded from the file; throws when the file is missing or unreadable.
    virtual std::unique_ptr<ISoundEffect> LoadSound(std::string_view path) = 0;
    // The music of the file, owned by the back-end (the same track again for the same path);
    // throws when it cannot be loaded.
    virtual IMusicTrack& LoadMusic(std::string_view path) = 0;
    // Replaces the music and starts it from the beginning.
    virtual void PlayMusic(IMusicTrack& track, bool loop) = 0;
    // Nothing when no music plays.
    virtual void StopMusic() = 0;
    virtual AudioPlaybackState get_MusicState() const = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
};

} // namespace Vinesnap::Framework::Media
