#pragma once

// An audio back-end for tests that plays nothing and records everything: which files were loaded,
// every instance made with its state, and each call in order.
//
//   FakeAudioBackend audio;                  // installed as the sound manager's back-end
//   audio.missing.insert("sounds/sfx/tap");  // loading this path throws
//   SoundMgr::PlaySound("tap");
//   EXPECT_EQ(audio.Instances().size(), 1u);

#include "core/framework/media/audio_backend.hpp"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vinesnap::Testing {

// What became of one sound instance; kept after the instance is gone.
struct FakeSoundRecord {
    std::string path;
    bool looped = false;
    Framework::Media::AudioPlaybackState state = Framework::Media::AudioPlaybackState::Stopped;
    bool played = false;
    bool disposed = false;
};

class FakeAudioBackend : public Framework::Media::IAudioBackend {
public:
    // Installs itself as the sound manager's back-end; the previous one comes back on destruction.
    FakeAudioBackend();
    ~FakeAudioBackend() override;
    FakeAudioBackend(const FakeAudioBackend&) = delete;
    FakeAudioBackend& operator=(const FakeAudioBackend&) = delete;

    std::unique_ptr<Framework::Media::ISoundEffect> LoadSound(std::string_view path) override;
    Framework::Media::IMusicTrack& LoadMusic(std::string_view path) override;
    void PlayMusic(Framework::Media::IMusicTrack& track, bool loop) override;
    void StopMusic() override;
    Framework::Media::AudioPlaybackState get_MusicState() const override { return musicState; }
    void PauseMusic() override;
    void ResumeMusic() override;

    // Every instance made so far, in order.
    const std::deque<FakeSoundRecord>& Instances() const { return records_; }
    // Marks every playing one-shot of the path as played out.
    void FinishPlaying(const std::string& path);
    int LoadCount(const std::string& path) const;

    // Paths whose load throws; paths whose instances refuse to start.
    std::set<std::string> missing;
    std::set<std::string> refusePlay;
    // Every call: "load <path>", "play <path>", "pause <path>", "resume <path>", "stop <path>",
    // "music play <path> loop", "music stop", "music pause", "music resume", "effect dispose <path>".
    std::vector<std::string> calls;
    std::string musicPath;
    Framework::Media::AudioPlaybackState musicState = Framework::Media::AudioPlaybackState::Stopped;
    std::map<std::string, int> effectsAlive; // effects not yet disposed, per path

private:
    friend class FakeSoundEffect;
    friend class FakeSoundInstance;

    Framework::Media::IAudioBackend* previous_ = nullptr;
    std::deque<FakeSoundRecord> records_;
    std::map<std::string, std::unique_ptr<Framework::Media::IMusicTrack>> music_;
};

} // namespace Vinesnap::Testing
