/*
 * Plays no sound but keeps a log and a state record of what the sound code asks for. LoadSound
 * hands out effects, each effect makes instances, and an instance writes its state into a record
 * that the back-end owns, so a test can read it after the instance is gone. Music has no such
 * record: its current path and state sit in two fields of the back-end. Effects and instances hold
 * plain references to the back-end, so it must outlive them.
 */
#include "support/fake_audio_backend.hpp"

#include "core/framework/media/sound_mgr.hpp"

#include <stdexcept>

namespace Vinesnap::Testing {

using Framework::Media::AudioPlaybackState;
using Framework::Media::IMusicTrack;
using Framework::Media::ISoundEffect;
using Framework::Media::ISoundInstance;
using Framework::Media::SoundMgr;

namespace {

class FakeMusicTrack final : public IMusicTrack {
public:
    explicit FakeMusicTrack(std::string trackPath) : path(std::move(trackPath)) {}
    std::string path;
};

} // namespace

class FakeSoundInstance final : public ISoundInstance {
public:
    FakeSoundInstance(FakeAudioBackend& backend, FakeSoundRecord& record) : backend_(backend), record_(record) {}

    void set_IsLooped(bool looped) override { record_.looped = looped; }
    void Play() override {
        // The refusal comes before any change, so a refused instance keeps its old state and
        // leaves no "play" entry in the log.
        if (backend_.refusePlay.contains(record_.path)) {
            throw std::runtime_error("no free track");
        }
        record_.state = AudioPlaybackState::Playing;
        record_.played = true;
        backend_.calls.push_back("play " + record_.path);
    }
    void Pause() override {
        record_.state = AudioPlaybackState::Paused;
        backend_.calls.push_back("pause " + record_.path);
    }
    void Resume() override {
        record_.state = AudioPlaybackState::Playing;
        backend_.calls.push_back("resume " + record_.path);
    }
    void Stop() override {
        record_.state = AudioPlaybackState::Stopped;
        backend_.calls.push_back("stop " + record_.path);
    }
    AudioPlaybackState get_State() const override { return record_.state; }
    void Dispose() override { record_.disposed = true; }

private:
    FakeAudioBackend& backend_;
    FakeSoundRecord& record_;
};

class FakeSoundEffect final : public ISoundEffect {
public:
    // The count goes up here and down only in Dispose, so an effect destroyed without Dispose
    // still counts as alive.
    FakeSoundEffect(FakeAudioBackend& backend, std::string path) : backend_(backend), path_(std::move(path)) {
        ++backend_.effectsAlive[path_];
    }
    std::unique_ptr<ISoundInstance> CreateInstance() override {
        // Instances keep a reference to their record, which needs a container whose push_back
        // leaves existing elements in place. A deque does that; a vector could move them.
        backend_.records_.push_back(FakeSoundRecord{path_});
        return std::make_unique<FakeSoundInstance>(backend_, backend_.records_.back());
    }
    void Dispose() override {
        if (!disposed_) {
            disposed_ = true;
            --backend_.effectsAlive[path_];
            backend_.calls.push_back("effect dispose " + path_);
        }
    }

private:
    FakeAudioBackend& backend_;
    std::string path_;
    bool disposed_ = false;
};

FakeAudioBackend::FakeAudioBackend() : previous_(SoundMgr::get_AudioBackend()) {
    SoundMgr::set_AudioBackend(this);
}

FakeAudioBackend::~FakeAudioBackend() {
    SoundMgr::set_AudioBackend(previous_);
}

std::unique_ptr<ISoundEffect> FakeAudioBackend::LoadSound(std::string_view path) {
    const std::string file(path);
    // Logged before the check for missing files, so LoadCount includes loads that throw.
    calls.push_back("load " + file);
    if (missing.contains(file)) {
        throw std::runtime_error("Audio file not found: " + file + ".wav");
    }
    return std::make_unique<FakeSoundEffect>(*this, file);
}

IMusicTrack& FakeAudioBackend::LoadMusic(std::string_view path) {
    const std::string file(path);
    calls.push_back("load " + file);
    if (missing.contains(file)) {
        throw std::runtime_error("Audio file not found: " + file + ".flac");
    }
    // The first load creates the entry and later loads return the same track, which the map owns.
    auto& track = music_[file];
    if (!track) {
        track = std::make_unique<FakeMusicTrack>(file);
    }
    return *track;
}

void FakeAudioBackend::PlayMusic(IMusicTrack& track, bool loop) {
    // The cast is unchecked, so the track must be one that LoadMusic made.
    musicPath = static_cast<FakeMusicTrack&>(track).path;
    musicState = AudioPlaybackState::Playing;
    calls.push_back("music play " + musicPath + (loop ? " loop" : ""));
}

void FakeAudioBackend::StopMusic() {
    musicState = AudioPlaybackState::Stopped;
    calls.push_back("music stop");
}

void FakeAudioBackend::PauseMusic() {
    musicState = AudioPlaybackState::Paused;
    calls.push_back("music pause");
}

void FakeAudioBackend::ResumeMusic() {
    musicState = AudioPlaybackState::Playing;
    calls.push_back("music resume");
}

void FakeAudioBackend::FinishPlaying(const std::string& path) {
    for (FakeSoundRecord& record : records_) {
        // Paused and looped instances keep their state.
        if (record.path == path && record.state == AudioPlaybackState::Playing && !record.looped) {
            record.state = AudioPlaybackState::Stopped;
        }
    }
}

int FakeAudioBackend::LoadCount(const std::string& path) const {
    int count = 0;
    for (const std::string& call : calls) {
        // Sounds and music share the "load " prefix: with "load a", "play a", "load a" in the log,
        // the count for "a" is 2.
        count += call == "load " + path ? 1 : 0;
    }
    return count;
}

} // namespace Vinesnap::Testing
