#pragma once

#include "core/framework/media/audio_backend.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

// One sound effect a replay heard start.
struct ReplaySound {
    int Tick = 0;
    std::string Name;
    bool Looped = false;

    // "[sound] <tick> <name>", with " loop" after a looped one.
    std::string Line() const;
};

// The audio device of a headless replay: it plays nothing and writes down every effect the sound
// manager starts, with the tick it started at. Like the game's device it loads only sounds the
// content folder has, so a sound whose file is missing is not heard here either. Music is silent.
class ReplaySoundTrace final : public Framework::Media::IAudioBackend {
public:
    explicit ReplaySoundTrace(std::filesystem::path contentRoot);
    ~ReplaySoundTrace() override;
    ReplaySoundTrace(const ReplaySoundTrace&) = delete;
    ReplaySoundTrace& operator=(const ReplaySoundTrace&) = delete;

    std::unique_ptr<Framework::Media::ISoundEffect> LoadSound(std::string_view path) override;
    Framework::Media::IMusicTrack& LoadMusic(std::string_view path) override;
    void PlayMusic(Framework::Media::IMusicTrack&, bool) override {}
    void StopMusic() override {}
    Framework::Media::AudioPlaybackState get_MusicState() const override {
        return Framework::Media::AudioPlaybackState::Stopped;
    }
    void PauseMusic() override {}
    void ResumeMusic() override {}

    // The tick the sounds started from now on are written down with.
    void SetTick(int tick) { tick_ = tick; }
    void Clear() { heard_.clear(); }
    const std::vector<ReplaySound>& Heard() const { return heard_; }
    // Its instances tell it when they start.
    void Started(const std::string& name, bool looped) { heard_.push_back(ReplaySound{tick_, name, looped}); }

private:
    std::filesystem::path contentRoot_;
    std::unique_ptr<Framework::Media::IMusicTrack> silence_;
    std::vector<ReplaySound> heard_;
    int tick_ = 0;
};

} // namespace Vinesnap::GameMain
